/*
 * Builds waves from frame bits and combines or alters them for decoder tests. Sende lays out every
 * bit time, repeats included, and relies on Zusammengefasst to leave only changes. Or-ing and
 * inverting go through the shared waveform helpers, so the start time is carried alongside and
 * handed back on the return conversion.
 */
#include "Bezugswelle.h"

#include <algorithm>
#include <cmath>

#include "WaveLine.h"
#include "uUtil.h"

namespace linkwart::test {

std::vector<bool> Zeichenpegel(const Gesendet& g) {
    const unsigned wort = (g.Ziel & 15U) << 12 | (g.Quelle & 15U) << 8 | g.Zeichen;
    const unsigned pruef = g.Pruefsumme >= 0 ? static_cast<unsigned>(g.Pruefsumme) : BerechneCRC(wort);
    // 'W' to 3 from 3 with check value 15 gives 0x3357F; the mask keeps an oversized check value
    // out of the data bits.
    const unsigned rahmen = wort << 4 | (pruef & 15U);
    std::vector<bool> pegel{true};
    for (int bit = 19; bit >= 0; --bit) {
        pegel.push_back(((rahmen >> bit) & 1U) != 0);
    }
    pegel.insert(pegel.end(), 3, false);
    return pegel;
}

Welle Sende(const std::vector<Gesendet>& Zeichen, std::int64_t BitzeitNs) {
    Welle w{{0, false}};
    for (const Gesendet& g : Zeichen) {
        const std::vector<bool> pegel = Zeichenpegel(g);
        for (std::size_t i = 0; i < pegel.size(); ++i) {
            w.push_back({g.StartNs + static_cast<std::int64_t>(i) * BitzeitNs, pegel[i]});
        }
    }
    // Nothing here sorts, so characters must come in time order without overlapping; overlapping
    // stations need Oder.
    return Zusammengefasst(w);
}

std::vector<Gesendet> Textzeichen(const std::string& Text, std::int64_t BitzeitNs, double AbstandBits,
                                  int VorlaufBits) {
    std::vector<Gesendet> zeichen;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        // Computed from the index rather than the previous start, so rounding a fractional spacing
        // never adds up.
        const double start = (VorlaufBits + AbstandBits * static_cast<double>(i)) * static_cast<double>(BitzeitNs);
        zeichen.push_back({std::llround(start), 15, 3, static_cast<std::uint8_t>(Text[i])});
    }
    return zeichen;
}

namespace {
// The shared test waveforms hold changes only, from a line at 0.
Waveform AlsWaveform(const Welle& w) {
    Waveform wave;
    for (const TPegelwechsel& x : w) {
        wave.push_back({std::chrono::nanoseconds(x.ZeitNs), x.Pegel});
    }
    return wave;
}
// The record begins where the first of the waves it comes from began.
Welle AlsWelle(const Waveform& wave, std::int64_t AnfangNs) { return Zusammengefasst(AsChanges(wave, AnfangNs)); }
std::int64_t Anfang(const Welle& w) { return w.empty() ? 0 : w.front().ZeitNs; }
}  // namespace

Welle Oder(const Welle& a, const Welle& b) {
    return AlsWelle(Ored(AlsWaveform(a), AlsWaveform(b)), std::min(Anfang(a), Anfang(b)));
}

Welle Umgekehrt(const Welle& w, std::int64_t Von, std::int64_t Bis) {
    return AlsWelle(Inverted(AlsWaveform(w), std::chrono::nanoseconds(Von), std::chrono::nanoseconds(Bis)), Anfang(w));
}

Welle NachRuhe(Welle w, std::int64_t BitzeitNs) {
    if (!w.empty()) {
        // Only the first entry moves, possibly below zero: from 0 to -300 ms at 10 ms a bit. Frame
        // times stay valid.
        w.front().ZeitNs -= kRuheVorherBits * BitzeitNs;
    }
    return w;
}

Welle Zusammengefasst(const Welle& w) {
    Welle z;
    for (const TPegelwechsel& x : w) {
        if (!z.empty() && z.back().ZeitNs == x.ZeitNs) {
            z.back().Pegel = x.Pegel;  // the later entry at one moment wins
        } else if (z.empty() || z.back().Pegel != x.Pegel) {
            z.push_back(x);
        }
        // Overwriting can undo a change: 0 at 0, 1 at 10, 0 at 10 leaves two equal levels, so the
        // second goes. The starting entry always stays.
        if (z.size() >= 2 && z[z.size() - 2].Pegel == z.back().Pegel) {
            z.pop_back();
        }
    }
    return z;
}

}  // namespace linkwart::test
