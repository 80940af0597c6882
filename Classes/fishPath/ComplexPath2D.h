// The path objects follow: a chain of cubic Bezier segments from a start
// point. Each segment gets a share of the positions [0, 1] proportional to
// its length divided by its delta, so delta works as the segment's relative
// speed. Segments carry no length table: within a segment the position is
// the curve parameter.
#pragma once

#include <memory>
#include <vector>

#include "CCObject.h"
#include "CubicBezierPath2D.h"

extern "C" {
#include "lua.h"
}
#include "tolua++.h"

// One node of the list a compound path is built from; only type 3 makes a
// segment, other types stay in the list and are passed over.
struct PathNode {
  int type = 0;
  float delta = 1.f;
  Vector2 control1;
  Vector2 control2;
  Vector2 anchor;
};

const int kCubicPathNodeType = 3;

class ComplexPath2D : public cocos2d::CCObject, public Path2D {
 public:
  ComplexPath2D();
  ComplexPath2D(const std::vector<PathNode>& nodeList, const Vector2& start, bool buildTable);
  ~ComplexPath2D() override;

  void getPoint(float u, Vector2& out) override;
  float getLength() override { return total; }
  void passToSegments(int a, int b) override;
  // The delta of the segment the last evaluation used (the path's own delta
  // while it has no segment).
  float getDelta() override;

  // Script operations: init reads the node list and the start point from
  // the tables at the given stack indices and rebuilds the path; solve
  // pushes a new table {x, y} with the point at u and answers its index.
  void init(lua_State* L, lua_Object segmentList, lua_Object startPoint);
  lua_Object solve(lua_State* L, float u);

  // Replaces the segments with those of the list (kept as a copy).
  void build(const std::vector<PathNode>& nodeList, const Vector2& start, bool buildTable);

  // Drops the reference of the script that made the path (its delete or
  // collector); a second call does nothing, so a repeated delete cannot
  // take the reference a follower holds.
  void releaseScriptReference();

  size_t segmentCount() const { return segments.size(); }
  const std::vector<float>& segmentStarts() const { return starts; }
  int currentSegmentIndex() const { return currentSegment; }
  const Vector2& startPoint() const { return start; }

 private:
  void clearSegments();

  std::vector<std::unique_ptr<CubicBezierPath2D>> segments;
  std::vector<float> starts;
  int currentSegment = 0;
  float total = 0.f;
  std::vector<PathNode> nodes;
  Vector2 start;
  bool scriptReferenceReleased = false;
};
