/*
 * Turns the program's arguments into either a text to print with an exit status or the port
 * sources to start with. ErledigeBefehlszeile drives this: LiesBefehlszeile parses, Deute decides
 * what a well-formed line asks for, and the result goes to standard output, standard error or
 * Portquellen. Complaints of the parser and of Deute both pass through Fehler, so they come out in
 * one form.
 */
#include "Befehlszeile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHash>
#include <QTranslator>
#include <cstdio>

#include "Befehlszeilentexte.h"
#include "Comm.h"
#include "LinkwartVersion.h"
#include "Meldungen.h"

namespace linkwart {
namespace {

constexpr int kFehlerStatus = 2;

// Puts QCommandLineParser's own words (headings and error messages) into
// German, whatever the user's locale, as every text of the program is.
class DeutscherParser : public QTranslator {
public:
    DeutscherParser() { QCoreApplication::installTranslator(this); }
    ~DeutscherParser() override { QCoreApplication::removeTranslator(this); }
    DeutscherParser(const DeutscherParser&) = delete;
    DeutscherParser& operator=(const DeutscherParser&) = delete;

    // No translation file is loaded, so the base class would report this translator as empty; its
    // words come from the table in translate.
    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* text, const char*, int) const override {
        const auto q = [](const char* text) { return QString::fromUtf8(text); };
        static const QHash<QString, QString> woerter{
            {QStringLiteral("Usage: %1"), q(kAufruf)},
            {QStringLiteral("[options]"), q(kOptionenPlatzhalter)},
            {QStringLiteral("Options:"), q(kOptionenTitel)},
            {QStringLiteral("Arguments:"), q(kArgumenteTitel)},
            {QStringLiteral("Unknown option '%1'."), q(kUnbekannteOption)},
            {QStringLiteral("Unknown options: %1."), q(kUnbekannteOptionen)},
            {QStringLiteral("Missing value after '%1'."), q(kFehlenderWert)},
            {QStringLiteral("Unexpected value after '%1'."), q(kUnerwarteterWert)},
        };
        if (qstrcmp(context, "QCommandLineParser") != 0) {
            return {};
        }
        // A text missing from the table gives a null string, and Qt then falls back to the English
        // source text.
        return woerter.value(QString::fromUtf8(text));
    }
};

// The options in the order of the shared table: Com1, Com2, help, version.
struct Optionen {
    QList<QCommandLineOption> alle;
    Optionen() {
        for (const TOptionstext& text : Befehlszeilenoptionen("/dev/ttyUSB0")) {
            QStringList namen;
            for (const std::string& name : text.Namen) {
                namen << QString::fromStdString(name);
            }
            alle.append(QCommandLineOption(namen, QString::fromStdString(text.Beschreibung),
                                           QString::fromStdString(text.Wert)));
        }
    }
    // These positions are tied to the shared table: reordering it would swap the options' meanings
    // without a compile error.
    const QCommandLineOption& com1() const { return alle[0]; }
    const QCommandLineOption& com2() const { return alle[1]; }
    const QCommandLineOption& hilfe() const { return alle[2]; }
    const QCommandLineOption& version() const { return alle[3]; }
};

QString Hinweis(const QString& meldung) {
    return QString::fromStdString(Befehlszeilenfehler(meldung.toStdString()));
}

Befehlszeile Fehler(const QString& meldung) { return {Befehlszeile::Aktion::Fehler, Hinweis(meldung), {}, {}}; }

// The parsed line's meaning, once the parser found nothing wrong with it.
Befehlszeile Deute(const QCommandLineParser& parser, const Optionen& o) {
    // Help goes before version, and both before the checks below, so help together with a stray
    // argument still prints the help.
    if (parser.isSet(o.hilfe())) {
        return {Befehlszeile::Aktion::Hilfe, parser.helpText(), {}, {}};
    }
    if (parser.isSet(o.version())) {
        return {Befehlszeile::Aktion::Version, QStringLiteral("linkwart3 " LINKWART_VERSION "\n"), {}, {}};
    }
    if (!parser.positionalArguments().isEmpty()) {
        return Fehler(QString::fromUtf8(kUnerwartetesArgument).arg(parser.positionalArguments().constFirst()));
    }
    // The parser reports a value that is missing altogether, but accepts an empty one, as in
    // "--name=". Let through, it would look the same as an option not given.
    for (const QCommandLineOption* option : {&o.com1(), &o.com2()}) {
        if (parser.isSet(*option) && parser.value(*option).isEmpty()) {
            return Fehler(QString::fromUtf8(kFehlenderWert).arg(QStringLiteral("--") + option->names().constFirst()));
        }
    }
    return {Befehlszeile::Aktion::Starten, {}, parser.value(o.com1()).toStdString(),
            parser.value(o.com2()).toStdString()};
}

}  // namespace

Befehlszeile LiesBefehlszeile(const QStringList& argumente) {
    // Has to outlive the Deute call: the headings are translated when helpText runs, and the error
    // messages when errorText does.
    const DeutscherParser deutsch;
    const Optionen o;
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromStdString(Programmbeschreibung("/dev/ttyS<N-1>")));
    parser.addOptions(o.alle);
    // Unlike process(), parse() neither prints nor exits, so the caller decides on the output and
    // the status.
    if (!parser.parse(argumente)) {
        return Fehler(parser.errorText());
    }
    return Deute(parser, o);
}

TPortQuellen Portquellen(const Befehlszeile& Befehl) { return linkwart::Portquellen(Befehl.Com1, Befehl.Com2); }

std::optional<int> ErledigeBefehlszeile(int argc, char* argv[], TPortQuellen& Quellen) {
    Befehlszeile befehl;
    {
        // Qt allows one application object at a time, so this one ends with the block, before a
        // QApplication can be created; the result is kept outside it.
        const QCoreApplication leser(argc, argv);
        befehl = LiesBefehlszeile(QCoreApplication::arguments());
    }
    const QByteArray ausgabe = befehl.Ausgabe.toUtf8();
    switch (befehl.Was) {
        case Befehlszeile::Aktion::Hilfe:
        case Befehlszeile::Aktion::Version:
            std::fputs(ausgabe.constData(), stdout);
            return 0;
        case Befehlszeile::Aktion::Fehler:
            std::fprintf(stderr, "%s\n", ausgabe.constData());
            return kFehlerStatus;
        case Befehlszeile::Aktion::Starten:
            break;
    }
    // Reached by Starten alone; on the other paths the caller's sources stay untouched.
    Quellen = Portquellen(befehl);
    return std::nullopt;
}

}  // namespace linkwart
