#include "mTBeobachter.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "Clock.h"
#include "CtsSampler.h"
#include "VirtualLine.h"

namespace linkwart {
namespace {

constexpr const char* kSimPraefix = "sim:";

std::int64_t Jetzt() { return SystemClock().Now().count(); }

class TSimBeobachter final : public TBeobachter {
public:
    // The starting level is taken when the watcher opens, as on a serial
    // port: a program that says it records once the watcher is open loses no
    // change that came before its recording thread first looked. The time
    // first: a change in between is then handed out too, never lost.
    explicit TSimBeobachter(std::unique_ptr<VirtualLineWatcher> Leitung)
        : FLeitung(std::move(Leitung)), FStartNs(Jetzt()), FStartPegel(FLeitung->Level()) {}

    TBeobachtet Lies(std::vector<TPegelwechsel>& Neue) override {
        // A writer takes the time before it publishes a change: a short margin
        // keeps a change still being published inside what is not yet known.
        const std::int64_t bekannt = Jetzt() - kVeroeffentlichungNs;
        if (!FStartGeliefert) {
            if (const int fehler = FLeitung->Error(); fehler != 0) {
                return {0, 0, fehler};  // not even the starting level is known
            }
            Neue.push_back({FStartNs, FStartPegel});
            FStartGeliefert = true;
        }
        FGelesen.clear();
        const std::uint64_t verloren = FLeitung->ReadChanges(FGelesen);
        std::int64_t letzte = bekannt;
        for (const TPegelwechsel& w : FGelesen) {
            if (w.ZeitNs > FStartNs) {  // older ones are in the starting level already
                Neue.push_back(w);
                letzte = std::max(letzte, w.ZeitNs);
            }
        }
        FBeschaeftigt = !FGelesen.empty();
        if (const int fehler = FLeitung->Error(); fehler != 0) {
            // Known only as far as the last change read before the line broke.
            return {verloren, FGelesen.empty() ? 0 : std::max(FStartNs, FGelesen.back().ZeitNs), fehler};
        }
        return {verloren, letzte, 0};
    }
    // A busy line is looked at every kSammeln, an idle one wakes the watcher
    // with its first change: one wake-up per several frames, none while idle.
    // Wake-ups, not reading, are what a look costs; the ring reaches back
    // seconds, so a few tens of milliseconds of gathering lose nothing.
    void Warte(std::chrono::nanoseconds Hoechstens) override {
        const auto ende = SystemClock().Now() + std::min<std::chrono::nanoseconds>(Hoechstens, kSammeln);
        if (!FBeschaeftigt) {
            FLeitung->WaitForChange(Hoechstens);
        }
        if (!FAbgebrochen.exchange(false)) {
            // A plain sleep: the moment does not matter, and no processor time may go into it.
            std::this_thread::sleep_for(ende - SystemClock().Now());
        }
    }
    void BrichWartenAb() override {
        FAbgebrochen = true;
        FLeitung->CancelWait();
    }
    std::int64_t AufloesungNs() const override { return 0; }

private:
    static constexpr std::int64_t kVeroeffentlichungNs = 200'000;
    static constexpr std::chrono::milliseconds kSammeln{25};
    bool FBeschaeftigt = false;
    std::atomic<bool> FAbgebrochen{false};
    std::unique_ptr<VirtualLineWatcher> FLeitung;
    std::vector<TPegelwechsel> FGelesen;
    std::int64_t FStartNs;
    bool FStartPegel;
    bool FStartGeliefert = false;
};

// Samples while waiting: the reads happen in Warte, Lies hands them out.
class TSerienBeobachter final : public TBeobachter {
public:
    explicit TSerienBeobachter(std::unique_ptr<CtsSampler> Port)
        : FPort(std::move(Port)), FNeue{{Jetzt(), FPort->Level()}}, FBekanntBis(Jetzt()) {}

    TBeobachtet Lies(std::vector<TPegelwechsel>& Neue) override {
        Neue.insert(Neue.end(), FNeue.begin(), FNeue.end());
        FNeue.clear();
        return {0, FBekanntBis, FFehler};
    }
    void Warte(std::chrono::nanoseconds Hoechstens) override {
        const std::chrono::nanoseconds bis = SystemClock().Now() + Hoechstens;
        FFehler = FPort->SampleUntil(bis, FNeue);
        FBekanntBis = std::max(FBekanntBis, FPort->LastRead().count());
    }
    void BrichWartenAb() override { FPort->Cancel(); }
    std::int64_t AufloesungNs() const override { return FPort->Interval().count(); }

private:
    std::unique_ptr<CtsSampler> FPort;
    std::vector<TPegelwechsel> FNeue;
    std::int64_t FBekanntBis;
    int FFehler = 0;
};

// Eight reads a bit while frames pass: an edge is dated within a sixteenth of
// a bit. Two reads a bit once the line has rested a character's time: a start
// bit is then dated within a quarter bit, which the receiver's phase
// correction absorbs, at a quarter of the cost.
std::unique_ptr<TBeobachter> OeffneSerie(const std::string& Pfad, std::int64_t BitzeitNs, int& Fehler) {
    const std::int64_t bit = std::max<std::int64_t>(BitzeitNs, 1'000'000);
    const CtsSampler::Plan plan{std::chrono::nanoseconds(bit / 8), std::chrono::nanoseconds(bit / 2),
                                std::chrono::nanoseconds(bit * kZeichenBits)};
    std::unique_ptr<CtsSampler> port = CtsSampler::Open(Pfad, plan, Fehler);
    if (!port) {
        return nullptr;
    }
    return std::make_unique<TSerienBeobachter>(std::move(port));
}

}  // namespace

std::unique_ptr<TBeobachter> TBeobachter::Oeffne(const std::string& Leitung, std::int64_t BitzeitNs, int& Fehler) {
    Fehler = 0;
    if (Leitung.rfind(kSimPraefix, 0) != 0) {
        return OeffneSerie(Leitung, BitzeitNs, Fehler);
    }
    std::unique_ptr<VirtualLineWatcher> leitung = VirtualLineWatcher::Open(Leitung.substr(4), Fehler);
    if (!leitung) {
        return nullptr;
    }
    return std::make_unique<TSimBeobachter>(std::move(leitung));
}

}  // namespace linkwart
