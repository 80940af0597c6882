// Device identity; see DeviceIdentity.h.
#include "DeviceIdentity.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/random.h>
#include <sys/utsname.h>

#include <rapidjson/document.h>

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "BugReportInfo.h"
#include "FlatJsonObject.h"

namespace {

// Builds the texts that describe this machine. For the device id, readDeviceIdSources gathers
// kernel version, adapter addresses and machine-id words, and deviceIdText packs them into 16
// bytes and prints them; equal sources give an equal id. The attributes text joins the system name
// and screen size as JSON, and the first request also parses that JSON into the cache shared with
// bug reports. UUIDs use none of this and come from the kernel's random bytes.
constexpr size_t kAddressBytes = 12;

// Converts up to 16 digit pairs and stops at the first pair that does not scan or when fewer than
// two characters remain; bytes not reached stay zero. "0aff" gives 0x0A, 0xFF and fourteen zeros.
std::array<uint8_t, 16> hexBytes(const std::string& text) {
    std::array<uint8_t, 16> bytes{};
    for (size_t i = 0; i < bytes.size() && 2 * i + 1 < text.size(); ++i) {
        unsigned value = 0;
        if (std::sscanf(text.c_str() + 2 * i, "%2x", &value) != 1) break;
        bytes[i] = static_cast<uint8_t>(value);
    }
    return bytes;
}

// Makes three words from the first 12 bytes of the machine id, low byte first: an id starting
// "01020304" gives 0x04030201. The last four bytes are not used. A missing file or a text under 32
// characters gives no words.
std::vector<uint32_t> machineIdWords() {
    std::ifstream file("/etc/machine-id");
    std::string text;
    std::vector<uint32_t> words;
    if (!(file >> text) || text.size() < 32) return words;
    const std::array<uint8_t, 16> bytes = hexBytes(text);
    for (size_t i = 0; i < 3; ++i) {
        // The cast comes before the shift by 24 because a byte promotes to signed int, where a
        // value of 0x80 or more would not fit.
        words.push_back(bytes[4 * i] | bytes[4 * i + 1] << 8 | bytes[4 * i + 2] << 16 |
                        static_cast<uint32_t>(bytes[4 * i + 3]) << 24);
    }
    return words;
}

std::vector<std::array<uint8_t, 6>> adapterAddresses() {
    std::vector<std::array<uint8_t, 6>> found;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return found;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        // An entry may come without an address, so the null test must precede the family test.
        // Only AF_PACKET entries carry the hardware address; the same interface can be listed
        // again for its IP addresses.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET) continue;
        if ((entry->ifa_flags & IFF_LOOPBACK) != 0) continue;
        const sockaddr_ll* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        if (link->sll_halen != 6) continue;
        std::array<uint8_t, 6> address;
        std::memcpy(address.data(), link->sll_addr, 6);
        if (address == std::array<uint8_t, 6>{}) continue;
        found.push_back(address);
    }
    freeifaddrs(list);
    return found;
}

// Writes the low byte first whatever the host's byte order, so equal words print equally on every
// machine.
void putWord(uint8_t* at, uint32_t word) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(word >> (8 * i));
}

}  // namespace

// A source that cannot be read leaves zeros or an empty list, and the others still count.
DeviceIdSources readDeviceIdSources() {
    DeviceIdSources sources;
    utsname names;
    if (uname(&names) == 0) {
        unsigned major = 0;
        unsigned minor = 0;
        // A release such as "6.8.0-generic" yields 6 and 8; a number that does not scan stays 0.
        std::sscanf(names.release, "%u.%u", &major, &minor);
        sources.majorVersion = static_cast<uint16_t>(major);
        sources.minorVersion = static_cast<uint16_t>(minor);
    }
    sources.adapters = adapterAddresses();
    sources.volumeSerials = machineIdWords();
    return sources;
}

