#pragma once

#include <exception>

namespace linkwart {

// Qt's side of the platform's dialogs. Idempotent; main thread, after the
// QApplication exists.
//
// - ShowMessage becomes a modal box without icon, captioned with the
//   application's title. Called from another thread it writes to standard
//   error instead, because a worker must not wait on a box.
// - The process's main-thread dispatcher becomes QtMainThreadDispatcher.
void InstallQtPlatform();

// The application's standard error dialog: a modal box with the error icon,
// the application's title as caption and the error's text. Main thread.
void ShowException(const std::exception& error);

// Runs an event handler the way the application's message loop does: an
// error leaves the handler where it was raised and shows the standard error
// dialog; the program goes on.
template <class Handler>
void RunEventHandler(Handler&& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        ShowException(error);
    }
}

}  // namespace linkwart
