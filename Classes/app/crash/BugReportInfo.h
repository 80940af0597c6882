// The information record of a bug report: one compact JSON object
// describing the platform, the scripts' stack text, the time, the device and
// the application, written as "info.json" into the dump folder.
#pragma once

#include <string>

// What the scripts' first device-attributes query found; read by every
// record after it (empty strings before).
struct DeviceAttributesCache {
    std::string provider;
    std::string resolution;
    std::string os;
    std::string networkType;
    std::string deviceType;
    bool filled = false;
};
DeviceAttributesCache& deviceAttributesCache();

// Where the record's "appversion" comes from: the updater's version, handed
// over by start-up (crash reports sit below the updater and must work before
// it exists). Unset or null, the version is empty.
void setAppVersionSource(std::string (*source)());

// The record for the given stack text; also written to the game log.
std::string buildInfoJson(const std::string& luaStack);

// Writes the text to "info.json" in the dump folder (replacing it); nothing
// is written when the file cannot be opened. False then.
bool writeInfoJson(const std::string& text);
