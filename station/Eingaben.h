#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Einstellungen.h"
#include "mTSender.h"

namespace linkwart {

// What a window's number fields may hold, and what the user is told when
// one holds something else: the same rules and words in every window.

// The captions of the window's three number fields: a message names the
// field that holds the text as the user sees it.
inline constexpr const char* kFeldEigene = "eigene Adresse";
inline constexpr const char* kFeldZiel = "Ziel-Adresse";
inline constexpr const char* kFeldBaud = "Baud";

// The line carries an address in four bits: larger ones would reach the
// check value but not the line, and every frame would arrive damaged.
inline constexpr std::int32_t kHoechsteAdresse = 15;
// The workers cannot time a frame without a bit time of at least 1 ms.
inline constexpr std::int32_t kHoechsteBaud = 1999;

// The value of `Text` for `Feld`: a whole number, 0 to 15 for an address,
// 1 to 1999 for a rate; empty for anything else.
std::optional<std::int32_t> Feldwert(TPortFeld Feld, const std::string& Text);

// What the user is told when `Text` is no value for `Feld`.
std::string KeinFeldwert(TPortFeld Feld, const std::string& Text);

// The caption of `Feld`.
const char* Feldname(TPortFeld Feld);

// The rate a bit time of round(1000 / `Baud`) ms really gives, and the text
// shown beside the rate box.
std::int32_t WirklicheBaud(std::int32_t Baud);
std::string BitzeitAnzeige(std::int32_t Baud);

// What the user is told when a text was given up; empty for the other ends.
std::string SendeEndeMeldung(TSendeEnde Ende);

}  // namespace linkwart
