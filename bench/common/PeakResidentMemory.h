// The process's own high-water mark of resident memory (VmHWM of
// /proc/self/status), and a way to lower it to what is resident now, so a
// benchmark can ask how far one call raised it; and what is resident
// now (VmRSS), to ask what a call kept.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

// A size field of /proc/self/status ("VmHWM:") in bytes; 0 when the kernel
// does not say.
inline long long processStatusBytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, field.size(), field) != 0) continue;
        std::istringstream fields(line.substr(field.size()));
        long long kib = 0;
        fields >> kib;
        return kib * 1024;
    }
    return 0;
}

// The peak resident memory in bytes; 0 when the kernel does not say.
inline long long peakResidentBytes() {
    return processStatusBytes("VmHWM:");
}

// The resident memory now, in bytes; 0 when the kernel does not say.
inline long long residentBytes() {
    return processStatusBytes("VmRSS:");
}

// Resets the peak to the current resident size ("5" to clear_refs); false
// when this kernel or sandbox does not allow it.
inline bool resetPeakResident() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

// Whether memory figures mean what they say: a sanitizer's allocator keeps
// freed memory back and maps shadow memory of its own.
constexpr bool peakResidentIsMeaningful() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
}
