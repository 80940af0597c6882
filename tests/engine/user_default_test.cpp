// CCUserDefault: typed round trip through the file, the damaged-store rule
// and keys that are not XML names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCUserDefault.h"
#include "TempResourceRoot.h"

using cocos2d::CCUserDefault;

// The purge between the two halves drops the shared object, so the second half reads from what the
// first half left in the file and not from values still held in memory.
TEST(UserDefault, ValuesSurviveAReload) {
    TempResourceRoot root;
    CCUserDefault* ud = CCUserDefault::sharedUserDefault();
    ud->setBoolForKey("flag", true);
    ud->setIntegerForKey("plazaui_win32Width", -1200);
    ud->setFloatForKey("ratio", 0.125f);
    // One third has no finite decimal form, so the store has to write enough digits to give the
    // same double back; the six digits of a default stream would fail the check below.
    ud->setDoubleForKey("precise", 1.0 / 3.0);
    // Mixes multi-byte text with characters that XML reserves for markup, so the value has to be
    // escaped on writing and restored on reading.
    ud->setStringForKey("name", "玩家 <&>");
    ud->setIntegerForKey("plazaui_win32Width", 1024);  // overwrite keeps one element
    CCUserDefault::purgeSharedUserDefault();

    ud = CCUserDefault::sharedUserDefault();
    EXPECT_TRUE(ud->getBoolForKey("flag"));
    // The default 7 is neither of the two values written, so a failed lookup cannot pass for a
    // stored number.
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
    // Checked before the next set, because that write needs a file again.
    EXPECT_FALSE(CCUserDefault::isXMLFileExist());
    ud->setIntegerForKey("k", 6);
    EXPECT_EQ(ud->getIntegerForKey("k", 5), 6);
}

TEST(UserDefault, KeysThatAreNotXmlNamesRoundTripBesideNamedKeys) {
    TempResourceRoot root;
    CCUserDefault* ud = CCUserDefault::sharedUserDefault();
    // Named keys, among them the entry element's own name, beside keys that
    // no element could be named after.
    const std::vector<std::string> keys = {"kept", "userDefaultEntry", "", "1abc", "5F2A", "a b", "a<b>&\"'",
                                           "a/b", "line\nbreak\r", "tab\tkey", "\x01"};
    // The index in each value makes keys that share an entry show up: the later write would
    // replace the earlier key's number.
    for (size_t i = 0; i < keys.size(); ++i) ud->setStringForKey(keys[i].c_str(), "value " + std::to_string(i));
    ud->setStringForKey("1abc", "value 3 again");  // overwriting keeps one entry
    // A null key must not be taken for the empty one: "" is in the list, and its "value 2" would
    // then read back as 9.
    ud->setIntegerForKey(nullptr, 9);
    CCUserDefault::purgeSharedUserDefault();

    ud = CCUserDefault::sharedUserDefault();
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string expected = keys[i] == "1abc" ? "value 3 again" : "value " + std::to_string(i);
        EXPECT_EQ(ud->getStringForKey(keys[i].c_str()), expected) << keys[i];
    }
    std::ifstream file(root.path() + "/data/VeldraGame/UserDefault.xml");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<kept>value 0</kept>"), std::string::npos) << text;
    // The second search starts one past the first hit, so npos here means the key is not written
    // twice.
    EXPECT_EQ(text.find("1abc", text.find("1abc") + 1), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(root.path() + "/data/VeldraGame/UserDefault.xml.tmp"));
}
