#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

#include "TThread.h"
#include "mTBeobachter.h"

namespace linkwart {

// Where a recording puts what the watcher saw.
class TAblage {
public:
    virtual ~TAblage() = default;
    // Entries as TBeobachter::Lies delivers them, with what came with them.
    // Called on the recording's thread.
    virtual void Lege(const std::vector<TPegelwechsel>& Neue, const ChangeRecord& Beobachtet) = 0;
    // Nothing is known from the end of what is known so far until the next
    // entry, which is a starting level (a file says the level was unknown).
    virtual void Luecke(std::uint64_t Verloren) = 0;
};

// Records a line on a thread of its own: hands every look of the watcher to
// the store, blocked in the watcher's wait while the line is idle. Created
// suspended (Starte starts it); the owner deletes it, which ends it first.
class TMitschnitt : public TThread {
public:
    // How long one wait lasts at most: the store learns this often that an
    // idle line is still idle.
    static constexpr std::chrono::milliseconds kHoechstesWarten{100};

    // Both must outlive the recording.
    TMitschnitt(TBeobachter& Beobachter, TAblage& Ablage, Clock& Uhr = SystemClock());
    ~TMitschnitt() override;

    void Starte();
    // Ends the recording soon; any thread.
    void Beende();
    // Ends the recording and returns once its thread has ended.
    void BeendeUndWarte();
    // The errno with which the line stopped answering, or 0; final once ended.
    int Fehler() const { return FFehler.load(); }

protected:
    void Execute() override;

private:
    TBeobachter& FBeobachter;
    TAblage& FAblage;
    std::atomic<int> FFehler{0};
    bool FGestartet = false;
};

}  // namespace linkwart
