// The module writers' reference (docs/script-api.md) against the real
// registration: every global name, read-only variable, class and class member
// that start-up's registration adds to a fresh script state must appear in it,
// a member in the section of its class; and every engine class the scripts
// can reach must appear in its list of engine classes. A name added to the
// API without a line in the reference fails here.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CCLuaEngine.h"
#include "GameLog.h"
#include "NativeApiRegistration.h"
#include "StartupServices.h"
#include "TestFiles.h"

using namespace cocos2d;

namespace {

// One line per name the scripts can reach from the global table: a global
// ("name"), a read-only global variable (tolua++ keeps its getter in the
// global table's ".get" table), and for every tolua++ class its methods and fields
// ("Class.member"). tolua++'s own entries (".call", "__index", "tolua_*")
// are not the API.
const char kListNames[] = R"lua(
local registry = debug.getregistry()
local out = {}
local function isApiMember(name)
  return type(name) == "string" and name:sub(1, 1) ~= "." and name:sub(1, 2) ~= "__" and name:sub(1, 6) ~= "tolua_"
end
for name, value in next, _G do
  if isApiMember(name) then
    out[#out + 1] = name
    if type(value) == "table" and registry[name] == value then
      for member in next, value do
        if isApiMember(member) then out[#out + 1] = name .. "." .. member end
      end
      for member in next, rawget(value, ".get") or {} do
        if isApiMember(member) then out[#out + 1] = name .. "." .. member end
      end
    end
  end
end
for name in next, rawget(_G, ".get") or {} do
  if isApiMember(name) then out[#out + 1] = name end
end
return table.concat(out, "\n")
)lua";

// The tolua++ classes of the state: global tables that are also the
// registry's metatable of that name.
const char kListClasses[] = R"lua(
local registry = debug.getregistry()
local out = {}
for name, value in next, _G do
  if type(name) == "string" and type(value) == "table" and registry[name] == value then out[#out + 1] = name end
end
return table.concat(out, "\n")
)lua";

std::set<std::string> runListing(lua_State* L, const char* chunk) {
    std::set<std::string> names;
    if (luaL_dostring(L, chunk) != 0) {
        ADD_FAILURE() << lua_tostring(L, -1);
    } else {
        std::istringstream lines(lua_tostring(L, -1));
        for (std::string line; std::getline(lines, line);) names.insert(line);
    }
    lua_settop(L, 0);
    return names;
}

// The names start-up's registration adds, and the engine's classes that were
// there before it, on a fresh engine state.
struct Registration {
    std::set<std::string> added;
    std::set<std::string> engineClasses;
};

Registration registerOnFreshState() {
    setGameLogPath(temporaryPath("veldra-script-api-reference.log"));
    lua_State* fresh = CCLuaEngine::defaultEngine()->getLuaStack()->getLuaState();
    const std::set<std::string> before = runListing(fresh, kListNames);
    Registration registration;
    registration.engineClasses = runListing(fresh, kListClasses);
    lua_State* L = createScriptEngine();  // the same engine, with the audio class added as start-up does
    registerNativeApis(L);
    for (const std::string& name : runListing(L, kListNames))
        if (before.count(name) == 0) registration.added.insert(name);
    CCScriptEngineManager::sharedManager()->removeScriptEngine();
    return registration;
}

// A name is documented where it stands in code form: after a backtick, a
// colon or a dot, and before a backtick or an opening parenthesis.
bool mentions(const std::string& text, const std::string& name) {
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        const char before = at == 0 ? '\n' : text[at - 1];
        const char after = at + name.size() < text.size() ? text[at + name.size()] : '\n';
        if ((before == '`' || before == ':' || before == '.') && (after == '`' || after == '(')) return true;
    }
    return false;
}

// The text of the section whose heading names the class in code form, up to
// the next heading of the same or a higher level; empty when there is none.
std::string classSection(const std::string& doc, const std::string& className) {
    std::istringstream lines(doc);
    std::string section;
    size_t level = 0;
    for (std::string line; std::getline(lines, line);) {
        const size_t hashes = line.find_first_not_of('#');
        const bool heading = hashes != std::string::npos && hashes > 0 && line[hashes] == ' ';
        if (level > 0 && heading && hashes <= level) break;
        if (level > 0) section += line + "\n";
        if (level == 0 && heading && line.find("`" + className + "`") != std::string::npos) level = hashes;
    }
    return section;
}

std::string engineClassList(const std::string& doc) {
    const std::string heading = "## Engine classes";
    const size_t at = doc.find(heading);
    if (at == std::string::npos) return std::string();
    const size_t end = doc.find("\n## ", at + heading.size());
    return doc.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

const std::string& reference() {
    static const std::string text = readWholeFile(sourcePath("docs/script-api.md"));
    return text;
}

TEST(ScriptApiReference, EveryRegisteredNameIsDocumented) {
    ASSERT_FALSE(reference().empty());
    const Registration registration = registerOnFreshState();
    // One name of each registration step, so an enumeration that sees nothing cannot pass.
    for (const char* name : {"SimpleAudioEngine", "CCPhysicsWorld", "cjson", "getStartupParams", "landAIOutCard",
                             "CCHTTPRequest.createWithUrlLua", "setHotKeyCallback", "chooseBestOut"})
        ASSERT_EQ(registration.added.count(name), 1u) << name;
    std::vector<std::string> missing;
    for (const std::string& name : registration.added) {
        const size_t dot = name.find('.');
        if (dot == std::string::npos) {
            if (!mentions(reference(), name)) missing.push_back(name);
        } else if (!mentions(classSection(reference(), name.substr(0, dot)), name.substr(dot + 1))) {
            missing.push_back(name);
        }
    }
    EXPECT_TRUE(missing.empty()) << "not in docs/script-api.md (a member belongs in its class's section):\n"
                                 << ::testing::PrintToString(missing);
}

TEST(ScriptApiReference, EveryEngineClassIsListed) {
    const std::string list = engineClassList(reference());
    ASSERT_FALSE(list.empty()) << "docs/script-api.md has no section \"## Engine classes\"";
    const Registration registration = registerOnFreshState();
    ASSERT_FALSE(registration.engineClasses.empty());
    std::vector<std::string> missing;
    for (const std::string& name : registration.engineClasses)
        if (!mentions(list, name)) missing.push_back(name);
    EXPECT_TRUE(missing.empty()) << "engine classes not listed in docs/script-api.md:\n"
                                 << ::testing::PrintToString(missing);
}

}  // namespace
