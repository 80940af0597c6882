// A node that draws simple filled primitives in its own coordinates: dots,
// thick segments with round ends and convex polygons with a border. Each
// primitive is turned into coloured triangles when it is added; draw()
// sends the whole buffer in one call, and clear() empties it.
#pragma once

#include <vector>

#include "CCNode.h"
#include "ccTypes.h"

namespace cocos2d {

class CCDrawNode : public CCNode {
 public:
  static CCDrawNode* create();
  bool init() override;

  // A filled disc of the given radius around pos.
  void drawDot(const CCPoint& pos, float radius, const ccColor4F& color);
  // A band of half-width radius from `from` to `to`, with round ends.
  void drawSegment(const CCPoint& from, const CCPoint& to, float radius, const ccColor4F& color);
  // A convex polygon filled with fillColor; when borderWidth is above 0 a
  // band of that width is drawn just outside its edges in borderColor.
  void drawPolygon(CCPoint* verts, unsigned int count, const ccColor4F& fillColor, float borderWidth,
                   const ccColor4F& borderColor);
  void clear();

  ccBlendFunc getBlendFunc() const { return m_sBlendFunc; }
  void setBlendFunc(const ccBlendFunc& blendFunc) { m_sBlendFunc = blendFunc; }

  // How many triangles wait to be drawn (for tests and statistics).
  unsigned int getTriangleCount() const { return static_cast<unsigned int>(m_vertices.size() / 3); }

  void draw() override;

 protected:
  struct Vertex {
    float x, y;
    ccColor4F color;
  };
  void addTriangle(const CCPoint& a, const CCPoint& b, const CCPoint& c, const ccColor4F& color);
  // A convex outline given in order, filled as a fan from its first point.
  void addFan(const std::vector<CCPoint>& outline, const ccColor4F& color);

  std::vector<Vertex> m_vertices;
  ccBlendFunc m_sBlendFunc;
};

}  // namespace cocos2d
