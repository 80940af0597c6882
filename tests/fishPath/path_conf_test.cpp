// The configured-path store (reading and converting g_paths, refusing what
// is malformed) and the builder that places configured paths.
#include <gtest/gtest.h>

#include <string>

#include "CPathBuilder.h"
#include "CPathConf.h"
#include "ComplexPath2D.h"
#include "SceneRuntime.h"
#include "TestFiles.h"

extern "C" {
#include "lauxlib.h"
#include "lualib.h"
}

namespace {

// Feeds small g_paths tables to the configured-path store and checks the records, log lines and
// refusals that come back, then drives the path builder on the same kind of table. The store tests
// keep a bare Lua state in PathTable and create the store after it, so the state outlives the
// store. The builder tests share a scene runtime through a fixture; the single builder instance
// reads g_paths when it is created, so the table has to be set before the first getInstance. Lines
// logged earlier are taken out first where a test counts the log.
bool hasLine(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines)
    if (line == text) return true;
  return false;
}

// A bare Lua state holding the given g_paths definition.
class PathTable {
 public:
  // The chunk runs without the standard libraries, which is enough for table constructors and
  // arithmetic. The error text is read from the stack top only when the chunk failed, because
  // gtest evaluates a streamed message just then.
  explicit PathTable(const char* chunk) : L(luaL_newstate()) {
    SceneRuntime::captureLog();
    EXPECT_EQ(luaL_dostring(L, chunk), 0) << lua_tostring(L, -1);
  }
  ~PathTable() { lua_close(L); }
  lua_State* L;
};

TEST(PathConf, ConvertsToSceneSpace) {
  // A list holds start x and y, the node count, then for a node its delta, two control points and
  // the anchor. Scene x is x * 1.333984375 and scene y is 768 - y * 1.333984375, so 100 becomes
  // 133.3984375 as an x and 634.6015625 as a y.
  PathTable table(
      "g_paths = { [7] = {0, 0, 1, 1, 100, 0, 50, 0, 100, 0},"
      "            [8] = {0, 0, 1, 2, 0, 100, 0, 0, 0, 0},"
      "            [9] = {10, 20, 0},"
      "            [12.9] = {0, 0, 0} }");
  SceneRuntime::takeLog();
  CPathConf conf(table.L);
  EXPECT_TRUE(hasLine(SceneRuntime::takeLog(), "path conf init ok"));

  const PathConfRecord* r7 = conf.lookup(7);
  ASSERT_NE(r7, nullptr);
  EXPECT_EQ(r7->nodeCount, 1);
  EXPECT_FLOAT_EQ(r7->startX, 0.f);
  EXPECT_FLOAT_EQ(r7->startY, 768.f);
  ASSERT_EQ(r7->nodes.size(), 1u);
  const PathConfNode& n = r7->nodes[0];
  EXPECT_FLOAT_EQ(n.delta, 1.f);
  EXPECT_FLOAT_EQ(n.control1X, 133.3984375f);
  EXPECT_FLOAT_EQ(n.control1Y, 768.f);
  EXPECT_FLOAT_EQ(n.control2X, 66.69921875f);
  EXPECT_FLOAT_EQ(n.anchorX, 133.3984375f);
  EXPECT_FLOAT_EQ(n.anchorY, 768.f);
  EXPECT_NEAR(r7->startAngle, 0.f, 1e-4f);

  const PathConfRecord* r8 = conf.lookup(8);
  ASSERT_NE(r8, nullptr);
  EXPECT_FLOAT_EQ(r8->nodes[0].delta, 2.f);
  EXPECT_FLOAT_EQ(r8->nodes[0].control1Y, 634.6015625f);
  // The first control point of path 8 has a smaller scene y than the start, 634.6 against 768, and
  // that direction counts as +90 degrees.
  EXPECT_NEAR(r8->startAngle, 90.f, 1e-3f);

  const PathConfRecord* r9 = conf.lookup(9);
  ASSERT_NE(r9, nullptr);
  EXPECT_TRUE(r9->nodes.empty());
  // A fractional key is cut to its whole part: 12.9 is found under 12 and is not rounded up to 13.
  EXPECT_NE(conf.lookup(12), nullptr);
  EXPECT_EQ(conf.lookup(13), nullptr);
}

