// Matrix and vector math of kazmath.h. Results are computed into a local
// first so that pOut may alias an input.
#include "kazmath/kazmath.h"

#include <cmath>
#include <utility>
#include <cstring>

// Implements the vector and 4x4 matrix operations that the matrix stacks build on. The element at
// a given row and column sits at mat[col * 4 + row], so a translation occupies entries 12 to 14.
// The builders start from the identity and overwrite the entries that differ, and kmMat4LookAt
// combines two such matrices through kmMat4Multiply. Inversion and perspective can fail: they then
// answer null before anything has been written to pOut, so a caller has to check the result before
// chaining on it.
kmVec3* kmVec3Fill(kmVec3* pOut, kmScalar x, kmScalar y, kmScalar z) {
  pOut->x = x;
  pOut->y = y;
  pOut->z = z;
  return pOut;
}

kmScalar kmVec3Length(const kmVec3* pIn) { return std::sqrt(pIn->x * pIn->x + pIn->y * pIn->y + pIn->z * pIn->z); }

kmVec3* kmVec3Normalize(kmVec3* pOut, const kmVec3* pIn) {
  kmScalar len = kmVec3Length(pIn);
  // A zero vector has no direction, so it stays zero instead of becoming NaN through a division by
  // zero.
  if (len == 0.f) return kmVec3Fill(pOut, 0.f, 0.f, 0.f);
  return kmVec3Fill(pOut, pIn->x / len, pIn->y / len, pIn->z / len);
}

kmVec3* kmVec3Cross(kmVec3* pOut, const kmVec3* p1, const kmVec3* p2) {
  kmVec3 r = {p1->y * p2->z - p1->z * p2->y, p1->z * p2->x - p1->x * p2->z, p1->x * p2->y - p1->y * p2->x};
  *pOut = r;
  return pOut;
}

kmScalar kmVec3Dot(const kmVec3* p1, const kmVec3* p2) { return p1->x * p2->x + p1->y * p2->y + p1->z * p2->z; }

kmVec3* kmVec3Subtract(kmVec3* pOut, const kmVec3* p1, const kmVec3* p2) {
  return kmVec3Fill(pOut, p1->x - p2->x, p1->y - p2->y, p1->z - p2->z);
}

kmVec3* kmVec3Transform(kmVec3* pOut, const kmVec3* pV, const kmMat4* pM) {
  const kmScalar* m = pM->mat;
  // Entries 12 to 14 are added unscaled because the point's w is 1; the bottom row (3, 7, 11, 15)
  // is not read.
  kmVec3 r = {pV->x * m[0] + pV->y * m[4] + pV->z * m[8] + m[12],
              pV->x * m[1] + pV->y * m[5] + pV->z * m[9] + m[13],
              pV->x * m[2] + pV->y * m[6] + pV->z * m[10] + m[14]};
  *pOut = r;
  return pOut;
}

kmMat4* kmMat4Fill(kmMat4* pOut, const kmScalar* pMat) {
  // memmove allows pMat to overlap pOut->mat, where memcpy would be undefined.
  std::memmove(pOut->mat, pMat, sizeof(pOut->mat));
  return pOut;
}

kmMat4* kmMat4Identity(kmMat4* pOut) {
  std::memset(pOut->mat, 0, sizeof(pOut->mat));
  pOut->mat[0] = pOut->mat[5] = pOut->mat[10] = pOut->mat[15] = 1.f;
  return pOut;
}

bool kmMat4IsIdentity(const kmMat4* pIn) {
  kmMat4 identity;
  kmMat4Identity(&identity);
  // The comparison is bitwise: an entry of -0.0 or one off by a rounding error already makes the
  // answer false, unlike the tolerance in kmMat4AreEqual.
  return std::memcmp(identity.mat, pIn->mat, sizeof(identity.mat)) == 0;
}

kmMat4* kmMat4Assign(kmMat4* pOut, const kmMat4* pIn) {
  if (pOut != pIn) std::memcpy(pOut->mat, pIn->mat, sizeof(pOut->mat));
  return pOut;
}

// The tolerance is absolute and applies to each entry, so 1000.00 and 1000.01 count as different
// just as 0.00 and 0.01 do.
bool kmMat4AreEqual(const kmMat4* pM1, const kmMat4* pM2) {
  for (int i = 0; i < 16; ++i)
    if (std::fabs(pM1->mat[i] - pM2->mat[i]) > kmEpsilon) return false;
  return true;
}

