/*
 * Turns discs, capsules and polygons into one flat list of coloured triangles and hands it to
 * OpenGL. The shape methods compute an outline, addFan splits it and addTriangle appends to
 * m_vertices, which draw() only reads, so shapes stay on screen from frame to frame until clear().
 * The shape methods and clear() also raise s_bRedrawThisFrame when they change the picture;
 * addTriangle and addFan do not, so a new shape method must do it itself.
 */
#include "CCDrawNode.h"

#include <cmath>

#include "CCFrameGate.h"
#include "CCGLProgram.h"
#include "CCShaderCache.h"
#include "ccGLStateCache.h"

namespace cocos2d {

namespace {

const float kPi = 3.14159265358979f;

// Enough sides that a round shape looks round at its size, without
// spending triangles on tiny dots.
int sidesForRadius(float radius) {
  // One and a half sides per unit of radius, kept within 12..64: radius 5 gives 8 and is raised to
  // 12, radius 20 gives 30, radius 50 gives 75 and is cut to 64.
  const int sides = static_cast<int>(std::ceil(radius * 1.5f));
  return sides < 12 ? 12 : (sides > 64 ? 64 : sides);
}

CCPoint pointOnCircle(const CCPoint& centre, float radius, float angle) {
  return CCPoint(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle));
}

// Twice the signed area: positive for counter-clockwise outlines.
float signedArea2(const CCPoint* verts, unsigned int count) {
  // Shoelace sum over the edges, the last one closing back to the first point. The unit square
  // (0,0), (1,0), (1,1), (0,1) gives 2; the same points in reverse order give -2.
  float sum = 0;
  for (unsigned int i = 0; i < count; ++i) {
    const CCPoint& a = verts[i];
    const CCPoint& b = verts[(i + 1) % count];
    sum += a.x * b.y - b.x * a.y;
  }
  return sum;
}

}  // namespace

CCDrawNode* CCDrawNode::create() {
  CCDrawNode* node = new CCDrawNode();
  if (node->init()) {
    node->autorelease();
    return node;
  }
  delete node;
  return nullptr;
}

bool CCDrawNode::init() {
  if (!CCNode::init()) return false;
  // Expects colours whose channels are not multiplied by alpha; the source factor does that
  // multiplication while blending.
  m_sBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
  setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionColor));
  return true;
}

void CCDrawNode::addTriangle(const CCPoint& a, const CCPoint& b, const CCPoint& c, const ccColor4F& color) {
  // Each vertex carries its own colour, which lets shapes of different colours share one draw
  // call.
  m_vertices.push_back({a.x, a.y, color});
  m_vertices.push_back({b.x, b.y, color});
  m_vertices.push_back({c.x, c.y, color});
}

void CCDrawNode::addFan(const std::vector<CCPoint>& outline, const ccColor4F& color) {
  // An outline of n points gives n - 2 triangles. Writing the test as i + 1 < size() avoids size()
  // - 1, which would wrap to a huge number for an empty outline.
  for (size_t i = 1; i + 1 < outline.size(); ++i) addTriangle(outline[0], outline[i], outline[i + 1], color);
}

void CCDrawNode::drawDot(const CCPoint& pos, float radius, const ccColor4F& color) {
  const int sides = sidesForRadius(radius);
  std::vector<CCPoint> outline;
  outline.reserve(sides);
  // Stops one step short of the full turn, as a point at 2 * kPi would repeat the first one.
  for (int i = 0; i < sides; ++i) outline.push_back(pointOnCircle(pos, radius, 2 * kPi * i / sides));
  addFan(outline, color);
  s_bRedrawThisFrame = true;
}

