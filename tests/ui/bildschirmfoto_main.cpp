// The window on a real X server (run under xvfb-run): checks that it lies
// inside the screen's free area and that every control is whole, at its
// opening size and at its smallest, then saves a picture of it.
//
// Usage: ui_bildschirmfoto <bild.png> [--schrift PT] [--portwahl]
//   --schrift PT  the desktop font at PT points
//   --portwahl    the port chooser open, on a list of sample devices
// The scale comes from QT_SCALE_FACTOR.
#include <QAbstractItemView>
#include <QApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "Ganz.h"
#include "Geraeteliste.h"
#include "LineName.h"
#include "Portspeicher.h"
#include "uLinkwart3.h"

namespace {

namespace fs = std::filesystem;
using namespace linkwart;

int Fehler(const std::string& text) {
    std::fprintf(stderr, "ui_bildschirmfoto: %s\n", text.c_str());
    return 1;
}

void Schreibe(const fs::path& datei, const std::string& inhalt) {
    fs::create_directories(datei.parent_path());
    std::ofstream(datei) << inhalt << "\n";
}

// A machine with a built-in port, a USB adapter and one virtual line, for
// the list the picture shows; nothing of it is opened.
TGeraeteQuellen Beispielgeraete(const fs::path& wurzel) {
    const fs::path tty = wurzel / "sys/class/tty";
    Schreibe(tty / "ttyS0/type", "4");
    Schreibe(tty / "ttyS1/type", "0");
    const fs::path usb = wurzel / "sys/devices/usb1/1-1";
    Schreibe(usb / "product", "FT232R USB UART");
    fs::create_directories(usb / "1-1:1.0/ttyUSB0");
    fs::create_directories(tty / "ttyUSB0");
    fs::create_directory_symlink(usb / "1-1:1.0/ttyUSB0", tty / "ttyUSB0/device");
    Schreibe(wurzel / "shm/linkwart-demo", "");
    return {(wurzel / "sys").string(), (wurzel / "shm").string()};
}

std::string Maengel(TForm1& form, const char* wann) {
    std::string text;
    for (const std::string& m : test::NichtGanz(&form)) {
        text += std::string(wann) + ": " + m + "\n";
    }
    const QRect frei = form.screen()->availableGeometry();
    if (!frei.contains(form.frameGeometry())) {
        text += std::string(wann) + ": Fenster ragt aus dem freien Bereich des Bildschirms\n";
    }
    return text;
}

QImage MitListe(TForm1& form) {
    form.cbGeraet->showPopup();
    QTest::qWait(500);
    QWidget* liste = form.cbGeraet->view()->window();
    const QRect bereich = form.frameGeometry().united(liste->frameGeometry());
    return form.screen()->grabWindow(0, bereich.x(), bereich.y(), bereich.width(), bereich.height()).toImage();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Linkwart3"));
    const QStringList args = QApplication::arguments();
    if (args.size() < 2) {
        return Fehler("Aufruf: ui_bildschirmfoto <bild.png> [--schrift PT] [--portwahl]");
    }
    const int schrift = args.indexOf("--schrift") > 0 ? args.value(args.indexOf("--schrift") + 1).toInt() : 0;
    const bool portwahl = args.contains("--portwahl");
    if (schrift > 0) {
        QFont f = QApplication::font();
        f.setPointSize(schrift);
        QApplication::setFont(f);
    }

    // Port 1 on a line of this run alone: named in the environment, or for
    // the chooser's picture saved as the user's choice.
    const QTemporaryDir ordner;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, ordner.path());
    const TGeraeteQuellen geraete = Beispielgeraete(ordner.path().toStdString());
    const test::UniqueLine linie1;
    const test::UniqueLine linie2;
    TPortQuellen quellen;
    if (portwahl) {
        SpeichereGewaehltesGeraet(1, QString::fromStdString(linie1.Device()));
        SpeichereGewaehltesGeraet(2, QString::fromStdString(linie2.Device()));
        TPortQuellen gewaehlt;
        LadeGewaehlteGeraete(gewaehlt);
        if (DecidePortDevice(1, gewaehlt[0]).device != linie1.Device() ||
            DecidePortDevice(2, gewaehlt[1]).device != linie2.Device()) {
            return Fehler("die gewählten Geräte gelten nicht");  // never fall back to a real port
        }
    } else {
        quellen[0].environment = linie1.Device();
        quellen[1].environment = linie2.Device();
    }

    std::string maengel;
    {
        auto form = std::make_unique<TForm1>(quellen, geraete);
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get())) {
            return Fehler("kein Fenster erschienen");
        }
        QTest::qWait(500);
        maengel += Maengel(*form, "beim Öffnen");
        const QImage bild = portwahl ? MitListe(*form) : form->grab().toImage();
        if (!bild.save(args[1])) {
            return Fehler("Bild nicht gespeichert");
        }
        std::printf("Fenster %dx%d bei Skala %.2f, Schrift %d pt: %s\n", form->width(), form->height(),
                    form->devicePixelRatioF(), schrift, qPrintable(args[1]));
        form->cbGeraet->hidePopup();
        form->resize(form->minimumSize());
        QTest::qWait(300);
        maengel += Maengel(*form, "kleinste Größe");
    }
    if (!maengel.empty()) {
        return Fehler(maengel);
    }
    return 0;
}
