// The window's pieces without a window: the time axis, the ruler, the
// columns of the trace, the byte texts, the data and the frame table.
#include <gtest/gtest.h>

#include <QColor>

#include "Feldfarben.h"
#include "Lineal.h"
#include "MonitorDaten.h"
#include "RahmenModell.h"
#include "Spalten.h"
#include "ZeichenText.h"
#include "Zeitachse.h"
#include "fenster_hilfe.h"
#include "uAbtastung.h"

namespace linkwart::test {
namespace {

TEST(FensterZeitachse, ZoomKeepsTheMomentUnderThePointer) {
    struct Fall {
        double Faktor, X;
    };
    for (const Fall f : {Fall{0.5, 0}, Fall{0.5, 321.5}, Fall{4, 999}, Fall{1 / 1.25, 17}, Fall{1e-9, 400}}) {
        TZeitachse achse{123'456'789.0, 20'000.0};
        const double vorher = achse.ZuZeit(f.X);
        const TZeitachse neu = Gezoomt(achse, f.Faktor, f.X);
        EXPECT_NEAR(neu.ZuZeit(f.X), vorher, 1e-3) << f.Faktor << " at " << f.X;
        EXPECT_GE(neu.NsProPixel, kFeinsteNsProPixel);
    }
}

TEST(FensterZeitachse, FitAndEndShowTheirSpan) {
    const TZeitachse passend = Passend(1'000'000, 241'000'000, 800);
    EXPECT_LT(passend.ZuPixel(1'000'000), 20);
    EXPECT_GT(passend.ZuPixel(1'000'000), 0);
    EXPECT_GT(passend.ZuPixel(241'000'000), 780);
    EXPECT_LT(passend.ZuPixel(241'000'000), 800);
    const TZeitachse amEnde = AmEnde(passend, 5'000'000'000, 800);
    EXPECT_DOUBLE_EQ(amEnde.ZuPixel(5'000'000'000), 800);
    EXPECT_DOUBLE_EQ(amEnde.NsProPixel, passend.NsProPixel);
}

TEST(FensterLineal, TicksAreOneTwoFiveStepsAtLeastTheGapApart) {
    struct Fall {
        double NsProPixel;
        double Schritt;
    };
    for (const Fall f : {Fall{1e6, 1e8}, Fall{2e6, 2e8}, Fall{2.5e6, 5e8}, Fall{100, 1e4}, Fall{1.2e4, 2e6}}) {
        const TTeilung t = WaehleTeilung(-3.3e6, f.NsProPixel, 90);
        EXPECT_DOUBLE_EQ(t.SchrittNs, f.Schritt) << f.NsProPixel;
        EXPECT_GE(t.ErsterNs, -3.3e6);
        EXPECT_LT(t.ErsterNs, -3.3e6 + t.SchrittNs);
    }
}

TEST(FensterLineal, LabelsInMillisecondsAndBitTimes) {
    struct Fall {
        double Ns, Schritt;
        std::int64_t Bit;
        const char* Zeit;
        const char* Bits;
    };
    const Fall faelle[] = {
        {240e6, 20e6, 10'000'000, "240 ms", "24 Bit"}, {12.5e6, 0.5e6, 10'000'000, "12,5 ms", "1,25 Bit"},
        {20e6, 10e6, 3'000'000, "20 ms", "6,667 Bit"}, {3e9, 1e9, 1'000'000, "3 s", "3000 Bit"},
        {-4e6, 2e6, 1'000'000, "-4 ms", "-4 Bit"},     {1.0003e6, 100, 1'000'000, "1,0003 ms", "1,0003 Bit"},
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(Zeitbeschriftung(f.Ns, f.Schritt), QString::fromUtf8(f.Zeit));
        EXPECT_EQ(Bitbeschriftung(f.Ns, f.Schritt, f.Bit), QString::fromUtf8(f.Bits));
    }
}

// The columns against a plain walk over every entry.
TEST(FensterSpalten, AgreeWithAWalkOverEveryChange) {
    const Welle welle = Sende(Zeichenfolge("Ab\x7f", kBit100), kBit100);
    auto daten = DatenAus(welle, kBit100);
    for (const double nsProPixel : {1e5, 1e6, 7e6, 5e7}) {
        const TZeitachse achse{-2e7, nsProPixel};
        const std::vector<TSpalte> spalten = Spalten(daten->Aufzeichnung(), achse, 300);
        for (int x = 0; x < 300; ++x) {
            const double von = achse.ZuZeit(x), bis = achse.ZuZeit(x + 1);
            std::uint32_t drin = 0;
            bool vor = welle.front().Pegel;
            for (const TPegelwechsel& w : welle) {
                vor = w.ZeitNs < von ? w.Pegel : vor;
                drin += w.ZeitNs >= von && w.ZeitNs < bis ? 1 : 0;
            }
            const TSpalte& s = spalten[static_cast<std::size_t>(x)];
            ASSERT_EQ(s.Wechsel, drin) << nsProPixel << " column " << x;
            ASSERT_EQ(s.PegelVor, vor) << nsProPixel << " column " << x;
            ASSERT_EQ(s.Daten, bis > 0 && von <= daten->Aufzeichnung().EndeNs()) << nsProPixel << " column " << x;
        }
    }
}

TEST(FensterZeichen, EveryByteReadableAndPlain) {
    struct Fall {
        std::uint8_t Byte;
        const char* Text;
    };
    const Fall faelle[] = {{'A', "A 0x41"}, {0, "␀ 0x00"},    {13, "␍ 0x0D"},   {10, "␊ 0x0A"},
                           {' ', "␠ 0x20"}, {127, "␡ 0x7F"},  {0x80, "€ 0x80"}, {0x81, "\uFFFD 0x81"},
                           {'<', "< 0x3C"}, {0xE4, "ä 0xE4"}, {'&', "& 0x26"},  {0xFF, "ÿ 0xFF"}};
    for (const Fall& f : faelle) {
        EXPECT_EQ(ZeichenUndHex(f.Byte), QString::fromUtf8(f.Text)) << int(f.Byte);
    }
    for (int b = 0; b < 256; ++b) {
        const QString text = LesbaresZeichen(static_cast<std::uint8_t>(b));
        ASSERT_EQ(text.toUcs4().size(), 1) << b;
        ASSERT_TRUE(text.at(0).isPrint()) << b;  // nothing invisible, nothing that breaks a line
    }
}

// Fed in small pieces, the data holds the same frames as a decode of the whole wave.
TEST(FensterDaten, PiecesDecodeAsTheWhole) {
    const Welle welle = Sende(Zeichenfolge("Hallo Welt", kBit100, {3}), kBit100);
    const std::int64_t ende = welle.back().ZeitNs + 30 * kBit100;
    const auto ganz = DekodiereRahmen(welle, kBit100, ende);
    TMonitorDaten daten(kBit100);
    TLinienQuelle quelle(true, 0);
    for (const TStueckWelle& stueck : InStuecken(welle, 7, ende)) {
        Lege(quelle, stueck);
        quelle.Hole(daten);
    }
    ASSERT_EQ(daten.Rahmen().size(), ganz.size());
    ASSERT_EQ(ganz.size(), 10u);
    for (std::size_t i = 0; i < ganz.size(); ++i) {
        EXPECT_EQ(daten.Rahmen()[i].StartNs, ganz[i].StartNs);
        EXPECT_EQ(daten.Rahmen()[i].Felder.Zeichen, static_cast<std::uint8_t>("Hallo Welt"[i]));
        EXPECT_EQ(daten.Rahmen()[i].Intakt, i != 3);
    }
    EXPECT_GT(daten.Bytes(), welle.size() * sizeof(TPegelwechsel));
}

// A file that ends 6 t after its last frame: the end decides that frame,
// also after a decode at another bit time, and a frame the end cuts is shown cut.
TEST(FensterDaten, TheEndOfAFileDecidesItsLastFrames) {
    const Welle welle = Sende(Zeichenfolge("ab", kBit100), kBit100);
    const std::int64_t letzter = welle.back().ZeitNs;  // the last frame's fall
    TMonitorDaten daten(kBit100);
    daten.Haenge(welle, letzter + 6 * kBit100);
    daten.Schluss();
    ASSERT_EQ(daten.Rahmen().size(), 2u);
    EXPECT_TRUE(daten.Rahmen()[1].Intakt);
    daten.SetzeBitzeit(kBit1000);
    daten.SetzeBitzeit(kBit100);
    ASSERT_EQ(daten.Rahmen().size(), 2u);
    EXPECT_TRUE(daten.Rahmen()[1].Intakt);

    TMonitorDaten geschnitten(kBit100);
    geschnitten.Haenge(welle, letzter - 3 * kBit100);
    geschnitten.Schluss();
    ASSERT_EQ(geschnitten.Rahmen().size(), 2u);
    EXPECT_TRUE(geschnitten.Rahmen()[1].Abgeschnitten);
}

// Recorded from an idle line on: 'x', alone before the gap, is known for a start.
TEST(FensterDaten, OtherBitTimeDecodesAgainAndGapsSplitTheRecording) {
    const Welle welle = NachRuhe(Sende(Zeichenfolge("xyz", kBit100), kBit100), kBit100);
    TMonitorDaten daten(kBit1000);
    daten.Haenge(welle, welle.back().ZeitNs + 30 * kBit100);
    // Read ten times too fast, a long 1 and the rest after it may pass for a
    // frame of ones (15 to 15, 254), but no character sent reads as intact.
    EXPECT_TRUE(std::none_of(daten.Rahmen().begin(), daten.Rahmen().end(), [](const TDekodierterRahmen& r) {
        return r.Intakt && std::string("xyz").find(static_cast<char>(r.Felder.Zeichen)) != std::string::npos;
    }));
    daten.SetzeBitzeit(kBit100);
    ASSERT_EQ(daten.Rahmen().size(), 3u);
    EXPECT_EQ(daten.Rahmen()[2].Felder.Zeichen, 'z');

    // A gap in the second frame loses that frame only. It ends inside the
    // destination (15: all ones), where the line is seen at 1 again.
    const std::int64_t mitte = daten.Rahmen()[1].StartNs + 2 * kBit100;
    const std::int64_t weiter = mitte + 3 * kBit100 / 2;
    const std::size_t schnitt = daten.Aufzeichnung().ErsterAb(mitte);
    TMonitorDaten geteilt(kBit100);
    geteilt.Haenge(Welle(welle.begin(), welle.begin() + static_cast<std::ptrdiff_t>(schnitt)), mitte);
    Welle rest{{weiter, true}};
    ASSERT_TRUE(daten.Aufzeichnung().PegelBei(weiter));
    rest.insert(rest.end(), welle.begin() + static_cast<std::ptrdiff_t>(daten.Aufzeichnung().ErsterAb(weiter + 1)),
                welle.end());
    geteilt.Luecke();
    geteilt.Haenge(rest, welle.back().ZeitNs + 30 * kBit100);
    ASSERT_EQ(geteilt.Aufzeichnung().Luecken().size(), 1u);
    EXPECT_EQ(geteilt.Aufzeichnung().Luecken()[0].VonNs, mitte);
    ASSERT_EQ(geteilt.Rahmen().size(), 2u);
    EXPECT_EQ(geteilt.Rahmen()[0].Felder.Zeichen, 'x');
    EXPECT_EQ(geteilt.Rahmen()[1].Felder.Zeichen, 'z');
    geteilt.SetzeBitzeit(kBit100);  // decoding again respects the gap too
    EXPECT_EQ(geteilt.Rahmen().size(), 2u);
    // Each frame's sample moments come from its own stretch, after the gap as before it.
    for (const TDekodierterRahmen& r : geteilt.Rahmen()) {
        EXPECT_EQ(geteilt.Abtastungen(r), Abtastmomente(welle, r.StartNs, kBit100));
    }
}

// The window keeps what the decoder keeps: repeated levels and entries out
// of time order go; the level found after a gap stays, even when unchanged.
// Forgetting the oldest keeps what is left as it was: the later frames, the
// damaged ones among them, and the sections between gaps.
TEST(FensterDaten, ForgettingTheOldestKeepsTheRest) {
    const Welle welle = Sende(Zeichenfolge("Hallo Welt", kBit100, {7}), kBit100);
    const std::int64_t ende = welle.back().ZeitNs + 30 * kBit100;
    TMonitorDaten daten(kBit100);
    const std::size_t mitte = welle.size() / 2;
    daten.Haenge(Welle(welle.begin(), welle.begin() + static_cast<std::ptrdiff_t>(mitte)), welle[mitte].ZeitNs - 1);
    daten.Luecke();
    daten.Haenge(Welle(welle.begin() + static_cast<std::ptrdiff_t>(mitte), welle.end()), ende);
    const std::vector<TDekodierterRahmen> vorher = daten.Rahmen();
    const std::size_t bytes = daten.Bytes();
    const std::int64_t ab = daten.VergissAeltestes();
    EXPECT_EQ(daten.Aufzeichnung().AnfangNs(), ab);
    EXPECT_EQ(daten.Aufzeichnung().Wechsel().size(), welle.size() - welle.size() / 4);
    EXPECT_LT(daten.Bytes(), bytes);
    ASSERT_FALSE(daten.Rahmen().empty());
    EXPECT_GE(daten.Rahmen().front().StartNs, ab);
    const std::vector<TDekodierterRahmen> rest(vorher.end() - static_cast<std::ptrdiff_t>(daten.Rahmen().size()),
                                               vorher.end());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        EXPECT_EQ(daten.Rahmen()[i].StartNs, rest[i].StartNs);
    }
    EXPECT_TRUE(daten.BeschaedigtIm(rest[rest.size() - 3].StartNs, rest[rest.size() - 3].EndeNs));
    ASSERT_EQ(daten.Aufzeichnung().Luecken().size(), 1U);
    const TAufzeichnung& aufzeichnung = daten.Aufzeichnung();
    EXPECT_EQ(aufzeichnung.Wechsel()[aufzeichnung.Luecken()[0].AbIndex - aufzeichnung.Erster()].ZeitNs,
              welle[mitte].ZeitNs);
}

TEST(FensterTabelle, OneRowPerFramePlainCellsDamageInRed) {
    const std::string text = std::string("<b>") + '\r' + '\0' + "\xE4";
    auto daten = DatenAus(Sende(Zeichenfolge(text, kBit100, {1}), kBit100), kBit100);
    TRahmenModell modell(*daten);
    modell.Erneuert();
    ASSERT_EQ(modell.rowCount(), static_cast<int>(text.size()));
    const auto zelle = [&](int zeile, int spalte, int rolle = Qt::DisplayRole) {
        return modell.data(modell.index(zeile, spalte), rolle);
    };
    const char* const zeichen[] = {"< 0x3C", "b 0x62", "> 0x3E", "␍ 0x0D", "␀ 0x00", "ä 0xE4"};
    for (int i = 0; i < modell.rowCount(); ++i) {
        EXPECT_EQ(zelle(i, TRahmenModell::Zeichen).toString(), QString::fromUtf8(zeichen[i]));
        EXPECT_EQ(zelle(i, TRahmenModell::Ziel).toString(), QStringLiteral("15 (alle)"));
        EXPECT_EQ(zelle(i, TRahmenModell::Quelle).toString(), QStringLiteral("3"));
        EXPECT_EQ(zelle(i, TRahmenModell::Zustand).toString(),
                  i == 1 ? QStringLiteral("beschädigt: Prüfsumme falsch") : QStringLiteral("intakt"));
        EXPECT_EQ(zelle(i, TRahmenModell::Zustand, Qt::ForegroundRole).isValid(), i == 1);
    }
    EXPECT_EQ(zelle(1, 0, Qt::ForegroundRole).value<QColor>(), kSchadenRot);
    // Frames start 10 bit times in, one every 24 bit times (240 ms at rate 100).
    EXPECT_EQ(zelle(0, TRahmenModell::Zeit).toString(), QStringLiteral("100,000"));
    EXPECT_EQ(zelle(2, TRahmenModell::Zeit).toString(), QStringLiteral("580,000"));
    EXPECT_EQ(modell.headerData(TRahmenModell::Pruefsumme, Qt::Horizontal).toString(), QStringLiteral("Prüfsumme"));
}

}  // namespace
}  // namespace linkwart::test
