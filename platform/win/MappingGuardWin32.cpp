#include "MappingGuard.h"

namespace linkwart {

// Windows refuses to shorten a file while a view of it is mapped, so the
// memory cannot go away beneath a station. (A Linux process that truncates
// a line shared with a station under Wine is not guarded against.)
MappingGuard::MappingGuard(void* /*start*/, std::size_t /*length*/) : entry_(-1) {}

MappingGuard::~MappingGuard() = default;

bool MappingGuard::Lost() const { return false; }

}  // namespace linkwart
