// The framebuffer-object functions the engine calls by their core names
// (render textures, screenshots). Drivers without OpenGL 3.0 may offer them
// only under the ARB or EXT extension; the EXT entry points are then bound
// to the core names.
#pragma once

namespace cocos2d {

// Answers false when the driver has no framebuffer objects at all.
bool bindFramebufferFunctions();

}  // namespace cocos2d
