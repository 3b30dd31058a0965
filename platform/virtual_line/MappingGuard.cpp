#include "MappingGuard.h"

#include <signal.h>
#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace linkwart {
namespace {

// Fixed and lock-free, because the signal handler reads it.
struct GuardedRange {
    std::atomic<std::uintptr_t> start{0};
    std::atomic<std::size_t> length{0};
    std::atomic<bool> lost{false};
};

constexpr int kRanges = 256;
GuardedRange ranges[kRanges];
struct sigaction previousAction {};

bool Covers(const GuardedRange& range, std::uintptr_t address) {
    const std::uintptr_t start = range.start.load();
    return start != 0 && address >= start && address - start < range.length.load();
}

// Zero pages over the whole range: the faulting access repeats and succeeds,
// and so does every later one.
bool ReplaceRange(std::uintptr_t address) {
    for (GuardedRange& range : ranges) {
        if (Covers(range, address)) {
            void* start = reinterpret_cast<void*>(range.start.load());
            mmap(start, range.length.load(), PROT_READ | PROT_WRITE, MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            range.lost.store(true);
            return true;
        }
    }
    return false;
}

void OnBusError(int signal, siginfo_t* info, void* context) {
    if (ReplaceRange(reinterpret_cast<std::uintptr_t>(info->si_addr))) {
        return;
    }
    // Not ours: whoever handled it before, or the default (the process ends
    // once the access repeats).
    if ((previousAction.sa_flags & SA_SIGINFO) != 0 && previousAction.sa_sigaction != nullptr) {
        previousAction.sa_sigaction(signal, info, context);
        return;
    }
    if (previousAction.sa_handler != SIG_DFL && previousAction.sa_handler != SIG_IGN &&
        previousAction.sa_handler != nullptr) {
        previousAction.sa_handler(signal);
        return;
    }
    ::signal(SIGBUS, SIG_DFL);
}

void InstallHandler() {
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &previousAction);
}

// A free entry has length 0, so it covers nothing while it is being filled.
int TakeEntry(void* start, std::size_t length) {
    for (int i = 0; i < kRanges; ++i) {
        std::uintptr_t expected = 0;
        if (ranges[i].start.compare_exchange_strong(expected, reinterpret_cast<std::uintptr_t>(start))) {
            ranges[i].lost.store(false);
            ranges[i].length.store(length);
            return i;
        }
    }
    return -1;
}

}  // namespace

MappingGuard::MappingGuard(void* start, std::size_t length) {
    static std::once_flag installed;
    std::call_once(installed, InstallHandler);
    entry_ = TakeEntry(start, length);
}

MappingGuard::~MappingGuard() {
    if (entry_ >= 0) {
        ranges[entry_].length.store(0);
        ranges[entry_].start.store(0);
    }
}

bool MappingGuard::Lost() const { return entry_ >= 0 && ranges[entry_].lost.load(); }

}  // namespace linkwart
