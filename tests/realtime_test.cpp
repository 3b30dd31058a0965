// Stations in real time on one virtual line, as in a classroom.
#include "LineName.h"
#include "Listener.h"
#include "mTBeobachter.h"
#include "uDekoder.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <random>
#include <thread>

extern char** environ;

namespace linkwart {
namespace {

using namespace std::chrono_literals;
using test::Listener;
using test::SendAndWait;

// A receiver in this process hears a sender in another one, in real time.
TEST(RealTime, TwoProcessesOnOneVirtualLine) {
    test::UniqueLine line;
    const std::string text = "Hallo, Welt!";
    TNetzHW netz;
    netz.Oeffne(line.Device());
    Listener listener(netz, 100, 3);

    const std::string device = line.Device();
    const char* args[] = {LINKWART_STATION, device.c_str(), "100", "3", "7", text.c_str(), nullptr};
    pid_t station = 0;
    ASSERT_EQ(posix_spawn(&station, LINKWART_STATION, nullptr, nullptr, const_cast<char**>(args), environ), 0);
    listener.WaitForFrames(text.size(), 30s);
    int status = 0;
    waitpid(station, &status, 0);
    EXPECT_EQ(status, 0);

    std::string received;
    for (const std::string& frame : listener.Texts()) {
        received += frame;
    }
    EXPECT_EQ(received, text);
}

// A station of its own that disturbs the line: it can only add ones, as a
// second sender, a loose cable touching a live wire or a spike would.
struct Disturbance {
    const char* name;
    void (*drive)(TNetzHW& line);
    bool besideTheText;  // disturbs a text of the test's own sender while it goes out
};

void Glitches(TNetzHW& line) {
    for (int i = 0; i < 5; ++i) {
        line.SetzeLeitung(true);
        std::this_thread::sleep_for(1ms);
        line.SetzeLeitung(false);
        std::this_thread::sleep_for(std::chrono::milliseconds{7 + 13 * i});
    }
}

void HeldAtOne(TNetzHW& line) {
    line.SetzeLeitung(true);
    std::this_thread::sleep_for(600ms);
    line.SetzeLeitung(false);
}

void Noise(TNetzHW& line) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> micros(300, 25000);
    const auto end = std::chrono::steady_clock::now() + 1500ms;
    for (bool level = true; std::chrono::steady_clock::now() < end; level = !level) {
        line.SetzeLeitung(level);
        std::this_thread::sleep_for(std::chrono::microseconds{micros(random)});
    }
    line.SetzeLeitung(false);
}

void SecondSender(TNetzHW& line) { SendAndWait(line, "Welt", 100, 3, 9); }

// A receiving station, a disturbing one and a sending one on a line of their own.
struct Stations {
    Stations() {
        for (TNetzHW* netz : {&empfang, &stoerer, &sender}) {
            netz->Oeffne(line.Device());
        }
    }
    test::UniqueLine line;
    TNetzHW empfang, stoerer, sender;
};

// After each disturbance and a quiet character time, a text sent alone
// arrives intact. The collision runs beside a sender of the test's own.
TEST(RealTime, TheReceiverResynchronisesAfterEachDisturbance) {
    Stations stations;
    TNetzHW& empfang = stations.empfang;
    TNetzHW& stoerer = stations.stoerer;
    TNetzHW& sender = stations.sender;
    Listener listener(empfang, 100, 3);

    const Disturbance disturbances[] = {
        {"glitches", Glitches, false},
        {"line held at 1", HeldAtOne, false},
        {"noise", Noise, false},
        {"collision", SecondSender, true}};
    const std::vector<std::string> hallo{"H", "a", "l", "l", "o"};
    for (const Disturbance& disturbance : disturbances) {
        std::thread disturber([&] { disturbance.drive(stoerer); });
        if (disturbance.besideTheText) {
            SendAndWait(sender, "Hallo", 100, 3, 5);
        }
        disturber.join();
        std::this_thread::sleep_for(400ms);  // the receiver finishes a frame the disturbance began

        const std::size_t before = listener.Texts().size();
        SendAndWait(sender, "Hallo", 100, 3, 5);
        ASSERT_TRUE(listener.WaitForFrames(before + hallo.size(), 30s)) << disturbance.name;
        const std::vector<std::string> texts = listener.Texts();
        const auto first = texts.begin() + static_cast<std::ptrdiff_t>(before);
        EXPECT_EQ(std::vector<std::string>(first, texts.end()), hallo) << disturbance.name;
    }
}

// What a window shows is what the monitor, recording the same line at the
// same time, decodes: one decoder, the same frames, disturbances included.
TEST(RealTime, StationAndMonitorAgree) {
    Stations stations;
    TNetzHW& empfang = stations.empfang;
    TNetzHW& stoerer = stations.stoerer;
    TNetzHW& sender = stations.sender;
    constexpr std::int64_t kBit = 10'000'000;
    int fehler = 0;
    const std::unique_ptr<TBeobachter> monitor = TBeobachter::Oeffne(stations.line.Device(), kBit, fehler);
    ASSERT_TRUE(monitor) << fehler;
    std::vector<TPegelwechsel> aufnahme;
    monitor->Lies(aufnahme);
    Listener listener(empfang, 100, 3);
    std::this_thread::sleep_for(500ms);  // both know the line has rested

    std::thread disturber([&] { SecondSender(stoerer); });
    SendAndWait(sender, "Hallo, Welt", 100, 3, 5);
    disturber.join();
    SendAndWait(sender, "Hallo", 100, 4, 5);
    std::this_thread::sleep_for(500ms);
    const ChangeRecord bis = monitor->Lies(aufnahme);
    ASSERT_EQ(bis.lost, 0U);

    std::vector<std::string> dekodiert;
    for (const TDekodierterRahmen& r : DekodiereRahmen(aufnahme, kBit, bis.knownUpToNs)) {
        dekodiert.push_back(EmpfangenerText(r.Felder, 3, r.Intakt));
    }
    ASSERT_TRUE(listener.WaitForFrames(dekodiert.size(), 30s));
    EXPECT_EQ(listener.Texts(), dekodiert);
}

}  // namespace
}  // namespace linkwart
