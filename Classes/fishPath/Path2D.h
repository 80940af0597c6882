// The path family: a Path maps a position u to a point; a Path2D adds a
// length, a speed weight (delta) inside a compound path, and an operation
// that compound paths forward to their segments and nothing else acts on.
#pragma once

#include "Vector2.h"

// What a path is, as the kind field says it.
enum PathKind { kPathKindBare = 0, kPathKind2D = 1, kPathKindCubic = 3, kPathKindCompound = 4 };

class Path {
 public:
  virtual ~Path() = default;
  // Writes the point at position u.
  virtual void getPoint(float u, Vector2& out) {}

  int kind = kPathKindBare;
};

class Path2D : public Path {
 public:
  Path2D() { kind = kPathKind2D; }
  virtual float getLength() { return 0.f; }
  virtual void passToSegments(int a, int b) {}
  virtual float getDelta() { return delta; }

  float delta = 1.f;
};
