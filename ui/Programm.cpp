#include "Programm.h"

#include <QApplication>
#include <memory>

#include "uLinkwart3.h"

namespace linkwart {

int LaufeProgramm(const TPortQuellen& Quellen) {
    auto Form1 = std::make_unique<TForm1>(Quellen);
    Form1->show();
    const int ergebnis = QApplication::exec();
    Form1.reset();  // its station has ended every worker when this returns
    return ergebnis;
}

}  // namespace linkwart
