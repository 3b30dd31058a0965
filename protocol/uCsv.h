#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "uDekoder.h"

namespace linkwart {

// The frame table as comma-separated values: the start in milliseconds from
// `NullpunktNs` (three decimals), addresses, check value and the character
// as decimal numbers, intakt 1 or 0.
inline constexpr const char* kCsvKopf = "zeit_ms,ziel,quelle,zeichen,pruefsumme,intakt";

std::string CsvZeile(const TDekodierterRahmen& Rahmen, std::int64_t NullpunktNs);

// The header and one line per frame, each ended by '\n'.
void SchreibeCsv(std::ostream& Ziel, const std::vector<TDekodierterRahmen>& Rahmen, std::int64_t NullpunktNs);

}  // namespace linkwart
