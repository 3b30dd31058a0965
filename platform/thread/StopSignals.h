#pragma once

#include <chrono>

namespace linkwart {

// SIGINT and SIGTERM as a request to finish, for programs that must save
// their work before they end. Call BlockStopSignals on the main thread
// before any other thread starts (threads inherit the mask), then wait.
void BlockStopSignals();

// Returns true when SIGINT or SIGTERM arrived before `timeout` passed.
bool WaitForStopSignal(std::chrono::nanoseconds timeout);

}  // namespace linkwart
