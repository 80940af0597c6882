// Where the input box opens over an edit box, and the UTF-8 helpers behind
// password masking and backspace.
#include <gtest/gtest.h>

#include "CCEditBoxImplWin.h"
#include "CustomWin32InputBox.h"

using namespace cocos2d;
using namespace cocos2d::extension;

TEST(EditBoxGeometry, InputBoxFromTheBoxPlacement) {
    struct Case {
        float sx, sy, S;
        int F;
        CCPoint p0, p1, p2;
        float H, winHeight;
        double offset;
        InputBoxGeometry expected;
    } cases[] = {
        // Unscaled 200 x 40 box at (10, 20), font 20: 2F/3 = 13, F/4 = 5.
        {1, 1, 1, 20, CCPoint(10, 20), CCPoint(210, 60), CCPoint(210, 60), 600, 600, 0, {187, 27, 20, 549, 20}},
        // View scale 2 and a box scaled by 0.5: F/4 and 2F/3 still integer divisions.
        {2, 2, 0.5f, 30, CCPoint(10, 20), CCPoint(110, 40), CCPoint(60, 30), 1200, 600, 0, {90, 10, 25, 1151, 30}},
        // A fallback font with a size offset of 0.06.
        {1, 1, 1, 25, CCPoint(0, 0), CCPoint(100, 50), CCPoint(100, 50), 768, 768, 0.06, {84, 34, 10, 728, 26}},
    };
    for (const Case& c : cases) {
        const InputBoxGeometry g =
            computeInputBoxGeometry(c.sx, c.sy, c.S, c.F, c.p0, c.p1, c.p2, c.H, c.winHeight, c.offset);
        EXPECT_EQ(g.width, c.expected.width);
        EXPECT_EQ(g.height, c.expected.height);
        EXPECT_EQ(g.x, c.expected.x);
        EXPECT_EQ(g.y, c.expected.y);
        EXPECT_EQ(g.fontPoints, c.expected.fontPoints);
    }
}

TEST(EditBoxGeometry, Utf8CountAndBackspaceTakeWholeCodePoints) {
    EXPECT_EQ(utf8CodePointCount("\xe4\xbd\xa0\xe5\xa5\xbd" "12"), 4u);  // two Chinese characters, two digits
    EXPECT_EQ(utf8CodePointCount(""), 0u);
    std::string text = "a\xe4\xbd\xa0";
    utf8PopBack(text);
    EXPECT_EQ(text, "a");
    utf8PopBack(text);
    utf8PopBack(text);
    EXPECT_EQ(text, "");
}
