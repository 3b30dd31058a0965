#pragma once

#include <chrono>
#include <thread>

namespace linkwart::test {

// Waits until `done()` holds, at most `most`, looking every 10 ms: for what a
// test can only see by looking (another process's output, a flag a worker
// sets). Returns `done()` at the end.
template <typename Done>
bool WaitFor(Done done, std::chrono::milliseconds most) {
    const auto until = std::chrono::steady_clock::now() + most;
    while (!done() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds{10});
    }
    return done();
}

}  // namespace linkwart::test
