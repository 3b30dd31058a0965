#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace linkwart {

// Raised when text is not a whole number; what() is the text for the user.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whole decimal number with optional sign and surrounding blanks, within the
// range of a 32-bit integer. Anything else raises EConvertError with the
// message "'<text>' ist kein gültiger Integerwert.".
std::int32_t StrToInt(const std::string& text);

std::string IntToStr(std::int64_t value);

}  // namespace linkwart
