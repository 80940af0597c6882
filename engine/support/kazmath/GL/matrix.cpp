// Matrix stacks of GL/matrix.h as three vectors of matrices.
#include "kazmath/GL/matrix.h"

#include <vector>

namespace {

// Keeps three matrix stacks in one static object, built on first use, and sends each operation to
// the stack that current points at. Selecting a mode moves that pointer, loads rewrite the top
// matrix in place, and the transform calls build a temporary matrix and multiply it onto the top.
// A stack never drops below one matrix, which is why top() can call back() without a check.
struct Stacks {
  std::vector<kmMat4> modelview;
  std::vector<kmMat4> projection;
  std::vector<kmMat4> texture;
  std::vector<kmMat4>* current;

  Stacks() {
    reset();
    current = &modelview;
  }
  void reset() {
    kmMat4 identity;
    kmMat4Identity(&identity);
    modelview.assign(1, identity);
    projection.assign(1, identity);
    texture.assign(1, identity);
  }
  std::vector<kmMat4>* forMode(kmGLEnum mode) {
    switch (mode) {
      case KM_GL_MODELVIEW: return &modelview;
      case KM_GL_PROJECTION: return &projection;
      case KM_GL_TEXTURE: return &texture;
      default: return nullptr;
    }
  }
};

Stacks& stacks() {
  static Stacks s;
  return s;
}

kmMat4& top() { return stacks().current->back(); }

}  // namespace

void kmGLMatrixMode(kmGLEnum mode) {
  // An unknown mode gives null here and leaves the earlier selection in force.
  if (std::vector<kmMat4>* stack = stacks().forMode(mode)) stacks().current = stack;
}

void kmGLPushMatrix() {
  kmMat4 copy = top();
  stacks().current->push_back(copy);
}

void kmGLPopMatrix() {
  if (stacks().current->size() > 1) stacks().current->pop_back();
}

void kmGLLoadIdentity() { kmMat4Identity(&top()); }

void kmGLLoadMatrix(const kmMat4* pIn) { kmMat4Assign(&top(), pIn); }

// The top is both output and left operand, which works because kmMat4Multiply finishes its product
// in a local array before writing.
void kmGLMultMatrix(const kmMat4* pIn) { kmMat4Multiply(&top(), &top(), pIn); }

void kmGLTranslatef(float x, float y, float z) {
  kmMat4 m;
  kmMat4Translation(&m, x, y, z);
  kmGLMultMatrix(&m);
}

void kmGLRotatef(float angle, float x, float y, float z) {
  kmVec3 axis = {x, y, z};
  kmMat4 m;
  kmMat4RotationAxisAngle(&m, &axis, angle * kmPIOver180);
  kmGLMultMatrix(&m);
}

void kmGLScalef(float x, float y, float z) {
  kmMat4 m;
  kmMat4Scaling(&m, x, y, z);
  kmGLMultMatrix(&m);
}

void kmGLGetMatrix(kmGLEnum mode, kmMat4* pOut) {
  if (std::vector<kmMat4>* stack = stacks().forMode(mode)) kmMat4Assign(pOut, &stack->back());
}

void kmGLFreeAll() {
  stacks().reset();
  stacks().current = &stacks().modelview;
}
