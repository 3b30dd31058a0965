#include "CtsSampler.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "MonotonicTime.h"

namespace linkwart {
namespace {

int ReadModemLines(int fd, int& bits) { return ioctl(fd, TIOCMGET, &bits) == 0 ? 0 : errno; }

}  // namespace

std::unique_ptr<CtsSampler> CtsSampler::Open(const std::string& path, const Plan& plan, int& error) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    int bits = 0;
    const int outputs = TIOCM_RTS | TIOCM_DTR;
    error = ReadModemLines(fd, bits);
    if (error == 0 && ioctl(fd, TIOCMBIC, &outputs) != 0) {
        error = errno;
    }
    if (error != 0) {
        close(fd);
        return nullptr;
    }
    return std::unique_ptr<CtsSampler>(new CtsSampler(fd, plan, (bits & TIOCM_CTS) != 0));
}

CtsSampler::CtsSampler(int fd, const Plan& plan, bool level)
    : fd_(fd), plan_(plan), reads_(level, SystemClock().Now().count()) {}

// A start bit found by the long interval is dated within half of it; the
// receiver's resynchronisation pulls the rest of its frame into step.
std::chrono::nanoseconds CtsSampler::NextInterval(std::chrono::nanoseconds now) const {
    return !reads_.Level() && now.count() - reads_.LastChange() >= plan_.restBeforeIdle.count() ? plan_.idle
                                                                                                 : plan_.busy;
}

CtsSampler::~CtsSampler() { close(fd_); }

int CtsSampler::SampleUntil(std::chrono::nanoseconds until, std::vector<TPegelwechsel>& out) {
    Clock& clock = SystemClock();
    for (auto now = clock.Now(); now < until && !cancelled_.exchange(false); now = clock.Now()) {
        int bits = 0;
        if (const int error = ReadModemLines(fd_, bits); error != 0) {
            return error;
        }
        reads_.Read((bits & TIOCM_CTS) != 0, now.count(), std::nullopt, out);
        // Not Clock::SleepUntil: that one spins before a deadline for
        // punctual line writes, which eight reads a bit cannot afford; a read
        // a little late only places an edge a little late.
        SleepUntilMonotonic(std::min(until, now + NextInterval(now)));
    }
    return 0;
}

void CtsSampler::Cancel() { cancelled_ = true; }

}  // namespace linkwart
