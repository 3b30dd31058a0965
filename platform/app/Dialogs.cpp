/*
 * Passes messages to a replaceable sink, with standard error as the fallback.
 */
#include "Dialogs.h"

#include <iostream>
#include <mutex>

namespace linkwart {
namespace {

std::mutex sinkMutex;
MessageSink sink;

}  // namespace

void ShowMessage(const std::string& text) {
    MessageSink current;
    {
        std::lock_guard<std::mutex> lock(sinkMutex);
        // Copied so that the call runs unlocked and the sink may itself use these functions.
        current = sink;
    }
    if (current) {
        current(text);
    } else {
        std::cerr << text << '\n';
    }
}

void SetMessageSink(MessageSink newSink) {
    std::lock_guard<std::mutex> lock(sinkMutex);
    sink = std::move(newSink);
}

}  // namespace linkwart
