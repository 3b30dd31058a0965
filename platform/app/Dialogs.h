#pragma once

#include <functional>
#include <string>

namespace linkwart {

// Shows `text` to the user and returns once it has been seen. The window
// installs a modal box; without one the text goes to standard error.
void ShowMessage(const std::string& text);

using MessageSink = std::function<void(const std::string&)>;
// Replaces where ShowMessage sends its text; an empty sink restores the default.
void SetMessageSink(MessageSink sink);

}  // namespace linkwart
