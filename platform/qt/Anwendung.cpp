/*
 * Builds the QApplication under a temporary message handler, BeimStart, which collects what Qt
 * reports meanwhile in a list on ErzeugeAnwendung's stack. A fatal message ends the process inside
 * the handler, so the constructor then never returns. Otherwise the previous handler is put back,
 * the collected messages are replayed through it in order, and the translation is loaded last.
 */
#include "Anwendung.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace linkwart {
namespace {

struct TGehalten {
    QtMsgType Art;
    // Copied, since the context's pointer need not outlive the handler call.
    std::string Kategorie;
    QString Text;
};

// The handler runs on whatever thread Qt reports from, before any other of
// the program's threads exists: plain globals suffice.
const char* gProgramm = "";
const char* gOhne = "";
QtMessageHandler gVorher = nullptr;
std::vector<TGehalten>* gGehalten = nullptr;

void BeimStart(QtMsgType Art, const QMessageLogContext& Kontext, const QString& Text) {
    if (Art == QtFatalMsg) {
        const char* anzeige = std::getenv("DISPLAY");
        std::fprintf(stderr,
                     "%s: Keine grafische Anzeige erreichbar (DISPLAY=%s). Das Fenster braucht eine grafische "
                     "Sitzung; %s\n",
                     gProgramm, anzeige != nullptr ? anzeige : "", gOhne);
        std::fflush(stderr);
        // Ends at once without destructors or atexit handlers, which would otherwise run while the
        // QApplication is half built.
        std::_Exit(1);
    }
    gGehalten->push_back({Art, Kontext.category != nullptr ? Kontext.category : "", Text});
}

}  // namespace

std::unique_ptr<QApplication> ErzeugeAnwendung(int& argc, char** argv, const char* Programm, const char* Ohne) {
    std::vector<TGehalten> gehalten;
    gProgramm = Programm;
    gOhne = Ohne;
    gGehalten = &gehalten;
    gVorher = qInstallMessageHandler(BeimStart);
    auto anwendung = std::make_unique<QApplication>(argc, argv);
    // Must precede the replay, or BeimStart would receive the messages again.
    qInstallMessageHandler(gVorher);
    gGehalten = nullptr;
    for (const TGehalten& meldung : gehalten) {
        // File, line and function were not kept, so only the category is passed on.
        const QMessageLogContext kontext(nullptr, 0, nullptr, meldung.Kategorie.c_str());
        qt_message_output(meldung.Art, kontext, meldung.Text);
    }
    LadeQtUebersetzung(*anwendung);
    return anwendung;
}

void LadeQtUebersetzung(QCoreApplication& Anwendung) {
    auto* uebersetzung = new QTranslator(&Anwendung);
    if (uebersetzung->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(uebersetzung);
    } else {
        // No use without a loaded file; as a child it would otherwise stay until the application
        // ends.
        delete uebersetzung;
    }
}

}  // namespace linkwart
