#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Bezugswelle.h"
#include "LinienQuelle.h"
#include "MonitorDaten.h"

namespace linkwart::test {

inline constexpr std::int64_t kBit100 = 10'000'000;  // rate 100
inline constexpr std::int64_t kBit1000 = 1'000'000;  // rate 1000

// `text` as frames from 3 to 15, one after another; the characters whose
// indices are in `beschaedigt` carry a wrong check value.
std::vector<Gesendet> Zeichenfolge(const std::string& text, std::int64_t bitzeitNs,
                                   const std::vector<std::size_t>& beschaedigt = {});

// The window's data holding `welle`, known until one frame after its end.
std::unique_ptr<TMonitorDaten> DatenAus(const Welle& welle, std::int64_t bitzeitNs);

// An hour of a busy line at rate 1000: frames back to back, every 10000th
// damaged, and a second in the middle the monitor did not see.
struct TStundenDaten {
    std::unique_ptr<TMonitorDaten> Daten;
    std::vector<std::size_t> Beschaedigt;  // indices of the damaged frames decoded
};
TStundenDaten StundeBei1000(double sekunden = 3600);

// A piece of a wave as a recording worker hands it on: entries and how far
// the line is known.
struct TStueckWelle {
    Welle Wechsel;
    std::int64_t BekanntBisNs;
};

// `welle` cut into pieces of `proStueck` entries; the last is known until `endeNs`.
std::vector<TStueckWelle> InStuecken(const Welle& welle, std::size_t proStueck, std::int64_t endeNs);

// Hands a piece over to `quelle`, as its worker would.
void Lege(TLinienQuelle& quelle, const TStueckWelle& stueck, std::uint64_t verloren = 0);

// How many pixels of `bild` inside `bereich` have colour `farbe` exactly.
int Zaehle(const QImage& bild, const QRect& bereich, const QColor& farbe);

}  // namespace linkwart::test
