// What the scripts tell the servers about this machine: a device id that
// stays the same across runs, a random UUID, the operating system's display
// name and the device-attributes JSON.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The facts the device id is made of. On this platform the "version" is
// the kernel's (major, minor), the adapters are the network interfaces'
// hardware addresses and the volume serial numbers are the words of
// /etc/machine-id.
struct DeviceIdSources {
    uint16_t majorVersion = 0;
    uint16_t minorVersion = 0;
    std::vector<std::array<uint8_t, 6>> adapters;  // in interface order
    std::vector<uint32_t> volumeSerials;            // up to three are used
};
DeviceIdSources readDeviceIdSources();

// 16 bytes as 32 upper-case hexadecimal digits: the version word (minor in
// the high half), up to 12 adapter address bytes, and volume serials in the
// words the addresses leave free.
std::string deviceIdText(const DeviceIdSources& sources);

// A random (version 4) UUID, upper case, without braces; "" when the system
// gives no random bytes.
std::string createRandomUuid();

// "<distribution name> (build <kernel release>), 64-bit"; "" when the kernel
// cannot be asked.
std::string operatingSystemDisplayName();

// {"os":...,"provider":"","resolution":"<w>*<h>","network_type":"","device_type":"sdk"}
std::string deviceAttributesJson(const std::string& osName, int screenWidth, int screenHeight);

// The script functions. The first device-attributes call also fills the
// cache that bug reports read.
std::string cooperationGetDeviceIDLua();
std::string cooperationCreateRandomUUIDLua();
std::string cooperationGetDeviceAttributesLua();
