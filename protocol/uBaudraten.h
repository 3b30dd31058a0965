#pragma once

#include <array>
#include <cstdint>

namespace linkwart {

// The rates offered in every window's rate list, fastest first: each is
// 1000 / its bit time in whole milliseconds, rounded.
inline constexpr std::array<std::int32_t, 12> kBaudraten = {1000, 500, 333, 250, 200, 167, 125, 100, 63, 50, 20, 10};
// The rate a window starts with.
inline constexpr std::int32_t kStandardBaud = 100;

}  // namespace linkwart
