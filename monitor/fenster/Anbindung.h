#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "LinienQuelle.h"
#include "MonitorDaten.h"

namespace linkwart {

// The window's ties to the line and to the monitor's files. Failures come
// back as a German sentence: in `fehler`, or as the result ("" when done).

// Starts recording `leitung` ("sim:NAME" or a device path) on a worker of its own.
std::unique_ptr<TLinienQuelle> OeffneLinienQuelle(const std::string& leitung, std::int64_t bitzeitNs,
                                                  std::string& fehler);
// A recording read from a Value Change Dump.
std::unique_ptr<TLinienQuelle> OeffneVcdQuelle(const std::string& pfad, std::string& fehler);

// The recording as a Value Change Dump that notes the rate it is decoded at.
std::string SichereVcd(const std::string& pfad, const TAufzeichnung& aufzeichnung, std::int32_t baud);
// The frame table with the columns of `linkwart-monitor --decode`.
std::string SichereCsv(const std::string& pfad, const TMonitorDaten& daten);

}  // namespace linkwart
