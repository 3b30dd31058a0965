/*
 * Supplies the German command-line texts: the option table, the description above it, and the
 * wording of mistakes. One platform switch selects the example device and the default port,
 * another the program name. A mistake starts as a template with "%1" and "%2"; Setze fills it in,
 * and Befehlszeilenfehler then escapes and shortens the result and points to --help.
 */
#include "Befehlszeilentexte.h"

#include "Meldungen.h"

namespace linkwart {
namespace {

#ifdef _WIN32
const std::string kBeispiel = "COM3";
const std::string kStandard = "COM<N>";
#else
const std::string kBeispiel = "/dev/ttyUSB0";
// Nothing is opened that the user did not name and that is not there, nor
// the console: a default port is checked first.
const std::string kStandard =
    "/dev/ttyS<N-1>, wo sie einen UART hat und nicht die Systemkonsole ist;\n"
    "     sonst der erste USB-Adapter; sonst keines (die Statuszeile sagt dann, was zu tun ist)";
#endif

}  // namespace

std::vector<TOptionstext> Befehlszeilenoptionen() {
    return {
        {{"com1"},
         "Gerät",
         "Gerät für Com1: eine serielle Schnittstelle wie " + kBeispiel + " oder eine virtuelle Leitung sim:NAME."},
        {{"com2"}, "Gerät", "Gerät für Com2, wie bei --com1."},
        {{"h", "help"}, "", "Zeigt diese Hilfe und endet."},
        {{"v", "version"}, "", "Zeigt die Version und endet."},
    };
}

// The numbered list states which source wins, so a change to the order in which a port's device is
// chosen has to be repeated here.
std::string Programmbeschreibung() {
    return "Linkwart 3 tauscht kurze Texte über die Leitungen RTS und CTS einer seriellen Schnittstelle aus.\n"
           "\n"
           "Das Gerät von Com<N> gibt das Erste davon an, das gesetzt ist:\n"
           "  1. --com<N>\n"
           "  2. die Umgebungsvariable LINKWART_COM<N>\n"
           "  3. die im Fenster gewählte (und gespeicherte) Schnittstelle\n"
           "  4. die Umgebungsvariable LINKWART_DEFAULT_COM<N>\n"
           "  5. " +
           kStandard + "\n";
}

std::string Programmname() {
#ifdef _WIN32
    return "linkwart3.exe";
#else
    return "linkwart3";
#endif
}

// One pass over the template, so that a "%2" typed into the first value
// stays as typed.
std::string Setze(const std::string& Vorlage, const std::string& Wert, const std::string& Wert2) {
    std::string text;
    for (std::size_t i = 0; i < Vorlage.size(); ++i) {
        // The '\0' stands in past the end, so a "%" as last character is copied like ordinary
        // text, as is one before anything but 1 or 2.
        const char naechstes = i + 1 < Vorlage.size() ? Vorlage[i + 1] : '\0';
        if (Vorlage[i] == '%' && (naechstes == '1' || naechstes == '2')) {
            text += naechstes == '1' ? Wert : Wert2;
            ++i;
        } else {
            text += Vorlage[i];
        }
    }
    return text;
}

// The whole message goes through Zitat, so a line break typed into an option appears as \x0A and
// cannot start a line of its own.
std::string Befehlszeilenfehler(const std::string& Programm, const std::string& Meldung) {
    constexpr std::size_t kLaengsteMeldung = 300;
    return Programm + ": " + Zitat(Meldung, kLaengsteMeldung) + "\nDie Optionen zeigt: " + Programm + " --help";
}

}  // namespace linkwart
