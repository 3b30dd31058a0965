/*
 * Turns the program arguments into one TAufruf, the job the monitor is to do, and stops at the
 * first thing wrong with them. LiesAufruf lets Qt split the arguments, answers help and version
 * before looking at other values, then has the rate checked and after it the mode with its file,
 * line and duration. Each checking step returns an empty string when satisfied, or else a message
 * that ends up in `Fehler`. A caller must look there first, since the other fields may be filled
 * only in part.
 */
#include "uAufruf.h"

#include <QCommandLineParser>

#include "Befehlszeilentexte.h"
#include "Meldungen.h"
#include "uRahmen.h"

namespace linkwart {
namespace {

// The values named as the help names them.
const QCommandLineOption kAufnahme("record", "", "DATEI.vcd");
const QCommandLineOption kSekunden("seconds", "", "N");
const QCommandLineOption kDekodieren("decode", "", "DATEI.vcd");
const QCommandLineOption kBaud("baud", "", "R");
// Without a value name an option is a plain switch; the ones above need a value.
const QCommandLineOption kHilfe(QStringList{"h", "help"});
const QCommandLineOption kVersion(QStringList{"v", "version"});

// In linkwart3's words. The parser's own message names the option as typed
// between quotes.
std::string Parserfehler(const QCommandLineParser& Parser) {
    // The parser reports unknown names without their dashes: `x` is shown as `-x`, `foo` as
    // `--foo`.
    if (!Parser.unknownOptionNames().isEmpty()) {
        const QString name = Parser.unknownOptionNames().first();
        return Setze(kUnbekannteOption, (name.size() == 1 ? "-" : "--") + name.toStdString());
    }
    const QString text = Parser.errorText();
    // Takes the part between the first pair of quotes: `Missing value after '--baud'.` gives
    // `--baud`, to which the loop below adds the value name, so the spelling becomes `--baud R`.
    const std::string option = text.section('\'', 1, 1).toStdString();
    if (text.startsWith("Missing")) {
        std::string schreibweise = option;
        for (const QCommandLineOption* o : {&kAufnahme, &kSekunden, &kDekodieren, &kBaud}) {
            if ("--" + o->names().constFirst().toStdString() == option) {
                schreibweise += " " + o->valueName().toStdString();
            }
        }
        return Setze(kFehlenderWert, option, schreibweise);
    }
    return Setze(kUnerwarteterWert, option);
}

// Without --baud the rate keeps the default that TAufruf gave it, and `Gegeben` lets the caller
// tell that default from a 100 that was typed.
std::string LiesBaud(const QCommandLineParser& Parser, std::int32_t& Baud, bool& Gegeben) {
    Gegeben = Parser.isSet(kBaud);
    if (!Gegeben) {
        return "";
    }
    const QString text = Parser.value(kBaud);
    bool ok = false;
    Baud = text.trimmed().toInt(&ok);
    if (!ok) {
        return KeineGanzeZahl(Zitat(text.toStdString()));
    }
    if (!Bitzeit(Baud)) {
        return BaudNichtVerwendbar(Baud);
    }
    return "";
}

std::string LiesSekunden(const QCommandLineParser& Parser, double& Sekunden) {
    const QString text = Parser.value(kSekunden);
    bool ok = false;
    Sekunden = text.trimmed().toDouble(&ok);
    if (!ok || !(Sekunden > 0) || Sekunden > 1e7) {
        return "'" + text.toStdString() + "' ist keine gültige Anzahl Sekunden (mehr als 0).";
    }
    return "";
}

std::string LiesModus(const QCommandLineParser& Parser, TAufruf& Aufruf) {
    const QStringList frei = Parser.positionalArguments();
    const bool aufnahme = Parser.isSet(kAufnahme), dekodieren = Parser.isSet(kDekodieren);
    if (frei.size() > 1) {
        return "Zu viele Angaben: " + frei.join(' ').toStdString();
    }
    if (!frei.isEmpty()) {
        Aufruf.Leitung = frei.first().toStdString();
    }
    if (aufnahme && dekodieren) {
        return "--record und --decode schließen einander aus.";
    }
    if (Parser.isSet(kSekunden) && !aufnahme) {
        return "--seconds gilt nur mit --record.";
    }
    if (aufnahme && frei.isEmpty()) {
        return "--record braucht eine Leitung (sim:NAME oder ein Gerät).";
    }
    if (dekodieren && !frei.isEmpty()) {
        return "--decode liest eine Datei, keine Leitung.";
    }
    Aufruf.Modus =
        aufnahme ? TAufruf::TModus::Aufnahme : (dekodieren ? TAufruf::TModus::Dekodieren : TAufruf::TModus::Fenster);
    // In window mode neither option is set, so the value read here is empty.
    Aufruf.Datei = Parser.value(aufnahme ? kAufnahme : kDekodieren).toStdString();
    return aufnahme && Parser.isSet(kSekunden) ? LiesSekunden(Parser, Aufruf.Sekunden) : "";
}

}  // namespace

TAufruf LiesAufruf(const QStringList& Argumente) {
    QCommandLineParser parser;
    parser.addOptions({kAufnahme, kSekunden, kDekodieren, kBaud, kHilfe, kVersion});
    TAufruf aufruf;
    if (!parser.parse(Argumente)) {
        aufruf.Fehler = Parserfehler(parser);
        return aufruf;
    }
    // Comes before the values are checked, so `--help --baud abc` still shows the help; with both
    // switches given, help wins.
    if (parser.isSet(kHilfe) || parser.isSet(kVersion)) {
        aufruf.Modus = parser.isSet(kHilfe) ? TAufruf::TModus::Hilfe : TAufruf::TModus::Version;
        return aufruf;
    }
    aufruf.Fehler = LiesBaud(parser, aufruf.Baud, aufruf.BaudGegeben);
    if (aufruf.Fehler.empty()) {
        aufruf.Fehler = LiesModus(parser, aufruf);
    }
    return aufruf;
}

// Repeats by hand the defaults of TAufruf (sim:demo, rate 100) and the option names above; a
// change there must be made here too.
std::string Hilfetext() {
    return "Aufruf: linkwart-monitor [OPTIONEN] [LEITUNG]\n"
           "\n"
           "Zeigt eine Linkwart-Leitung als Wellenform mit den erkannten Rahmen, zeichnet sie auf\n"
           "und dekodiert Aufzeichnungen. Der Monitor hört nur zu: er treibt die Leitung nie.\n"
           "\n"
           "LEITUNG                sim:NAME für eine virtuelle Leitung oder ein serielles Gerät\n"
           "                       (/dev/ttyUSB0); ohne Angabe sim:demo.\n"
           "\n"
           "Optionen:\n"
           "  --record DATEI.vcd   ohne Fenster aufzeichnen und als Value Change Dump speichern\n"
           "  --seconds N          so viele Sekunden aufzeichnen (zu --record); ohne: bis Strg+C.\n"
           "                       Strg+C oder SIGTERM beenden die Aufnahme, gespeichert wird sie trotzdem.\n"
           "  --decode DATEI.vcd   eine Aufzeichnung dekodieren und die Rahmen als CSV ausgeben:\n"
           "                       zeit_ms,ziel,quelle,zeichen,pruefsumme,intakt\n"
           "  --baud R             Baudrate; bestimmt die Bitzeit. Aufnahme: Vorgabe 100. --decode:\n"
           "                       ohne --baud die in der Aufzeichnung vermerkte, sonst aus den\n"
           "                       Flanken geschätzt; welche, steht auf der Standardfehlerausgabe\n"
           "  -h, --help           diese Hilfe\n"
           "  -v, --version        die Version\n"
           "\n"
           "Rückgabewert: 0 erledigt, 1 Leitung oder Datei versagt, 2 falscher Aufruf.\n";
}

}  // namespace linkwart
