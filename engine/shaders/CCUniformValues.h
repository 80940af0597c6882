// The values a program's uniforms were given, per location, and which of
// them the GL has not received yet. glUniform* writes into the current
// program only, so a value given while another program is current waits
// here until its own program is made current: switching programs for a
// value alone would cost two switches a value (there and back again).
#pragma once

#include <GL/glew.h>

#include <unordered_map>
#include <vector>

namespace cocos2d {

// The glUniform* family a value is sent with.
enum class CCUniformType : unsigned char {
    Int,      // glUniform1iv
    Float1,   // glUniform1fv
    Float2,   // glUniform2fv
    Float3,   // glUniform3fv
    Float4,   // glUniform4fv
    Matrix4,  // glUniformMatrix4fv
};

class CCUniformValues {
public:
    // Whether the location already holds exactly this value (sent or waiting).
    bool holds(GLint location, CCUniformType type, GLsizei count, const void* data) const;
    // Keeps the value and sends it to the current program at once.
    void storeAndSend(GLint location, CCUniformType type, GLsizei count, const void* data);
    // Keeps the value until sendWaiting.
    void storeWaiting(GLint location, CCUniformType type, GLsizei count, const void* data);
    // Sends every waiting value to the current program, which must be theirs.
    void sendWaiting();
    bool hasWaiting() const { return !m_waiting.empty(); }
    // Forgets every value: the GL program holds none of them any more.
    void clear();

private:
    struct Value {
        CCUniformType type;
        GLsizei count;
        std::vector<unsigned char> bytes;
        bool waiting = false;
    };

    Value& store(GLint location, CCUniformType type, GLsizei count, const void* data);
    static void send(GLint location, const Value& value);

    std::unordered_map<GLint, Value> m_values;
    std::vector<GLint> m_waiting;  // each location once, in the order given
};

}  // namespace cocos2d
