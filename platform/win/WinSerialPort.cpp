#include "WinSerialPort.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "CtsReads.h"
#include "MonotonicTime.h"
#include "WinErrors.h"
#include "Win32.h"

#include <timeapi.h>

namespace linkwart {
namespace {

constexpr std::int64_t kNanosPerMs = 1'000'000;

// Rounded up: a wait of a fraction of a millisecond must not become none.
std::uint32_t WholeMs(std::chrono::nanoseconds wait) {
    const std::int64_t ns = std::max<std::int64_t>(0, wait.count());
    return static_cast<std::uint32_t>(std::min<std::int64_t>((ns + kNanosPerMs - 1) / kNanosPerMs, INFINITE - 1));
}

class WinSerialPort final : public ComPort {
public:
    explicit WinSerialPort(std::unique_ptr<SerialCalls> calls) : calls_(std::move(calls)) {}

    bool SetOutput(PortOutput function) override {
        switch (function) {
            case PortOutput::SetRts:
                return calls_->Escape(win32::kSetRts);
            case PortOutput::ClearRts:
                return calls_->Escape(win32::kClrRts);
            case PortOutput::ClearDtr:
                return calls_->Escape(win32::kClrDtr);
        }
        return false;
    }

    bool ReadModemStatus(std::uint32_t& status) override {
        std::uint32_t bits = 0;
        if (!calls_->ModemStatus(bits)) {
            return false;
        }
        status = (bits & win32::kCtsOn) != 0 ? kCtsBit : 0;
        return true;
    }

    // Windows keeps no count of CTS changes: each change found is dated at
    // the wake its event caused, else between this read and the last.
    ChangeRecord ReadChanges(std::vector<TPegelwechsel>& out) override {
        std::uint32_t bits = 0;
        if (!calls_->ModemStatus(bits)) {
            return {0, 0, EIO};
        }
        const std::int64_t now = MonotonicNow().count();
        const bool level = (bits & win32::kCtsOn) != 0;
        const std::optional<std::int64_t> woke = std::exchange(firstWake_, std::nullopt);
        if (!reads_) {
            reads_.emplace(level, now, std::nullopt);
            out.push_back({now, level});
        } else {
            reads_->Read(level, now, std::nullopt, out, woke);
        }
        return {0, now, 0};
    }

    // The driver wakes the waiter on a CTS change, so an idle line costs
    // nothing; a device that gives no events is read every poll interval.
    void WaitForInputChange(std::chrono::nanoseconds timeout, std::chrono::nanoseconds pollInterval) override {
        if (calls_->WaitForCts(WholeMs(timeout), WholeMs(std::min(timeout, pollInterval))) && !firstWake_) {
            firstWake_ = MonotonicNow().count();
        }
    }

    void CancelWait() override { calls_->Cancel(); }

private:
    std::unique_ptr<SerialCalls> calls_;
    std::optional<CtsReads> reads_;           // the reader's thread only, as firstWake_
    std::optional<std::int64_t> firstWake_;  // the first wake by an event since the last read
};

// The device itself: overlapped, so that a wait for EV_CTS can time out.
class DeviceCalls final : public SerialCalls {
public:
    explicit DeviceCalls(HANDLE device)
        : device_(device),
          event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          cancel_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

    // The line is left at rest: not every driver lowers RTS as the port
    // closes (Wine makes no call on a Linux device's lines as it closes), and a
    // line held high stops every station on it.
    ~DeviceCalls() override {
        EndPendingWait();
        ::EscapeCommFunction(device_, win32::kClrRts);
        if (finePeriod_) {
            ::timeEndPeriod(1);
        }
        CloseHandle(device_);
        CloseHandle(event_);
        CloseHandle(cancel_);
    }

    DeviceCalls(const DeviceCalls&) = delete;
    DeviceCalls& operator=(const DeviceCalls&) = delete;

    bool Escape(std::uint32_t code) override { return ::EscapeCommFunction(device_, code) != 0; }

    bool ModemStatus(std::uint32_t& bits) override {
        DWORD status = 0;
        if (!::GetCommModemStatus(device_, &status)) {
            return false;
        }
        bits = status;
        return true;
    }

    // A wait that timed out stays pending for the next call: a change in
    // between still ends it.
    bool WaitForCts(std::uint32_t timeoutMs, std::uint32_t pollMs) override {
        if (!pending_) {
            ResetEvent(event_);
            overlapped_ = OVERLAPPED{};
            overlapped_.hEvent = event_;
            if (WaitCommEvent(device_, &mask_, &overlapped_)) {
                return true;  // a change had come already
            }
            if (GetLastError() != ERROR_IO_PENDING) {
                PollPause(pollMs);
                return false;
            }
            pending_ = true;
        }
        const HANDLE both[2] = {event_, cancel_};
        if (WaitForMultipleObjects(2, both, FALSE, timeoutMs) != WAIT_OBJECT_0) {
            return false;
        }
        DWORD done = 0;
        GetOverlappedResult(device_, &overlapped_, &done, FALSE);
        pending_ = false;
        return true;
    }

    void Cancel() override { SetEvent(cancel_); }

private:
    // A device that gives no events is read every poll interval, a fraction
    // of a bit: the timers must be as fine as a millisecond for it, which
    // Windows grants only on request (otherwise 15.6 ms), for as long as
    // the port is open.
    void PollPause(std::uint32_t pollMs) {
        if (!finePeriod_) {
            finePeriod_ = ::timeBeginPeriod(1) == TIMERR_NOERROR;
        }
        WaitForSingleObject(cancel_, pollMs);
    }

    void EndPendingWait() {
        if (pending_) {
            CancelIoEx(device_, &overlapped_);
            DWORD done = 0;
            GetOverlappedResult(device_, &overlapped_, &done, TRUE);
        }
    }

    HANDLE device_;
    HANDLE event_;
    HANDLE cancel_;
    OVERLAPPED overlapped_{};
    DWORD mask_ = 0;
    bool pending_ = false;
    bool finePeriod_ = false;
};

// RTS belongs to the program, not to the driver's flow control.
DWORD TakeOutputs(HANDLE device) {
    DCB settings{};
    settings.DCBlength = sizeof settings;
    if (!GetCommState(device, &settings)) {
        return GetLastError();
    }
    settings.fOutxCtsFlow = FALSE;
    settings.fRtsControl = RTS_CONTROL_DISABLE;
    if (!SetCommState(device, &settings) || !SetCommMask(device, EV_CTS)) {
        return GetLastError();
    }
    return 0;
}

std::string DevicePath(const std::string& path) {
    return path.rfind("\\\\.\\", 0) == 0 ? path : "\\\\.\\" + path;
}

}  // namespace

PortHandle MakeWinSerialPort(std::unique_ptr<SerialCalls> calls) {
    return std::make_unique<WinSerialPort>(std::move(calls));
}

OpenResult OpenSerialDevice(const std::string& path, ModemLines modemLines) {
    // No sharing: a second program (or a second Linkwart) is refused.
    const HANDLE device = ::CreateFileA(DevicePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (device == INVALID_HANDLE_VALUE) {
        return {nullptr, ErrnoFromWin32(GetLastError())};
    }
    DWORD error = TakeOutputs(device);
    DWORD status = 0;
    if (error == 0 && modemLines == ModemLines::Required && !::GetCommModemStatus(device, &status)) {
        error = GetLastError();
    }
    if (error != 0) {
        CloseHandle(device);
        return {nullptr, ErrnoFromWin32(error)};
    }
    return {MakeWinSerialPort(std::make_unique<DeviceCalls>(device)), 0};
}

}  // namespace linkwart
