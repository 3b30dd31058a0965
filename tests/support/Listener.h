#pragma once

#include "mTEmpfaenger.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace linkwart::test {

// A receiver in real time on its own thread, keeping the text of every
// frame it reports. Stops and waits for its thread when destroyed.
class Listener {
public:
    Listener(TNetzHW& netz, std::int32_t baud, std::uint8_t eAdr);
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // False when fewer than `frames` frames were reported within `timeout`.
    bool WaitForFrames(std::size_t frames, std::chrono::seconds timeout);
    // Returns once no frame has come for `quiet`: a frame of noise shown
    // damaged beside the text (a sender held up with its line at 1) must
    // not make a listener that counts frames stop before the text's end.
    void WaitForQuiet(std::chrono::milliseconds quiet);
    std::vector<std::string> Texts() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::string> texts_;
    TEmpfaenger* receiver_;
    std::shared_ptr<const ThreadExit> exit_;
};

// Starts a sender for `text` on its own thread in real time; what it returns
// tells when the sender has ended (and freed itself). `vermeiden`: it listens
// before sending and gives way to other stations.
std::shared_ptr<const ThreadExit> StartSender(TNetzHW& netz, const std::string& text, std::int32_t baud,
                                              std::uint8_t zAdr, std::uint8_t eAdr, bool vermeiden = false);

// Sends `text` from a sender on its own thread in real time; returns when it has ended.
void SendAndWait(TNetzHW& netz, const std::string& text, std::int32_t baud, std::uint8_t zAdr, std::uint8_t eAdr);

}  // namespace linkwart::test
