// Closing the program while it sends and receives, fifty times over: each
// time it ends within a second, with exit code 0, which under the
// sanitizer builds also means no error and no leak was found.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "LineName.h"

extern char** environ;

namespace linkwart {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Lauf {
    pid_t pid = 0;
    int ausgabe = -1;  // the program's standard output
};

Lauf Starte(const std::string& verzoegerung, const std::string& geraet) {
    int rohr[2];
    EXPECT_EQ(pipe(rohr), 0);
    posix_spawn_file_actions_t aktionen;
    posix_spawn_file_actions_init(&aktionen);
    posix_spawn_file_actions_adddup2(&aktionen, rohr[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&aktionen, rohr[0]);
    Lauf lauf;
    const char* args[] = {LINKWART_SHUTDOWN_STATION, verzoegerung.c_str(), geraet.c_str(), nullptr};
    EXPECT_EQ(posix_spawn(&lauf.pid, LINKWART_SHUTDOWN_STATION, &aktionen, nullptr, const_cast<char**>(args), environ),
              0);
    posix_spawn_file_actions_destroy(&aktionen);
    close(rohr[1]);
    lauf.ausgabe = rohr[0];
    return lauf;
}

// True once the program announces that it closes its window.
bool WarteAufSchliessen(int ausgabe, std::chrono::milliseconds frist) {
    std::string gelesen;
    const Clock::time_point ende = Clock::now() + frist;
    while (gelesen.find("schliesse\n") == std::string::npos) {
        const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(ende - Clock::now());
        pollfd p{ausgabe, POLLIN, 0};
        char puffer[64];
        const ssize_t n = rest.count() > 0 && poll(&p, 1, static_cast<int>(rest.count())) == 1
                              ? read(ausgabe, puffer, sizeof puffer)
                              : 0;
        if (n <= 0) {
            return false;
        }
        gelesen.append(puffer, static_cast<std::size_t>(n));
    }
    return true;
}

// The exit status, or none if the program still runs after `frist`.
std::optional<int> WarteAufEnde(pid_t pid, std::chrono::milliseconds frist) {
    const Clock::time_point ende = Clock::now() + frist;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() >= ende) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(2ms);
    }
    return status;
}

TEST(Beenden, FiftyClosesInTheMiddleOfATextEachEndWithinASecond) {
    Clock::duration laengste{0};
    for (int lauf = 0; lauf < 50; ++lauf) {
        SCOPED_TRACE("run " + std::to_string(lauf));
        test::UniqueLine line;
        // Closes at every point of a frame at rate 100 (240 ms), in steps.
        const Lauf programm = Starte(std::to_string(lauf * 240 / 50), line.Device());
        const bool schliesst = WarteAufSchliessen(programm.ausgabe, 60s);
        const Clock::time_point geschlossen = Clock::now();
        const std::optional<int> status = WarteAufEnde(programm.pid, schliesst ? 10s : 0s);
        const auto dauer = Clock::now() - geschlossen;
        close(programm.ausgabe);
        if (!status) {
            kill(programm.pid, SIGKILL);
            waitpid(programm.pid, nullptr, 0);
        }
        ASSERT_TRUE(schliesst) << "the program never received its own text";
        ASSERT_TRUE(status.has_value()) << "still running 10 s after closing";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
        EXPECT_LT(dauer, 1s);
        laengste = std::max(laengste, dauer);
    }
    std::printf("longest close: %lld ms\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(laengste).count()));
}

}  // namespace
}  // namespace linkwart
