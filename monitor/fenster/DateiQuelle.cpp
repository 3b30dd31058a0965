#include "DateiQuelle.h"

#include <new>

#include "Meldungen.h"
#include "uVcd.h"

namespace linkwart {
namespace {

// Batches of entries (4096 each) read ahead of what the window took: what
// it decodes in one look, a few hundredths of a second.
constexpr std::uint64_t kVoraus = 4;

// Thrown from the reader's batch callback to leave the file unread.
struct TAbbruch {};

}  // namespace

TDateiQuelle::TDateiQuelle(std::string pfad)
    : TLinienQuelle(false, 0), FPfad(std::move(pfad)), FArbeiter([this] { Lies(); }) {}

TDateiQuelle::~TDateiQuelle() {
    {
        const std::lock_guard<std::mutex> sperre(FSperre);
        FAbbrechen = true;
    }
    FGenommenMeldung.notify_all();
    FArbeiter.join();
}

void TDateiQuelle::Nimmt() {
    {
        const std::lock_guard<std::mutex> sperre(FSperre);
        FGenommen = FGegeben;
    }
    FGenommenMeldung.notify_all();
}

// Waits until the window caught up, or until the source goes.
void TDateiQuelle::Gegeben() {
    std::unique_lock<std::mutex> sperre(FSperre);
    ++FGegeben;
    FFertigMeldung.notify_all();
    FGenommenMeldung.wait(sperre, [this] { return FAbbrechen || FGegeben - FGenommen <= kVoraus; });
    if (FAbbrechen) {
        throw TAbbruch{};
    }
}

void TDateiQuelle::Lies() {
    std::string fehler;
    try {
        fehler = LiesVcdDatei(
            FPfad, Uebergabe(),
            [this](TFortschritt fortschritt) {
                FGroesse = fortschritt.Groesse;
                FGelesen = fortschritt.Gelesen;
                Gegeben();
            },
            &FAbbrechen);
    } catch (const TAbbruch&) {
    } catch (const std::bad_alloc&) {
        fehler = "„" + Zitat(FPfad) + "“: Für diese Aufzeichnung reicht der Speicher nicht.";
    }
    if (FAbbrechen) {
        fehler.clear();  // what an end cut short says is not the file's fault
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
    // Waiting on stops where the worker waits for the window.
    FFertigMeldung.wait_for(sperre, hoechstens, [this] { return FFertig || FGegeben - FGenommen > kVoraus; });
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
