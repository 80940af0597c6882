/*
 * Converts between the wrapper's 32-bit numbers and chipmunk's wider fields, and reads chipmunk's
 * struct definitions for the lock count, idle time and transformed shapes. It keeps no state: each
 * function works on the object passed in and does not check it for null.
 */
#include "ChipmunkAdapter.h"

#include <chipmunk/chipmunk_structs.h>

#include <cfloat>

namespace physics_adapter {

const cpFloat kManualSleepThreshold = DBL_MAX;

unsigned int lockCount(const cpSpace* space) { return space->locked; }

cpFloat idleTime(const cpBody* body) { return body->sleeping.idleTime; }

uint32_t layersOf(const cpShape* shape) { return static_cast<uint32_t>(cpShapeGetFilter(shape).categories); }

// A layer mask works both ways: a shape is in the layers of its mask and
// meets the shapes that share one of them. So both the categories and the
// mask of the filter carry it.
void setLayers(cpShape* shape, uint32_t layers) {
  // The filter is read first and written back whole, so the group survives a layer change;
  // setGroup keeps both masks the same way.
  cpShapeFilter filter = cpShapeGetFilter(shape);
  filter.categories = layers;
  filter.mask = layers;
  cpShapeSetFilter(shape, filter);
}

int groupOf(const cpShape* shape) {
  return static_cast<int>(static_cast<uint32_t>(cpShapeGetFilter(shape).group));
}

void setGroup(cpShape* shape, int group) {
  cpShapeFilter filter = cpShapeGetFilter(shape);
  // Going through uint32_t stops sign extension where cpGroup is 64 bits wide: -1 is stored as
  // 0xFFFFFFFF, and groupOf turns it back into -1.
  filter.group = static_cast<cpGroup>(static_cast<uint32_t>(group));
  cpShapeSetFilter(shape, filter);
}

cpCollisionType toCollisionType(int type) { return static_cast<cpCollisionType>(static_cast<uint32_t>(type)); }

int collisionTypeOf(const cpShape* shape) {
  return static_cast<int>(static_cast<uint32_t>(cpShapeGetCollisionType(shape)));
}

void setCollisionType(cpShape* shape, int type) { cpShapeSetCollisionType(shape, toCollisionType(type)); }

void applyVelocityLimits(cpBody* body, const VelocityLimits& limits) {
  // The clamp shortens the vector but keeps its direction: (30, 40) under a limit of 25 becomes
  // (15, 20).
  if (limits.velocity != INFINITY) cpBodySetVelocity(body, cpvclamp(cpBodyGetVelocity(body), limits.velocity));
  if (limits.angularVelocity != INFINITY) {
    cpBodySetAngularVelocity(body, cpfclamp(cpBodyGetAngularVelocity(body), -limits.angularVelocity,
                                            limits.angularVelocity));
  }
}

bool contactPoint(const cpArbiter* arbiter, int index, cpVect* point) {
  // Chipmunk asserts on an index outside the contact count, so it is tested before either point is
  // read.
  if (index < 0 || index >= cpArbiterGetCount(arbiter)) return false;
  *point = cpvlerp(cpArbiterGetPointA(arbiter, index), cpArbiterGetPointB(arbiter, index), 0.5);
  return true;
}

bool contactDepth(const cpArbiter* arbiter, int index, cpFloat* depth) {
  if (index < 0 || index >= cpArbiterGetCount(arbiter)) return false;
  *depth = cpArbiterGetDepth(arbiter, index);
  return true;
}

ShapeGeometry worldGeometry(const cpShape* shape) {
  ShapeGeometry geometry;
  switch (shape->klass->type) {
    case CP_CIRCLE_SHAPE: {
      const cpCircleShape* circle = reinterpret_cast<const cpCircleShape*>(shape);
      geometry.kind = ShapeKind::Circle;
      geometry.a = circle->tc;
      geometry.radius = circle->r;
      break;
    }
    case CP_SEGMENT_SHAPE: {
      const cpSegmentShape* segment = reinterpret_cast<const cpSegmentShape*>(shape);
      geometry.kind = ShapeKind::Segment;
      geometry.a = segment->ta;
      geometry.b = segment->tb;
      geometry.radius = segment->r;
      break;
    }
    case CP_POLY_SHAPE: {
      // The first `count` splitting planes are the transformed ones; each
      // starts at a vertex.
      const cpPolyShape* poly = reinterpret_cast<const cpPolyShape*>(shape);
      geometry.kind = ShapeKind::Polygon;
      geometry.count = poly->count;
      // This points into the shape's own memory, so it must not outlive the shape, and its values
      // change when chipmunk updates the shape. A plane holds a vertex and a normal, which makes
      // the stride 2: vertex i is vertices[i * 2].
      geometry.vertices = &poly->planes[0].v0;
      geometry.vertexStride = sizeof(cpSplittingPlane) / sizeof(cpVect);
      geometry.radius = poly->r;
      break;
    }
    default:
      break;
  }
  return geometry;
}

}  // namespace physics_adapter
