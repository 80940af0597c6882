// Property-list reading over tinyxml2, recursion bounded so a hostile file
// cannot exhaust the stack.
#include "CCPlistReader.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>

namespace cocos2d {

namespace {

// Turns property-list XML into a tree of values by recursive descent and answers typed lookups on
// it. Scalars all stay text until a lookup converts them, and a lookup of a missing key falls back
// to null, empty text, false or the given default. The tree owns copies of its strings, so it
// outlives both the XML document and the input buffer.
const int kMaxDepth = 64;

PlistValue readValue(const tinyxml2::XMLElement* element, int depth) {
    PlistValue value;
    // The root has depth 0, so elements down to depth 64 are read and anything deeper becomes an
    // empty value of type kNone.
    if (!element || depth > kMaxDepth) return value;
    const char* name = element->Name();
    if (strcmp(name, "dict") == 0) {
        value.type = PlistValue::kDict;
        for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child;
             child = child->NextSiblingElement()) {
            if (strcmp(child->Name(), "key") != 0) continue;
            const tinyxml2::XMLElement* item = child->NextSiblingElement();
            // A key with nothing after it is dropped.
            if (!item) break;
            const char* key = child->GetText();
            // A repeated key keeps its last value, and a key without text is stored under the
            // empty string.
            value.dict[key ? key : ""] = readValue(item, depth + 1);
            // Moves onto the value, so that the loop's own step lands on the next key.
            child = item;
        }
    } else if (strcmp(name, "array") == 0) {
        value.type = PlistValue::kArray;
        for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child;
             child = child->NextSiblingElement()) {
            value.array.push_back(readValue(child, depth + 1));
        }
    } else if (strcmp(name, "true") == 0 || strcmp(name, "false") == 0) {
        value.type = PlistValue::kString;
        value.text = name[0] == 't' ? "1" : "0";
    } else {
        // Any other element name ends up here as plain text, numbers and dates alike.
        value.type = PlistValue::kString;
        const char* text = element->GetText();
        value.text = text ? text : "";
    }
    return value;
}

}  // namespace

const PlistValue* PlistValue::find(const std::string& key) const {
    auto it = dict.find(key);
    return it == dict.end() ? nullptr : &it->second;
}

std::string PlistValue::stringFor(const std::string& key) const {
    const PlistValue* value = find(key);
    return value && value->type == kString ? value->text : "";
}

int PlistValue::intFor(const std::string& key, int defaultValue) const {
    const PlistValue* value = find(key);
    // The default covers a missing, empty or non-scalar value only; text that is not a number
    // gives 0, and "12.7" gives 12.
    return value && value->type == kString && !value->text.empty() ? atoi(value->text.c_str()) : defaultValue;
}

bool PlistValue::boolFor(const std::string& key) const {
    std::string text = stringFor(key);
    return text == "1" || text == "true";
}

PlistValue parsePlist(const char* text, size_t length) {
    tinyxml2::XMLDocument doc;
    if (!text || doc.Parse(text, length) != tinyxml2::XML_SUCCESS) return PlistValue();
    const tinyxml2::XMLElement* root = doc.RootElement();
    // The plist wrapper is optional. An empty one leaves root null, which readValue turns into an
    // empty value.
    if (root && strcmp(root->Name(), "plist") == 0) root = root->FirstChildElement();
    return readValue(root, 0);
}

}  // namespace cocos2d
