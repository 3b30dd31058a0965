#include "Befehlszeilentexte.h"

#include "Meldungen.h"

namespace linkwart {

std::vector<TOptionstext> Befehlszeilenoptionen(const std::string& Beispiel) {
    return {
        {{"com1"},
         "Gerät",
         "Gerät für Com1: eine serielle Schnittstelle wie " + Beispiel + " oder eine virtuelle Leitung sim:NAME."},
        {{"com2"}, "Gerät", "Gerät für Com2, wie bei --com1."},
        {{"h", "help"}, "", "Zeigt diese Hilfe und endet."},
        {{"v", "version"}, "", "Zeigt die Version und endet."},
    };
}

std::string Programmbeschreibung(const std::string& Standard) {
    return "Linkwart 3 tauscht kurze Texte über die Leitungen RTS und CTS einer seriellen Schnittstelle aus.\n"
           "Gerät von Com<N>: --com<N>, sonst die Umgebungsvariable LINKWART_COM<N>, sonst die im Fenster\n"
           "gewählte Schnittstelle, sonst " +
           Standard + ".";
}

std::string Setze(const std::string& Vorlage, const std::string& Wert) {
    std::string text = Vorlage;
    const std::size_t stelle = text.find("%1");
    return stelle == std::string::npos ? text : text.replace(stelle, 2, Wert);
}

std::string Befehlszeilenfehler(const std::string& Meldung) {
    constexpr std::size_t kLaengsteMeldung = 300;
    return "linkwart3: " + Zitat(Meldung, kLaengsteMeldung) + "\nDie Optionen zeigt: linkwart3 --help";
}

}  // namespace linkwart
