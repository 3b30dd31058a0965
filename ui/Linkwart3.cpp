// Linkwart 3: starts the application and its one window, and runs the
// message loop until the window closes.
#include "Programm.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Linkwart3"));
    return linkwart::LaufeProgramm();
}
