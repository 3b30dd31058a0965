/*
 * Settles which device a numbered port uses and opens it. The environment's answers are gathered
 * first, then ranked with the other sources, and the resulting name alone decides between a
 * virtual line and a serial device.
 */
#include "Comm.h"

#include <cerrno>
#include <cstdlib>

#ifdef _WIN32
#include "WinSerialPort.h"
#else
#include "PosixSerialPort.h"
#endif
#include "Geraetenamen.h"
#include "VirtualLine.h"

namespace linkwart {
namespace {

// A variable that is set counts, even when empty: the user said "this port".
std::optional<std::string> FromEnvironment(const char* prefix, int number) {
    const std::string variable = prefix + std::to_string(number);
    if (const char* device = std::getenv(variable.c_str())) {
        return std::string(device);
    }
    return std::nullopt;
}

}  // namespace

PortDevice DecidePortDevice(int number, const DeviceSources& sources) {
    if (sources.commandLine) {
        return {*sources.commandLine, PortSource::CommandLine};
    }
    if (sources.environment) {
        return {*sources.environment, PortSource::Environment};
    }
    if (sources.chosen) {
        return {*sources.chosen, PortSource::Chosen};
    }
    // An empty default falls through to the system's own name, whereas an empty string from a
    // source above is returned as it is and makes OpenPort fail with ENOENT.
    if (sources.defaultDevice && !sources.defaultDevice->empty()) {
        return {*sources.defaultDevice, PortSource::Default};
    }
#ifdef _WIN32
    // Windows opens COM10 and higher only with this prefix; it works for the lower numbers too.
    return {"\\\\.\\COM" + std::to_string(number), PortSource::Default};
#else
    // Linux counts from 0: port 1 is /dev/ttyS0.
    return {"/dev/ttyS" + std::to_string(number - 1), PortSource::Default};
#endif
}

DeviceSources EnvironmentSources(int number) {
    DeviceSources sources;
    sources.environment = FromEnvironment("LINKWART_COM", number);
    sources.defaultDevice = FromEnvironment("LINKWART_DEFAULT_COM", number);
    return sources;
}

OpenResult OpenPort(const std::string& device) {
    if (device.empty()) {
        return {nullptr, ENOENT};
    }
    if (IstVirtuelleLeitung(device)) {
        return OpenVirtualLine(LeitungsName(device));
    }
    return OpenSerialDevice(device);
}

}  // namespace linkwart
