// CCUserDefault over tinyxml2. Each access reads the file, so values written
// by another instance of the program are seen; the store is small.
#include "CCUserDefault.h"

#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>

#include "CCCommon.h"
#include "CCFileUtils.h"

namespace cocos2d {

namespace {

const char* kRootName = "userDefaultRoot";
const char* kFileName = "UserDefault.xml";

CCUserDefault* s_sharedUserDefault = nullptr;
std::string s_filePath;

// Writes the whole document to a temporary file beside the store and renames
// it into place, so a failed or interrupted write leaves the old store whole.
bool saveStore(tinyxml2::XMLDocument& doc, const std::string& path) {
    const std::string temporary = path + ".tmp";
    if (doc.SaveFile(temporary.c_str()) != tinyxml2::XML_SUCCESS) {
        remove(temporary.c_str());
        return false;
    }
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        remove(temporary.c_str());
        return false;
    }
    return true;
}

bool createEmptyStore(const std::string& path) {
    tinyxml2::XMLDocument doc;
    doc.InsertEndChild(doc.NewDeclaration());
    doc.InsertEndChild(doc.NewElement(kRootName));
    return saveStore(doc, path);
}

// Loads the store, creating it when missing and deleting it when it has no
// root element. Answers the root, or null when the store holds nothing.
tinyxml2::XMLElement* openStore(tinyxml2::XMLDocument& doc) {
    const std::string& path = CCUserDefault::getXMLFilePath();
    if (!CCUserDefault::isXMLFileExist()) createEmptyStore(path);
    doc.LoadFile(path.c_str());
    tinyxml2::XMLElement* root = doc.RootElement();
    if (!root) {
        CCLog("user default store %s has no root element; starting a new one", path.c_str());
        remove(path.c_str());
    }
    return root;
}

bool isNameStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}

bool isNameChar(unsigned char c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool isPlainText(const char* key) {
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(key); *p; ++p) {
        if (*p < 0x20) return false;
    }
    return true;
}

std::string hexOf(const char* key) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(key); *p; ++p) {
        text.push_back(kDigits[*p >> 4]);
        text.push_back(kDigits[*p & 15]);
    }
    return text;
}

// A key that is not an XML name lives in an entry element that carries it in
// an attribute: as it is, or in hexadecimal when it holds control characters
// (which an attribute would not keep). Elements named after a key never carry
// these attributes, so the two forms cannot be confused.
const char* kEntryName = "userDefaultEntry";
const char* kKeyAttribute = "key";
const char* kHexKeyAttribute = "hexKey";

bool isNamedElement(const tinyxml2::XMLElement* node) {
    return !node->Attribute(kKeyAttribute) && !node->Attribute(kHexKeyAttribute);
}

tinyxml2::XMLElement* findKeyElement(tinyxml2::XMLElement* root, const char* key) {
    if (CCUserDefault::isValidKey(key)) {
        for (tinyxml2::XMLElement* node = root->FirstChildElement(key); node; node = node->NextSiblingElement(key)) {
            if (isNamedElement(node)) return node;
        }
        return nullptr;
    }
    const bool plain = isPlainText(key);
    const std::string hex = plain ? std::string() : hexOf(key);
    for (tinyxml2::XMLElement* node = root->FirstChildElement(kEntryName); node;
         node = node->NextSiblingElement(kEntryName)) {
        const char* stored = node->Attribute(plain ? kKeyAttribute : kHexKeyAttribute);
        if (stored && (plain ? key : hex.c_str()) == std::string(stored)) return node;
    }
    return nullptr;
}

tinyxml2::XMLElement* addKeyElement(tinyxml2::XMLElement* root, const char* key) {
    if (CCUserDefault::isValidKey(key)) return root->InsertNewChildElement(key);
    tinyxml2::XMLElement* node = root->InsertNewChildElement(kEntryName);
    if (isPlainText(key))
        node->SetAttribute(kKeyAttribute, key);
    else
        node->SetAttribute(kHexKeyAttribute, hexOf(key).c_str());
    return node;
}

}  // namespace

CCUserDefault* CCUserDefault::sharedUserDefault() {
    if (!s_sharedUserDefault) s_sharedUserDefault = new CCUserDefault();
    return s_sharedUserDefault;
}

void CCUserDefault::purgeSharedUserDefault() {
    delete s_sharedUserDefault;
    s_sharedUserDefault = nullptr;
    s_filePath.clear();
}

const std::string& CCUserDefault::getXMLFilePath() {
    if (s_filePath.empty()) s_filePath = CCFileUtils::sharedFileUtils()->getWritablePath() + kFileName;
    return s_filePath;
}

bool CCUserDefault::isXMLFileExist() {
    FILE* fp = fopen(getXMLFilePath().c_str(), "rb");
    if (!fp) return false;
    fclose(fp);
    return true;
}

bool CCUserDefault::isValidKey(const char* key) {
    if (!key || !isNameStart(static_cast<unsigned char>(key[0]))) return false;
    for (const char* p = key + 1; *p; ++p) {
        if (!isNameChar(static_cast<unsigned char>(*p))) return false;
    }
    return true;
}

bool CCUserDefault::readValue(const char* key, std::string* value) {
    if (!key) return false;
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* root = openStore(doc);
    if (!root) return false;
    tinyxml2::XMLElement* node = findKeyElement(root, key);
    if (!node) return false;
    const char* text = node->GetText();
    *value = text ? text : "";
    return true;
}

void CCUserDefault::writeValue(const char* key, const std::string& value) {
    if (!key) return;
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* root = openStore(doc);
    if (!root) return;  // the damaged store was removed; this value is not kept
    tinyxml2::XMLElement* node = findKeyElement(root, key);
    if (!node) node = addKeyElement(root, key);
    node->SetText(value.c_str());
    if (!saveStore(doc, getXMLFilePath())) {
        CCLog("cannot write user default store %s", getXMLFilePath().c_str());
    }
}

bool CCUserDefault::getBoolForKey(const char* key, bool defaultValue) {
    std::string text;
    if (!readValue(key, &text) || text.empty()) return defaultValue;
    return text == "true";
}

int CCUserDefault::getIntegerForKey(const char* key, int defaultValue) {
    std::string text;
    if (!readValue(key, &text) || text.empty()) return defaultValue;
    return atoi(text.c_str());
}

float CCUserDefault::getFloatForKey(const char* key, float defaultValue) {
    std::string text;
    if (!readValue(key, &text) || text.empty()) return defaultValue;
    return static_cast<float>(atof(text.c_str()));
}

double CCUserDefault::getDoubleForKey(const char* key, double defaultValue) {
    std::string text;
    if (!readValue(key, &text) || text.empty()) return defaultValue;
    return atof(text.c_str());
}

std::string CCUserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
    std::string text;
    if (!readValue(key, &text) || text.empty()) return defaultValue;
    return text;
}

void CCUserDefault::setBoolForKey(const char* key, bool value) { writeValue(key, value ? "true" : "false"); }

void CCUserDefault::setIntegerForKey(const char* key, int value) { writeValue(key, std::to_string(value)); }

void CCUserDefault::setFloatForKey(const char* key, float value) {
    char text[64];
    snprintf(text, sizeof(text), "%.9g", value);
    writeValue(key, text);
}

void CCUserDefault::setDoubleForKey(const char* key, double value) {
    char text[64];
    snprintf(text, sizeof(text), "%.17g", value);
    writeValue(key, text);
}

void CCUserDefault::setStringForKey(const char* key, const std::string& value) { writeValue(key, value); }

void CCUserDefault::flush() {}

}  // namespace cocos2d
