/*
 * Reads flat number lists from a Lua table and keeps them as path records in scene coordinates.
 * Both sources, the script engine's state and a script file run in a temporary state, go through
 * readPathsTable, which copies the lists out of Lua before convert checks and scales them. A
 * faulty list is logged and skipped without stopping the others. The shared store is filled when
 * getInstance first creates it, so later changes to g_paths show only after freeInstance and a new
 * getInstance.
 */
#include "CPathConf.h"

#include <cmath>

#include "CCCommon.h"
#include "CCFileUtils.h"
#include "CCLuaEngine.h"
#include "Vector2.h"
#include "LuaArgChecks.h"

extern "C" {
#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"
}

using namespace cocos2d;

namespace {

const float kScale = 1.333984375f;  // 1366 / 1024
const float kSceneHeight = 768.f;
const int kNumbersPerNode = 7;
const int kHeadNumbers = 3;

CPathConf* s_instance = nullptr;

float sceneX(float x) { return x * kScale; }
// Scales first, then flips: source y = 384 becomes 768 - 512.25 = 255.75, and y = 0 lands on the
// top edge at 768.
float sceneY(float y) { return kSceneHeight - y * kScale; }

// The numbers of one path list, in traversal order (index order for a list).
std::vector<float> readNumberList(lua_State* L, int list) {
  std::vector<float> numbers;
  lua_pushnil(L);
  while (lua_next(L, list) != 0) {
    // A value that is not a number and cannot be converted to one reads as 0 and still takes its
    // place in the list.
    numbers.push_back(static_cast<float>(lua_tonumber(L, -1)));
    lua_pop(L, 1);
  }
  return numbers;
}

// The node count of a list: its third number, truncated toward zero. A count
// of 0 or less announces no nodes, so such a list is complete with its head.
int32_t nodeCountOf(const std::vector<float>& list) { return truncateToInt32(static_cast<double>(list[2])); }

size_t numbersAskedFor(int32_t nodeCount) {
  // Two nodes ask for 3 + 7 * 2 = 17 numbers. The count is widened before multiplying so that a
  // huge one does not overflow an int.
  return kHeadNumbers + (nodeCount > 0 ? kNumbersPerNode * static_cast<size_t>(nodeCount) : 0);
}

}  // namespace

CPathConf* CPathConf::getInstance() {
  if (s_instance == nullptr) {
    CCLuaEngine* engine = CCLuaEngine::existingEngine();
    // Without a script engine the store starts empty, and it stays in use until freeInstance.
    s_instance = engine != nullptr ? new CPathConf(engine->getLuaStack()->getLuaState()) : new CPathConf();
  }
  return s_instance;
}

void CPathConf::freeInstance() {
  delete s_instance;
  s_instance = nullptr;
}

CPathConf::CPathConf(lua_State* L) { readPathsTable(L); }

void CPathConf::readPathsTable(lua_State* L) {
  std::map<int, std::vector<float>> lists;
  lua_getglobal(L, "g_paths");
  const int paths = lua_gettop(L);
  if (lua_istable(L, paths)) {
    lua_pushnil(L);
    while (lua_next(L, paths) != 0) {
      // lua_tonumber leaves the key on the stack unchanged, which lua_next relies on. Keys that
      // truncate to the same id share one entry, and the last one visited wins.
      const int id = truncateToInt32(lua_tonumber(L, -2));
      if (lua_istable(L, -1)) {
        // The list is passed by its absolute index, because readNumberList pushes values and -1
        // would then mean something else.
        lists[id] = readNumberList(L, lua_gettop(L));
      } else {
        CCLog("path conf: the entry of path %d is not a list; skipped", id);
      }
      // Removes the value and keeps the key, from which lua_next continues.
      lua_pop(L, 1);
    }
  } else {
    CCLog("path conf: g_paths is not a table; no paths");
  }
  lua_pop(L, 1);
  convert(lists);
  CCLog("path conf init ok");
}

void CPathConf::convert(const std::map<int, std::vector<float>>& lists) {
  for (const auto& entry : lists) {
    const std::vector<float>& list = entry.second;
    // Must come before nodeCountOf, which reads the third number.
    if (list.size() < static_cast<size_t>(kHeadNumbers)) {
      CCLog("path conf: the list of path %d holds %d numbers, fewer than a start and a node count; skipped",
            entry.first, static_cast<int>(list.size()));
      continue;
    }
    const int32_t nodeCount = nodeCountOf(list);
    // Numbers beyond those the nodes need are accepted and ignored.
    if (list.size() < numbersAskedFor(nodeCount)) {
      CCLog("path conf: the list of path %d holds %d numbers, fewer than its %d nodes ask; skipped", entry.first,
            static_cast<int>(list.size()), static_cast<int>(nodeCount));
      continue;
    }
    PathConfRecord record;
    record.id = entry.first;
    record.startX = sceneX(list[0]);
    record.startY = sceneY(list[1]);
    record.nodeCount = nodeCount;
    for (int k = 0; k < record.nodeCount; ++k) {
      // Node 0 starts at index 3, node 1 at index 10.
      const size_t b = kHeadNumbers + kNumbersPerNode * static_cast<size_t>(k);
      PathConfNode node;
      node.delta = list[b];
      node.control1X = sceneX(list[b + 1]);
      node.control1Y = sceneY(list[b + 2]);
      node.control2X = sceneX(list[b + 3]);
      node.control2Y = sceneY(list[b + 4]);
      node.anchorX = sceneX(list[b + 5]);
      node.anchorY = sceneY(list[b + 6]);
      // Taken from converted coordinates, so the angle belongs to the scene with y upwards. A
      // record without nodes keeps 0.
      if (k == 0) record.startAngle = directionAngle(node.control1X - record.startX, node.control1Y - record.startY);
      record.nodes.push_back(node);
    }
    // Replaces a record with the same id and leaves the others, so a loaded file adds to what the
    // store already holds.
    records[record.id] = std::move(record);
  }
}

bool CPathConf::loadFromFile(const std::string& path) {
  const std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(path.c_str());
  unsigned long size = 0;
  unsigned char* data = CCFileUtils::sharedFileUtils()->getFileData(fullPath.c_str(), "rb", &size);
  if (data == nullptr) {
    CCLog("path conf: cannot read %s", path.c_str());
    return false;
  }
  // No standard libraries are opened in this state, so the script has only the bare language to
  // build g_paths with.
  lua_State* L = luaL_newstate();
  // Running is tried only if loading succeeded; either failure leaves its message on top of the
  // stack for the log below.
  const bool ran = luaL_loadbuffer(L, reinterpret_cast<const char*>(data), size, fullPath.c_str()) == 0 &&
                   lua_pcall(L, 0, 0, 0) == 0;
  delete[] data;
  if (ran) {
    readPathsTable(L);
  } else {
    CCLog("path conf: %s did not run: %s", path.c_str(), lua_tostring(L, -1));
  }
  lua_close(L);
  // True means the script ran, even if it defined no usable g_paths.
  return ran;
}

// The record stays owned by the store; the pointer is valid only while the store exists.
const PathConfRecord* CPathConf::lookup(int id) const {
  auto it = records.find(id);
  return it == records.end() ? nullptr : &it->second;
}