TEST(PathConf, ListsTooShortForTheirNodesAreSkippedWithALogLine) {
  // A list holds a start, a node count n and 7 numbers per node: one with
  // fewer than 3 + 7n numbers is skipped; a count of 0 or less asks for no
  // node, so its list stores a record without nodes.
  struct Case {
    const char* list;
    bool stored;
    // The expected count is cut toward zero, -2.5 to -2 and 0.9 to 0. A negative count stays
    // negative in the record, so loops over nodes must go by the size of the vector.
    int nodeCount;
    const char* logLine;  // "" for none
  } cases[] = {
      {"{0, 0, 1, 1, 2, 3, 4, 5, 6, 7}", true, 1, ""},
      {"{0, 0, 2, 1, 2, 3, 4, 5, 6, 7}", false, 0,
       "path conf: the list of path 1 holds 10 numbers, fewer than its 2 nodes ask; skipped"},
      {"{0, 0, 1, 1, 2, 3, 4, 5, 6}", false, 0,
       "path conf: the list of path 1 holds 9 numbers, fewer than its 1 nodes ask; skipped"},
      {"{0, 0}", false, 0, "path conf: the list of path 1 holds 2 numbers, fewer than a start and a node count; skipped"},
      {"{}", false, 0, "path conf: the list of path 1 holds 0 numbers, fewer than a start and a node count; skipped"},
      {"{0, 0, -1}", true, -1, ""},
      {"{0, 0, -2.5, 9}", true, -2, ""},
      {"{0, 0, 0.9}", true, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    // The joined string is a temporary that lives until the constructor returns, which is long
    // enough because the chunk runs inside it.
    PathTable table((std::string("g_paths = { [1] = ") + c.list + " }").c_str());
    SceneRuntime::takeLog();
    CPathConf conf(table.L);
    const std::vector<std::string> log = SceneRuntime::takeLog();
    const PathConfRecord* record = conf.lookup(1);
    ASSERT_EQ(record != nullptr, c.stored);
    if (record != nullptr) {
      EXPECT_EQ(record->nodeCount, c.nodeCount);
      EXPECT_EQ(record->nodes.size(), static_cast<size_t>(c.nodeCount > 0 ? c.nodeCount : 0));
    }
    if (*c.logLine != '\0') {
      EXPECT_TRUE(hasLine(log, c.logLine)) << (log.empty() ? "" : log.front());
    }
    EXPECT_EQ(log.size(), *c.logLine != '\0' ? 2u : 1u) << "the closing line, after a skipped list's line";
  }
}

TEST(PathConf, EntriesThatAreNoListsAreSkippedWithALogLine) {
  PathTable table(
      "g_paths = { [1] = {0, 0, 1, 1, 2, 3, 4, 5, 6, 7},"
      "            [20] = 'not a list' }");
  SceneRuntime::takeLog();
  CPathConf conf(table.L);
  const std::vector<std::string> log = SceneRuntime::takeLog();
  EXPECT_EQ(conf.size(), 1u);
  EXPECT_NE(conf.lookup(1), nullptr);
  EXPECT_EQ(conf.lookup(20), nullptr);
  EXPECT_EQ(log.size(), 2u);  // the skipped entry and the closing line

  PathTable missing("x = 1");
  CPathConf none(missing.L);
  EXPECT_EQ(none.size(), 0u);
  // The store must leave the Lua stack as it found it even when g_paths is missing; a nil left
  // behind would show as a height of 1.
  EXPECT_EQ(lua_gettop(missing.L), 0);
}

TEST(PathConf, ReadsAScriptFileInAStateOfItsOwn) {
  ScratchFolder folder;
  writeWholeFile(folder / "paths.lua", "g_paths = { [3] = {0, 0, 0} }");
  writeWholeFile(folder / "broken.lua", "g_paths = {");
  CPathConf conf;
  // One object takes all three loads, so a missing file and a syntax error must both leave it able
  // to load a good file afterwards.
  EXPECT_FALSE(conf.loadFromFile(folder / "missing.lua"));
  EXPECT_FALSE(conf.loadFromFile(folder / "broken.lua"));
  ASSERT_TRUE(conf.loadFromFile(folder / "paths.lua"));
  EXPECT_NE(conf.lookup(3), nullptr);
}

// Dividing by 1.333984375 undoes the store's scaling, and the start y is given as 568 because 768
// - 568 = 200. The anchor of path 1 comes out at (1366, 768), the corner opposite the scene's
// origin.
class PathBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The stored start point of path 1 is (100, 200) in the scene.
    setPaths("g_paths = { [1] = {100 / 1.333984375, 568 / 1.333984375, 1,"
             "                   1, 0, 0, 0, 0, 1366 / 1.333984375, 0}, [2] = {0, 0, 0} }");
  }
  void TearDown() override {
    // Without this the next test would get a builder that still holds this test's table and used
    // tags. The built paths are released separately, since the test owns a reference to each.
    CPathBuilder::freeInstance();
    for (ComplexPath2D* path : built) path->release();
  }
  void setPaths(const std::string& chunk) { ASSERT_EQ(runtime.run(chunk), ""); }
  ComplexPath2D* build(int pathId, int mode, float ox, float oy, int tag) {
    ComplexPath2D* path = CPathBuilder::getInstance()->buildPath(pathId, mode, ox, oy, tag);
    if (path != nullptr) built.push_back(path);
    return path;
  }

  SceneRuntime runtime;
  std::vector<ComplexPath2D*> built;
};

