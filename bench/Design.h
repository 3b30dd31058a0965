#pragma once

namespace linkwart::bench {

// Every figure is taken for both, side by side in the same run.
enum class Design { Ours, Literal };

inline const char* Name(Design design) { return design == Design::Ours ? "ours" : "literal"; }

}  // namespace linkwart::bench
