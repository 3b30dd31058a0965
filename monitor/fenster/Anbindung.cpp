// The window's ties to the line and to the monitor's files: a line recorded
// live by a worker of its own, recordings from and to VCD, frames to CSV.
#include "Anbindung.h"

#include <cerrno>
#include <fstream>

#include "DateiQuelle.h"
#include "Meldungen.h"
#include "mTMitschnitt.h"
#include "mTBeobachter.h"
#include "uCsv.h"
#include "uVcd.h"

namespace linkwart {
namespace {

// As the station's window says it: the number, then the device and the cause.
std::string Fehlertext(int nummer, const std::string& leitung, TAnlass anlass = TAnlass::Oeffnen) {
    const std::string text = Fehlermeldung(nummer, leitung, anlass);
    const std::size_t umbruch = text.find('\n');
    return text.substr(0, umbruch) + " – " + text.substr(umbruch + 1);
}

// The watcher's looks go straight into the recording; the worker ends
// before the recording and the watcher go.
class TLiveLeitung : public TLinienQuelle {
public:
    TLiveLeitung(std::unique_ptr<TBeobachter> beobachter, const std::string& leitung)
        : TLinienQuelle(true, beobachter->AufloesungNs()),
          FLeitung(leitung),
          FBeobachter(std::move(beobachter)),
          FAufnahme(*FBeobachter, Uebergabe()) {
        FAufnahme.Starte();
    }

    std::string Fehler() const override {
        const int fehler = FAufnahme.Fehler();
        return fehler == 0 ? std::string()
                           : "Die Leitung antwortet nicht mehr: " + Fehlertext(fehler, FLeitung, TAnlass::Betrieb);
    }

private:
    std::string FLeitung;
    std::unique_ptr<TBeobachter> FBeobachter;
    TMitschnitt FAufnahme;
};

}  // namespace

std::unique_ptr<TLinienQuelle> OeffneLinienQuelle(const std::string& leitung, std::int64_t bitzeitNs,
                                                  std::string& fehler) {
    int nummer = 0;
    std::unique_ptr<TBeobachter> beobachter = TBeobachter::Oeffne(leitung, bitzeitNs, nummer);
    if (!beobachter) {
        fehler = Fehlertext(nummer, leitung);
        return nullptr;
    }
    return std::make_unique<TLiveLeitung>(std::move(beobachter), leitung);
}

// A file read within a moment fails as it did before: with a message, and
// nothing replaced; a longer one loads on while the window shows it.
std::unique_ptr<TLinienQuelle> OeffneVcdQuelle(const std::string& pfad, std::string& fehler) {
    auto quelle = std::make_unique<TDateiQuelle>(pfad);
    if (quelle->WarteAufAnfang(std::chrono::milliseconds(250))) {
        fehler = quelle->Fehler();
    }
    return fehler.empty() ? std::move(quelle) : nullptr;
}

std::string SichereVcd(const std::string& pfad, const TAufzeichnung& aufzeichnung, std::int32_t baud) {
    return SchreibeVcdDatei(pfad, aufzeichnung, TZeiteinheit::Nanosekunde, "", baud);
}

std::string SichereCsv(const std::string& pfad, const TMonitorDaten& daten) {
    std::ofstream datei;
    if (std::string fehler = OeffneZumSchreiben(pfad, datei); !fehler.empty()) {
        return fehler;
    }
    SchreibeCsv(datei, daten.Rahmen(), daten.NullpunktNs());
    datei.flush();
    return datei ? std::string() : "Die Datei „" + pfad + "“ lässt sich nicht schreiben.";
}

}  // namespace linkwart
