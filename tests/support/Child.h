#pragma once

#include <functional>
#include <string>

namespace linkwart::test {

// Runs `work` in a child process and returns what it returned, or how the
// child ended when it did not return ("killed by signal N"). With
// `seconds`, a child still running then is ended by SIGALRM (14): a hang
// fails a test rather than holding it up.
std::string InChild(const std::function<std::string()>& work, unsigned seconds = 0);

// What a child writes into the pipe `fd` until it ends; closes `fd`.
std::string ReadToEnd(int fd);

}  // namespace linkwart::test
