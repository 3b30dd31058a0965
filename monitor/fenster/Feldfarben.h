#pragma once

#include <QColor>
#include <QString>

#include "uDekoder.h"

namespace linkwart {

// Each field kind keeps its colour across the whole view; red is kept for
// damage alone.
QColor Feldfarbe(TFeld feld);
QString Feldname(TFeld feld);

inline const QColor kSchadenRot{0xd6, 0x27, 0x28};
inline const QColor kRahmenFarbe{0xdc, 0xe6, 0xf2};  // an intact frame's box above its fields
inline const QColor kSpurFarbe{0x1f, 0x5f, 0x2f};
inline const QColor kHintergrund{0xfb, 0xfb, 0xf8};
inline const QColor kLueckenFarbe{0x70, 0x70, 0x70};

}  // namespace linkwart
