// The virtual line on Windows: stations of one process on a named line, and
// a line in a file as docs/virtual-line.md lays it out, read back with plain
// file reads rather than through the line's own code.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "VirtualLine.h"
#include "Win32.h"

namespace linkwart {
namespace {

std::string UniqueName(const char* what) {
    return std::string("wintest-") + what + "-" + std::to_string(GetCurrentProcessId());
}

bool Cts(ComPort& port) {
    std::uint32_t status = 0;
    EXPECT_TRUE(port.ReadModemStatus(status));
    return (status & kCtsBit) != 0;
}

PortHandle Attach(const std::string& name) {
    OpenResult opened = OpenVirtualLine(name);
    EXPECT_EQ(opened.error, 0) << name;
    return std::move(opened.port);
}

// Wired OR, each station hearing its own drive, and a station that closes
// stops driving.
TEST(WinVirtualLine, WiredOrOnANamedLine) {
    const std::string name = UniqueName("or");
    PortHandle a = Attach(name);
    PortHandle b = Attach(name);
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(Cts(*a));
    ASSERT_TRUE(a->SetOutput(PortOutput::SetRts));
    EXPECT_TRUE(Cts(*a));
    EXPECT_TRUE(Cts(*b));
    ASSERT_TRUE(b->SetOutput(PortOutput::SetRts));
    ASSERT_TRUE(a->SetOutput(PortOutput::ClearRts));
    EXPECT_TRUE(Cts(*a)) << "b still drives";
    a->SetOutput(PortOutput::SetRts);
    b.reset();
    EXPECT_TRUE(Cts(*a));
    a->SetOutput(PortOutput::ClearRts);
    EXPECT_FALSE(Cts(*a));
}

TEST(WinVirtualLine, RefusesBadNamesAndTheSixtyFifthStation) {
    for (const char* bad : {"", ".hidden", "a b", "ä"}) {
        EXPECT_EQ(OpenVirtualLine(bad).error, EINVAL) << bad;
    }
    const std::string name = UniqueName("full");
    std::vector<PortHandle> stations;
    for (int i = 0; i < 64; ++i) {
        stations.push_back(Attach(name));
        ASSERT_NE(stations.back(), nullptr) << i;
    }
    EXPECT_EQ(OpenVirtualLine(name).error, EBUSY);
    stations.pop_back();
    EXPECT_NE(Attach(name), nullptr) << "a slot that was let go is free again";
}

// No wake-up crosses on Windows: the waiter polls, and must see a change of
// another station within a few poll intervals, not after its whole timeout.
TEST(WinVirtualLine, AWaiterSeesAnotherStationsChange) {
    const std::string name = UniqueName("wait");
    PortHandle waiter = Attach(name);
    PortHandle driver = Attach(name);
    ASSERT_TRUE(waiter && driver);
    Cts(*waiter);
    std::thread drive([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        driver->SetOutput(PortOutput::SetRts);
    });
    const auto start = std::chrono::steady_clock::now();
    waiter->WaitForInputChange(std::chrono::seconds{20}, std::chrono::milliseconds{2});
    const auto waited = std::chrono::steady_clock::now() - start;
    drive.join();
    EXPECT_TRUE(Cts(*waiter));
    EXPECT_LT(waited, std::chrono::seconds{10});
}

struct Entry {
    std::uint64_t sequence;
    std::uint64_t stamp;
};

// The bytes of a line in a file, as another program would see them.
std::vector<char> ReadBack(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

template <typename T>
T At(const std::vector<char>& bytes, std::size_t offset) {
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

TEST(WinVirtualLine, AFileLineHasTheDocumentedLayout) {
    char folder[MAX_PATH + 1] = {};
    GetTempPathA(MAX_PATH + 1, folder);
    const std::string path = std::string(folder) + UniqueName("file");
    DeleteFileA(path.c_str());
    {
        PortHandle station = Attach(path);
        ASSERT_NE(station, nullptr);
        station->SetOutput(PortOutput::SetRts);
        const std::vector<char> bytes = ReadBack(path);
        ASSERT_EQ(bytes.size(), 65664u);
        EXPECT_EQ(std::string(bytes.data(), 4), "LWVL");
        EXPECT_EQ(At<std::uint32_t>(bytes, 4), 2u);
        EXPECT_EQ(At<std::uint64_t>(bytes, 16), 1u) << "slot 0 drives";
        const auto recorded = At<std::uint64_t>(bytes, 24);
        ASSERT_GE(recorded, 1u);
        const auto newest = At<Entry>(bytes, 128 + 16 * ((recorded - 1) % 4096));
        EXPECT_EQ(newest.sequence, recorded);
        EXPECT_EQ(newest.stamp & 1, 1u) << "the level that began: 1";
        station->SetOutput(PortOutput::ClearRts);
        EXPECT_EQ(At<std::uint64_t>(ReadBack(path), 24), recorded + 1);
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "not a line";
    EXPECT_EQ(OpenVirtualLine(path).error, EPROTO);
    DeleteFileA(path.c_str());
}

}  // namespace
}  // namespace linkwart
