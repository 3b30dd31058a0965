// Linkwart 3: starts the application and its one window, and runs the
// message loop until the window closes.
#include "uLinkwart3.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Linkwart3"));
    auto Form1 = std::make_unique<linkwart::TForm1>();
    Form1->show();
    const int ergebnis = QApplication::exec();
    Form1.reset();
    // A worker still inside its last frame keeps its line driver and runs on
    // the process's clock; exit handlers would pull both away beneath it.
    if (!linkwart::NachzueglerBeendet(std::chrono::milliseconds{0})) {
        std::fflush(nullptr);
        std::_Exit(ergebnis);
    }
    return ergebnis;
}
