#include "Comm.h"

#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>

#include "PosixSerialPort.h"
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

std::optional<std::string> FromEnvironment(long number) { return FromEnvironment("LINKWART_COM", number); }

std::string DefaultDevice(long number) {
    const std::optional<std::string> device = FromEnvironment("LINKWART_DEFAULT_COM", number);
    return device && !device->empty() ? *device : "/dev/ttyS" + std::to_string(number - 1);
}

}  // namespace

PortSource SourceForPort(int number) {
    if (Lookup(&DeviceSettings::commandLine, number)) {
        return PortSource::CommandLine;
    }
    if (FromEnvironment(number)) {
        return PortSource::Environment;
    }
    return Lookup(&DeviceSettings::chosen, number) ? PortSource::Chosen : PortSource::Default;
}

std::string DeviceForPort(const std::string& portName) {
    const long number = PortNumber(portName);
    if (number <= 0) {
        return {};
    }
    switch (SourceForPort(static_cast<int>(number))) {
        case PortSource::CommandLine:
            return *Lookup(&DeviceSettings::commandLine, number);
        case PortSource::Environment:
            return *FromEnvironment(number);
        case PortSource::Chosen:
            return *Lookup(&DeviceSettings::chosen, number);
        case PortSource::Default:
            break;
    }
    return DefaultDevice(number);
}

void SetCommandLineDevice(int number, const std::string& device) {
    Store(&DeviceSettings::commandLine, number, device);
}

void SetChosenDevice(int number, const std::string& device) { Store(&DeviceSettings::chosen, number, device); }

OpenResult CreateFileA(const std::string& portName) {
    const std::string device = DeviceForPort(portName);
    if (device.empty()) {
        return {nullptr, ENOENT};
    }
    if (StartsWith(device, kSimPrefix)) {
        return OpenVirtualLine(device.substr(kSimPrefix.size()));
    }
    return OpenSerialDevice(device);
}

}  // namespace linkwart
