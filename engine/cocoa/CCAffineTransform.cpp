// Affine transform arithmetic of CCAffineTransform.h.
#include "CCAffineTransform.h"

#include <algorithm>
#include <cmath>

namespace cocos2d {

// Builds, combines, inverts and applies 2D affine transforms as plain values; no function changes
// its arguments or keeps state. Translate, Scale and Rotate put the new step in front of t, so it
// acts in t's own coordinates, while Concat puts its second argument after the first. Rotation
// angles are in radians.
const CCAffineTransform CCAffineTransformIdentity = {1.f, 0.f, 0.f, 1.f, 0.f, 0.f};

CCAffineTransform __CCAffineTransformMake(float a, float b, float c, float d, float tx, float ty) {
  return CCAffineTransform{a, b, c, d, tx, ty};
}

CCPoint __CCPointApplyAffineTransform(const CCPoint& point, const CCAffineTransform& t) {
  return CCPoint(t.a * point.x + t.c * point.y + t.tx, t.b * point.x + t.d * point.y + t.ty);
}

// Leaves out tx and ty, since a size has no position. A mirroring transform can give negative
// sides.
CCSize __CCSizeApplyAffineTransform(const CCSize& size, const CCAffineTransform& t) {
  return CCSize(t.a * size.width + t.c * size.height, t.b * size.width + t.d * size.height);
}

CCAffineTransform CCAffineTransformMakeIdentity() { return CCAffineTransformIdentity; }

CCRect CCRectApplyAffineTransform(const CCRect& rect, const CCAffineTransform& t) {
  // Rotation or skew can make any corner the extreme one, so all four are mapped. A quarter turn
  // (0, 1, -1, 0) takes a 4 by 2 box at the origin to the box (-2, 0, 2, 4).
  float top = rect.getMinY(), left = rect.getMinX(), right = rect.getMaxX(), bottom = rect.getMaxY();
  CCPoint corners[4] = {
      CCPointApplyAffineTransform(CCPoint(left, top), t), CCPointApplyAffineTransform(CCPoint(right, top), t),
      CCPointApplyAffineTransform(CCPoint(left, bottom), t), CCPointApplyAffineTransform(CCPoint(right, bottom), t)};
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (const CCPoint& p : corners) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return CCRect(minX, minY, maxX - minX, maxY - minY);
}

CCAffineTransform CCAffineTransformTranslate(const CCAffineTransform& t, float tx, float ty) {
  // The offset goes through t's matrix: with a = 2, c = 0 and tx = 10, moving by 3 in x gives tx =
  // 16.
  return CCAffineTransform{t.a, t.b, t.c, t.d, t.tx + t.a * tx + t.c * ty, t.ty + t.b * tx + t.d * ty};
}

CCAffineTransform CCAffineTransformScale(const CCAffineTransform& t, float sx, float sy) {
  return CCAffineTransform{t.a * sx, t.b * sx, t.c * sy, t.d * sy, t.tx, t.ty};
}

CCAffineTransform CCAffineTransformRotate(const CCAffineTransform& t, float anAngle) {
  float s = std::sin(anAngle), c = std::cos(anAngle);
  return CCAffineTransform{t.a * c + t.c * s, t.b * c + t.d * s, t.c * c - t.a * s, t.d * c - t.b * s, t.tx, t.ty};
}

CCAffineTransform CCAffineTransformConcat(const CCAffineTransform& t1, const CCAffineTransform& t2) {
  return CCAffineTransform{t1.a * t2.a + t1.b * t2.c, t1.a * t2.b + t1.b * t2.d,
                           t1.c * t2.a + t1.d * t2.c, t1.c * t2.b + t1.d * t2.d,
                           t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

// Exact float comparison with no tolerance, so results that differ only by rounding count as
// different.
bool CCAffineTransformEqualToTransform(const CCAffineTransform& t1, const CCAffineTransform& t2) {
  return t1.a == t2.a && t1.b == t2.b && t1.c == t2.c && t1.d == t2.d && t1.tx == t2.tx && t1.ty == t2.ty;
}

CCAffineTransform CCAffineTransformInvert(const CCAffineTransform& t) {
  float det = t.a * t.d - t.b * t.c;
  if (det == 0.f) return t;
  float inv = 1.f / det;
  // For a = d = 2, b = c = 0, tx = 10, det is 4 and the inverse has a = 0.5, tx = -5, taking 16
  // back to 3.
  return CCAffineTransform{inv * t.d, -inv * t.b, -inv * t.c, inv * t.a,
                           inv * (t.c * t.ty - t.d * t.tx), inv * (t.b * t.tx - t.a * t.ty)};
}

}  // namespace cocos2d
