// GL state cache. The blend function (GL_ONE, GL_ZERO) means "blending off",
// as the engine's sprites expect for opaque drawing. Every entry first draws
// the quads waiting in the sprite batch: whoever changes drawing state is
// about to draw, and what waits must reach the picture first.
#include "ccGLStateCache.h"

#include "CCGLProgram.h"
#include "CCQuadBatch.h"

namespace cocos2d {

namespace {

// The value -1 means "unknown" and makes the next comparison fail, so the call reaches GL. Zero
// could not serve, since 0 is a valid program name. The texture slots and the attribute mask start
// at 0 instead, which matches a fresh context: nothing bound, no arrays enabled.
GLuint s_currentProgram = static_cast<GLuint>(-1);
GLuint s_boundTextures[kCCMaxActiveTexture];
GLenum s_blendSource = static_cast<GLenum>(-1);
GLenum s_blendDest = static_cast<GLenum>(-1);
unsigned int s_enabledAttribs = 0;
GLuint s_activeTextureUnit = static_cast<GLuint>(-1);
unsigned int s_programSwitches = 0;

void setBlending(GLenum sfactor, GLenum dfactor) {
    if (sfactor == GL_ONE && dfactor == GL_ZERO) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(sfactor, dfactor);
    }
}

// Touches GL only where the wanted bit differs from the recorded one. With 7 recorded and 5 asked
// for, only the colour array is switched off. The record itself is updated by the caller after all
// three bits.
void enableAttrib(unsigned int flags, unsigned int flag, GLuint index) {
    bool wanted = (flags & flag) != 0;
    if (wanted == ((s_enabledAttribs & flag) != 0)) return;
    if (wanted) {
        glEnableVertexAttribArray(index);
    } else {
        glDisableVertexAttribArray(index);
    }
}

}  // namespace

void ccGLInvalidateStateCache() {
    CCQuadBatch::flush();
    s_currentProgram = static_cast<GLuint>(-1);
    for (GLuint& texture : s_boundTextures) texture = static_cast<GLuint>(-1);
    s_blendSource = s_blendDest = static_cast<GLenum>(-1);
    s_activeTextureUnit = static_cast<GLuint>(-1);
    // Vertex attributes are tracked by what was enabled; turn them all off so
    // the cache and GL agree again.
    if (glDisableVertexAttribArray) {
        // The GLEW entry is a function pointer that stays null until GLEW is initialised, hence
        // the test around this loop.
        for (GLuint i = 0; i < kCCVertexAttrib_MAX; ++i) glDisableVertexAttribArray(i);
    }
    s_enabledAttribs = 0;
}

void ccGLUseProgram(GLuint program) {
    CCQuadBatch::flush();
    if (program != s_currentProgram) {
        s_currentProgram = program;
        glUseProgram(program);
        ++s_programSwitches;
    }
}

bool ccGLIsProgramCurrent(GLuint program) { return program == s_currentProgram; }

unsigned int ccGLProgramSwitches() { return s_programSwitches; }

void ccGLDeleteProgram(GLuint program) {
    CCQuadBatch::flush();
    // GL may give the deleted name to a new program. If the cache still held it, ccGLUseProgram
    // would take the new program for the current one and skip the switch.
    if (program == s_currentProgram) s_currentProgram = static_cast<GLuint>(-1);
    glDeleteProgram(program);
}

void ccGLBlendFunc(GLenum sfactor, GLenum dfactor) {
    CCQuadBatch::flush();
    if (sfactor != s_blendSource || dfactor != s_blendDest) {
        s_blendSource = sfactor;
        s_blendDest = dfactor;
        setBlending(sfactor, dfactor);
    }
}

// For use after code that changed blending directly: the cached pair is sent without comparing,
// since the cache cannot see that GL differs from it.
void ccGLBlendResetToCache() {
    CCQuadBatch::flush();
    glBlendEquation(GL_FUNC_ADD);
    setBlending(s_blendSource, s_blendDest);
}

void ccSetProjectionMatrixDirty() {}

// The flags are the complete wanted set, not an addition: an attribute whose bit is missing is
// disabled.
void ccGLEnableVertexAttribs(unsigned int flags) {
    CCQuadBatch::flush();
    enableAttrib(flags, kCCVertexAttribFlag_Position, kCCVertexAttrib_Position);
    enableAttrib(flags, kCCVertexAttribFlag_Color, kCCVertexAttrib_Color);
    enableAttrib(flags, kCCVertexAttribFlag_TexCoords, kCCVertexAttrib_TexCoords);
    s_enabledAttribs = flags;
}

void ccGLBindTexture2D(GLuint textureId) { ccGLBindTexture2DN(0, textureId); }

void ccGLBindTexture2DN(GLuint textureUnit, GLuint textureId) {
    CCQuadBatch::flush();
    // Units 0 to 15 have a slot; a higher one is ignored before it can index past the array.
    if (textureUnit >= static_cast<GLuint>(kCCMaxActiveTexture)) return;
    // A hit returns before the active unit is looked at, so after this call the active unit may
    // still be another one.
    if (s_boundTextures[textureUnit] == textureId) return;
    s_boundTextures[textureUnit] = textureId;
    // glBindTexture acts on the active unit, so the unit has to be selected before the bind below.
    if (s_activeTextureUnit != textureUnit) {
        s_activeTextureUnit = textureUnit;
        glActiveTexture(GL_TEXTURE0 + textureUnit);
    }
    glBindTexture(GL_TEXTURE_2D, textureId);
}

void ccGLDeleteTexture(GLuint textureId) { ccGLDeleteTextureN(0, textureId); }

void ccGLDeleteTextureN(GLuint textureUnit, GLuint textureId) {
    CCQuadBatch::flush();
    // The texture may be bound on several units, so every slot is searched. Marking them unknown
    // makes the next bind reach GL even if the name is handed out again for a new texture.
    for (GLuint& bound : s_boundTextures) {
        if (bound == textureId) bound = static_cast<GLuint>(-1);
    }
    glDeleteTextures(1, &textureId);
}

void ccGLEnable(ccGLServerState flags) {}

}  // namespace cocos2d
