// Facts about the display device.
#pragma once

namespace cocos2d {

class CCDevice {
 public:
    // Horizontal dots per inch of the display: the default X screen's width
    // in pixels x 25.4 / its width in millimetres, truncated, asked of the
    // display once and kept. 96 when the screen reports no physical width;
    // without a display at all also 96, not kept, so a later call with a
    // display asks it.
    static int getDPI();

    // The rule above for one screen: 96 when the width in millimetres is 0
    // or less.
    static int dpiForScreen(int widthPixels, int widthMillimetres);

 private:
    CCDevice() = delete;
};

}  // namespace cocos2d
