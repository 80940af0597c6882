// The fixed-function style matrix stack the renderer uses in place of the
// OpenGL matrix stack: a model-view, a projection and a texture stack, each
// starting with the identity. Main thread only.
#pragma once

#include "kazmath/kazmath.h"

#define KM_GL_MODELVIEW 0x1700
#define KM_GL_PROJECTION 0x1701
#define KM_GL_TEXTURE 0x1702

typedef unsigned int kmGLEnum;

void kmGLMatrixMode(kmGLEnum mode);
void kmGLPushMatrix();
// Popping the last matrix of a stack is refused: the stack keeps one.
void kmGLPopMatrix();
void kmGLLoadIdentity();
void kmGLLoadMatrix(const kmMat4* pIn);
// current = current * pIn
void kmGLMultMatrix(const kmMat4* pIn);
void kmGLTranslatef(float x, float y, float z);
void kmGLRotatef(float angle, float x, float y, float z);
void kmGLScalef(float x, float y, float z);
void kmGLGetMatrix(kmGLEnum mode, kmMat4* pOut);
// Resets every stack to a single identity matrix.
void kmGLFreeAll();
