// CCUserDefault: typed round trip through the file, the damaged-store rule
// and refusal of keys that would break the XML.
#include <gtest/gtest.h>

#include "CCUserDefault.h"
#include "TempResourceRoot.h"

using cocos2d::CCUserDefault;

TEST(UserDefault, ValuesSurviveAReload) {
    TempResourceRoot root;
    CCUserDefault* ud = CCUserDefault::sharedUserDefault();
    ud->setBoolForKey("flag", true);
    ud->setIntegerForKey("plazaui_win32Width", -1200);
    ud->setFloatForKey("ratio", 0.125f);
    ud->setDoubleForKey("precise", 1.0 / 3.0);
    ud->setStringForKey("name", "玩家 <&>");
    ud->setIntegerForKey("plazaui_win32Width", 1024);  // overwrite keeps one element
    CCUserDefault::purgeSharedUserDefault();

    ud = CCUserDefault::sharedUserDefault();
    EXPECT_TRUE(ud->getBoolForKey("flag"));
    EXPECT_EQ(ud->getIntegerForKey("plazaui_win32Width", 7), 1024);
    EXPECT_FLOAT_EQ(ud->getFloatForKey("ratio"), 0.125f);
    EXPECT_DOUBLE_EQ(ud->getDoubleForKey("precise"), 1.0 / 3.0);
    EXPECT_EQ(ud->getStringForKey("name"), "玩家 <&>");
    EXPECT_EQ(ud->getIntegerForKey("absent", 42), 42);
    EXPECT_EQ(ud->getStringForKey("absent", "dflt"), "dflt");
    EXPECT_EQ(CCUserDefault::getXMLFilePath(), root.path() + "/data/VeldraGame/UserDefault.xml");
}

TEST(UserDefault, StoreWithoutRootIsDeletedAndStartsOver) {
    TempResourceRoot root;
    root.write("data/VeldraGame/UserDefault.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    CCUserDefault* ud = CCUserDefault::sharedUserDefault();
    EXPECT_EQ(ud->getIntegerForKey("k", 5), 5);
    EXPECT_FALSE(CCUserDefault::isXMLFileExist());
    ud->setIntegerForKey("k", 6);
    EXPECT_EQ(ud->getIntegerForKey("k", 5), 6);
}

TEST(UserDefault, InvalidKeysAreRefusedWithoutHarm) {
    TempResourceRoot root;
    CCUserDefault* ud = CCUserDefault::sharedUserDefault();
    ud->setIntegerForKey("kept", 1);
    for (const char* key : {"", "1abc", "a b", "a<b", "a/b"}) {
        ud->setIntegerForKey(key, 9);
        EXPECT_EQ(ud->getIntegerForKey(key, 3), 3) << key;
    }
    ud->setIntegerForKey(nullptr, 9);
    EXPECT_EQ(ud->getIntegerForKey("kept"), 1);
}
