// The program as a user runs it, closed in the middle of a text: sends a
// text, waits until its own frames come back, then closes the window after
// the given delay, announcing the moment on standard output.
// Usage: ui_shutdown_station <delay-ms> <device of port 1>
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "Portquellen.h"
#include "Programm.h"
#include "uLinkwart3.h"

namespace {

linkwart::TForm1* Fenster() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* form = qobject_cast<linkwart::TForm1*>(w)) {
            return form;
        }
    }
    return nullptr;
}

void SchliesseNachEmpfang(linkwart::TForm1* form, int verzoegerung) {
    auto* wache = new QTimer(form);
    QObject::connect(wache, &QTimer::timeout, [form, wache, verzoegerung] {
        if (form->mEmpf->toPlainText().isEmpty()) {
            return;
        }
        wache->stop();
        QTimer::singleShot(verzoegerung, form, [form] {
            std::puts("schliesse");
            std::fflush(stdout);
            form->close();
        });
    });
    wache->start(2);
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Linkwart3"));
    const int verzoegerung = argc > 1 ? std::atoi(argv[1]) : 0;
    QTimer::singleShot(0, [verzoegerung] {
        linkwart::TForm1* form = Fenster();
        form->mSend->setPlainText(QStringLiteral("Mitten im Text geschlossen."));
        form->bSende->click();
        SchliesseNachEmpfang(form, verzoegerung);
    });
    return linkwart::LaufeProgramm(linkwart::Portquellen(argc > 2 ? argv[2] : "", ""));
}
