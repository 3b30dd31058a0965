#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Geraeteliste.h"

namespace linkwart {

// The device port `Nr` opens where nobody named one (no command line,
// environment or saved choice): the port's own built-in serial device where
// a UART answers behind it and the kernel does not use it as its console
// (switching RTS there would disturb whatever the console is wired to);
// else the first USB adapter that is no console, for this start only; else
// none (empty). `Geraete` as SucheGeraete lists them; `Konsolen` the text of
// /proc/consoles, none where it could not be read: then no serial device
// counts as free of the console.
std::string Startgeraet(int Nr, const std::vector<TGeraet>& Geraete, const std::optional<std::string>& Konsolen);

// The same, read from this machine's sysfs and console list.
std::string Startgeraet(int Nr, const TGeraeteQuellen& Quellen);

}  // namespace linkwart
