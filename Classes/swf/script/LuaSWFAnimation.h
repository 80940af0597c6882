// The animation player as the scripts see it: a sprite node made from an
// animation file by loadSWFAnimation, whose frame steps reach one stored
// script handler with (frame reached, frame count).
#pragma once

#include <cstdint>

#include "LuaHandlerSlot.h"
#include "SWFAnimation.h"

class LuaSWFAnimation : public SWFAnimation {
 public:
  LuaSWFAnimation() = default;
  ~LuaSWFAnimation() override;

  // Stores the handler (releasing the previous one) and makes it the
  // player's frame callback.
  void setFrameCompleteScriptHandler(int handler);

 private:
  static void frameCompleteBridge(int32_t currentFrame, int32_t frameCount, SWFAnimation* animation, void* context);

  LuaHandlerSlot m_frameCompleteHandler;
};

// Reads the animation file through the file utilities (decrypted and
// decompressed), with its images in the file's folder; an autoreleased
// animation, playing when `play`, or null when nothing could be read.
LuaSWFAnimation* loadSWFAnimation(const char* path, bool play = true);
