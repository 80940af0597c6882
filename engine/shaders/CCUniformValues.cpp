/*
 * Remembers the last bytes given to each uniform location and turns them into the matching
 * glUniform* call, at once or later. A caller can ask holds() first and skip an unchanged value;
 * both storing methods then write through store() and differ only in what happens to the waiting
 * flag. That flag, not the list of locations, decides whether something is still to be sent; the
 * list only gives the order. Sending goes to whichever program is current, so the caller must have
 * made the right one current before.
 */
#include "CCUniformValues.h"

#include <cstring>

namespace cocos2d {

namespace {

// Size of the caller's data in bytes: two Float3 values are 3 * 4 * 2 = 24 bytes, one Matrix4 is
// 16 * 4 = 64. The data pointer must cover that much.
size_t bytesOf(CCUniformType type, GLsizei count) {
    size_t scalars = 1;
    switch (type) {
        case CCUniformType::Int:
        case CCUniformType::Float1: scalars = 1; break;
        case CCUniformType::Float2: scalars = 2; break;
        case CCUniformType::Float3: scalars = 3; break;
        case CCUniformType::Float4: scalars = 4; break;
        case CCUniformType::Matrix4: scalars = 16; break;
    }
    static_assert(sizeof(GLint) == sizeof(GLfloat), "every scalar is four bytes");
    return scalars * sizeof(GLfloat) * static_cast<size_t>(count);
}

}  // namespace

bool CCUniformValues::holds(GLint location, CCUniformType type, GLsizei count, const void* data) const {
    auto found = m_values.find(location);
    if (found == m_values.end()) return false;
    const Value& value = found->second;
    // Type and count are compared first, so the stored size equals the size of the caller's data
    // when memcmp runs. The comparison is bitwise: 0.0 and -0.0 count as different and are sent
    // again.
    return value.type == type && value.count == count && memcmp(value.bytes.data(), data, value.bytes.size()) == 0;
}

CCUniformValues::Value& CCUniformValues::store(GLint location, CCUniformType type, GLsizei count,
                                               const void* data) {
    // Creates the entry on first use. The waiting flag is left as it was, for the calling method
    // to settle.
    Value& value = m_values[location];
    value.type = type;
    value.count = count;
    const unsigned char* first = static_cast<const unsigned char*>(data);
    value.bytes.assign(first, first + bytesOf(type, count));
    return value;
}

void CCUniformValues::storeAndSend(GLint location, CCUniformType type, GLsizei count, const void* data) {
    Value& value = store(location, type, count, data);
    // An older waiting value of the location is overtaken: sending it again
    // later would only repeat this one.
    value.waiting = false;
    send(location, value);
}

void CCUniformValues::storeWaiting(GLint location, CCUniformType type, GLsizei count, const void* data) {
    Value& value = store(location, type, count, data);
    // The location is already listed and its bytes were just replaced, so only the newest value
    // will be sent.
    if (value.waiting) return;
    value.waiting = true;
    m_waiting.push_back(location);
}

void CCUniformValues::sendWaiting() {
    for (GLint location : m_waiting) {
        auto found = m_values.find(location);
        // A location can be listed but no longer waiting, because storeAndSend clears the flag and
        // leaves the list alone. If it then waits again it is listed twice: the first entry sends
        // and clears the flag, the second is skipped here.
        if (found == m_values.end() || !found->second.waiting) continue;
        found->second.waiting = false;
        send(location, found->second);
    }
    m_waiting.clear();
}

void CCUniformValues::clear() {
    m_values.clear();
    m_waiting.clear();
}

void CCUniformValues::send(GLint location, const Value& value) {
    const GLfloat* floats = reinterpret_cast<const GLfloat*>(value.bytes.data());
    switch (value.type) {
        case CCUniformType::Int:
            glUniform1iv(location, value.count, reinterpret_cast<const GLint*>(value.bytes.data()));
            break;
        case CCUniformType::Float1: glUniform1fv(location, value.count, floats); break;
        case CCUniformType::Float2: glUniform2fv(location, value.count, floats); break;
        case CCUniformType::Float3: glUniform3fv(location, value.count, floats); break;
        case CCUniformType::Float4: glUniform4fv(location, value.count, floats); break;
        // GL_FALSE means no transposing, so matrices must be given column by column.
        case CCUniformType::Matrix4: glUniformMatrix4fv(location, value.count, GL_FALSE, floats); break;
    }
}

}  // namespace cocos2d
