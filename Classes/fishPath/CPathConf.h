// The configured paths of a game. The scripts fill the global table g_paths
// with one flat list of numbers per path id: start x, start y, node count n,
// then n groups of seven numbers (delta, control1 x y, control2 x y, anchor
// x y), in a source space of 1024 units across with y downwards. The store
// reads the table once, scales every coordinate to the 1366 x 768 scene and
// turns the y axis upwards.
#pragma once

#include <map>
#include <string>
#include <vector>

struct lua_State;

// One node, coordinates already in scene space.
struct PathConfNode {
  float delta = 1.f;
  float control1X = 0.f, control1Y = 0.f;
  float control2X = 0.f, control2Y = 0.f;
  float anchorX = 0.f, anchorY = 0.f;
};

struct PathConfRecord {
  int id = 0;
  int nodeCount = 0;
  std::vector<PathConfNode> nodes;
  float startX = 0.f;
  float startY = 0.f;
  // The direction from the start to the first node's first control point.
  float startAngle = 0.f;
};

class CPathConf {
 public:
  // The store, read from g_paths of the script engine's Lua state on first use.
  static CPathConf* getInstance();
  static void freeInstance();

  // Reads g_paths of the given state.
  explicit CPathConf(lua_State* L);
  CPathConf() = default;

  // Loads a script file into a Lua state of its own and reads the g_paths it
  // defines; false when the file cannot be read or run.
  bool loadFromFile(const std::string& path);

  const PathConfRecord* lookup(int id) const;
  size_t size() const { return records.size(); }

 private:
  void readPathsTable(lua_State* L);
  void convert(const std::map<int, std::vector<float>>& lists);

  std::map<int, PathConfRecord> records;
};
