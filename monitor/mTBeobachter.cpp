/*
 * Hands the opened watch port to a new watcher, which then owns it; without a port no watcher
 * exists.
 */
#include "mTBeobachter.h"

namespace linkwart {

std::unique_ptr<TBeobachter> TBeobachter::Oeffne(const std::string& Leitung, std::int64_t BitzeitNs, int& Fehler) {
    std::unique_ptr<ComPort> port = OpenWatchPort(Leitung, std::chrono::nanoseconds{BitzeitNs}, Fehler);
    if (!port) {
        return nullptr;
    }
    return std::make_unique<TBeobachter>(std::move(port));
}

}  // namespace linkwart
