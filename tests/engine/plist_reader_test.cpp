// The property-list reader behind sprite sheets: nested values, and junk
// that must give an empty value instead of a crash.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CCPlistReader.h"

using namespace cocos2d;

// Parses one well-formed document and reads it back through find and the typed getters, then gives
// the same parser broken input and very deep nesting.
TEST(PlistReader, ReadsNestedValuesAndRefusesJunk) {
    const char* text =
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
        "<key>frames</key><dict><key>a.png</key><dict><key>frame</key><string>{{1,2},{3,4}}</string>"
        "<key>rotated</key><true/></dict></dict>"
        "<key>list</key><array><integer>7</integer><false/></array>"
        "<key>metadata</key><dict><key>format</key><integer>2</integer></dict>"
        "</dict></plist>";
    PlistValue root = parsePlist(text, strlen(text));
    ASSERT_EQ(root.type, PlistValue::kDict);
    const PlistValue* frame = root.find("frames")->find("a.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->stringFor("frame"), "{{1,2},{3,4}}");
    EXPECT_TRUE(frame->boolFor("rotated"));
    EXPECT_EQ(root.find("metadata")->intFor("format"), 2);
    ASSERT_EQ(root.find("list")->array.size(), 2u);
    // Array elements keep their value as text, so the false element reads back as "0".
    EXPECT_EQ(root.find("list")->array[1].text, "0");

    // Empty input, no markup, tags left open and a mismatched closing tag: none may hand back the
    // part that was read.
    for (const char* junk : {"", "not xml", "<plist><dict><key>k</key>", "<a><b></a>"}) {
        EXPECT_EQ(parsePlist(junk, strlen(junk)).type, PlistValue::kNone) << junk;
    }
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += "<array>";
    for (int i = 0; i < 5000; ++i) deep += "</array>";
    // The result is not looked at, so both refusing and accepting 5000 levels pass.
    parsePlist(deep.c_str(), deep.size());  // must not exhaust the stack
}
