// links: app
// The bug-report record built from what the scripts and the system hand it
// (the Lua stack text and the device strings): whatever their bytes, the
// record must be one JSON object whose "luastack" reads back as given.
#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "BugReportInfo.h"
#include "FuzzInput.h"
#include "GameLog.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setGameLogPath("/dev/null");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    DeviceAttributesCache& device = deviceAttributesCache();
    device.provider = input.take(input.byte() % 16);
    device.resolution = input.take(input.byte() % 16);
    device.os = input.take(input.byte() % 16);
    device.networkType = input.take(input.byte() % 16);
    device.deviceType = input.take(input.byte() % 16);
    device.filled = true;
    const std::string stack = input.rest();
    const std::string record = buildInfoJson(stack);

    rapidjson::Document parsed;
    parsed.Parse(record.data(), record.size());
    if (parsed.HasParseError() || !parsed.IsObject()) std::abort();
    const auto member = parsed.FindMember("luastack");
    if (member == parsed.MemberEnd() || !member->value.IsString()) std::abort();
    if (std::string(member->value.GetString(), member->value.GetStringLength()) != stack) std::abort();
    if (std::string(parsed["os"].GetString(), parsed["os"].GetStringLength()) != device.os) std::abort();
    return 0;
}
