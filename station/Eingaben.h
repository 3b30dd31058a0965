#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "TStation.h"
#include "mTSender.h"

namespace linkwart {

// What a view reads from its fields and says about a text's end: the same
// rules and words in every window, whatever its toolkit.

// Raised for a rate typed by hand that gives no usable bit time.
class EBaudrate : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The captions of the window's three number fields: a message names the
// field that holds the text as the user sees it.
inline constexpr const char* kFeldEigene = "eigene Adresse";
inline constexpr const char* kFeldZiel = "Ziel-Adresse";
inline constexpr const char* kFeldBaud = "Baud";

// The number in `text`; EConvertError, naming `feld`, when it holds none.
std::int32_t Zahl(const std::string& text, const char* feld);

// An address goes to the threads as its low eight bits.
std::uint8_t Adresse(const std::string& text, const char* feld);

// The workers cannot time a frame without a bit time of at least 1 ms, so
// such a rate is refused (EBaudrate) before any worker sees it.
std::int32_t Baud(const std::string& text);

// What a text goes out with, read from the fields' texts in this order:
// the first that holds no usable value raises, naming its field.
TSendeWerte SendeWerte(const std::string& Baudtext, const std::string& ZAdrText, const std::string& EAdrText,
                       bool Vermeiden);

// What the user is told when a text was given up; empty for the other ends.
std::string SendeEndeMeldung(TSendeEnde Ende);

}  // namespace linkwart
