#include "Comm.h"

#include "PosixSerialPort.h"
#include "VirtualLine.h"

#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>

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

std::mutex commandLineMutex;
std::map<long, std::string> commandLineDevices;

std::string CommandLineDevice(long number) {
    std::lock_guard<std::mutex> lock(commandLineMutex);
    const auto found = commandLineDevices.find(number);
    return found == commandLineDevices.end() ? std::string{} : found->second;
}

}  // namespace

void SetCommandLineDevice(int number, const std::string& device) {
    std::lock_guard<std::mutex> lock(commandLineMutex);
    if (device.empty()) {
        commandLineDevices.erase(number);
    } else {
        commandLineDevices[number] = device;
    }
}

std::string DeviceForPort(const std::string& portName) {
    const long number = PortNumber(portName);
    if (number <= 0) {
        return {};
    }
    if (std::string device = CommandLineDevice(number); !device.empty()) {
        return device;
    }
    const std::string variable = "LINKWART_COM" + std::to_string(number);
    if (const char* device = std::getenv(variable.c_str()); device != nullptr && *device != '\0') {
        return device;
    }
    return "/dev/ttyS" + std::to_string(number - 1);
}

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