kmMat4* kmMat4Multiply(kmMat4* pOut, const kmMat4* pM1, const kmMat4* pM2) {
  kmScalar r[16];
  const kmScalar* a = pM1->mat;
  const kmScalar* b = pM2->mat;
  // Each result column is pM1 applied to the same column of pM2. With a translation by 5 in x as
  // pM1 and a scaling by 2 as pM2, entry 0 is 2 and entry 12 is 5, so x = 1 goes to 2 + 5 = 7.
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row)
      r[col * 4 + row] = a[0 * 4 + row] * b[col * 4 + 0] + a[1 * 4 + row] * b[col * 4 + 1] +
                         a[2 * 4 + row] * b[col * 4 + 2] + a[3 * 4 + row] * b[col * 4 + 3];
  std::memcpy(pOut->mat, r, sizeof(r));
  return pOut;
}

kmMat4* kmMat4Transpose(kmMat4* pOut, const kmMat4* pIn) {
  kmScalar r[16];
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row) r[row * 4 + col] = pIn->mat[col * 4 + row];
  std::memcpy(pOut->mat, r, sizeof(r));
  return pOut;
}

kmMat4* kmMat4Inverse(kmMat4* pOut, const kmMat4* pM) {
  // Gauss-Jordan elimination with partial pivoting on [M | I].
  double a[4][8];
  // The left half takes the matrix in row, column order and the right half the identity; every row
  // operation below is applied to both halves.
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      a[row][col] = pM->mat[col * 4 + row];
      a[row][col + 4] = row == col ? 1.0 : 0.0;
    }
  }
  for (int col = 0; col < 4; ++col) {
    // The largest remaining entry of the column becomes the pivot, which avoids dividing by a zero
    // on the diagonal and limits rounding error.
    int pivot = col;
    for (int row = col + 1; row < 4; ++row)
      if (std::fabs(a[row][col]) > std::fabs(a[pivot][col])) pivot = row;
    if (std::fabs(a[pivot][col]) < 1e-12) return nullptr;
    if (pivot != col)
      for (int k = 0; k < 8; ++k) std::swap(a[pivot][k], a[col][k]);
    double inv = 1.0 / a[col][col];
    for (int k = 0; k < 8; ++k) a[col][k] *= inv;
    // Clearing the column above as well as below the pivot turns the left half into the identity,
    // so no back substitution is needed and the right half is the inverse.
    for (int row = 0; row < 4; ++row) {
      if (row == col) continue;
      double f = a[row][col];
      if (f == 0.0) continue;
      for (int k = 0; k < 8; ++k) a[row][k] -= f * a[col][k];
    }
  }
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) pOut->mat[col * 4 + row] = (kmScalar)a[row][col + 4];
  return pOut;
}

kmMat4* kmMat4Translation(kmMat4* pOut, kmScalar x, kmScalar y, kmScalar z) {
  kmMat4Identity(pOut);
  pOut->mat[12] = x;
  pOut->mat[13] = y;
  pOut->mat[14] = z;
  return pOut;
}

kmMat4* kmMat4Scaling(kmMat4* pOut, kmScalar x, kmScalar y, kmScalar z) {
  kmMat4Identity(pOut);
  pOut->mat[0] = x;
  pOut->mat[5] = y;
  pOut->mat[10] = z;
  return pOut;
}

// A positive angle turns the y axis towards z: at 90 degrees (0, 1, 0) becomes (0, 0, 1).
kmMat4* kmMat4RotationX(kmMat4* pOut, kmScalar radians) {
  kmMat4Identity(pOut);
  pOut->mat[5] = std::cos(radians);
  pOut->mat[6] = std::sin(radians);
  pOut->mat[9] = -std::sin(radians);
  pOut->mat[10] = std::cos(radians);
  return pOut;
}

// A positive angle turns the z axis towards x, which is why the minus sign sits at entry 2 here.
kmMat4* kmMat4RotationY(kmMat4* pOut, kmScalar radians) {
  kmMat4Identity(pOut);
  pOut->mat[0] = std::cos(radians);
  pOut->mat[2] = -std::sin(radians);
  pOut->mat[8] = std::sin(radians);
  pOut->mat[10] = std::cos(radians);
  return pOut;
}

kmMat4* kmMat4RotationZ(kmMat4* pOut, kmScalar radians) {
  kmMat4Identity(pOut);
  pOut->mat[0] = std::cos(radians);
  pOut->mat[1] = std::sin(radians);
  pOut->mat[4] = -std::sin(radians);
  pOut->mat[5] = std::cos(radians);
  return pOut;
}

