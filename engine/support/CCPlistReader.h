// A small reader of Apple property-list XML (dict, array, key, string,
// integer, real, true, false, date, data) into a value tree. Sprite-frame
// sheets are stored in this form. Malformed input gives an empty value.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace cocos2d {

struct PlistValue {
    enum Type { kNone, kString, kDict, kArray };
    Type type = kNone;
    std::string text;  // strings and numbers; "1"/"0" for true/false
    std::map<std::string, PlistValue> dict;
    std::vector<PlistValue> array;

    const PlistValue* find(const std::string& key) const;
    std::string stringFor(const std::string& key) const;
    int intFor(const std::string& key, int defaultValue = 0) const;
    bool boolFor(const std::string& key) const;
};

// Parses plist XML text; the root value (a dict for sprite sheets).
PlistValue parsePlist(const char* text, size_t length);

}  // namespace cocos2d
