/*
 * Draws a chipmunk space anew on each call of draw, which walks the space's shapes and constraints
 * and passes them to drawShape and drawConstraint. These add dots, segments and polygons to the
 * buffer of CCDrawNode, whose own draw then renders them before the buffer is emptied. Shapes are
 * coloured by the state of their body, constraints all alike. No geometry is kept between frames,
 * so changes in the space show without any notification.
 */
#include "CCPhysicsDebugNode.h"

#include <algorithm>
#include <vector>

#include "CCFrameGate.h"
#include "CCPhysicsWorld.h"
#include "ChipmunkAdapter.h"

namespace cocos2d {

namespace {

const ccColor4F kRestingColor = {0.5f, 0.5f, 0.5f, 0.5f};
const ccColor4F kIdleColor = {0.33f, 0.33f, 0.33f, 0.5f};
const ccColor4F kAwakeColor = {1.0f, 0.0f, 0.0f, 0.5f};
const ccColor4F kConstraintColor = {0.0f, 1.0f, 0.0f, 0.5f};

CCPoint toPoint(cpVect v) { return CCPoint(static_cast<float>(v.x), static_cast<float>(v.y)); }

// Static bodies, bodies outside a space and sleeping ones are grey; a body
// idle beyond the space's sleep threshold darker grey; the rest red.
ccColor4F colorOfBody(cpBody* body) {
  // The order matters: a shape may have no body, and the space must be known to exist before its
  // threshold is read below. Kinematic bodies end here too, since only dynamic ones pass.
  if (body == nullptr || cpBodyGetType(body) != CP_BODY_TYPE_DYNAMIC || cpBodyGetSpace(body) == nullptr ||
      cpBodyIsSleeping(body))
    return kRestingColor;
  // With a threshold of 0.5 s, a body idle for 0.6 s gets the darker grey and one idle for exactly
  // 0.5 s stays red. An infinite threshold never gives this colour.
  if (physics_adapter::idleTime(body) > cpSpaceGetSleepTimeThreshold(cpBodyGetSpace(body))) return kIdleColor;
  return kAwakeColor;
}

// Turns the anchor by the body's rotation, then shifts it by its position. For a body at (10, 5)
// with rotation (0, 1), the anchor (2, 0) turns into (0, 2) and ends at (10, 7).
cpVect anchorInWorld(cpBody* body, cpVect anchor) {
  return cpvadd(cpBodyGetPosition(body), cpvrotate(anchor, cpBodyGetRotation(body)));
}

}  // namespace

CCPhysicsDebugNode* CCPhysicsDebugNode::create(cpSpace* space) {
  CCPhysicsDebugNode* node = new CCPhysicsDebugNode();
  if (node->init()) {
    node->m_space = space;
    node->autorelease();
    return node;
  }
  delete node;
  return nullptr;
}

// The world must not be null. It is retained only once the node exists, so a failed creation
// leaves its count unchanged.
CCPhysicsDebugNode* CCPhysicsDebugNode::createForWorld(CCPhysicsWorld* world) {
  CCPhysicsDebugNode* node = create(world->getSpace());
  if (node != nullptr) {
    world->retain();
    node->m_world = world;
  }
  return node;
}

CCPhysicsDebugNode::~CCPhysicsDebugNode() {
  // This may be the last reference and free the space, so m_space must not be used after it.
  if (m_world != nullptr) m_world->release();
}

void CCPhysicsDebugNode::drawShape(cpShape* shape) {
  const ccColor4F color = colorOfBody(cpShapeGetBody(shape));
  const physics_adapter::ShapeGeometry geometry = physics_adapter::worldGeometry(shape);
  switch (geometry.kind) {
    case physics_adapter::ShapeKind::Circle: {
      const CCPoint centre = toPoint(geometry.a);
      // Tiny circles are drawn with a radius of at least 1 to stay visible; the spoke below keeps
      // the true radius.
      drawDot(centre, std::max(static_cast<float>(geometry.radius), 1.0f), color);
      // A spoke shows the body's angle.
      cpBody* body = cpShapeGetBody(shape);
      // A shape without a body gets the rotation (1, 0), which is angle 0.
      const cpVect rotation = body ? cpBodyGetRotation(body) : cpv(1, 0);
      drawSegment(centre, toPoint(cpvadd(geometry.a, cpvmult(rotation, geometry.radius))), 1, color);
      break;
    }
    case physics_adapter::ShapeKind::Segment:
      drawSegment(toPoint(geometry.a), toPoint(geometry.b), std::max(static_cast<float>(geometry.radius), 2.0f),
                  color);
      break;
    case physics_adapter::ShapeKind::Polygon: {
      std::vector<CCPoint> points(geometry.count);
      // Vertices may lie inside larger records, so the index advances by the stride: with a stride
      // of 3 the points are read at 0, 3, 6 and so on.
      for (int i = 0; i < geometry.count; ++i) points[i] = toPoint(geometry.vertices[i * geometry.vertexStride]);
      ccColor4F border = color;
      // Moves the alpha halfway towards opaque, so the outline stands out from the fill: 0.5
      // becomes 0.75.
      border.a = color.a * 0.5f + 0.5f;
      drawPolygon(points.data(), static_cast<unsigned int>(points.size()), color, 1, border);
      break;
    }
    case physics_adapter::ShapeKind::Other:
      break;
  }
}

// Each anchor is relative to its own body and must be transformed with that one. Joints of other
// kinds, such as springs and motors, draw nothing.
void CCPhysicsDebugNode::drawConstraint(cpConstraint* constraint) {
  cpBody* a = cpConstraintGetBodyA(constraint);
  cpBody* b = cpConstraintGetBodyB(constraint);
  if (cpConstraintIsPinJoint(constraint) || cpConstraintIsSlideJoint(constraint)) {
    const cpVect anchorA = cpConstraintIsPinJoint(constraint) ? cpPinJointGetAnchorA(constraint)
                                                              : cpSlideJointGetAnchorA(constraint);
    const cpVect anchorB = cpConstraintIsPinJoint(constraint) ? cpPinJointGetAnchorB(constraint)
                                                              : cpSlideJointGetAnchorB(constraint);
    const CCPoint pa = toPoint(anchorInWorld(a, anchorA));
    const CCPoint pb = toPoint(anchorInWorld(b, anchorB));
    drawDot(pa, 3, kConstraintColor);
    drawDot(pb, 3, kConstraintColor);
    drawSegment(pa, pb, 1, kConstraintColor);
  } else if (cpConstraintIsPivotJoint(constraint)) {
    drawDot(toPoint(anchorInWorld(a, cpPivotJointGetAnchorA(constraint))), 3, kConstraintColor);
    drawDot(toPoint(anchorInWorld(b, cpPivotJointGetAnchorB(constraint))), 3, kConstraintColor);
  } else if (cpConstraintIsGrooveJoint(constraint)) {
    // In a groove joint the groove lies on body A and the sliding pivot on body B.
    drawDot(toPoint(anchorInWorld(b, cpGrooveJointGetAnchorB(constraint))), 3, kConstraintColor);
    drawSegment(toPoint(anchorInWorld(a, cpGrooveJointGetGrooveA(constraint))),
                toPoint(anchorInWorld(a, cpGrooveJointGetGrooveB(constraint))), 1, kConstraintColor);
  }
}

void CCPhysicsDebugNode::draw() {
  if (m_space == nullptr) return;
  // Collecting the geometry is part of drawing, not a change to the scene:
  // it must not keep the frame gate drawing by itself.
  const bool redraw = s_bRedrawThisFrame;
  // Chipmunk locks the space while it iterates, so the callbacks must only read it. The lambdas
  // capture nothing because they are passed as C function pointers; the node travels as the data
  // argument.
  cpSpaceEachShape(
      m_space, [](cpShape* shape, void* node) { static_cast<CCPhysicsDebugNode*>(node)->drawShape(shape); }, this);
  cpSpaceEachConstraint(
      m_space,
      [](cpConstraint* constraint, void* node) { static_cast<CCPhysicsDebugNode*>(node)->drawConstraint(constraint); },
      this);
  CCDrawNode::draw();
  // Without this, the shapes of earlier frames would pile up in the buffer.
  clear();
  s_bRedrawThisFrame = redraw;
}

// Returns null if the node cannot be created. The node retains this world, so storing it in the
// world with a retain would form a cycle.
CCPhysicsDebugNode* CCPhysicsWorld::createDebugNode() { return CCPhysicsDebugNode::createForWorld(this); }

}  // namespace cocos2d
