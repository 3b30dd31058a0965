#include "DateiQuelle.h"

#include <new>

#include "Meldungen.h"
#include "uVcd.h"

namespace linkwart {
namespace {

// Thrown from the reader's batch callback to leave the file unread.
struct TAbbruch {};

}  // namespace

TDateiQuelle::TDateiQuelle(std::string pfad)
    : TLinienQuelle(false, 0), FPfad(std::move(pfad)), FArbeiter([this] { Lies(); }) {}

TDateiQuelle::~TDateiQuelle() {
    FAbbrechen = true;
    FArbeiter.join();
}

void TDateiQuelle::Lies() {
    std::string fehler;
    try {
        fehler = LiesVcdDatei(FPfad, Aufzeichnung(), [this](TFortschritt fortschritt) {
            FGroesse = fortschritt.Groesse;
            FGelesen = fortschritt.Gelesen;
            if (FAbbrechen) {
                throw TAbbruch{};
            }
        });
    } catch (const TAbbruch&) {
    } catch (const std::bad_alloc&) {
        fehler = "„" + Zitat(FPfad) + "“: Für diese Aufzeichnung reicht der Speicher nicht.";
    }
    {
        const std::lock_guard<std::mutex> sperre(FSperre);
        FFehler = fehler;
        FFertig = true;
    }
    FFertigMeldung.notify_all();
}

bool TDateiQuelle::WarteAufAnfang(std::chrono::milliseconds hoechstens) {
    std::unique_lock<std::mutex> sperre(FSperre);
    FFertigMeldung.wait_for(sperre, hoechstens, [this] { return FFertig; });
    return FFertig;
}

std::string TDateiQuelle::Fehler() const {
    const std::lock_guard<std::mutex> sperre(FSperre);
    return FFehler;
}

std::optional<int> TDateiQuelle::Laden() const {
    {
        const std::lock_guard<std::mutex> sperre(FSperre);
        if (FFertig) {
            return std::nullopt;
        }
    }
    const std::int64_t groesse = FGroesse;
    if (groesse <= 0) {
        return -1;
    }
    return static_cast<int>(std::min<std::int64_t>(99, FGelesen * 100 / groesse));
}

}  // namespace linkwart
