/*
 * Moves the vertices by the offset, then reduces them to a convex hull that has area. Input
 * refused before the hull is computed leaves the caller's vector untouched.
 */
#include "PolygonVertices.h"

#include "PhysicsInput.h"

namespace physics_polygon {

bool convexHull(const char* operation, int count, const cpVect* vertexes, float offsetX, float offsetY,
                std::vector<cpVect>& hull) {
  if (count < 3 || vertexes == nullptr) return physics_input::refuse(operation, "a polygon needs 3 vertices or more");
  if (!physics_input::allFinite(operation, {offsetX, offsetY})) return false;
  std::vector<cpVect> moved(count);
  for (int i = 0; i < count; ++i) {
    if (!physics_input::allFinite(operation, {vertexes[i].x, vertexes[i].y})) return false;
    moved[i] = cpvadd(vertexes[i], cpv(offsetX, offsetY));
  }
  // The hull can need as many slots as the input, so it is sized in full and then cut down.
  hull.resize(count);
  const int hullCount = cpConvexHull(count, moved.data(), hull.data(), nullptr, 0.0);
  hull.resize(hullCount);
  // The negated comparison also rejects a NaN area.
  if (hullCount < 3 || !(cpAreaForPoly(hullCount, hull.data(), 0.0) > 0))
    return physics_input::refuse(operation, "the polygon has no area");
  return true;
}

}  // namespace physics_polygon
