#include "Lineal.h"

#include <QLocale>
#include <array>
#include <cmath>

namespace linkwart {
namespace {

struct TEinheit {
    double Ns;
    const char* Name;
};

// Milliseconds are the unit users of the line think in (a bit lasts 1 to
// 100 ms); seconds only once the ticks are seconds apart.
constexpr std::array<TEinheit, 2> kEinheiten = {{{1e9, "s"}, {1e6, "ms"}}};

// Enough decimals that two ticks `schritt` apart never read alike.
int Nachkommastellen(double schritt) {
    if (schritt >= 1) {
        return 0;
    }
    return static_cast<int>(std::ceil(-std::log10(schritt) - 1e-9));
}

QString Zahl(double wert, int stellen) {
    QLocale deutsch(QLocale::German, QLocale::Germany);
    deutsch.setNumberOptions(QLocale::OmitGroupSeparator);
    return deutsch.toString(wert, 'f', stellen);
}

}  // namespace

TTeilung WaehleTeilung(double vonNs, double nsProPixel, double abstandPx) {
    const double mindestens = nsProPixel * abstandPx;
    double zehner = std::pow(10.0, std::floor(std::log10(std::max(mindestens, 1.0))));
    TTeilung teilung;
    teilung.SchrittNs = 10 * zehner;
    for (const double faktor : {1.0, 2.0, 5.0}) {
        if (faktor * zehner >= mindestens) {
            teilung.SchrittNs = faktor * zehner;
            break;
        }
    }
    teilung.ErsterNs = std::ceil(vonNs / teilung.SchrittNs) * teilung.SchrittNs;
    return teilung;
}

QString Zeitbeschriftung(double ns, double schrittNs) {
    for (const TEinheit& einheit : kEinheiten) {
        if (schrittNs >= einheit.Ns || &einheit == &kEinheiten.back()) {
            const double wert = ns / einheit.Ns;
            return Zahl(wert, Nachkommastellen(schrittNs / einheit.Ns)) + QChar(' ') + QString::fromUtf8(einheit.Name);
        }
    }
    return {};
}

QString Bitbeschriftung(double ns, double schrittNs, std::int64_t bitzeitNs) {
    if (bitzeitNs <= 0) {
        return {};
    }
    const double bit = static_cast<double>(bitzeitNs);
    // Steps in bit times are seldom whole: enough decimals that the labels
    // do not round to uneven steps.
    const double schritt = schrittNs / bit;
    int stellen = Nachkommastellen(schritt);
    while (stellen < 3 &&
           std::abs(schritt * std::pow(10.0, stellen) - std::round(schritt * std::pow(10.0, stellen))) > 1e-6) {
        ++stellen;
    }
    return Zahl(ns / bit, stellen) + QStringLiteral(" Bit");
}

}  // namespace linkwart
