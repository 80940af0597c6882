/*
 * Turns stored path records into ComplexPath2D objects placed for the current player. buildPath
 * looks up the record, sends the start, control points and anchors through placePoint, and files
 * the result under its tag. A tag stays taken until deletePath removes it. The builder shares the
 * CPathConf store with the rest of the process and frees it in its destructor, so a store pointer
 * must not be kept across a builder's end.
 */
#include "CPathBuilder.h"

#include "CCCommon.h"
#include "CPathConf.h"
#include "ComplexPath2D.h"

using namespace cocos2d;

namespace {

const float kSceneWidth = 1366.f;
const float kSceneHeight = 768.f;

// Any other mirrorMode value leaves the point unmirrored.
enum MirrorMode { kMirrorLeftRight = 1, kMirrorBoth = 2, kMirrorTopBottom = 3 };

CPathBuilder* s_instance = nullptr;

}  // namespace

CPathBuilder* CPathBuilder::getInstance() {
  if (s_instance == nullptr) s_instance = new CPathBuilder();
  return s_instance;
}

CPathBuilder* CPathBuilder::existingInstance() { return s_instance; }

// The destructor resets s_instance, so the next getInstance makes a new builder.
void CPathBuilder::freeInstance() { delete s_instance; }

CPathBuilder::CPathBuilder() : store(CPathConf::getInstance()) {}

CPathBuilder::~CPathBuilder() {
  CPathConf::freeInstance();
  tags.clear();
  if (s_instance == this) s_instance = nullptr;
}

void CPathBuilder::placePoint(float& x, float& y, int mirrorMode, float offsetX, float offsetY) const {
  // The offset is added before mirroring, so a mirrored path moves the opposite way on screen.
  // With x = 100, offsetX = 50 and mode 1, x becomes 1366 - 150 = 1216.
  x += offsetX;
  y += offsetY;
  if (mirrorMode == kMirrorLeftRight || mirrorMode == kMirrorBoth) x = kSceneWidth - x;
  if (mirrorMode == kMirrorTopBottom || mirrorMode == kMirrorBoth) y = kSceneHeight - y;
  // Players on the far chairs see the table from the other side.
  if (localChairId != 0 && localChairId != 1) {
    // This half turn comes on top of the mirroring; with mode 2 the two cancel out and only the
    // offset remains.
    x = kSceneWidth - x;
    y = kSceneHeight - y;
  }
}

ComplexPath2D* CPathBuilder::buildPath(int pathId, int mirrorMode, float offsetX, float offsetY, int tag) {
  if (tag == 0) {
    CCLog("no tag id");
    return nullptr;
  }
  if (tags.count(tag) != 0) {
    CCLog("path tag had used");
    return nullptr;
  }
  // The store may have been freed and made again by another builder.
  store = CPathConf::getInstance();
  const PathConfRecord* record = store->lookup(pathId);
  if (record == nullptr) {
    CCLog("no path info for id %d", pathId);
    return nullptr;
  }
  std::vector<PathNode> nodes;
  for (const PathConfNode& conf : record->nodes) {
    PathNode node;
    node.type = kCubicPathNodeType;
    node.delta = conf.delta;
    node.control1 = Vector2(conf.control1X, conf.control1Y);
    node.control2 = Vector2(conf.control2X, conf.control2Y);
    node.anchor = Vector2(conf.anchorX, conf.anchorY);
    // Control points are positions, not distances from the anchor, so they need the same placement
    // to keep the curve's shape.
    placePoint(node.control1.x, node.control1.y, mirrorMode, offsetX, offsetY);
    placePoint(node.control2.x, node.control2.y, mirrorMode, offsetX, offsetY);
    placePoint(node.anchor.x, node.anchor.y, mirrorMode, offsetX, offsetY);
    nodes.push_back(node);
  }
  Vector2 start(record->startX, record->startY);
  placePoint(start.x, start.y, mirrorMode, offsetX, offsetY);
  ComplexPath2D* path = new ComplexPath2D(nodes, start, false);
  tags[tag] = path;
  return path;
}

// Only forgets the tag, making it free for another buildPath; the path object itself is not
// deleted. An unknown tag does nothing.
void CPathBuilder::deletePath(int tag) { tags.erase(tag); }
