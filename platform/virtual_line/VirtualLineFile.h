#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "MappingGuard.h"
#include "VirtualLineShared.h"

namespace linkwart::vline {

// NAME as docs/virtual-line.md allows it.
bool IsValidLineName(const std::string& name);

// The first station to attach stamps the header; everyone checks it. 0 or
// EPROTO (not a line of this version).
int CheckHeader(SharedLine& line);

// What an object of a line's size holds, read whole into `words` before
// anything is written to it, with its first word read once more after that
// (`magicAfter`): 0 for a line of this version (or one being stamped) or all
// zeros (made by a station that has not stamped it yet), else EPROTO. A
// station stamps the first word before it writes anything else, so words
// beside a first word of 0 were written after the stamping began.
int CheckContents(const std::vector<std::uint32_t>& words, std::uint32_t magicAfter);

// The shared object of one line, checked and mapped: the descriptor (whose
// slot lock, once taken, lives as long as it) and the memory.
class MappedLine {
public:
    // Opens, checks and maps line `name`, creating it when it does not exist.
    // Nothing is written to an existing object before it has proved to be a
    // line of this version. Returns 0 or the errno: EINVAL a bad name,
    // EEXIST something else than a file by that name (a folder, a FIFO),
    // ELOOP a symbolic link, EACCES another user's, EMLINK a file with more
    // than one name, EPROTO not a line of this version.
    static int Open(const std::string& name, std::unique_ptr<MappedLine>& out);

    ~MappedLine();
    MappedLine(const MappedLine&) = delete;
    MappedLine& operator=(const MappedLine&) = delete;

    SharedLine* Line() const { return line_; }
    int Fd() const { return fd_; }

    // 0 while the line is intact, else why it is gone for this station:
    // EIDRM when its file was deleted, EIO when it was truncated or
    // overwritten, or found holding values nobody should have put there.
    int Gone() const;
    // Its contents cannot be true (see Newest::kBroken): gone with EIO from now on.
    void MarkBroken() { broken_.store(true); }

private:
    MappedLine(int fd, SharedLine* line);

    int fd_;
    SharedLine* line_;
    // Windows: the named mapping, whose name lives only as long as a handle to it.
    void* mapping_ = nullptr;
    MappingGuard guard_;
    std::atomic<bool> broken_{false};
};

}  // namespace linkwart::vline
