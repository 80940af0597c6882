// Window tests draw into the shared window through a view that maps one unit
// to one pixel, origin at the bottom left, so a node's position is the pixel
// a test reads back.
#pragma once

#include "CCEGLView.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/kazmath.h"

// Sets the viewport and projection for a picture of width x height pixels and
// clears it to opaque black.
inline void beginPixelView(int width, int height) {
    glViewport(0, 0, width, height);
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLLoadIdentity();
    kmMat4 ortho;
    kmMat4OrthographicProjection(&ortho, 0, static_cast<kmScalar>(width), 0, static_cast<kmScalar>(height), -1024, 1024);
    kmGLMultMatrix(&ortho);
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}
