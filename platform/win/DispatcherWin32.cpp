/*
 * Carries calls from worker threads to the thread that made the dispatcher, as messages to a
 * hidden window. Each call travels as a heap copy whose pointer sits in lParam, and whoever takes
 * the message out owns that copy. RunOnMainThread waits for the call to finish, PostToMainThread
 * does not; once the destructor has set the closing flag, new posts are dropped and waits end.
 */
#include <chrono>
#include <future>
#include <memory>

#include "WinDispatcher.h"

namespace linkwart {
namespace {

constexpr UINT kRun = WM_APP + 1;
constexpr wchar_t kClassName[] = L"LinkwartDispatcher";
// How often a waiting worker looks whether the main thread has gone.
constexpr std::chrono::milliseconds kLookAgain{50};

void RegisterClassOnce(WNDPROC procedure) {
    static const ATOM registered = [procedure] {
        WNDCLASSW type{};
        type.lpfnWndProc = procedure;
        type.hInstance = GetModuleHandleW(nullptr);
        type.lpszClassName = kClassName;
        return RegisterClassW(&type);
    }();
    (void)registered;
}

}  // namespace

WindowDispatcher::WindowDispatcher() : thread_(GetCurrentThreadId()) {
    RegisterClassOnce(&WindowDispatcher::Receive);
    window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                              nullptr);
}

WindowDispatcher::~WindowDispatcher() {
    // Set before the window goes, so that waiters leave at their next look, within about 50 ms.
    closing_->store(true);
    DestroyWindow(window_);  // the messages still queued for it go with it
    MSG message;
    while (PeekMessageW(&message, nullptr, kRun, kRun, PM_REMOVE)) {
        delete reinterpret_cast<TThreadMethod*>(message.lParam);
    }
}

LRESULT CALLBACK WindowDispatcher::Receive(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kRun) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // Takes ownership before the call, so the copy is freed even if the method throws.
    const std::unique_ptr<TThreadMethod> method(reinterpret_cast<TThreadMethod*>(lParam));
    (*method)();
    return 0;
}

void WindowDispatcher::PostToMainThread(const TThreadMethod& method) {
    if (closing_->load()) {
        return;
    }
    auto* queued = new TThreadMethod(method);
    if (!PostMessageW(window_, kRun, 0, reinterpret_cast<LPARAM>(queued))) {
        delete queued;
    }
}

void WindowDispatcher::RunOnMainThread(const TThreadMethod& method) {
    // Waiting on the main thread would block the very loop that has to run the method.
    if (GetCurrentThreadId() == thread_) {
        method();
        return;
    }
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ran = done->get_future();
    const std::shared_ptr<std::atomic<bool>> closing = closing_;
    PostToMainThread([method, done] {
        method();
        done->set_value();
    });
    // Can end without the method having run, when the dispatcher closes first.
    while (!closing->load() && ran.wait_for(kLookAgain) != std::future_status::ready) {
    }
}

}  // namespace linkwart
