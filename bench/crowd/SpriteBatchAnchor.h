// The yardstick of the crowd benchmark: the quads the crowd shows (same
// textures, colours and blend functions, in the same drawing order), kept in
// one vertex array and moved by hand along the same paths, then drawn as one
// sprite batch: one draw call per run of quads sharing texture and blend.
#pragma once

#include <vector>

#include "CCGeometry.h"
#include "ccTypes.h"

class ComplexPath2D;

// One quad as drawn, in its object's own coordinates.
struct AnchorQuad {
  cocos2d::ccV3F_C4B_T2F_Quad quad;
  GLuint texture;
  cocos2d::ccBlendFunc blend;
};

class SpriteBatchAnchor {
 public:
  ~SpriteBatchAnchor();

  // An object: its quads in drawing order, the point of them placed on the
  // path, and the path it follows over totalTime seconds (retained).
  void addObject(const std::vector<AnchorQuad>& quads, const cocos2d::CCPoint& anchor, ComplexPath2D* path,
                 float totalTime);
  // Moves every object along its path and rewrites its quads' corners.
  void update(float dt);
  // Draws with the current matrices; answers the draw calls made.
  unsigned int draw();
  // Runs of consecutive quads that share texture and blend function.
  size_t runCount() const { return m_runs.size(); }

 private:
  struct Object {
    size_t firstQuad, quadCount;
    cocos2d::CCPoint anchor;
    ComplexPath2D* path;
    float time, totalTime;
    float x, y;
  };
  struct Run {
    size_t firstQuad, quadCount;
    GLuint texture;
    cocos2d::ccBlendFunc blend;
  };

  std::vector<Object> m_objects;
  std::vector<cocos2d::ccV3F_C4B_T2F_Quad> m_local;  // every quad in its object's coordinates
  std::vector<cocos2d::ccV3F_C4B_T2F_Quad> m_world;  // the same, placed
  std::vector<GLushort> m_indices;
  std::vector<Run> m_runs;
};
