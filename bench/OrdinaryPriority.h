#pragma once

#include <optional>
#include <string>
#include <vector>

namespace linkwart::bench {

// Runs this program again with `arguments`, in a process that cannot get
// real-time priority the way a user's process cannot: no CAP_SYS_NICE (a
// root process drops it through util-linux setpriv) and RLIMIT_RTPRIO 0.
// The workers then take the program's own fallback: rtkit where it grants,
// else ordinary priority with a short time slice. Returns what it wrote to
// its standard output; nothing where it did not run to its end (its error
// output says why).
std::optional<std::string> RunAtOrdinaryPriority(const std::vector<std::string>& arguments);

}  // namespace linkwart::bench
