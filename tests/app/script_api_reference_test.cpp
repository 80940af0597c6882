// The module writers' reference (docs/script-api.md) against the real
// registration, both ways. The names come from the script state itself, as
// start-up builds it: every global, read-only global variable, and every
// member of a global table (a bound class's methods, fields and constants;
// the fields of a table such as `cjson`) that Lua's own libraries do not
// already give. Each must appear in the reference, a member in the section
// whose heading names its table. And every name the reference writes in code
// form must exist on that state: a global, or a member of the class whose
// section it stands in (or of its bases), or `Table.member` as written.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CCLuaEngine.h"
#include "GameLog.h"
#include "NativeApiRegistration.h"
#include "StartupServices.h"
#include "TestFiles.h"

extern "C" {
#include "lualib.h"
}

using namespace cocos2d;

namespace {

// One line per name the scripts can reach from the global table: a global
// ("name"), a read-only global variable (tolua++ keeps its getter in the
// global table's ".get" table), and for every global table its own members
// and fields ("Table.member"). tolua++'s own entries (".call", "__index",
// "tolua_*") are not the API.
const char kListNames[] = R"lua(
local out = {}
local function isApiMember(name)
  return type(name) == "string" and name:sub(1, 1) ~= "." and name:sub(1, 2) ~= "__" and name:sub(1, 6) ~= "tolua_"
end
local function addMembers(prefix, t)
  for member in next, t do
    if isApiMember(member) then out[#out + 1] = prefix .. "." .. member end
  end
  local get = rawget(t, ".get")
  if type(get) == "table" then
    for member in next, get do
      if isApiMember(member) then out[#out + 1] = prefix .. "." .. member end
    end
  end
end
for name, value in next, _G do
  if isApiMember(name) then
    out[#out + 1] = name
    if type(value) == "table" and value ~= _G then addMembers(name, value) end
  end
end
for name in next, rawget(_G, ".get") or {} do
  if isApiMember(name) then out[#out + 1] = name end
end
return table.concat(out, "\n")
)lua";

// resolves(owner, first, second): whether a name the reference writes exists
// on the state. With a second part, first must be a global table holding
// second; alone, first is a member of the owner's table (the class whose
// section it stands in, bases included), a global, or, outside any such
// section, a member of some global table.
const char kResolver[] = R"lua(
local function member(t, name)
  for _ = 1, 64 do
    if type(t) ~= "table" then return false end
    if rawget(t, name) ~= nil then return true end
    local get = rawget(t, ".get")
    if type(get) == "table" and rawget(get, name) ~= nil then return true end
    t = getmetatable(t)
  end
  return false
end
local function global(name)
  return rawget(_G, name) ~= nil or (type(rawget(_G, ".get")) == "table" and rawget(_G, ".get")[name] ~= nil)
end
return function(owner, first, second)
  if second ~= "" then return member(rawget(_G, first), second) end
  if global(first) then return true end
  if owner ~= "" then return member(rawget(_G, owner), first) end
  for _, value in next, _G do
    if type(value) == "table" and value ~= _G and member(value, first) then return true end
  end
  return false
end
)lua";

std::set<std::string> runListing(lua_State* L) {
    std::set<std::string> names;
    if (luaL_dostring(L, kListNames) != 0) {
        ADD_FAILURE() << lua_tostring(L, -1);
    } else {
        std::istringstream lines(lua_tostring(L, -1));
        for (std::string line; std::getline(lines, line);) names.insert(line);
    }
    lua_settop(L, 0);
    return names;
}

// A written name: `first` or `first.second` / `first:second`, and the
// table of the section it stands in ("" outside a table's section).
struct WrittenName {
    std::string owner;
    std::string first;
    std::string second;
    int line;
};

struct Registration {
    std::set<std::string> added;            // the names start-up adds to Lua's own
    std::vector<WrittenName> unresolved;    // names of the reference not on the state
};

// Names the reference writes in code form for what the scripts themselves
// supply: the handlers they pass, the globals they may define, and Lua words.
const std::set<std::string> kScriptSupplied = {
    "handler", "callback", "listener", "onConnect", "onData", "onClose",
    "__G__TRACKBACK__", "g_SwitchToModule", "g_callbackGotUserPictrue", "nil", "true", "false", "self",
};

const std::string& reference() {
    static const std::string text = readWholeFile(sourcePath("docs/script-api.md"));
    return text;
}

// Every code span of the reference that reads as a name (a span may run
// over a line break), with its section's table: a heading's first code span
// names the table of the section under it, until the next heading of the
// same or a higher level. Examples (fenced or indented blocks) are skipped.
std::vector<WrittenName> writtenNames(const std::string& doc) {
    static const std::regex span("`([^`]+)`");
    static const std::regex name(
        R"(^([A-Za-z_][A-Za-z0-9_]*)(\([^`]*?\))?(?:[.:]([A-Za-z_][A-Za-z0-9_]*)(\([^`]*\))?(?:[.:(].*)?)?$)");
    std::vector<std::string> owners;  // per line: the table of its section, "" for none and for headings
    std::string body;
    std::vector<std::pair<size_t, std::string>> open;  // (heading level, table) of the open sections
    std::istringstream lines(doc);
    bool fenced = false;
    for (std::string line; std::getline(lines, line);) {
        const bool fence = line.rfind("```", 0) == 0;
        if (fence) fenced = !fenced;
        const size_t hashes = line.find_first_not_of('#');
        const bool heading = !fenced && hashes != std::string::npos && hashes > 0 && line[hashes] == ' ';
        if (heading) {
            while (!open.empty() && open.back().first >= hashes) open.pop_back();
            std::smatch m;
            if (std::regex_search(line, m, span)) open.emplace_back(hashes, m[1].str());
        }
        owners.push_back(heading || open.empty() ? std::string() : open.back().second);
        body += (fence || fenced || line.rfind("    ", 0) == 0) ? std::string() : line;
        body += "\n";
    }
    std::vector<WrittenName> out;
    for (auto it = std::sregex_iterator(body.begin(), body.end(), span); it != std::sregex_iterator(); ++it) {
        std::string text = (*it)[1].str();
        if (text.find("\n\n") != std::string::npos) continue;  // not a span: a lone backtick paired across paragraphs
        for (char& c : text)
            if (c == '\n') c = ' ';
        std::smatch m;
        if (!std::regex_match(text, m, name) || kScriptSupplied.count(m[1].str()) != 0) continue;
        const size_t line = std::count(body.begin(), body.begin() + it->position(), '\n');
        out.push_back({owners[line], m[1].str(), m[3].str(), static_cast<int>(line + 1)});
    }
    return out;
}

// Registers the API on a fresh engine state as start-up does, lists what it
// added to Lua's own names, and resolves every name the reference writes.
Registration registerOnFreshState() {
    Registration registration;
    lua_State* plain = luaL_newstate();
    luaL_openlibs(plain);
    const std::set<std::string> luaOwn = runListing(plain);
    lua_close(plain);

    setGameLogPath(temporaryPath("veldra-script-api-reference.log"));
    // A state another test left behind may hold that test's globals: start from none.
    CCScriptEngineManager::sharedManager()->removeScriptEngine();
    delete CCLuaEngine::existingEngine();
    lua_State* L = createScriptEngine();  // the engine's bindings with the audio class, as start-up makes them
    registerNativeApis(L);
    for (const std::string& name : runListing(L))
        if (luaOwn.count(name) == 0) registration.added.insert(name);

    if (luaL_dostring(L, kResolver) != 0) {
        ADD_FAILURE() << lua_tostring(L, -1);
    } else {
        for (const WrittenName& written : writtenNames(reference())) {
            lua_pushvalue(L, -1);
            lua_pushstring(L, written.owner.c_str());
            lua_pushstring(L, written.first.c_str());
            lua_pushstring(L, written.second.c_str());
            if (lua_pcall(L, 3, 1, 0) != 0 || !lua_toboolean(L, -1)) registration.unresolved.push_back(written);
            lua_pop(L, 1);
        }
    }
    lua_settop(L, 0);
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

// The text of the section whose heading names the table in code form, up to
// the next heading of the same or a higher level; empty when there is none.
std::string tableSection(const std::string& doc, const std::string& tableName) {
    std::istringstream lines(doc);
    std::string section;
    size_t level = 0;
    for (std::string line; std::getline(lines, line);) {
        const size_t hashes = line.find_first_not_of('#');
        const bool heading = hashes != std::string::npos && hashes > 0 && line[hashes] == ' ';
        if (level > 0 && heading && hashes <= level) break;
        if (level > 0) section += line + "\n";
        if (level == 0 && heading && line.find("`" + tableName + "`") != std::string::npos) level = hashes;
    }
    return section;
}

const Registration& registration() {
    static const Registration once = registerOnFreshState();
    return once;
}

TEST(ScriptApiReference, EveryRegisteredNameIsDocumented) {
    ASSERT_FALSE(reference().empty());
    const std::set<std::string>& added = registration().added;
    // One name of each registration step, so an enumeration that sees nothing cannot pass.
    for (const char* name : {"CCNode.addChild", "ccp", "SimpleAudioEngine", "CCPhysicsWorld", "cjson.encode",
                             "getStartupParams", "landAIOutCard", "CCHTTPRequest.createWithUrlLua",
                             "setHotKeyCallback", "chooseBestOut"})
        ASSERT_EQ(added.count(name), 1u) << name;
    std::vector<std::string> missing;
    for (const std::string& name : added) {
        const size_t dot = name.find('.');
        if (dot == std::string::npos) {
            if (!mentions(reference(), name)) missing.push_back(name);
        } else if (!mentions(tableSection(reference(), name.substr(0, dot)), name.substr(dot + 1))) {
            missing.push_back(name);
        }
    }
    EXPECT_TRUE(missing.empty()) << "not in docs/script-api.md (a member belongs in its table's section):\n"
                                 << ::testing::PrintToString(missing);
}

TEST(ScriptApiReference, EveryDocumentedNameIsRegistered) {
    // A member in its class's section, and a call written with its table: a
    // parse that finds neither cannot pass.
    const std::vector<WrittenName> written = writtenNames(reference());
    const auto found = [&written](const char* owner, const char* first, const char* second) {
        return std::any_of(written.begin(), written.end(), [&](const WrittenName& w) {
            return w.owner == owner && w.first == first && w.second == second;
        });
    };
    ASSERT_TRUE(found("CCNode", "addChild", ""));
    ASSERT_TRUE(found("", "CCDirector", "sharedDirector"));
    const Registration& r = registration();
    std::ostringstream wrong;
    for (const WrittenName& w : r.unresolved)
        wrong << "line " << w.line << ": " << w.first << (w.second.empty() ? "" : "." + w.second)
              << (w.owner.empty() ? "" : " (section " + w.owner + ")") << "\n";
    EXPECT_TRUE(r.unresolved.empty()) << "docs/script-api.md names what the scripts cannot reach:\n" << wrong.str();
}

}  // namespace
