// RapidJSON tells the JSON types apart, which the launch keys depend on
// ("logonPort" as a string is ignored, "fromPlaza" as a string is ignored).
#include "LaunchText.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "GameLog.h"
#include "GbkText.h"
#include "ModuleName.h"

namespace {

// The one list behind setCommandLine and getCommandLine, handed out by reference, so a later
// setCommandLine changes what earlier callers of getCommandLine see.
std::vector<std::string>& keptArguments() {
    static std::vector<std::string> arguments;
    return arguments;
}

const char kStartupPrefix[] = "-startup=";
// sizeof counts the closing NUL, so 10 - 1 gives the 9 characters to compare and skip.
const size_t kStartupPrefixLength = sizeof(kStartupPrefix) - 1;

std::string quotedJsonString(const std::string& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // The explicit length carries zero bytes through to the writer, which adds the quotes and
    // escapes: a"b comes back as "a\"b".
    writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Both tests are needed: "[1]" parses without error, but the callers' FindMember requires an
// object.
bool parseObject(const std::string& text, rapidjson::Document& document) {
    document.Parse(text.c_str(), text.size());
    return !document.HasParseError() && document.IsObject();
}

// Reads a folder-name member; anything but a plain folder name is refused
// with a log line, so the caller keeps its default.
bool readFolderName(const rapidjson::Value& object, const char* key, std::string& out) {
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd() || !member->value.IsString()) {
        return false;
    }
    const std::string value(member->value.GetString(), member->value.GetStringLength());
    if (!isPlainFolderName(value)) {
        appLog(std::string("launch parameter \"") + key + "\" is not a plain folder name; keeping the default");
        return false;
    }
    out = value;
    return true;
}

}  // namespace

void setCommandLine(int argc, const char* const* argv) {
    // The strings are copied, so argv need not outlive this call; a second call replaces the list.
    keptArguments().assign(argv, argv + argc);
}

const std::vector<std::string>& getCommandLine() {
    return keptArguments();
}

std::string findStartupText(const std::vector<std::string>& arguments) {
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A bare "-startup=" fails the strict size test and the search goes on to the next
        // argument.
        if (argument.size() > kStartupPrefixLength && argument.compare(0, kStartupPrefixLength, kStartupPrefix) == 0) {
            return argument.substr(kStartupPrefixLength);
        }
    }
    return std::string();
}

std::string insertLaunchMember(const std::string& jsonText, const std::string& module) {
    rapidjson::Document document;
    if (!parseObject(jsonText, document)) {
        return jsonText;
    }
    // After a successful parse only white space can follow the object, so the last '}' is its
    // closing brace, even when a string inside holds one.
    const size_t closingBrace = jsonText.rfind('}');
    if (closingBrace == std::string::npos) {
        return jsonText;
    }
    // The comma depends on whether members exist: {} becomes {"launch":"x"}, and {"a":1} becomes
    // {"a":1,"launch":"x"}.
    std::string member = document.MemberCount() > 0 ? "," : "";
    member += "\"launch\":" + quotedJsonString(module);
    std::string result = jsonText;
    result.insert(closingBrace, member);
    return result;
}

std::string buildStartupParams(const std::vector<std::string>& arguments, const std::string& postedSwitchModule,
                               const std::string& launchModule) {
    // Converted before any parsing, because the second byte of a GBK character can equal '\\' or
    // '}' and would mislead both the parser and the brace search.
    const std::string text = gbkToUtf8(findStartupText(arguments));
    if (text.empty() || postedSwitchModule.empty()) {
        return text;
    }
    // The posted name only decides whether the member is added; the value written is launchModule.
    return insertLaunchMember(text, launchModule);
}

LaunchChoice applyLaunchText(const std::string& utf8Text, LaunchParams& params) {
    LaunchChoice choice;
    rapidjson::Document document;
    if (utf8Text.empty() || !parseObject(utf8Text, document)) {
        // Returns before the record is touched, so not even appName is reset here.
        return choice;
    }
    // A missing or refused name leaves the module at LaunchChoice's own default.
    readFolderName(document, "launch", choice.module);
    if (!readFolderName(document, "appName", params.appName)) {
        // Unlike the keys below, which keep what the record held, a missing or refused appName
        // overwrites an earlier name with the default.
        params.appName = "veldragame";
    }
    const auto fromPlaza = document.FindMember("fromPlaza");
    if (fromPlaza != document.MemberEnd() && fromPlaza->value.IsBool()) {
        choice.fromPlaza = fromPlaza->value.GetBool();
    }
    const auto update = document.FindMember("update");
    if (update != document.MemberEnd() && update->value.IsBool()) {
        params.update = update->value.GetBool();
    }
    const auto logonAddr = document.FindMember("logonAddr");
    if (logonAddr != document.MemberEnd() && logonAddr->value.IsString()) {
        params.logonAddr.assign(logonAddr->value.GetString(), logonAddr->value.GetStringLength());
    }
    const auto logonPort = document.FindMember("logonPort");
    // IsInt accepts only whole numbers that fit an int: 9000 counts, while 9000.0 and 3000000000
    // leave the port as it was.
    if (logonPort != document.MemberEnd() && logonPort->value.IsInt()) {
        params.logonPort = logonPort->value.GetInt();
    }
    return choice;
}

bool launchTextAsksHeadless(const std::string& utf8Text) {
    rapidjson::Document document;
    if (!parseObject(utf8Text, document)) {
        return false;
    }
    const auto headless = document.FindMember("headless");
    // The order matters: the end iterator must not be dereferenced, and GetBool requires a
    // boolean.
    return headless != document.MemberEnd() && headless->value.IsBool() && headless->value.GetBool();
}

double launchTextUpdateTimeLimit(const std::string& utf8Text) {
    rapidjson::Document document;
    if (!parseObject(utf8Text, document)) {
        return kDefaultUpdateTimeLimitSeconds;
    }
    const auto limit = document.FindMember("updateTimeLimit");
    if (limit == document.MemberEnd()) {
        return kDefaultUpdateTimeLimitSeconds;
    }
    // IsNumber comes first because GetDouble requires a number; whole numbers pass too, so 30
    // gives 30.0.
    if (!limit->value.IsNumber() || !(limit->value.GetDouble() > 0)) {
        appLog("launch parameter \"updateTimeLimit\" is not a number of seconds above 0; keeping the default");
        return kDefaultUpdateTimeLimitSeconds;
    }
    return limit->value.GetDouble();
}
