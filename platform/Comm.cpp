/*
 * Turns a port name such as COM3 into a device and opens it. The number in the name is the key:
 * for it, up to four candidate devices are gathered and DecidePortDevice picks one by fixed
 * precedence. The text of the result then selects a virtual line or a serial device. Devices set
 * by the program sit in two tables behind one mutex, while environment variables are read at each
 * lookup, so a new setting counts from the next lookup on.
 */
#include "Comm.h"

#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>

#ifdef _WIN32
#include "WinSerialPort.h"
#else
#include "PosixSerialPort.h"
#endif
#include "VirtualLine.h"

namespace linkwart {
namespace {

const std::string kComPrefix = "COM";
const std::string kSimPrefix = "sim:";

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// "COM<N>" with N a positive decimal number, else 0.
long PortNumber(const std::string& portName) {
    if (!StartsWith(portName, kComPrefix) || portName.size() == kComPrefix.size()) {
        return 0;
    }
    long number = 0;
    for (std::size_t i = kComPrefix.size(); i < portName.size(); ++i) {
        // The limit is tested before the digit is added, so five significant digits pass (9999
        // becomes 99999) and a sixth gives 0. That keeps the later cast to int in range.
        if (portName[i] < '0' || portName[i] > '9' || number > 9999) {
            return 0;
        }
        number = number * 10 + (portName[i] - '0');
    }
    return number;
}

// The devices the program itself set, by source and port number.
struct DeviceSettings {
    std::mutex mutex;
    std::map<long, std::string> commandLine;
    std::map<long, std::string> chosen;
};

DeviceSettings& Settings() {
    static DeviceSettings settings;
    return settings;
}

// `table` picks which of the two maps to search. The device is returned as a copy, so it stays
// valid once the lock is released and another thread replaces the entry.
std::optional<std::string> Lookup(std::map<long, std::string> DeviceSettings::*table, long number) {
    DeviceSettings& settings = Settings();
    std::lock_guard<std::mutex> lock(settings.mutex);
    const auto& entries = settings.*table;
    const auto found = entries.find(number);
    return found == entries.end() ? std::nullopt : std::optional<std::string>(found->second);
}

void Store(std::map<long, std::string> DeviceSettings::*table, long number, const std::string& device) {
    DeviceSettings& settings = Settings();
    std::lock_guard<std::mutex> lock(settings.mutex);
    // An empty string must not be stored: Lookup would return it as a set value, and it would win
    // over the later sources instead of leaving the choice to them.
    if (device.empty()) {
        (settings.*table).erase(number);
    } else {
        (settings.*table)[number] = device;
    }
}

// A variable that is set counts, even when empty: the user said "this port".
std::optional<std::string> FromEnvironment(const char* prefix, long number) {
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
    // An empty value also wins here and ends in ENOENT when the port is opened; an empty default
    // below is passed over instead.
    if (sources.environment) {
        return {*sources.environment, PortSource::Environment};
    }
    if (sources.chosen) {
        return {*sources.chosen, PortSource::Chosen};
    }
    if (sources.defaultDevice && !sources.defaultDevice->empty()) {
        return {*sources.defaultDevice, PortSource::Default};
    }
#ifdef _WIN32
    return {"\\\\.\\COM" + std::to_string(number), PortSource::Default};
#else
    // The device files count from 0: COM1 is /dev/ttyS0.
    return {"/dev/ttyS" + std::to_string(number - 1), PortSource::Default};
#endif
}

namespace {

PortDevice DeviceOf(long number) {
    DeviceSources sources;
    sources.commandLine = Lookup(&DeviceSettings::commandLine, number);
    sources.environment = FromEnvironment("LINKWART_COM", number);
    sources.chosen = Lookup(&DeviceSettings::chosen, number);
    sources.defaultDevice = FromEnvironment("LINKWART_DEFAULT_COM", number);
    return DecidePortDevice(static_cast<int>(number), sources);
}

}  // namespace

PortSource SourceForPort(int number) { return DeviceOf(number).source; }

std::string DeviceForPort(const std::string& portName) {
    const long number = PortNumber(portName);
    return number > 0 ? DeviceOf(number).device : std::string();
}

void SetCommandLineDevice(int number, const std::string& device) {
    Store(&DeviceSettings::commandLine, number, device);
}

void SetChosenDevice(int number, const std::string& device) { Store(&DeviceSettings::chosen, number, device); }

OpenResult CreateFileA(const std::string& portName) {
    const std::string device = DeviceForPort(portName);
    if (device.empty()) {
        // Reached for a malformed name, for COM0 and for a port whose variable is set but empty.
        return {nullptr, ENOENT};
    }
    if (StartsWith(device, kSimPrefix)) {
        return OpenVirtualLine(device.substr(kSimPrefix.size()));
    }
    return OpenSerialDevice(device);
}

}  // namespace linkwart
