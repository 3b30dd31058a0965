/*
 * Converts between integers and decimal text. StrToInt trims blanks, checks the form and then the
 * range, and throws an EConvertError built from the untrimmed text when either check fails.
 */
#include "SysUtils.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "Meldungen.h"

namespace linkwart {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trimmed(const std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsBlank(text[first])) {
        ++first;
    }
    while (last > first && IsBlank(text[last - 1])) {
        --last;
    }
    return text.substr(first, last - first);
}

bool IsDecimal(const std::string& digits) {
    // One sign may lead, but a sign alone or an empty text has no digits and fails.
    std::size_t i = (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) ? 1 : 0;
    if (i == digits.size()) {
        return false;
    }
    for (; i < digits.size(); ++i) {
        if (digits[i] < '0' || digits[i] > '9') {
            return false;
        }
    }
    return true;
}

}  // namespace

std::int32_t StrToInt(const std::string& text) {
    const std::string digits = Trimmed(text);
    if (IsDecimal(digits)) {
        errno = 0;
        const long long value = std::strtoll(digits.c_str(), nullptr, 10);
        // strtoll reports an overflow of long long through errno; 2147483648 fits there but is one
        // above the 32-bit maximum and is refused.
        if (errno == 0 && value >= std::numeric_limits<std::int32_t>::min() &&
            value <= std::numeric_limits<std::int32_t>::max()) {
            return static_cast<std::int32_t>(value);
        }
    }
    throw EConvertError(KeineGanzeZahl(text));
}

std::string IntToStr(std::int64_t value) { return std::to_string(value); }

}  // namespace linkwart
