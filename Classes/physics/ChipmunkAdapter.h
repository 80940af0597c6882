// The small layer between the physics wrapper and the chipmunk library that
// is installed here (chipmunk 7). The wrapper keeps the numbers its scripts
// were written against: a 32-bit layer mask and an int group instead of
// chipmunk 7's shape filter, velocity limits (which chipmunk 7 dropped)
// applied by a velocity-update function, one contact point per index, and
// the lock count of the space. Everything here is main-thread only.
#pragma once

#include <chipmunk/chipmunk.h>

#include <cstdint>

namespace physics_adapter {

// The space's lock count: 0 outside a step, 1 inside a step or a callback.
unsigned int lockCount(const cpSpace* space);

// How long the body has been idle, as chipmunk counts it for sleeping.
cpFloat idleTime(const cpBody* body);

// Sleeping needs a finite sleep-time threshold in chipmunk 7. The worlds
// use one so large that no body falls asleep by itself, so that bodies
// sleep only when a script asks, as with an infinite threshold.
extern const cpFloat kManualSleepThreshold;

// Layers and groups, as the wrapper's scripts see them.
uint32_t layersOf(const cpShape* shape);
void setLayers(cpShape* shape, uint32_t layers);
int groupOf(const cpShape* shape);
void setGroup(cpShape* shape, int group);
int collisionTypeOf(const cpShape* shape);
void setCollisionType(cpShape* shape, int type);
cpCollisionType toCollisionType(int type);

// Speed limits of a body: a magnitude for the velocity, and one for the
// angular velocity (kept between minus and plus it). Both +infinity until
// set. The body's wrapper keeps them and calls `applyVelocityLimits` from
// the body's velocity-update function, after chipmunk's own update.
struct VelocityLimits {
  cpFloat velocity = INFINITY;
  cpFloat angularVelocity = INFINITY;
};
void applyVelocityLimits(cpBody* body, const VelocityLimits& limits);

// A contact of an arbiter: the point half-way between the two surfaces,
// the normal (in the arbiter's shape order) and the depth. False when the
// index is not a contact of the arbiter.
bool contactPoint(const cpArbiter* arbiter, int index, cpVect* point);
bool contactDepth(const cpArbiter* arbiter, int index, cpFloat* depth);

// A shape's world-space geometry as chipmunk computed it at the last step
// (or the last bounding-box refresh).
enum class ShapeKind { Circle, Segment, Polygon, Other };
struct ShapeGeometry {
  ShapeKind kind = ShapeKind::Other;
  cpVect a = cpvzero;  // circle centre, segment first end
  cpVect b = cpvzero;  // segment second end
  cpFloat radius = 0;  // circle or segment radius
  int count = 0;       // polygon vertices, in `vertices`
  const cpVect* vertices = nullptr;
  int vertexStride = 1;  // in cpVect units between polygon vertices
};
ShapeGeometry worldGeometry(const cpShape* shape);

}  // namespace physics_adapter
