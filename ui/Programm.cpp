#include "Programm.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "uLinkwart3.h"

namespace linkwart {

int LaufeProgramm() {
    auto Form1 = std::make_unique<TForm1>();
    Form1->show();
    const int ergebnis = QApplication::exec();
    Form1.reset();
    // A worker still inside its last frame keeps its line driver and runs on
    // the process's clock; exit handlers would pull both away beneath it.
    if (!NachzueglerBeendet(std::chrono::milliseconds{0})) {
        std::fflush(nullptr);
        std::_Exit(ergebnis);
    }
    return ergebnis;
}

}  // namespace linkwart
