/*
 * Builds synthetic line recordings for the window's tests and benchmarks, and counts pixels in
 * what was drawn from them. Text becomes frames, some with a spoiled check value. Their wave is
 * either stored in the monitor's data directly or cut into pieces and handed to a line source one
 * by one. Waves must be in time order and, except for cutting, not empty.
 */
#include "fenster_hilfe.h"

#include <algorithm>

namespace linkwart::test {

std::vector<Gesendet> Zeichenfolge(const std::string& text, std::int64_t bitzeitNs,
                                   const std::vector<std::size_t>& beschaedigt) {
    std::vector<Gesendet> zeichen = Textzeichen(text, bitzeitNs);
    for (const std::size_t i : beschaedigt) {
        const std::vector<bool> richtig = Zeichenpegel(zeichen[i]);
        int pruef = 0;  // the right check value, read back from the frame's bits 17 to 20
        for (int bit = 17; bit <= 20; ++bit) {
            pruef = pruef << 1 | (richtig[static_cast<std::size_t>(bit)] ? 1 : 0);
        }
        // Flipping two of the four bits always gives a different value that still fits: 9 (1001)
        // becomes 12 (1100).
        zeichen[i].Pruefsumme = pruef ^ 0x5;
    }
    return zeichen;
}

std::unique_ptr<TMonitorDaten> DatenAus(const Welle& welle, std::int64_t bitzeitNs) {
    auto daten = std::make_unique<TMonitorDaten>(bitzeitNs);
    daten->Leere();
    daten->Haenge(welle, welle.back().ZeitNs + 30 * bitzeitNs);
    return daten;
}

namespace {

// The entries after `zeitNs`.
Welle::const_iterator Nach(const Welle& welle, std::int64_t zeitNs) {
    return std::upper_bound(welle.begin(), welle.end(), zeitNs,
                            [](std::int64_t t, const TPegelwechsel& w) { return t < w.ZeitNs; });
}

}  // namespace

TStundenDaten StundeBei1000(double sekunden) {
    // A frame takes 24 bit times, here 24 ms, so 3600 s give 150000 frames, 15 of them damaged.
    const auto anzahl = static_cast<std::size_t>(sekunden * 1e9 / (24 * kBit1000));
    std::string text(anzahl, ' ');
    std::vector<std::size_t> falsch;
    for (std::size_t i = 0; i < anzahl; ++i) {
        text[i] = static_cast<char>(' ' + i % 95);
        if (i % 10000 == 5000) {
            falsch.push_back(i);
        }
    }
    const Welle welle = Sende(Zeichenfolge(text, kBit1000, falsch), kBit1000);
    const std::int64_t luecke = welle[welle.size() / 2].ZeitNs + kBit1000 / 2;
    const std::int64_t weiter = luecke + 1'000'000'000;
    TStundenDaten stunde{std::make_unique<TMonitorDaten>(kBit1000), {}};
    stunde.Daten->Haenge(Welle(welle.begin(), Nach(welle, luecke)), luecke);
    const auto danach = Nach(welle, weiter);
    // The second piece opens with an entry made up at its start, carrying the level of the last
    // change up to then; without it the level would be unknown until the next change.
    Welle rest{{weiter, std::prev(danach)->Pegel}};
    rest.insert(rest.end(), danach, welle.end());
    stunde.Daten->Luecke();
    stunde.Daten->Haenge(rest, welle.back().ZeitNs + 30 * kBit1000);
    // Collected from the decoded frames, since those lost in the gap shift every later index away
    // from the one sent.
    for (std::size_t i = 0; i < stunde.Daten->Rahmen().size(); ++i) {
        if (!stunde.Daten->Rahmen()[i].Intakt) {
            stunde.Beschaedigt.push_back(i);
        }
    }
    return stunde;
}

void Lege(TLinienQuelle& quelle, const TStueckWelle& stueck, std::uint64_t verloren) {
    ChangeRecord beobachtet;
    beobachtet.lost = verloren;
    beobachtet.knownUpToNs = stueck.BekanntBisNs;
    quelle.Uebergabe().Lege(stueck.Wechsel, beobachtet);
}

std::vector<TStueckWelle> InStuecken(const Welle& welle, std::size_t proStueck, std::int64_t endeNs) {
    std::vector<TStueckWelle> stuecke;
    for (std::size_t von = 0; von < welle.size(); von += proStueck) {
        const std::size_t bis = std::min(von + proStueck, welle.size());
        // Known until 1 ns before the next piece's first entry, so pieces join without overlap.
        // `proStueck` must be above 0, or the loop never advances.
        const std::int64_t bekannt = bis < welle.size() ? welle[bis].ZeitNs - 1 : endeNs;
        stuecke.push_back(
            {Welle(welle.begin() + static_cast<std::ptrdiff_t>(von), welle.begin() + static_cast<std::ptrdiff_t>(bis)),
             bekannt});
    }
    return stuecke;
}

int Zaehle(const QImage& bild, const QRect& bereich, const QColor& farbe) {
    int anzahl = 0;
    const QRect innen = bereich.intersected(bild.rect());
    for (int y = innen.top(); y <= innen.bottom(); ++y) {
        for (int x = innen.left(); x <= innen.right(); ++x) {
            // rgb() leaves out alpha, so only red, green and blue have to match.
            anzahl += bild.pixelColor(x, y).rgb() == farbe.rgb() ? 1 : 0;
        }
    }
    return anzahl;
}

}  // namespace linkwart::test
