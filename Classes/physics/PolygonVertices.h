// The vertex checks shared by the polygon makers. Chipmunk builds a convex
// hull of what it is given, but aborts on too few points and misbehaves on
// non-finite ones; a polygon whose hull has no area would collide with
// undefined normals. So a polygon is made from the hull computed here, and
// an unusable vertex list is refused with a log line.
#pragma once

#include <chipmunk/chipmunk.h>

#include <vector>

namespace physics_polygon {

// The convex hull of the vertices moved by the offset, counter-clockwise;
// false (with a log line under the operation's name) when there are fewer
// than 3 vertices, a number is not finite, or the hull has no area.
bool convexHull(const char* operation, int count, const cpVect* vertexes, float offsetX, float offsetY,
                std::vector<cpVect>& hull);

}  // namespace physics_polygon
