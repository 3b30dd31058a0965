#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace linkwart {

// Where a window keeps what the user set from one start to the next, per
// user: the system's or the toolkit's own store behind text values named
// "Gruppe/Name" (QSettings' key names, so that every build finds the same
// values). What is kept and when is the window's business (TEinstellungen).
class TEinstellungsspeicher {
public:
    // No setting is longer than this (a device path is the longest); a longer
    // value was not written by this program and is not read.
    static constexpr std::size_t kLaengsterWert = 1024;

    // The value of `Schluessel`, or nothing where none is kept or what is
    // kept is no text of a sensible length.
    virtual std::optional<std::string> Lies(const std::string& Schluessel) const = 0;
    // Keeps `Wert` as the value of `Schluessel`; a store that cannot write
    // keeps nothing and says nothing: the program runs on without it.
    virtual void Schreibe(const std::string& Schluessel, const std::string& Wert) = 0;

protected:
    TEinstellungsspeicher() = default;
    TEinstellungsspeicher(const TEinstellungsspeicher&) = default;
    TEinstellungsspeicher& operator=(const TEinstellungsspeicher&) = default;
    ~TEinstellungsspeicher() = default;
};

}  // namespace linkwart