kmMat4* kmMat4RotationAxisAngle(kmMat4* pOut, const kmVec3* axis, kmScalar radians) {
  kmVec3 n;
  kmVec3Normalize(&n, axis);
  // The rotation formula holds for a unit axis only, hence the normalising above. For the axis (0,
  // 0, 2), n is (0, 0, 1), and the entries come out as those of kmMat4RotationZ.
  kmScalar c = std::cos(radians), s = std::sin(radians), t = 1.f - c;
  kmMat4Identity(pOut);
  pOut->mat[0] = t * n.x * n.x + c;
  pOut->mat[1] = t * n.x * n.y + s * n.z;
  pOut->mat[2] = t * n.x * n.z - s * n.y;
  pOut->mat[4] = t * n.x * n.y - s * n.z;
  pOut->mat[5] = t * n.y * n.y + c;
  pOut->mat[6] = t * n.y * n.z + s * n.x;
  pOut->mat[8] = t * n.x * n.z + s * n.y;
  pOut->mat[9] = t * n.y * n.z - s * n.x;
  pOut->mat[10] = t * n.z * n.z + c;
  return pOut;
}

kmMat4* kmMat4PerspectiveProjection(kmMat4* pOut, kmScalar fovY, kmScalar aspect, kmScalar zNear, kmScalar zFar) {
  // fovY is in degrees, unlike the radians of the rotation builders, and covers the full angle: 90
  // gives a half angle of 45 degrees and a cotangent of 1.
  kmScalar r = fovY / 2.f * kmPIOver180;
  kmScalar deltaZ = zFar - zNear;
  kmScalar s = std::sin(r);
  if (deltaZ == 0.f || s == 0.f || aspect == 0.f) return nullptr;
  kmScalar cotangent = std::cos(r) / s;
  kmMat4Identity(pOut);
  pOut->mat[0] = cotangent / aspect;
  pOut->mat[5] = cotangent;
  pOut->mat[10] = -(zFar + zNear) / deltaZ;
  // Together with the zero at entry 15 this makes the resulting w equal to -z, so the later divide
  // shrinks distant points. With near 1 and far 3, z = -1 ends at depth -1 and z = -3 at depth 1.
  pOut->mat[11] = -1.f;
  pOut->mat[14] = -2.f * zNear * zFar / deltaZ;
  pOut->mat[15] = 0.f;
  return pOut;
}

kmMat4* kmMat4OrthographicProjection(kmMat4* pOut, kmScalar left, kmScalar right, kmScalar bottom, kmScalar top,
                                     kmScalar nearVal, kmScalar farVal) {
  // Each axis is scaled and shifted onto -1 to 1: with left 0 and right 480, x = 0 goes to -1 and
  // x = 480 to 2 - 1 = 1.
  kmMat4Identity(pOut);
  pOut->mat[0] = 2.f / (right - left);
  pOut->mat[5] = 2.f / (top - bottom);
  pOut->mat[10] = -2.f / (farVal - nearVal);
  pOut->mat[12] = -(right + left) / (right - left);
  pOut->mat[13] = -(top + bottom) / (top - bottom);
  pOut->mat[14] = -(farVal + nearVal) / (farVal - nearVal);
  return pOut;
}

kmMat4* kmMat4LookAt(kmMat4* pOut, const kmVec3* pEye, const kmVec3* pCenter, const kmVec3* pUp) {
  kmVec3 f, s, u, up;
  kmVec3Subtract(&f, pCenter, pEye);
  kmVec3Normalize(&f, &f);
  kmVec3Normalize(&up, pUp);
  kmVec3Cross(&s, &f, &up);
  // pUp need not be perpendicular to the view direction, so the cross product can be shorter than
  // 1. Once s is a unit vector, u is one too without a normalising step.
  kmVec3Normalize(&s, &s);
  kmVec3Cross(&u, &s, &f);
  kmMat4 m;
  kmMat4Identity(&m);
  m.mat[0] = s.x;
  m.mat[4] = s.y;
  m.mat[8] = s.z;
  m.mat[1] = u.x;
  m.mat[5] = u.y;
  m.mat[9] = u.z;
  // The forward direction is negated because the camera looks down the negative z axis in eye
  // space.
  m.mat[2] = -f.x;
  m.mat[6] = -f.y;
  m.mat[10] = -f.z;
  kmMat4 translate;
  kmMat4Translation(&translate, -pEye->x, -pEye->y, -pEye->z);
  // The translation is the right operand and so acts first: the eye moves to the origin, then the
  // axes are turned around it.
  return kmMat4Multiply(pOut, &m, &translate);
}
