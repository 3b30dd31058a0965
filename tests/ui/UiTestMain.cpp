// Runs the window's tests inside one QApplication, as the program does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "uLinkwart3.h"

int main(int argc, char** argv) {
    // Listing the tests at build time happens without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Linkwart3"));
    // The port choices the tests save stay out of the user's own settings.
    const QTemporaryDir einstellungen;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, einstellungen.path());
    qputenv("XDG_CONFIG_HOME", einstellungen.path().toLocal8Bit());  // where the window looks before it reads them
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
