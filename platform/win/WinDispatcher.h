#pragma once

#include <atomic>
#include <memory>

#include "Dispatcher.h"
#include "Win32.h"

namespace linkwart {

// Runs the workers' notifications in the message loop of the thread that
// made it (the window's), through a message-only window of its own.
class WindowDispatcher final : public MainThreadDispatcher {
public:
    WindowDispatcher();
    // Methods still queued are dropped; waiters are let go.
    ~WindowDispatcher() override;
    WindowDispatcher(const WindowDispatcher&) = delete;
    WindowDispatcher& operator=(const WindowDispatcher&) = delete;

    void RunOnMainThread(const TThreadMethod& method) override;
    void PostToMainThread(const TThreadMethod& method) override;

private:
    static LRESULT CALLBACK Receive(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_;
    DWORD thread_;
    // Shared with every waiting worker, which may look at it after the
    // dispatcher is gone.
    std::shared_ptr<std::atomic<bool>> closing_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace linkwart
