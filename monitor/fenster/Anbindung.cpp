// The window's ties to the line and to the monitor's files: a line recorded
// live by a worker of its own, recordings from and to VCD, frames to CSV.
#include "Anbindung.h"

#include <cerrno>
#include <fstream>

#include "mTAufnahme.h"
#include "mTBeobachter.h"
#include "uCsv.h"
#include "uVcd.h"

namespace linkwart {
namespace {

// The number as the main window shows it ("Fehler: <n>", explained in the
// README), with words for the common ones.
std::string Fehlertext(int nummer) {
    const char* worte = nullptr;
    switch (nummer) {
        case ENOENT:
            worte = "kein solches Gerät";
            break;
        case EACCES:
            worte = "keine Berechtigung, Gruppe dialout?";
            break;
        case EBUSY:
            worte = "belegt";
            break;
        case EINVAL:
            worte = "kein gültiger Name einer virtuellen Leitung";
            break;
        case ENOTTY:
            worte = "keine serielle Schnittstelle";
            break;
        case EPROTO:
            worte = "keine Linkwart-Leitung";
            break;
        default:
            break;
    }
    const std::string zahl = "Fehler: " + std::to_string(nummer);
    return worte == nullptr ? zahl : zahl + " (" + worte + ")";
}

// The watcher's looks go straight into the recording; the worker ends
// before the recording and the watcher go.
class TLiveLeitung : public TLinienQuelle {
public:
    explicit TLiveLeitung(std::unique_ptr<TBeobachter> beobachter)
        : TLinienQuelle(true, beobachter->AufloesungNs()),
          FBeobachter(std::move(beobachter)),
          FAufnahme(*FBeobachter, Aufzeichnung()) {
        FAufnahme.Starte();
    }

    std::string Fehler() const override {
        const int fehler = FAufnahme.Fehler();
        return fehler == 0 ? std::string() : "Die Leitung antwortet nicht mehr: " + Fehlertext(fehler);
    }

private:
    std::unique_ptr<TBeobachter> FBeobachter;
    TAufnahme FAufnahme;
};

}  // namespace

std::unique_ptr<TLinienQuelle> OeffneLinienQuelle(const std::string& leitung, std::int64_t bitzeitNs,
                                                  std::string& fehler) {
    int nummer = 0;
    std::unique_ptr<TBeobachter> beobachter = TBeobachter::Oeffne(leitung, bitzeitNs, nummer);
    if (!beobachter) {
        fehler = Fehlertext(nummer);
        return nullptr;
    }
    return std::make_unique<TLiveLeitung>(std::move(beobachter));
}

std::unique_ptr<TLinienQuelle> OeffneVcdQuelle(const std::string& pfad, std::string& fehler) {
    auto quelle = std::make_unique<TLinienQuelle>(false, 0);
    fehler = LiesVcdDatei(pfad, quelle->Aufzeichnung());
    return fehler.empty() ? std::move(quelle) : nullptr;
}

std::string SichereVcd(const std::string& pfad, const TLinienQuelle& quelle, std::int32_t baud) {
    return SchreibeVcdDatei(pfad, quelle.Aufzeichnung(), TZeiteinheit::Nanosekunde, "", baud);
}

std::string SichereCsv(const std::string& pfad, const TMonitorDaten& daten) {
    std::ofstream datei(pfad, std::ios::binary | std::ios::trunc);
    if (datei) {
        SchreibeCsv(datei, daten.Rahmen(), daten.NullpunktNs());
        datei.flush();
    }
    return datei ? std::string() : "Die Datei „" + pfad + "“ lässt sich nicht schreiben.";
}

std::optional<std::int64_t> BitzeitNs(std::int32_t baud) {
    const std::optional<int> ms = Bitzeit(baud);
    if (!ms) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(*ms) * 1000000;
}

}  // namespace linkwart
