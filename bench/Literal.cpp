#include "Literal.h"

#include "uRahmen.h"
#include "uUtil.h"

#include <sched.h>

#include <chrono>
#include <thread>

namespace linkwart::bench {
namespace {

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds{ms}); }

// Each sleep starts when the line call before it returns, so the calls'
// cost and every late wake-up push all later edges of the frame.
void SendFrame(TNetzHW& net, const TRahmenBits& bits, int t) {
    net.SetzeLeitung(true);
    Pause(t);
    for (int j = 1; j <= kRahmenBits; ++j) {
        net.SetzeLeitung(bits[j]);
        Pause(t);
    }
    net.SetzeLeitung(false);
    Pause(kLueckeBits * t);
}

// Burns its core while the line is idle; sched_yield only lets others in.
bool PollForStart(TNetzHW& net, const std::atomic<bool>& stop) {
    while (!net.LiesLeitung()) {
        if (stop.load()) {
            return false;
        }
        sched_yield();
    }
    return true;
}

TRahmenBits SampleFrame(TNetzHW& net, int t) {
    TRahmenBits bits{};
    Pause(t + t / 2);  // whole milliseconds, as the design divides
    for (int i = 1; i <= kRahmenBits; ++i) {
        bits[i] = net.LiesLeitung();
        Pause(t);
    }
    Pause(t);
    return bits;
}

}  // namespace

void LiteralSend(TNetzHW& net, const std::string& text, std::int32_t rate, std::uint8_t zAdr, std::uint8_t eAdr) {
    const int t = Bitzeit(rate).value_or(0);
    for (const char c : text) {
        const auto zeichen = static_cast<std::uint8_t>(c);
        SendFrame(net, BildeRahmen(zAdr, eAdr, zeichen, BerechneCRC(Pruefwort(zAdr, eAdr, zeichen))), t);
    }
}

void LiteralReceive(TNetzHW& net, std::int32_t rate, std::uint8_t eAdr, const std::atomic<bool>& stop,
                    const std::function<void(const std::string&)>& report) {
    const int t = Bitzeit(rate).value_or(0);
    while (PollForStart(net, stop)) {
        report(EmpfangenerText(LiesRahmen(SampleFrame(net, t)), eAdr));
    }
}

}  // namespace linkwart::bench