void CCDrawNode::drawSegment(const CCPoint& from, const CCPoint& to, float radius, const ccColor4F& color) {
  const float dx = to.x - from.x;
  const float dy = to.y - from.y;
  // Without a length there is no direction to place the two ends by, so the segment becomes a
  // disc.
  if (dx == 0 && dy == 0) {
    drawDot(from, radius, color);
    return;
  }
  // One convex capsule outline (half circle round `to`, half circle round
  // `from`), so no part of the band is covered twice and a translucent
  // colour stays even.
  const float direction = std::atan2(dy, dx);
  const int halfSides = sidesForRadius(radius) / 2;
  std::vector<CCPoint> outline;
  outline.reserve(2 * (halfSides + 1));
  // Both loops include their last step, so each end has halfSides + 1 points. Radius 20 gives 15
  // half sides, 32 points and 30 triangles. The second arc starts at the angle where the first
  // stopped, so the straight sides arise from joining the arcs.
  for (int i = 0; i <= halfSides; ++i)
    outline.push_back(pointOnCircle(to, radius, direction - kPi / 2 + kPi * i / halfSides));
  for (int i = 0; i <= halfSides; ++i)
    outline.push_back(pointOnCircle(from, radius, direction + kPi / 2 + kPi * i / halfSides));
  addFan(outline, color);
  s_bRedrawThisFrame = true;
}

void CCDrawNode::drawPolygon(CCPoint* verts, unsigned int count, const ccColor4F& fillColor, float borderWidth,
                             const ccColor4F& borderColor) {
  if (verts == nullptr || count < 3) return;
  addFan(std::vector<CCPoint>(verts, verts + count), fillColor);
  if (borderWidth > 0) {
    // Outward normals depend on the winding of the outline.
    const float outward = signedArea2(verts, count) >= 0 ? 1.0f : -1.0f;
    std::vector<CCPoint> normals(count);
    for (unsigned int i = 0; i < count; ++i) {
      const CCPoint& a = verts[i];
      const CCPoint& b = verts[(i + 1) % count];
      const float length = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
      // Turns the edge by a quarter and scales it to borderWidth. For a counter-clockwise outline,
      // the bottom edge (0,0) to (10,0) with width 2 gives (0,-2), which points out of the shape.
      // An edge of length 0 gets a zero normal instead of a division by zero.
      normals[i] = length > 0 ? CCPoint(outward * (b.y - a.y) / length * borderWidth,
                                        -outward * (b.x - a.x) / length * borderWidth)
                              : CCPoint(0, 0);
    }
    // Adds three triangles per edge, so a square with a border takes 2 + 12 = 14. All normals must
    // be ready before this loop, since edge 0 already needs that of the last edge.
    for (unsigned int i = 0; i < count; ++i) {
      const CCPoint& a = verts[i];
      const CCPoint& b = verts[(i + 1) % count];
      const CCPoint& n = normals[i];
      // Adding count before subtracting 1 keeps the unsigned index from wrapping at i = 0.
      const CCPoint& previous = normals[(i + count - 1) % count];
      addTriangle(a, b, CCPoint(b.x + n.x, b.y + n.y), borderColor);
      addTriangle(a, CCPoint(b.x + n.x, b.y + n.y), CCPoint(a.x + n.x, a.y + n.y), borderColor);
      // The wedge between this edge's band and the previous one's.
      addTriangle(a, CCPoint(a.x + previous.x, a.y + previous.y), CCPoint(a.x + n.x, a.y + n.y), borderColor);
    }
  }
  s_bRedrawThisFrame = true;
}

void CCDrawNode::clear() {
  // Has to be tested before the buffer is emptied; clearing an empty node asks for no redraw.
  if (!m_vertices.empty()) s_bRedrawThisFrame = true;
  m_vertices.clear();
}

void CCDrawNode::draw() {
  if (m_vertices.empty() || m_pShaderProgram == nullptr) return;
  m_pShaderProgram->use();
  m_pShaderProgram->setUniformsForBuiltins();
  ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position | kCCVertexAttribFlag_Color);
  ccGLBlendFunc(m_sBlendFunc.src, m_sBlendFunc.dst);
  const GLsizei stride = sizeof(Vertex);
  // Both pointers lead straight into m_vertices and are read during glDrawArrays, so the vector
  // must not change in between. This form needs client memory, with no array buffer bound. A
  // vertex is six floats: position at byte 0, colour at byte 8.
  glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, stride, &m_vertices[0].x);
  glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_FLOAT, GL_FALSE, stride, &m_vertices[0].color);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_vertices.size()));
  CC_INCREMENT_GL_DRAWS(1);
}

}  // namespace cocos2d
