#include "ComplexPath2D.h"

#include "CCCommon.h"
#include "ccMacros.h"

using namespace cocos2d;

ComplexPath2D::ComplexPath2D() { kind = kPathKindCompound; }

ComplexPath2D::ComplexPath2D(const std::vector<PathNode>& nodeList, const Vector2& startAt, bool buildTable)
    : ComplexPath2D() {
  build(nodeList, startAt, buildTable);
}

ComplexPath2D::~ComplexPath2D() { clearSegments(); }

void ComplexPath2D::clearSegments() {
  segments.clear();
  starts.clear();
  nodes.clear();
  currentSegment = 0;
  total = 0.f;
}

void ComplexPath2D::build(const std::vector<PathNode>& nodeList, const Vector2& startAt, bool buildTable) {
  // A second build replaces the first rather than appending to it: the
  // positions of the old segments would no longer add up to 1.
  clearSegments();
  start = startAt;
  CCAssert(nodeList.size() > 0, "a compound path needs at least one node");
  if (nodeList.empty()) return;
  kind = kPathKindCompound;
  nodes = nodeList;
  Vector2 cur = startAt;
  for (const PathNode& node : nodes) {
    if (node.type != kCubicPathNodeType) continue;
    auto segment = std::make_unique<CubicBezierPath2D>(cur, node.control1, node.control2, node.anchor, node.delta,
                                                       buildTable);
    starts.push_back(total);
    total += segment->storedLength() / segment->getDelta();
    segments.push_back(std::move(segment));
    cur = node.anchor;
  }
  for (float& s : starts) s /= total;
}

void ComplexPath2D::getPoint(float u, Vector2& out) {
  // Without segments, and before the first segment, there is no curve to
  // evaluate: the point is the start of the path.
  if (segments.empty() || !(u >= starts[0])) {
    out = start;
    return;
  }
  size_t idx = segments.size() - 1;
  float span = 1.f - starts[idx];
  for (size_t i = 1; i < starts.size(); ++i) {
    if (u < starts[i]) {
      idx = i - 1;
      span = starts[i] - starts[i - 1];
      break;
    }
  }
  segments[idx]->getPoint((u - starts[idx]) / span, out);
  currentSegment = static_cast<int>(idx);
}

void ComplexPath2D::releaseScriptReference() {
  if (scriptReferenceReleased) return;
  scriptReferenceReleased = true;
  release();
}

void ComplexPath2D::passToSegments(int a, int b) {
  for (auto& segment : segments) segment->passToSegments(a, b);
}

float ComplexPath2D::getDelta() {
  if (segments.empty()) return delta;
  return segments[static_cast<size_t>(currentSegment)]->getDelta();
}
