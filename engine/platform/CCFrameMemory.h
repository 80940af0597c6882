// Keeps the memory a frame frees for the next frame. Drawing a full scene
// through the software renderer allocates megabytes each frame (its binned
// triangles) and frees them when the frame is done; by default glibc gives
// the top of the heap back to the kernel as soon as it is free and takes it
// again page by page on the next frame, so a crowded frame spent more time
// in page faults than in drawing (measured by the crowd benchmark).
#pragma once

namespace cocos2d {

// Once per process, before the OpenGL context exists.
void ccKeepFrameMemory();

}  // namespace cocos2d
