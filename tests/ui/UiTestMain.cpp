// Runs the window's tests inside one QApplication, as the program does.
#include "uLinkwart3.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    // Listing the tests at build time happens without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Linkwart3"));
    ::testing::InitGoogleTest(&argc, argv);
    const int ergebnis = RUN_ALL_TESTS();
    if (!linkwart::NachzueglerBeendet(std::chrono::seconds{10})) {
        std::fputs("Arbeiter eines Fensters laufen noch\n", stderr);
        std::fflush(nullptr);
        std::_Exit(1);
    }
    return ergebnis;
}
