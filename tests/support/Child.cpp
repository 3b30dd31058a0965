/*
 * Carries a string out of a forked child through a pipe, so that a crash or hang in the work ends
 * the child and not the test.
 */
#include "Child.h"

#include <sys/wait.h>
#include <unistd.h>

namespace linkwart::test {

std::string InChild(const std::function<std::string()>& work, unsigned seconds) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return "no pipe";
    }
    const pid_t child = fork();
    if (child == 0) {
        alarm(seconds);
        const std::string result = work();
        (void)!write(pipeFds[1], result.data(), result.size());
        _exit(0);
    }
    close(pipeFds[1]);
    // Reading comes before waitpid: a result larger than the pipe holds would block the child in
    // write, and it would never exit.
    const std::string result = ReadToEnd(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status)) : result;
}

std::string ReadToEnd(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return text;
}

}  // namespace linkwart::test
