// The sprite batch moved by hand: path positions, one rotation per object,
// corners rewritten in place, and a draw call per texture and blend run.
#include "SpriteBatchAnchor.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "CCGLProgram.h"
#include "CCShaderCache.h"
#include "ComplexPath2D.h"
#include "ccGLStateCache.h"
#include "ccMacros.h"

using namespace cocos2d;

// Moves groups of textured quads along paths and draws them in as few calls as their order allows.
// addObject() stores the corners as given in m_local and extends the shared index list and the
// runs; update() writes turned and moved corners into m_world, which draw() hands to OpenGL. Each
// path is retained when added and released here.
SpriteBatchAnchor::~SpriteBatchAnchor() {
  for (Object& object : m_objects) object.path->release();
}

void SpriteBatchAnchor::addObject(const std::vector<AnchorQuad>& quads, const CCPoint& anchor, ComplexPath2D* path,
                                  float totalTime) {
  path->retain();
  Vector2 start;
  // The start point serves as the previous position, so the first update() has a direction to
  // face.
  path->getPoint(0, start);
  m_objects.push_back(Object{m_local.size(), quads.size(), anchor, path, 0.f, totalTime, start.x, start.y});
  for (const AnchorQuad& q : quads) {
    // Indices are 16 bits wide, which covers 65536 corners, or 16384 quads over all objects. Quad
    // 2 has base 8 and gives 8, 9, 10 and 10, 9, 11.
    const GLushort base = static_cast<GLushort>(m_local.size() * 4);
    for (GLushort corner : {0, 1, 2, 2, 1, 3}) m_indices.push_back(static_cast<GLushort>(base + corner));
    // Only the latest run can grow, which keeps the drawing order; a run may span several objects.
    if (m_runs.empty() || m_runs.back().texture != q.texture || m_runs.back().blend.src != q.blend.src ||
        m_runs.back().blend.dst != q.blend.dst) {
      m_runs.push_back(Run{m_local.size(), 0, q.texture, q.blend});
    }
    ++m_runs.back().quadCount;
    m_local.push_back(q.quad);
  }
  // Brings over colours and texture coordinates, which update() leaves alone. Positions are local
  // again for all objects, so update() must run before the next draw().
  m_world = m_local;
}

void SpriteBatchAnchor::update(float dt) {
  for (Object& object : m_objects) {
    object.time += dt;
    Vector2 p;
    // Past totalTime the object stays at the end of its path.
    object.path->getPoint(std::min(1.f, object.time / object.totalTime), p);
    // Facing the way it moves, as the path controller turns its nodes.
    const float angle = std::atan2(p.y - object.y, p.x - object.x);
    object.x = p.x;
    object.y = p.y;
    const float c = std::cos(angle), s = std::sin(angle);
    for (size_t i = object.firstQuad; i < object.firstQuad + object.quadCount; ++i) {
      ccV3F_C4B_T2F* from = &m_local[i].tl;
      ccV3F_C4B_T2F* to = &m_world[i].tl;
      for (int corner = 0; corner < 4; ++corner) {
        // Taking off the anchor first makes it the centre of rotation and puts it on the path
        // point. With anchor (10, 0) and a quarter turn, corner (12, 0) lands at (p.x, p.y + 2).
        const float x = from[corner].vertices.x - object.anchor.x;
        const float y = from[corner].vertices.y - object.anchor.y;
        to[corner].vertices.x = c * x - s * y + p.x;
        to[corner].vertices.y = s * x + c * y + p.y;
      }
    }
  }
}

unsigned int SpriteBatchAnchor::draw() {
  if (m_world.empty()) return 0;
  CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor);
  program->use();
  program->setUniformsForBuiltins();
  ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
  const GLsizei stride = sizeof(ccV3F_C4B_T2F);
  const char* base = reinterpret_cast<const char*>(m_world.data());
  glVertexAttribPointer(kCCVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride, base + offsetof(ccV3F_C4B_T2F, vertices));
  glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                        base + offsetof(ccV3F_C4B_T2F, texCoords));
  glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, base + offsetof(ccV3F_C4B_T2F, colors));
  for (const Run& run : m_runs) {
    ccGLBlendFunc(run.blend.src, run.blend.dst);
    ccGLBindTexture2D(run.texture);
    // Six indices per quad: a run of 3 quads from quad 5 draws 18 indices starting at 30.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.quadCount * 6), GL_UNSIGNED_SHORT,
                   m_indices.data() + run.firstQuad * 6);
  }
  CC_INCREMENT_GL_DRAWS(m_runs.size());
  return static_cast<unsigned int>(m_runs.size());
}
