/*
 * Turns decoded frames into CSV text, one CsvZeile call per frame, with times kept in integers
 * throughout.
 */
#include "uCsv.h"

#include <cstdio>
#include <ostream>

namespace linkwart {

std::string CsvZeile(const TDekodierterRahmen& Rahmen, std::int64_t NullpunktNs) {
    const std::int64_t us = (Rahmen.StartNs - NullpunktNs) / 1000;
    // The sign is printed separately because the whole milliseconds may be 0: -500 µs gives -500 /
    // 1000 = 0, yet must read -0.500. Nanoseconds below a microsecond are cut towards zero.
    const std::int64_t betrag = us < 0 ? -us : us;
    char zeile[96];
    std::snprintf(zeile, sizeof zeile, "%s%lld.%03lld,%u,%u,%u,%u,%d", us < 0 ? "-" : "",
                  static_cast<long long>(betrag / 1000), static_cast<long long>(betrag % 1000),
                  unsigned{Rahmen.Felder.ZAdr}, unsigned{Rahmen.Felder.QAdr}, unsigned{Rahmen.Felder.Zeichen},
                  unsigned{Rahmen.Felder.Pruefsumme}, Rahmen.Intakt ? 1 : 0);
    return zeile;
}

void SchreibeCsv(std::ostream& Ziel, const std::vector<TDekodierterRahmen>& Rahmen, std::int64_t NullpunktNs) {
    Ziel << kCsvKopf << '\n';
    for (const TDekodierterRahmen& r : Rahmen) {
        Ziel << CsvZeile(r, NullpunktNs) << '\n';
    }
}

}  // namespace linkwart
