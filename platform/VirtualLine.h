#pragma once

#include "Comm.h"

#include <string>

namespace linkwart {

// Attaches to the virtual line NAME: a shared-memory object that every
// station of the same user on this machine can attach to, as if all were
// wired to one line. The level is 1 while any attached station drives 1, and
// every station reads that level, its own drive included. A station that
// exits or crashes stops driving. Layout: docs/virtual-line.md.
//
// NAME: 1 to 100 characters of A-Z, a-z, 0-9, '_', '-', '.', not starting
// with '.'; other names fail with EINVAL.
OpenResult OpenVirtualLine(const std::string& name);

}  // namespace linkwart
