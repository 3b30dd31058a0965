#include "Befehlszeile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHash>
#include <QTranslator>
#include <cstdio>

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

    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* text, const char*, int) const override {
        static const QHash<QString, QString> woerter{
            {QStringLiteral("Usage: %1"), QStringLiteral("Aufruf: %1")},
            {QStringLiteral("[options]"), QStringLiteral("[Optionen]")},
            {QStringLiteral("Options:"), QStringLiteral("Optionen:")},
            {QStringLiteral("Arguments:"), QStringLiteral("Argumente:")},
            {QStringLiteral("Unknown option '%1'."), QStringLiteral("Unbekannte Option '%1'.")},
            {QStringLiteral("Unknown options: %1."), QStringLiteral("Unbekannte Optionen: %1.")},
            {QStringLiteral("Missing value after '%1'."), QStringLiteral("Nach '%1' fehlt das Gerät.")},
            {QStringLiteral("Unexpected value after '%1'."), QStringLiteral("'%1' nimmt keinen Wert.")},
        };
        if (qstrcmp(context, "QCommandLineParser") != 0) {
            return {};
        }
        return woerter.value(QString::fromUtf8(text));
    }
};

struct Optionen {
    QCommandLineOption com1{QStringLiteral("com1"),
                            QStringLiteral("Gerät für Com1: eine serielle Schnittstelle wie /dev/ttyUSB0 "
                                           "oder eine virtuelle Leitung sim:NAME."),
                            QStringLiteral("Gerät")};
    QCommandLineOption com2{QStringLiteral("com2"), QStringLiteral("Gerät für Com2, wie bei --com1."),
                            QStringLiteral("Gerät")};
    QCommandLineOption hilfe{{QStringLiteral("h"), QStringLiteral("help")},
                             QStringLiteral("Zeigt diese Hilfe und endet.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Zeigt die Version und endet.")};
};

constexpr std::size_t kLaengsteMeldung = 300;

const QString kBeschreibung = QStringLiteral(
    "Linkwart 3 tauscht kurze Texte über die Leitungen RTS und CTS einer seriellen Schnittstelle aus.\n"
    "Gerät von Com<N>: --com<N>, sonst die Umgebungsvariable LINKWART_COM<N>, sonst die im Fenster\n"
    "gewählte Schnittstelle, sonst /dev/ttyS<N-1>.");

// The message may repeat what was typed: written out harmlessly.
QString Hinweis(const QString& meldung) {
    return QStringLiteral("linkwart3: %1\nDie Optionen zeigt: linkwart3 --help")
        .arg(QString::fromStdString(Zitat(meldung.toStdString(), kLaengsteMeldung)));
}

Befehlszeile Fehler(const QString& meldung) { return {Befehlszeile::Aktion::Fehler, Hinweis(meldung), {}, {}}; }

// The parsed line's meaning, once the parser found nothing wrong with it.
Befehlszeile Deute(const QCommandLineParser& parser, const Optionen& o) {
    if (parser.isSet(o.hilfe)) {
        return {Befehlszeile::Aktion::Hilfe, parser.helpText(), {}, {}};
    }
    if (parser.isSet(o.version)) {
        return {Befehlszeile::Aktion::Version, QStringLiteral("linkwart3 " LINKWART_VERSION "\n"), {}, {}};
    }
    if (!parser.positionalArguments().isEmpty()) {
        return Fehler(QStringLiteral("Unerwartetes Argument '%1'. Geräte werden mit --com1 oder --com2 genannt.")
                          .arg(parser.positionalArguments().constFirst()));
    }
    for (const QCommandLineOption* option : {&o.com1, &o.com2}) {
        if (parser.isSet(*option) && parser.value(*option).isEmpty()) {
            return Fehler(QStringLiteral("Nach '--%1' fehlt das Gerät.").arg(option->names().constFirst()));
        }
    }
    return {Befehlszeile::Aktion::Starten, {}, parser.value(o.com1).toStdString(), parser.value(o.com2).toStdString()};
}

}  // namespace

Befehlszeile LiesBefehlszeile(const QStringList& argumente) {
    const DeutscherParser deutsch;
    const Optionen o;
    QCommandLineParser parser;
    parser.setApplicationDescription(kBeschreibung);
    parser.addOptions({o.com1, o.com2, o.hilfe, o.version});
    if (!parser.parse(argumente)) {
        return Fehler(parser.errorText());
    }
    return Deute(parser, o);
}

TPortQuellen Portquellen(const Befehlszeile& Befehl) {
    TPortQuellen quellen;
    const std::string* genannt[] = {&Befehl.Com1, &Befehl.Com2};
    for (std::size_t i = 0; i < quellen.size(); ++i) {
        quellen[i] = EnvironmentSources(static_cast<int>(i) + 1);
        if (!genannt[i]->empty()) {
            quellen[i].commandLine = *genannt[i];
        }
    }
    return quellen;
}

std::optional<int> ErledigeBefehlszeile(int argc, char* argv[], TPortQuellen& Quellen) {
    Befehlszeile befehl;
    {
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
    Quellen = Portquellen(befehl);
    return std::nullopt;
}

}  // namespace linkwart
