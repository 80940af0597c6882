// Sprites hand their quads to this batch instead of drawing each one: runs
// of consecutive quads that share texture, shader program and blend function
// reach OpenGL in one draw call, whichever nodes they come from. Each quad's
// corners are placed on the CPU with the model-view matrix of the moment it
// is added, so quads under different transforms join one call; each run is
// drawn with the projection of that moment and an identity model-view. A
// change of state starts a new run rather than drawing: the runs wait, in
// order, until the batch is flushed, and are then drawn one after another.
//
// Drawing order stays that of the scene: the batch is drawn (flushed) before
// anything else can draw or change what drawing depends on. The GL state
// cache and the uniform setters of the programs it accepts flush it (other
// programs' values wait for their own next use), so does every
// place that changes the scissor, viewport, render target or depth test,
// clears, reads pixels back or presents; and the outermost visit flushes it
// when it returns, so the picture is complete whenever a visit ends.
// Main thread only, like all GL calls.
#pragma once

#include <GL/glew.h>

#include "ccTypes.h"

namespace cocos2d {

class CCGLProgram;

class CCQuadBatch {
public:
    // Whether quads drawn with this program may wait in the batch: the
    // engine's standard textured program (see CCGLProgram::isBatchable).
    // Others may read positions or uniforms of their own and are drawn one
    // quad at a time.
    static bool accepts(CCGLProgram* program);
    // Queues the quad (node coordinates). False, with nothing queued, when
    // the model-view matrix is not affine; the caller then draws it itself.
    static bool add(const ccV3F_C4B_T2F_Quad& quad, GLuint texture, CCGLProgram* program, const ccBlendFunc& blend);
    // Draws what waits, one call per run.
    static void flush();
    static bool isEmpty();

    // Held for the length of a visit: when the outermost one ends, the batch
    // is flushed.
    class VisitScope {
    public:
        VisitScope();
        ~VisitScope();
        VisitScope(const VisitScope&) = delete;
        VisitScope& operator=(const VisitScope&) = delete;
    };
};

// Whether the quad covers no area at all (every corner on one line or one
// point, at one depth), so drawing it would change no pixel under any
// projection.
bool ccQuadIsEmpty(const ccV3F_C4B_T2F_Quad& quad);

// Points the position, texture-coordinate and colour attributes at an array
// of corners laid out as ccV3F_C4B_T2F (client memory, no buffer bound).
void ccPointAttribsAtCorners(const ccV3F_C4B_T2F* corners);

}  // namespace cocos2d
