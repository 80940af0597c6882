// A cache of the OpenGL state that every draw touches (program, bound
// textures, blend function, enabled vertex attributes), so redundant GL calls
// are skipped. Anything that changes this state behind the cache's back must
// call ccGLInvalidateStateCache. Main thread only, like all GL calls.
#pragma once

#include <GL/glew.h>

namespace cocos2d {

class CCGLProgram;

enum {
    kCCVertexAttribFlag_None = 0,
    kCCVertexAttribFlag_Position = 1 << 0,
    kCCVertexAttribFlag_Color = 1 << 1,
    kCCVertexAttribFlag_TexCoords = 1 << 2,
    kCCVertexAttribFlag_PosColorTex = kCCVertexAttribFlag_Position | kCCVertexAttribFlag_Color |
                                      kCCVertexAttribFlag_TexCoords,
};

enum ccGLServerState {
    CC_GL_ALL = 0,
};

const int kCCMaxActiveTexture = 16;

void ccGLInvalidateStateCache();
void ccGLUseProgram(GLuint program);
// Whether the cache knows the program to be current (false after
// ccGLInvalidateStateCache until a program is made current again).
bool ccGLIsProgramCurrent(GLuint program);
// The glUseProgram calls made so far, a count that only grows: a frame's
// program switches are the difference across it.
unsigned int ccGLProgramSwitches();
void ccGLDeleteProgram(GLuint program);
void ccGLBlendFunc(GLenum sfactor, GLenum dfactor);
void ccGLBlendResetToCache();
void ccSetProjectionMatrixDirty();
void ccGLEnableVertexAttribs(unsigned int flags);
void ccGLBindTexture2D(GLuint textureId);
void ccGLBindTexture2DN(GLuint textureUnit, GLuint textureId);
void ccGLDeleteTexture(GLuint textureId);
void ccGLDeleteTextureN(GLuint textureUnit, GLuint textureId);
void ccGLEnable(ccGLServerState flags);

}  // namespace cocos2d
