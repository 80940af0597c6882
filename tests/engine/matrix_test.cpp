// The matrix stack and the affine transforms that nodes build on.
#include <gtest/gtest.h>

#include "CCAffineTransform.h"
#include "kazmath/GL/matrix.h"

using namespace cocos2d;

namespace {
// Transforms the point as a position, so translation applies as well as scale.
kmVec3 apply(const kmMat4& m, float x, float y) {
  kmVec3 in = {x, y, 0.f};
  kmVec3 out;
  kmVec3Transform(&out, &in, &m);
  return out;
}
}  // namespace

TEST(MatrixStackTest, PushMultiplyPopPerMode) {
  // Frees the stacks so that the test starts from identity matrices, whatever ran before. The call
  // at the end does the same for later tests.
  kmGLFreeAll();
  kmGLMatrixMode(KM_GL_MODELVIEW);
  kmGLTranslatef(10.f, 20.f, 0.f);
  kmGLPushMatrix();
  kmGLScalef(2.f, 3.f, 1.f);  // applied before the translation
  kmMat4 top;
  kmGLGetMatrix(KM_GL_MODELVIEW, &top);
  // The point is scaled and then moved: 1 * 2 + 10 = 12 and 1 * 3 + 20 = 23.
  kmVec3 p = apply(top, 1.f, 1.f);
  EXPECT_FLOAT_EQ(p.x, 12.f);
  EXPECT_FLOAT_EQ(p.y, 23.f);

  // Each mode has its own stack, so loading identity here must leave the modelview matrix alone.
  kmGLMatrixMode(KM_GL_PROJECTION);
  kmGLLoadIdentity();
  kmMat4 projection;
  kmGLGetMatrix(KM_GL_PROJECTION, &projection);
  EXPECT_TRUE(kmMat4IsIdentity(&projection));

  kmGLMatrixMode(KM_GL_MODELVIEW);
  // The first pop brings back the matrix saved before scaling, so (1, 1) now maps to (11, 21).
  kmGLPopMatrix();
  kmGLPopMatrix();  // the last matrix stays
  kmGLGetMatrix(KM_GL_MODELVIEW, &top);
  p = apply(top, 1.f, 1.f);
  EXPECT_FLOAT_EQ(p.x, 11.f);
  EXPECT_FLOAT_EQ(p.y, 21.f);
  kmGLFreeAll();
}

TEST(MatrixStackTest, InverseUndoesAndSingularIsRefused) {
  kmMat4 rotate, translate, m, inverse, product;
  kmMat4RotationZ(&rotate, 0.7f);
  kmMat4Translation(&translate, 3.f, -4.f, 5.f);
  // The right-hand matrix acts first, so m rotates and then moves.
  kmMat4Multiply(&m, &translate, &rotate);
  ASSERT_NE(kmMat4Inverse(&inverse, &m), nullptr);
  kmMat4Multiply(&product, &m, &inverse);
  kmMat4 identity;
  kmMat4Identity(&identity);
  EXPECT_TRUE(kmMat4AreEqual(&product, &identity));
  kmMat4 singular;
  // A zero scale on y flattens that axis, so the determinant is 0 and no inverse exists.
  kmMat4Scaling(&singular, 1.f, 0.f, 1.f);
  EXPECT_EQ(kmMat4Inverse(&inverse, &singular), nullptr);
}

TEST(AffineTransformTest, ConcatInvertAndBoundingBox) {
  CCAffineTransform scale = CCAffineTransformScale(CCAffineTransformIdentity, 2.f, 2.f);
  CCAffineTransform move = CCAffineTransformTranslate(CCAffineTransformIdentity, 5.f, 1.f);
  // scale first, then move
  CCAffineTransform both = CCAffineTransformConcat(scale, move);
  // 1 * 2 + 5 = 7 and 1 * 2 + 1 = 3. In the other order the result would be (12, 4).
  CCPoint p = CCPointApplyAffineTransform(CCPoint(1.f, 1.f), both);
  EXPECT_FLOAT_EQ(p.x, 7.f);
  EXPECT_FLOAT_EQ(p.y, 3.f);
  CCPoint back = CCPointApplyAffineTransform(p, CCAffineTransformInvert(both));
  EXPECT_NEAR(back.x, 1.f, 1e-5);
  EXPECT_NEAR(back.y, 1.f, 1e-5);
  // A quarter turn maps (x, y) to (-y, x), so the square now spans x from -10 to 0 and its size is
  // unchanged.
  CCRect box = CCRectApplyAffineTransform(CCRect(0, 0, 10, 10), CCAffineTransformRotate(CCAffineTransformIdentity, 3.14159265f / 2));
  EXPECT_NEAR(box.origin.x, -10.f, 1e-4);
  EXPECT_NEAR(box.size.width, 10.f, 1e-4);
  EXPECT_NEAR(box.size.height, 10.f, 1e-4);
}
