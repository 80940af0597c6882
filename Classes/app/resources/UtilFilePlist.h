// A property-list reader that builds engine dictionaries and arrays, for
// plists that may be wrapped in an "ENCRYPTION" container, a "QVZIP-----"
// container, or both in turn. TinyXML's visits drive a small event maker,
// the way the engine's own plist reader works: dict, key, string, integer,
// real, true, false and array; true and false become the strings "1" and "0".
#pragma once

#include <tinyxml2.h>

#include <string>
#include <vector>

#include "cocos2d.h"

namespace utilFile {

// Unwraps the containers in turn: a valid "ENCRYPTION" container is
// decrypted with the container key setting, a "QVZIP-----" container is
// unpacked, anything else is the result. False when a container is damaged,
// the layers go too deep, or the result grows too large.
bool decodeBuffer(const unsigned char* data, size_t size, std::vector<unsigned char>* plain);

class CCDictMaker {
public:
    enum ResultType { kDictionary, kArray };

    // The root of the plist (autoreleased), or null when the text is not XML,
    // its root is not of the asked type, or it nests too deep.
    cocos2d::CCDictionary* dictionaryWithContentsOfData(const char* data, size_t size);
    cocos2d::CCArray* arrayWithContentsOfData(const char* data, size_t size);

    void startElement(const char* name);
    void endElement(const char* name);
    void textHandler(const char* text, size_t length);

    static const int kMaxDepth = 64;

private:
    enum State { kNone, kKey, kDict, kArrayState, kString, kInteger, kReal };

    cocos2d::CCObject* parse(const char* data, size_t size, ResultType type);
    void addValue(cocos2d::CCObject* value);
    void addContainer(cocos2d::CCObject* container, State state);
    State currentContainerState() const;

    ResultType m_resultType = kDictionary;
    cocos2d::CCObject* m_root = nullptr;
    std::vector<cocos2d::CCObject*> m_stack;  // open dicts and arrays, owned by their parents or the pool
    std::vector<State> m_stackStates;
    State m_state = kNone;
    std::string m_key;
    std::string m_text;
    bool m_failed = false;
};

// Turns TinyXML's visits into the maker's start, end and text events.
class XmlSaxHander : public tinyxml2::XMLVisitor {
public:
    explicit XmlSaxHander(CCDictMaker* maker) : m_maker(maker) {}
    bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* first) override;
    bool VisitExit(const tinyxml2::XMLElement& element) override;
    bool Visit(const tinyxml2::XMLText& text) override;

private:
    CCDictMaker* m_maker;
};

// A plist file read through the file utilities and decoded; null on failure.
cocos2d::CCDictionary* createDictionaryWithContentsOfFile(const char* path);
cocos2d::CCArray* createArrayWithContentsOfFile(const char* path);

}  // namespace utilFile
