#pragma once

#include <string>

namespace linkwart::bench {

// The priority a worker thread of this process gets, asked for the way the
// real clock's workers ask.
struct GrantedPriority {
    bool realTime = false;
    std::string way;  // in a few words, for the tables
};

GrantedPriority WorkersPriority();

// Ends the goal names of a run meant to be at ordinary priority (see
// RunAtOrdinaryPriority): ", ordinary priority", or what was granted instead.
std::string OrdinaryRunSuffix();

}  // namespace linkwart::bench
