#pragma once

#include <QPainter>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "WellenMaler.h"
#include "Zeitachse.h"

namespace linkwart {

// Two time markers a user places to measure, say, a bit time: each new one
// replaces the older of the two.
class TMarken {
public:
    void Setze(double zeitNs);
    void Leere();
    std::optional<double> Marke(int i) const { return FMarken[static_cast<std::size_t>(i)]; }
    // Second minus first, once both stand.
    std::optional<double> AbstandNs() const;

private:
    std::array<std::optional<double>, 2> FMarken;
    int FNaechste = 0;
};

// "Δ 10,000 ms = 1,000 Bit"
QString Abstandstext(double ns, std::int64_t bitzeitNs);

// The markers as lines across the rows, their distance in the ruler.
void MaleMarken(QPainter& p, const TMarken& marken, const TZeitachse& achse, const TZeilen& zeilen,
                std::int64_t bitzeitNs);

inline const QColor kMarkenFarbe{0x7a, 0x3d, 0xb8};

}  // namespace linkwart
