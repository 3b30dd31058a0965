/*
 * Runs receivers and senders on threads of their own and lets the test wait for what they do. The
 * receiver's callback stores each text under the mutex and signals, and the waiting methods sleep
 * on that signal. Each thread is fully set up before Resume, and its end is seen through its exit
 * signal.
 */
#include "Listener.h"

#include "mTSender.h"

namespace linkwart::test {

Listener::Listener(TNetzHW& netz, std::int32_t baud, std::uint8_t eAdr) : receiver_(new TEmpfaenger) {
    receiver_->SetBaud(baud);
    receiver_->SetEAdr(eAdr);
    receiver_->SetNetz(&netz);
    receiver_->SetOnEmpfang([this](const std::string& text, const TEmpfangenerRahmen&, const TDekodierterRahmen&) {
        std::lock_guard<std::mutex> lock(mutex_);
        texts_.push_back(text);
        arrived_.notify_all();
    });
    exit_ = receiver_->ExitSignal();
    receiver_->Resume();
}

Listener::~Listener() {
    receiver_->Terminate();
    // The callback uses this object's mutex and texts, so the thread has to end before the members
    // go.
    exit_->WaitFor(std::chrono::seconds{30});
}

bool Listener::WaitForFrames(std::size_t frames, std::chrono::seconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    return arrived_.wait_for(lock, timeout, [&] { return texts_.size() >= frames; });
}

void Listener::WaitForQuiet(std::chrono::milliseconds quiet) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Each arrival restarts the wait: with quiet at 200 ms and one frame 150 ms after the call, it
    // returns after about 350 ms.
    for (std::size_t seen = texts_.size();; seen = texts_.size()) {
        if (!arrived_.wait_for(lock, quiet, [&] { return texts_.size() != seen; })) {
            return;
        }
    }
}

std::vector<std::string> Listener::Texts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return texts_;
}

std::shared_ptr<const ThreadExit> StartSender(TNetzHW& netz, const std::string& text, std::int32_t baud,
                                              std::uint8_t zAdr, std::uint8_t eAdr, bool vermeiden) {
    auto* sender = new TSender;
    sender->SetVermeiden(vermeiden);
    sender->SetBaud(baud);
    sender->SetZAdr(zAdr);
    sender->SetEAdr(eAdr);
    sender->SetNetz(&netz);
    sender->SetText(text);
    // Taken before Resume, since the sender frees itself when it ends and may be gone right after.
    auto exit = sender->ExitSignal();
    sender->Resume();
    return exit;
}

void SendAndWait(TNetzHW& netz, const std::string& text, std::int32_t baud, std::uint8_t zAdr, std::uint8_t eAdr) {
    StartSender(netz, text, baud, zAdr, eAdr)->WaitFor(std::chrono::minutes{5});
}

}  // namespace linkwart::test
