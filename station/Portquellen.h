#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "Comm.h"

namespace linkwart {

// What names the devices of Com1 and Com2 (index 0 and 1) for one run: the
// command line and the environment, read where the program starts, and the
// user's choice, which the window adds. The port choice (TPortwahl) decides
// each port's device from them (DecidePortDevice) whenever it opens the port.
using TPortQuellen = std::array<DeviceSources, 2>;

// The ports' sources as the command line (`Com1`, `Com2`; empty where it
// names none) and the environment name them; the saved choices are the
// window's to add.
inline TPortQuellen Portquellen(const std::string& Com1, const std::string& Com2) {
    TPortQuellen quellen{EnvironmentSources(1), EnvironmentSources(2)};
    const std::string* genannt[] = {&Com1, &Com2};
    for (std::size_t i = 0; i < quellen.size(); ++i) {
        if (!genannt[i]->empty()) {
            quellen[i].commandLine = *genannt[i];
        }
    }
    return quellen;
}

}  // namespace linkwart
