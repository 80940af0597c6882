// The `require` loader; see Cocos2dxLuaLoader.h.
#include "Cocos2dxLuaLoader.h"

#include <memory>
#include <string>

#include "CCFileUtils.h"

namespace {

// "plaza.main", "plaza/main", "plaza\\main.lua" all name "plaza/main.lua".
std::string scriptFileName(std::string name) {
  const std::string suffix = ".lua";
  // The suffix has to go before dots become slashes, or "plaza.main.lua" would turn into
  // "plaza/main/lua.lua" instead of "plaza/main.lua".
  if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
    name.erase(name.size() - suffix.size());
  for (char& c : name)
    if (c == '.' || c == '\\') c = '/';
  return name + suffix;
}

}  // namespace

int cocos2dx_lua_loader(lua_State* L) {
  const std::string fileName = scriptFileName(luaL_checkstring(L, 1));
  unsigned long size = 0;
  std::unique_ptr<unsigned char[]> chunk(
      cocos2d::CCFileUtils::sharedFileUtils()->getFileData(fileName.c_str(), "rb", &size));
  // A missing file is not raised as an error: `require` gathers the returned string into its own
  // "module not found" message and tries its next loader.
  if (!chunk) {
    lua_pushfstring(L, "\n\tno file '%s' in the search paths", fileName.c_str());
    return 1;
  }
  // The leading "@" tells Lua that the chunk name is a file name, so error messages and tracebacks
  // show the path.
  const std::string chunkName = "@" + fileName;
  if (luaL_loadbuffer(L, reinterpret_cast<const char*>(chunk.get()), size, chunkName.c_str()) != 0) {
    // lua_error unwinds through this frame; release the buffer first.
    chunk.reset();
    return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", lua_tostring(L, 1), fileName.c_str(),
                      lua_tostring(L, -1));
  }
  return 1;
}
