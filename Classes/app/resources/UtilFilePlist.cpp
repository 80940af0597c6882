// UtilFilePlist; see UtilFilePlist.h.
#include "UtilFilePlist.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "FileDecrypt.h"
#include "QVZipContainer.h"

using namespace cocos2d;

namespace utilFile {

namespace {

// Up to eight nested containers are accepted. decodeBuffer makes nine passes because the last must
// find plain data, so a ninth container ends in false.
const int kMaxLayers = 8;
// 64 MiB (67,108,864 bytes), compared with each layer's output once it is unwrapped; data that
// arrives plain is not measured.
const size_t kMaxDecodedSize = 64u << 20;

// The unwrapped buffers are released with free, which the default deleter would not do.
struct FreeDeleter {
    void operator()(unsigned char* p) const { std::free(p); }
};
using MallocBuffer = std::unique_ptr<unsigned char, FreeDeleter>;

bool startsWith(const std::vector<unsigned char>& data, const char* magic) {
    const size_t n = std::strlen(magic);
    return data.size() >= n && std::memcmp(data.data(), magic, n) == 0;
}

}  // namespace

bool decodeBuffer(const unsigned char* data, size_t size, std::vector<unsigned char>* plain) {
    std::vector<unsigned char> current(data, data + size);
    for (int layer = 0; layer <= kMaxLayers; ++layer) {
        unsigned char* raw = nullptr;
        size_t length = 0;
        // Both tests must hold: data that merely begins with this word goes on to the next test
        // and may be returned unchanged.
        if (startsWith(current, "ENCRYPTION") && FileDecrypt::isContainer(current.data(), current.size())) {
            raw = FileDecrypt::decryptBufferWithDefaultKey(current.data(), current.size(), &length);
        } else if (isQVZip(current.data(), current.size())) {
            length = unpackQVZip(current.data(), current.size(), &raw);
        } else {
            *plain = std::move(current);
            return true;
        }
        // Takes ownership before the checks, so a rejected length still frees the buffer.
        MallocBuffer owned(raw);
        if (!raw || length == 0 || length > kMaxDecodedSize) return false;
        current.assign(raw, raw + length);
    }
    return false;
}

bool XmlSaxHander::VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute*) {
    m_maker->startElement(element.Name());
    return true;
}

bool XmlSaxHander::VisitExit(const tinyxml2::XMLElement& element) {
    m_maker->endElement(element.Name());
    return true;
}

bool XmlSaxHander::Visit(const tinyxml2::XMLText& text) {
    const char* value = text.Value();
    m_maker->textHandler(value, value ? std::strlen(value) : 0);
    return true;
}

CCObject* CCDictMaker::parse(const char* data, size_t size, ResultType type) {
    // Everything left by an earlier parse is dropped, so one maker can be used again.
    m_resultType = type;
    m_root = nullptr;
    m_stack.clear();
    m_stackStates.clear();
    m_state = kNone;
    m_failed = false;
    tinyxml2::XMLDocument doc;
    if (!data || doc.Parse(data, size) != tinyxml2::XML_SUCCESS) return nullptr;
    XmlSaxHander handler(this);
    doc.Accept(&handler);
    return m_failed ? nullptr : m_root;
}

CCDictionary* CCDictMaker::dictionaryWithContentsOfData(const char* data, size_t size) {
    // The cast holds because addContainer refuses a root of the other type.
    return static_cast<CCDictionary*>(parse(data, size, kDictionary));
}

CCArray* CCDictMaker::arrayWithContentsOfData(const char* data, size_t size) {
    return static_cast<CCArray*>(parse(data, size, kArray));
}

CCDictMaker::State CCDictMaker::currentContainerState() const {
    return m_stackStates.empty() ? kNone : m_stackStates.back();
}

// In a dict the value goes under the latest key, and a repeated key replaces the earlier value.
// Outside any open container it is dropped.
void CCDictMaker::addValue(CCObject* value) {
    if (m_stack.empty()) return;
    if (currentContainerState() == kDict)
        static_cast<CCDictionary*>(m_stack.back())->setObject(value, m_key);
    else
        static_cast<CCArray*>(m_stack.back())->addObject(value);
}

