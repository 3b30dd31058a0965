#include "uUtil.h"

namespace linkwart {
namespace {

constexpr unsigned kGenerator = 0x13;  // x^4 + x + 1
constexpr unsigned kTopBit = 0x10;     // bit 4 of the five-bit register

unsigned Reduce(unsigned r) { return (r & kTopBit) != 0 ? r ^ kGenerator : r; }

}  // namespace

// Long division with a five-bit register: the word's top five bits first,
// then its remaining eleven bits and four zero bits, one per pass.
std::uint8_t BerechneCRC(std::uint16_t Wort) {
    unsigned r = Wort >> 11;
    const unsigned shifted = (static_cast<unsigned>(Wort) << 4) & 0xFFFF;
    for (unsigned mask = 0x4000, pass = 0; pass < 15; ++pass, mask >>= 1) {
        r = (Reduce(r) << 1) & 0x1F;
        if ((shifted & mask) != 0) {
            r += 1;
        }
    }
    return static_cast<std::uint8_t>(Reduce(r));
}

}  // namespace linkwart
