#include "OrdinaryPriority.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "Child.h"

namespace linkwart::bench {
namespace {

[[noreturn]] void Exec(const std::string& program, const std::vector<std::string>& arguments) {
    // A user's program starts at ordinary priority. This thread may already
    // run at real-time priority (measurements before ran on it), and a thread
    // that does may ask for it again whatever its limit: the run would
    // inherit it and measure nothing new.
    const sched_param ordinary{};
    sched_setscheduler(0, SCHED_OTHER, &ordinary);
    // Hard limit too, or the program could raise it again.
    const rlimit none{0, 0};
    setrlimit(RLIMIT_RTPRIO, &none);
    std::vector<std::string> words;
    if (geteuid() == 0) {
        // Root holds CAP_SYS_NICE, and would again after exec unless it is
        // gone from the bounding and the inheritable set.
        words = {"setpriv", "--bounding-set", "-sys_nice", "--inh-caps", "-sys_nice", "--"};
    }
    words.push_back(program);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    std::perror(argv[0]);
    _exit(127);
}

}  // namespace

std::optional<std::string> RunAtOrdinaryPriority(const std::vector<std::string>& arguments) {
    // Resolved here: after setpriv, /proc/self/exe would name setpriv.
    std::error_code error;
    const std::string program = std::filesystem::read_symlink("/proc/self/exe", error);
    int output[2];
    if (error || pipe(output) != 0) {
        return std::nullopt;
    }
    std::cout.flush();
    const pid_t child = fork();
    if (child == 0) {
        dup2(output[1], STDOUT_FILENO);
        close(output[0]);
        close(output[1]);
        Exec(program, arguments);
    }
    close(output[1]);
    const std::string text = test::ReadToEnd(output[0]);
    int status = 0;
    const bool ended = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return ended ? std::optional{text} : std::nullopt;
}

}  // namespace linkwart::bench