void CCDictMaker::addContainer(CCObject* container, State state) {
    // With 64 containers open, the next one fails the whole parse, not just its own branch.
    if (static_cast<int>(m_stack.size()) >= kMaxDepth) {
        m_failed = true;
        return;
    }
    // The first dict or array met becomes the root, so a surrounding plist element needs no
    // handling of its own.
    if (!m_root) {
        if ((state == kDict) != (m_resultType == kDictionary)) {
            m_failed = true;
            return;
        }
        m_root = container;
    } else if (m_stack.empty()) {
        return;  // a second top-level container: ignored
    } else {
        // The container joins its parent at its start tag, while m_key still holds its own key. In
        // a dict with key "a" whose value is a dict with key "b", waiting for the end tag would
        // file the inner dict under "b". The parent also keeps it alive while it is filled.
        addValue(container);
    }
    m_stack.push_back(container);
    m_stackStates.push_back(state);
    m_state = state;
}

void CCDictMaker::startElement(const char* name) {
    // The visitor never stops the walk, so after a failure the remaining events still arrive and
    // must be ignored.
    if (m_failed) return;
    m_text.clear();
    if (std::strcmp(name, "dict") == 0) {
        addContainer(CCDictionary::create(), kDict);
    } else if (std::strcmp(name, "array") == 0) {
        addContainer(CCArray::create(), kArrayState);
    } else if (std::strcmp(name, "key") == 0) {
        m_state = kKey;
    } else if (std::strcmp(name, "string") == 0) {
        m_state = kString;
    } else if (std::strcmp(name, "integer") == 0) {
        m_state = kInteger;
    } else if (std::strcmp(name, "real") == 0) {
        m_state = kReal;
    } else {
        m_state = kNone;
    }
}

void CCDictMaker::endElement(const char* name) {
    if (m_failed) return;
    const State state = m_state;
    if (std::strcmp(name, "dict") == 0 || std::strcmp(name, "array") == 0) {
        // An ignored second top-level container was never pushed, so its end tag can find the
        // stack empty.
        if (!m_stack.empty()) {
            m_stack.pop_back();
            m_stackStates.pop_back();
        }
    } else if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
        // The value comes from the element's name; these elements run in state kNone, where text
        // is not collected.
        addValue(CCString::create(name[0] == 't' ? "1" : "0"));
    } else if (state == kString || state == kInteger || state == kReal) {
        // An empty element such as <string/> adds an empty string, as m_text was cleared at its
        // start.
        addValue(CCString::create(m_text));
    } else if (state == kKey) {
        m_key = m_text;
    }
    m_text.clear();
    // Back in the container's state, the whitespace between elements is not collected.
    m_state = currentContainerState();
}

void CCDictMaker::textHandler(const char* text, size_t length) {
    if (m_failed || !text) return;
    // Appends because one value can come in pieces: "ab", an XML comment and "cd" give "abcd".
    if (m_state == kKey || m_state == kString || m_state == kInteger || m_state == kReal) m_text.append(text, length);
}

namespace {

template <typename Result>
Result* readPlistFile(const char* path, Result* (CCDictMaker::*make)(const char*, size_t)) {
    if (!path) return nullptr;
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> data(CCFileUtils::sharedFileUtils()->getFileData(path, "rb", &size));
    if (!data) return nullptr;
    std::vector<unsigned char> plain;
    if (!decodeBuffer(data.get(), size, &plain)) return nullptr;
    CCDictMaker maker;
    // The maker ends here, but the autorelease pool still holds the root; a caller that keeps it
    // longer must retain it.
    return (maker.*make)(reinterpret_cast<const char*>(plain.data()), plain.size());
}

}  // namespace

CCDictionary* createDictionaryWithContentsOfFile(const char* path) {
    return readPlistFile(path, &CCDictMaker::dictionaryWithContentsOfData);
}

CCArray* createArrayWithContentsOfFile(const char* path) {
    return readPlistFile(path, &CCDictMaker::arrayWithContentsOfData);
}

}  // namespace utilFile
