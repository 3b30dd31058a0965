/*
 * Keeps two time markers and paints them over the waveform with their distance in ms and bit
 * times. Setze fills the two slots in turn, and MaleMarken draws a line for a slot that is set and
 * the distance box once both are.
 */
#include "Marken.h"

#include <QLocale>
#include <cmath>

namespace linkwart {

// The slot, not the time, decides which marker is A: after 10, 20 and 30 ms the slots hold 30 and
// 20, so AbstandNs gives -10 ms.
void TMarken::Setze(double zeitNs) {
    FMarken[static_cast<std::size_t>(FNaechste)] = zeitNs;
    FNaechste = 1 - FNaechste;
}

void TMarken::Leere() {
    FMarken = {};
    FNaechste = 0;
}

std::optional<double> TMarken::AbstandNs() const {
    if (!FMarken[0] || !FMarken[1]) {
        return std::nullopt;
    }
    return *FMarken[1] - *FMarken[0];
}

// 25e6 ns at a bit time of 10e6 ns reads "Δ 25,000 ms = 2,500 Bit"; without a positive bit time
// the second part is left out, which also avoids dividing by zero.
QString Abstandstext(double ns, std::int64_t bitzeitNs) {
    QLocale deutsch(QLocale::German, QLocale::Germany);
    deutsch.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = QStringLiteral("Δ %1 ms").arg(deutsch.toString(ns / 1e6, 'f', 3));
    if (bitzeitNs > 0) {
        text += QStringLiteral(" = %1 Bit").arg(deutsch.toString(ns / static_cast<double>(bitzeitNs), 'f', 3));
    }
    return text;
}

void MaleMarken(QPainter& p, const TMarken& marken, const TZeitachse& achse, const TZeilen& zeilen,
                std::int64_t bitzeitNs) {
    p.setPen(QPen(kMarkenFarbe, 1, Qt::DashLine));
    for (int i = 0; i < 2; ++i) {
        if (const std::optional<double> t = marken.Marke(i)) {
            const int x = static_cast<int>(std::lround(achse.ZuPixel(*t)));
            p.drawLine(x, zeilen.Lineal.top(), x, zeilen.Spur.bottom());
            p.drawText(x + 3, zeilen.Spur.bottom() - 2, i == 0 ? QStringLiteral("A") : QStringLiteral("B"));
        }
    }
    if (const std::optional<double> abstand = marken.AbstandNs()) {
        const QString text = Abstandstext(*abstand, bitzeitNs);
        const QRect kasten = p.fontMetrics().boundingRect(text).adjusted(-4, -2, 4, 2);
        const QRect ort(zeilen.Lineal.right() - kasten.width() - 4, zeilen.Lineal.top() + 2, kasten.width(),
                        kasten.height());
        p.fillRect(ort, Qt::white);
        p.setPen(kMarkenFarbe);
        p.drawText(ort, Qt::AlignCenter, text);
    }
}

}  // namespace linkwart
