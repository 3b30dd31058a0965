/*
 * Maps each kind of frame field to a fixed colour and to the German label shown for it. Both
 * functions are plain switches without state, so a new TFeld value needs a case in each.
 */
#include "Feldfarben.h"

namespace linkwart {

QColor Feldfarbe(TFeld feld) {
    switch (feld) {
        case TFeld::Start:
            return {0x8c, 0x6b, 0xb1};
        case TFeld::Ziel:
            return {0x4e, 0x79, 0xa7};
        case TFeld::Quelle:
            return {0x59, 0xa1, 0x4f};
        case TFeld::Zeichen:
            return {0xf2, 0x8e, 0x2b};
        case TFeld::Pruefsumme:
            return {0x76, 0xb7, 0xb2};
        case TFeld::Pause:
            return {0xba, 0xb0, 0xac};
    }
    // Reached only by a value without a case above; with no default label, compilers can warn
    // about a missing one.
    return Qt::gray;
}

QString Feldname(TFeld feld) {
    switch (feld) {
        case TFeld::Start:
            return QStringLiteral("Start");
        case TFeld::Ziel:
            return QStringLiteral("Ziel");
        case TFeld::Quelle:
            return QStringLiteral("Quelle");
        case TFeld::Zeichen:
            return QStringLiteral("Zeichen");
        case TFeld::Pruefsumme:
            return QStringLiteral("Prüfsumme");
        case TFeld::Pause:
            return QStringLiteral("Pause");
    }
    // A value without a case gets an empty name.
    return {};
}

}  // namespace linkwart
