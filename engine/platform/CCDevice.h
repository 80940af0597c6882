// Facts about the display device.
#pragma once

namespace cocos2d {

class CCDevice {
 public:
    // Horizontal dots per inch of the primary display, truncated; asked of
    // the display once and kept. Without a display the desktop's customary
    // 96 (not kept, so a later call with a display asks it).
    static int getDPI();

 private:
    CCDevice() = delete;
};

}  // namespace cocos2d
