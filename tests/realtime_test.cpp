#include "LineName.h"
#include "mTEmpfaenger.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <condition_variable>

extern char** environ;

namespace linkwart {
namespace {

using namespace std::chrono_literals;

// A receiver in this process hears a sender in another one, in real time.
TEST(RealTime, TwoProcessesOnOneVirtualLine) {
    test::UniqueLine line;
    setenv("LINKWART_COM1", line.Device().c_str(), 1);
    const std::string text = "Hallo, Welt!";

    std::mutex mutex;
    std::condition_variable arrived;
    std::string received;
    std::size_t frames = 0;

    TNetzHW netz;
    netz.Oeffne(1);
    auto* receiver = new TEmpfaenger;
    receiver->SetBaud(100);
    receiver->SetEAdr(3);
    receiver->SetNetz(&netz);
    receiver->SetOnEmpfang([&, receiver] {
        std::lock_guard<std::mutex> lock(mutex);
        received += receiver->GetText();
        ++frames;
        arrived.notify_all();
    });
    const auto exit = receiver->ExitSignal();
    receiver->Resume();

    const char* args[] = {LINKWART_STATION, "100", "3", "7", text.c_str(), nullptr};
    pid_t station = 0;
    ASSERT_EQ(posix_spawn(&station, LINKWART_STATION, nullptr, nullptr, const_cast<char**>(args), environ), 0);
    {
        std::unique_lock<std::mutex> lock(mutex);
        arrived.wait_for(lock, 30s, [&] { return frames >= text.size(); });
    }
    int status = 0;
    waitpid(station, &status, 0);
    EXPECT_EQ(status, 0);

    receiver->Terminate();
    EXPECT_TRUE(exit->WaitFor(10s));
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(received, text);
    unsetenv("LINKWART_COM1");
}

}  // namespace
}  // namespace linkwart
