/*
 * Checks the path of one character from sender to receiver, and the timing of its bits. Pruefwort
 * packs destination, source and character into a 16-bit word, BerechneCRC reduces that to four
 * check bits, and BildeRahmen lays all of it out as 20 bits. LiesRahmen takes the fields back out,
 * PruefsummeOK judges them, and EmpfangenerText turns the frame into the text a station with a
 * given address shows. The checksum is tested first, against Boost, because the frame tests build
 * their input with it. The tests share no state and can run in any order.
 */
#include "uRahmen.h"
#include "uUtil.h"

#include <boost/crc.hpp>
#include <gtest/gtest.h>

#include <set>

namespace linkwart {
namespace {

// An oracle nobody here wrote: Boost's generic CRC, width 4, polynomial 0x3
// (x^4 + x + 1 without its top term), initial 0, no reflection, no final xor.
std::uint8_t OracleCrc(std::uint16_t word) {
    boost::crc_optimal<4, 0x3, 0, 0, false, false> crc;
    // The high byte goes in first whatever the host's byte order, as the unreflected CRC takes the
    // word from its top bit down.
    const unsigned char bytes[2] = {static_cast<unsigned char>(word >> 8), static_cast<unsigned char>(word & 0xFF)};
    crc.process_bytes(bytes, sizeof bytes);
    return static_cast<std::uint8_t>(crc.checksum());
}

TEST(BerechneCRC, AgreesWithIndependentOracleForEveryWord) {
    for (unsigned word = 0; word <= 0xFFFF; ++word) {
        ASSERT_EQ(BerechneCRC(static_cast<std::uint16_t>(word)), OracleCrc(static_cast<std::uint16_t>(word)))
            << "word 0x" << std::hex << word;
    }
}

TEST(BerechneCRC, WorkedValues) {
    // A single set bit n leaves the remainder of x^(n+4): 0x0001 gives x^4 = x + 1 = 3, and 0x0010
    // gives x^8 = x^2 + 1 = 5. The powers repeat after 15 steps, so 0x8000 gives 3 again.
    const std::pair<std::uint16_t, int> cases[] = {
        {0x0000, 0}, {0x0001, 3},  {0x0002, 6},  {0x0004, 12}, {0x0008, 11}, {0x0010, 5},
        {0x8000, 3}, {0x1234, 12}, {0x3357, 15}, {0x1741, 13}, {0xFFFF, 3},
    };
    for (const auto& [word, expected] : cases) {
        EXPECT_EQ(BerechneCRC(word), expected) << "word 0x" << std::hex << word;
    }
}

TEST(BerechneCRC, FourBitsLinearAndEverySingleBitFlipDetected) {
    std::set<int> seen;
    for (unsigned word = 0; word <= 0xFFFF; ++word) {
        const auto w = static_cast<std::uint16_t>(word);
        const std::uint8_t crc = BerechneCRC(w);
        ASSERT_LT(crc, 16);
        seen.insert(crc);
        for (int bit = 0; bit < 16; ++bit) {
            const auto flip = static_cast<std::uint16_t>(1U << bit);
            ASSERT_NE(BerechneCRC(static_cast<std::uint16_t>(w ^ flip)), crc);
            // Holds only because the CRC starts at 0 and has no final xor; a nonzero constant in
            // either place would break it.
            ASSERT_EQ(BerechneCRC(static_cast<std::uint16_t>(w ^ flip)), crc ^ BerechneCRC(flip));
        }
    }
    EXPECT_EQ(seen.size(), 16U);
}

std::string BitString(const TRahmenBits& bits) {
    std::string text;
    // Frame bits count from 1, so index 0 is no part of the frame.
    for (int i = 1; i <= kRahmenBits; ++i) {
        text += bits[i] ? '1' : '0';
    }
    return text;
}

TEST(Rahmen, WorkedFrameForW) {
    const std::uint16_t word = Pruefwort(3, 3, 'W');
    EXPECT_EQ(word, 0x3357);
    const TRahmenBits bits = BildeRahmen(3, 3, 'W', BerechneCRC(word));
    // Each field travels with its highest bit first: 0011 and 0011 for the addresses, 01010111 for
    // 'W' (0x57), 1111 for the checksum 15.
    EXPECT_EQ(BitString(bits), "00110011010101111111");

    const TRahmen rahmen = LiesRahmen(bits);
    EXPECT_EQ(rahmen.ZAdr, 3);
    EXPECT_EQ(rahmen.QAdr, 3);
    EXPECT_EQ(rahmen.Zeichen, 'W');
    EXPECT_EQ(rahmen.Pruefsumme, 15);
    EXPECT_TRUE(PruefsummeOK(rahmen));
    EXPECT_EQ(EmpfangenerText(rahmen, 3), "W");
}

TEST(Rahmen, EveryFieldSurvivesTheRoundTrip) {
    for (unsigned z = 0; z < 16; ++z) {
        for (unsigned q = 0; q < 16; ++q) {
            for (unsigned data = 0; data < 256; ++data) {
                const auto crc = BerechneCRC(Pruefwort(z, q, data));
                const TRahmen r = LiesRahmen(BildeRahmen(z, q, data, crc));
                ASSERT_EQ(r.ZAdr, z);
                ASSERT_EQ(r.QAdr, q);
                ASSERT_EQ(r.Zeichen, data);
                ASSERT_EQ(r.Pruefsumme, crc);
                ASSERT_TRUE(PruefsummeOK(r));
            }
        }
    }
}

TEST(Rahmen, AllZeroFrameIsIntact) {
    const TRahmen r = LiesRahmen(TRahmenBits{});
    EXPECT_EQ(r.ZAdr + r.QAdr + r.Zeichen + r.Pruefsumme, 0);
    EXPECT_TRUE(PruefsummeOK(r));
}

TEST(Rahmen, AllOnesFrameIsDamagedAndShownWithTilde) {
    TRahmenBits bits{};
    bits.fill(true);
    const TRahmen r = LiesRahmen(bits);
    EXPECT_EQ(r.ZAdr, 15);
    EXPECT_EQ(r.Zeichen, 255);
    EXPECT_EQ(BerechneCRC(Pruefwort(15, 15, 255)), 3);
    EXPECT_FALSE(PruefsummeOK(r));
    // The frame carries checksum 15 where its word demands 3. It is shown although it is addressed
    // to 15 and not to 3, with the tilde marking the damage.
    EXPECT_EQ(EmpfangenerText(r, 3), std::string("\xFF~"));
}

// Stored addresses above 15: only their low four bits travel, and the check
// word takes them as they travel, so the frame arrives intact (a window lets
// no such address through; this keeps any other caller's frames whole).
TEST(Rahmen, StoredAddressesAboveFifteen) {
    const TRahmen toOne = LiesRahmen(BildeRahmen(17, 3, 'x', BerechneCRC(Pruefwort(17, 3, 'x'))));
    EXPECT_EQ(toOne.ZAdr, 1);
    EXPECT_TRUE(PruefsummeOK(toOne));

    const TRahmen fromNineteen = LiesRahmen(BildeRahmen(3, 19, 'x', BerechneCRC(Pruefwort(3, 19, 'x'))));
    EXPECT_EQ(fromNineteen.QAdr, 3);
    EXPECT_TRUE(PruefsummeOK(fromNineteen));
    EXPECT_EQ(Pruefwort(19, 16, 'x'), Pruefwort(3, 0, 'x'));
}

TEST(Rahmen, WhatAFrameContributes) {
    struct Case {
        std::uint8_t zAdr, eigene;
        bool intakt;
        std::string expected;
    };
    // Destination 15 reaches every station, even one whose own address is 200. An intact frame for
    // another station yields nothing, but a damaged one is shown whatever its destination.
    const Case cases[] = {
        {3, 3, true, "A"},    {15, 3, true, "A"},  {15, 200, true, "A"}, {4, 3, true, ""},
        {3, 200, true, ""},   {4, 3, false, "A~"}, {3, 3, false, "A~"},
    };
    for (const Case& c : cases) {
        const std::uint8_t crc = BerechneCRC(Pruefwort(c.zAdr, 7, 'A'));
        // Flipping the lowest check bit keeps the sum within 0 to 15 and is sure to make it wrong.
        const TRahmen r{c.zAdr, 7, 'A', static_cast<std::uint8_t>(c.intakt ? crc : crc ^ 1)};
        EXPECT_EQ(EmpfangenerText(r, c.eigene), c.expected)
            << "destination " << int(c.zAdr) << ", own " << int(c.eigene) << ", intact " << c.intakt;
    }
}

TEST(Bitzeit, RatesOfTheListAndRounding) {
    // The result is 1000 / rate in milliseconds, rounded to the nearest: 167 gives 5.99, so 6.
    // Exact halves go down: 400 gives 2.5, so 2, and 16 gives 62.5, so 62.
    const std::pair<std::int32_t, int> cases[] = {
        {1000, 1}, {500, 2}, {333, 3}, {250, 4}, {200, 5}, {167, 6}, {125, 8}, {100, 10}, {63, 16},
        {50, 20},  {20, 50}, {10, 100}, {400, 2}, {80, 12}, {16, 62}, {1, 1000}, {1999, 1}, {1333, 1},
    };
    for (const auto& [rate, ms] : cases) {
        EXPECT_EQ(Bitzeit(rate), std::optional<int>(ms)) << "rate " << rate;
    }
}

TEST(Bitzeit, UnusableRatesHaveNone) {
    // 2000 is the first rate too fast: its 0.5 ms rounds down to 0, which is no bit time, while
    // 1999 still gets 1 ms.
    for (const std::int32_t rate : {0, -1, -100, 2000, 2001, 100000, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(Bitzeit(rate), std::nullopt) << "rate " << rate;
    }
}

}  // namespace
}  // namespace linkwart