// Mode 1 mirrors x, mode 3 mirrors y, mode 2 mirrors both, and 0 or 7 mirror nothing; chairs 2 and
// 3 reverse both choices. The offset is added before mirroring: x 100 with offset 10 in mode 1
// gives 1366 - 110 = 1256.
TEST_F(PathBuilderTest, PlacesPointsByOffsetMirrorAndChair) {
  struct Case {
    int chair, mode;
    float ox, oy;
    float x, y;
  };
  const Case cases[] = {{0, 0, 0, 0, 100, 200},  {0, 1, 0, 0, 1266, 200}, {0, 3, 0, 0, 100, 568},
                        {0, 2, 0, 0, 1266, 568}, {2, 1, 0, 0, 100, 568},  {0, 1, 10, 0, 1256, 200},
                        {1, 0, 0, 0, 100, 200},  {3, 0, 0, 0, 1266, 568}, {0, 7, 5, 5, 105, 205}};
  // Tags start at 1 because 0 is refused, and each case takes a fresh one because a used tag is
  // refused too.
  int tag = 1;
  for (const Case& c : cases) {
    CPathBuilder::getInstance()->setLocalChairId(c.chair);
    ComplexPath2D* path = build(1, c.mode, c.ox, c.oy, tag++);
    ASSERT_NE(path, nullptr);
    EXPECT_NEAR(path->startPoint().x, c.x, 1e-3f) << c.chair << " " << c.mode;
    EXPECT_NEAR(path->startPoint().y, c.y, 1e-3f) << c.chair << " " << c.mode;
    // The anchor (1366, 768) goes through the same rule.
    Vector2 end;
    path->getPoint(1.f, end);
    const bool flipX = (c.mode == 1 || c.mode == 2) != (c.chair >= 2);
    const bool flipY = (c.mode == 2 || c.mode == 3) != (c.chair >= 2);
    // A mirrored anchor x is 1366 - (1366 + ox), which leaves -ox.
    EXPECT_NEAR(end.x, flipX ? -c.ox : 1366 + c.ox, 1e-2f);
    EXPECT_NEAR(end.y, flipY ? -c.oy : 768 + c.oy, 1e-2f);
  }
}

TEST_F(PathBuilderTest, RefusalsAndTags) {
  SceneRuntime::takeLog();
  EXPECT_EQ(build(1, 0, 0, 0, 0), nullptr);
  EXPECT_TRUE(hasLine(SceneRuntime::takeLog(), "no tag id"));
  ASSERT_NE(build(1, 0, 0, 0, 4), nullptr);
  EXPECT_EQ(build(1, 0, 0, 0, 4), nullptr);
  EXPECT_TRUE(hasLine(SceneRuntime::takeLog(), "path tag had used"));
  CPathBuilder::getInstance()->deletePath(4);
  EXPECT_NE(build(1, 0, 0, 0, 4), nullptr);
  EXPECT_EQ(build(5, 0, 0, 0, 6), nullptr);
  EXPECT_TRUE(hasLine(SceneRuntime::takeLog(), "no path info for id 5"));
  // A configured path without nodes still gives a (segmentless) path.
  ComplexPath2D* empty = build(2, 0, 0, 0, 7);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->segmentCount(), 0u);
  // A path without segments still occupies its tag, so the second build with tag 7 is refused.
  EXPECT_EQ(build(2, 0, 0, 0, 7), nullptr);
}

TEST_F(PathBuilderTest, ANewBuilderReadsTheTableAgain) {
  // Takes tag 1 in the first builder, so that building with it again at the end shows the new
  // builder starts without used tags.
  ASSERT_NE(build(1, 0, 0, 0, 1), nullptr);
  EXPECT_EQ(build(3, 0, 0, 0, 2), nullptr);
  setPaths("g_paths[3] = {0, 0, 0}");
  EXPECT_EQ(build(3, 0, 0, 0, 2), nullptr);  // read once, at creation
  CPathBuilder::freeInstance();
  EXPECT_NE(build(3, 0, 0, 0, 2), nullptr);
  EXPECT_NE(build(1, 0, 0, 0, 1), nullptr);  // the tags went with the old builder
}

}  // namespace
