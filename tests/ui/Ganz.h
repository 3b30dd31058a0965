#pragma once

#include <QWidget>
#include <string>
#include <vector>

namespace linkwart::test {

// What keeps a control of `fenster` from being whole: a control reaching
// out of its parent, overlapping a sibling, or too small for its caption or
// its font. Empty when every control is whole. The destination field lies
// over the settings area by design.
std::vector<std::string> NichtGanz(QWidget* fenster);

}  // namespace linkwart::test