std::string deviceIdText(const DeviceIdSources& sources) {
    uint8_t record[16] = {};
    // For kernel 6.8 the word is 0x00080006, so the id text begins "06000800".
    putWord(record, static_cast<uint32_t>(sources.minorVersion) << 16 | sources.majorVersion);
    size_t copied = 0;
    for (const auto& address : sources.adapters) {
        // Bounds the copy to the room left after the version word, so two adapters fill it and
        // later ones are ignored.
        const size_t take = std::min(address.size(), kAddressBytes - copied);
        std::memcpy(record + 4 + copied, address.data(), take);
        copied += take;
        if (copied == kAddressBytes) break;
    }
    // Rounds up so that a serial never overwrites a word that already holds address bytes. One
    // adapter copies 6 bytes and uses 2 words, which leaves word 3 for the first serial; with no
    // adapter three serials fit, with two none.
    const size_t usedWords = (copied + 3) / 4;
    for (size_t word = 1 + usedWords, serial = 0; word <= 3 && serial < sources.volumeSerials.size();
         ++word, ++serial) {
        putWord(record + 4 * word, sources.volumeSerials[serial]);
    }
    std::string text;
    char digits[3];
    for (uint8_t byte : record) {
        std::snprintf(digits, sizeof(digits), "%02X", byte);
        text += digits;
    }
    return text;
}

std::string createRandomUuid() {
    uint8_t b[16];
    size_t filled = 0;
    // getrandom can return fewer bytes than asked or be interrupted by a signal, so the loop goes
    // on from the bytes it already has.
    while (filled < sizeof(b)) {
        const ssize_t n = getrandom(b + filled, sizeof(b) - filled, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::string();
        filled += static_cast<size_t>(n);
    }
    b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
    b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
    // 32 digits, 4 hyphens and the terminator.
    char text[37];
    std::snprintf(text, sizeof(text), "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0],
                  b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return text;
}

namespace {

// Takes the first PRETTY_NAME line whose value is not empty, without its surrounding quotes when
// both ends match. Without such a line, or without the file, the answer is "Linux".
std::string distributionName() {
    std::ifstream file("/etc/os-release");
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        std::string value = line.substr(12);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        if (!value.empty()) return value;
    }
    return "Linux";
}

}  // namespace

std::string operatingSystemDisplayName() {
    utsname names;
    if (uname(&names) != 0) return std::string();
    std::string name = distributionName() + " (build " + names.release + ")";
    const std::string machine = names.machine;
    // The second test accepts i386 to i686. Other machine names, aarch64 for example, get no
    // suffix.
    if (machine == "x86_64") {
        name += ", 64-bit";
    } else if (machine.size() == 4 && machine[0] == 'i' && machine.substr(2) == "86") {
        name += ", 32-bit";
    }
    return name.size() < 1024 ? name : name.substr(0, 1023);
}

std::string deviceAttributesJson(const std::string& osName, int screenWidth, int screenHeight) {
    const std::string resolution = std::to_string(screenWidth) + "*" + std::to_string(screenHeight);
    return flatJsonObject({
        {"os", osName}, {"provider", ""}, {"resolution", resolution}, {"network_type", ""}, {"device_type", "sdk"},
    });
}

namespace {

// A missing member or one that is not a string leaves the target as it was.
void takeMember(const rapidjson::Document& json, const char* name, std::string& target) {
    const auto member = json.FindMember(name);
    if (member != json.MemberEnd() && member->value.IsString()) {
        target.assign(member->value.GetString(), member->value.GetStringLength());
    }
}

// The primary screen's size; 0 x 0 when no display can be asked.
void primaryScreenSize(int& width, int& height) {
    width = 0;
    height = 0;
    SDL_DisplayMode mode;
    // The display query needs SDL's video subsystem, so that is tested first. The mode is
    // uninitialised until the query succeeds, hence the size is read only inside the branch.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        width = mode.w;
        height = mode.h;
    }
}

}  // namespace

std::string cooperationGetDeviceIDLua() {
    return deviceIdText(readDeviceIdSources());
}

std::string cooperationCreateRandomUUIDLua() {
    return createRandomUuid();
}

std::string cooperationGetDeviceAttributesLua() {
    int width = 0;
    int height = 0;
    primaryScreenSize(width, height);
    const std::string text = deviceAttributesJson(operatingSystemDisplayName(), width, height);
    DeviceAttributesCache& cache = deviceAttributesCache();
    // Only the first call fills the cache. If the screen size changes later, the returned text
    // shows it, while the cache keeps the first values.
    if (!cache.filled) {
        rapidjson::Document json;
        json.Parse(text.c_str(), text.size());
        if (!json.HasParseError() && json.IsObject()) {
            takeMember(json, "provider", cache.provider);
            takeMember(json, "resolution", cache.resolution);
            takeMember(json, "os", cache.os);
            takeMember(json, "network_type", cache.networkType);
            takeMember(json, "device_type", cache.deviceType);
        }
        // Set even when parsing failed, so the cache is not tried again.
        cache.filled = true;
    }
    return text;
}
