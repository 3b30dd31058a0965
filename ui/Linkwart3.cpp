// Linkwart 3: reads the command line, then starts the application and its
// one window, and runs the message loop until the window closes.
#include <QApplication>
#include <QDirIterator>
#include <QIcon>
#include <algorithm>
#include <cstdio>

#include "Anwendung.h"
#include "Befehlszeile.h"
#include "LinkwartVersion.h"
#include "Programm.h"

namespace {

// The program's own icon, carried as a resource in every installed size.
QIcon Programmsymbol() {
    QIcon symbol;
    QDirIterator bilder(QStringLiteral(":/symbol"), {QStringLiteral("linkwart3.png")}, QDir::Files,
                        QDirIterator::Subdirectories);
    while (bilder.hasNext()) {
        symbol.addFile(bilder.next());
    }
    return symbol;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Help, version and a mistyped option end here: no display, no port.
    linkwart::TPortQuellen quellen;
    const auto ausgabe = [](const std::string& text, bool fehler) {
        std::fputs((text + (fehler ? "\n" : "")).c_str(), fehler ? stderr : stdout);
    };
    if (const std::optional<int> ende =
            linkwart::ErledigeBefehlszeile({argv + std::min(argc, 1), argv + argc}, quellen, ausgabe)) {
        return *ende;
    }
    const std::unique_ptr<QApplication> app =
        linkwart::ErzeugeAnwendung(argc, argv, "linkwart3", "ohne sie gehen nur --help und --version.");
    QApplication::setApplicationName(QStringLiteral("Linkwart3"));
    QApplication::setApplicationVersion(QStringLiteral(LINKWART_VERSION));
    // Ties the window to its menu entry and icon where the desktop asks for
    // the entry's name (Wayland's app id).
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.linkwart.Linkwart3"));
    QApplication::setWindowIcon(Programmsymbol());
    return linkwart::LaufeProgramm(quellen);
}
