// CCGLProgram: compile, link, built-in uniforms and the uniform value cache.
#include "CCGLProgram.h"

#include <cstring>

#include "CCCommon.h"
#include "CCFileUtils.h"
#include "CCQuadBatch.h"
#include "ccGLStateCache.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/kazmath.h"

namespace cocos2d {

namespace {

const char* kPrelude =
    "#version 120\n"
    "#define lowp\n"
    "#define mediump\n"
    "#define highp\n"
    "uniform mat4 CC_PMatrix;\n"
    "uniform mat4 CC_MVMatrix;\n"
    "uniform mat4 CC_MVPMatrix;\n"
    "uniform vec4 CC_Time;\n"
    "uniform vec4 CC_SinTime;\n"
    "uniform vec4 CC_CosTime;\n"
    "uniform vec4 CC_Random01;\n"
    "uniform sampler2D CC_Texture0;\n"
    "#line 1\n";

std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    if (length <= 1) return "";
    std::string log(static_cast<size_t>(length), '\0');
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, &log[0]);
    } else {
        glGetShaderInfoLog(object, length, nullptr, &log[0]);
    }
    log.resize(strlen(log.c_str()));
    return log;
}

std::string readSource(const char* fileName) {
    unsigned long size = 0;
    unsigned char* data = CCFileUtils::sharedFileUtils()->getFileData(fileName, "rb", &size);
    std::string text = data ? std::string(reinterpret_cast<char*>(data), size) : std::string();
    delete[] data;
    return text;
}

}  // namespace

const char* CCGLProgram::shaderPrelude() { return kPrelude; }

CCGLProgram::CCGLProgram() : m_uProgram(0), m_uVertShader(0), m_uFragShader(0), m_usesTime(false) {
    for (GLint& location : m_uUniforms) location = -1;
}

CCGLProgram::~CCGLProgram() { releaseGLObjects(); }

void CCGLProgram::releaseGLObjects() {
    if (m_uVertShader) glDeleteShader(m_uVertShader);
    if (m_uFragShader) glDeleteShader(m_uFragShader);
    if (m_uProgram) ccGLDeleteProgram(m_uProgram);
    reset();
}

bool CCGLProgram::compileShader(GLuint* shader, GLenum type, const GLchar* source, std::string* log) {
    if (!source) return false;
    const GLchar* sources[] = {kPrelude, source};
    *shader = glCreateShader(type);
    glShaderSource(*shader, 2, sources, nullptr);
    glCompileShader(*shader);
    GLint status = GL_FALSE;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    *log = infoLog(*shader, false);
    if (status != GL_TRUE) {
        CCLog("cannot compile %s shader: %s", type == GL_VERTEX_SHADER ? "vertex" : "fragment", log->c_str());
        glDeleteShader(*shader);
        *shader = 0;
        return false;
    }
    return true;
}

bool CCGLProgram::initWithVertexShaderByteArray(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray) {
    releaseGLObjects();
    m_uProgram = glCreateProgram();
    if (!compileShader(&m_uVertShader, GL_VERTEX_SHADER, vShaderByteArray, &m_vertexShaderLog) ||
        !compileShader(&m_uFragShader, GL_FRAGMENT_SHADER, fShaderByteArray, &m_fragmentShaderLog)) {
        return false;
    }
    glAttachShader(m_uProgram, m_uVertShader);
    glAttachShader(m_uProgram, m_uFragShader);
    return true;
}

bool CCGLProgram::initWithVertexShaderFilename(const char* vShaderFilename, const char* fShaderFilename) {
    std::string vertex = readSource(vShaderFilename);
    std::string fragment = readSource(fShaderFilename);
    if (vertex.empty() || fragment.empty()) {
        CCLog("cannot read shader sources %s, %s", vShaderFilename ? vShaderFilename : "",
              fShaderFilename ? fShaderFilename : "");
        return false;
    }
    return initWithVertexShaderByteArray(vertex.c_str(), fragment.c_str());
}

void CCGLProgram::addAttribute(const char* attributeName, GLuint index) {
    if (m_uProgram && attributeName) glBindAttribLocation(m_uProgram, index, attributeName);
}

bool CCGLProgram::link() {
    if (!m_uProgram || !m_uVertShader || !m_uFragShader) return false;
    glLinkProgram(m_uProgram);
    GLint status = GL_FALSE;
    glGetProgramiv(m_uProgram, GL_LINK_STATUS, &status);
    m_programLog = infoLog(m_uProgram, true);
    // The shaders are part of the program now.
    glDeleteShader(m_uVertShader);
    glDeleteShader(m_uFragShader);
    m_uVertShader = m_uFragShader = 0;
    if (status != GL_TRUE) {
        CCLog("cannot link shader program: %s", m_programLog.c_str());
        ccGLDeleteProgram(m_uProgram);
        m_uProgram = 0;
        return false;
    }
    return true;
}

void CCGLProgram::use() { ccGLUseProgram(m_uProgram); }

void CCGLProgram::updateUniforms() {
    static const char* names[kCCUniform_MAX] = {kCCUniformPMatrix_s,  kCCUniformMVMatrix_s, kCCUniformMVPMatrix_s,
                                                kCCUniformTime_s,     kCCUniformSinTime_s,  kCCUniformCosTime_s,
                                                kCCUniformRandom01_s, kCCUniformSampler_s};
    for (int i = 0; i < kCCUniform_MAX; ++i) m_uUniforms[i] = glGetUniformLocation(m_uProgram, names[i]);
    m_usesTime = m_uUniforms[kCCUniformTime] != -1 || m_uUniforms[kCCUniformSinTime] != -1 ||
                 m_uUniforms[kCCUniformCosTime] != -1;
    use();
    setUniformLocationWith1i(m_uUniforms[kCCUniformSampler], 0);
}

void CCGLProgram::setUniformsForBuiltins() {
    kmMat4 projection, modelView;
    kmGLGetMatrix(KM_GL_PROJECTION, &projection);
    kmGLGetMatrix(KM_GL_MODELVIEW, &modelView);
    setUniformsForBuiltins(projection, modelView);
}

void CCGLProgram::setUniformsForBuiltins(const kmMat4& projection, const kmMat4& modelView) {
    kmMat4 mvp;
    kmMat4Multiply(&mvp, &projection, &modelView);
    setUniformLocationWithMatrix4fv(m_uUniforms[kCCUniformPMatrix], const_cast<GLfloat*>(projection.mat), 1);
    setUniformLocationWithMatrix4fv(m_uUniforms[kCCUniformMVMatrix], const_cast<GLfloat*>(modelView.mat), 1);
    setUniformLocationWithMatrix4fv(m_uUniforms[kCCUniformMVPMatrix], mvp.mat, 1);
}

GLint CCGLProgram::getUniformLocationForName(const char* name) {
    if (!name || !m_uProgram) return -1;
    return glGetUniformLocation(m_uProgram, name);
}

bool CCGLProgram::updateUniformLocation(GLint location, const void* data, size_t bytes) {
    if (location < 0 || !m_uProgram) return false;
    std::vector<unsigned char>& cached = m_uniformCache[location];
    if (cached.size() == bytes && memcmp(cached.data(), data, bytes) == 0) return false;
    // Quads waiting in the sprite batch were meant to draw with the old value.
    CCQuadBatch::flush();
    cached.assign(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + bytes);
    // glUniform* writes into the current program. Whatever the caller left
    // current, the value must land in this one: otherwise the cache would
    // hold a value this program never got (and would not send it again),
    // while another program's uniform changed behind its own cache.
    use();
    return true;
}

void CCGLProgram::setUniformLocationWith1i(GLint location, GLint i1) {
    if (updateUniformLocation(location, &i1, sizeof(i1))) glUniform1i(location, i1);
}

void CCGLProgram::setUniformLocationWith1f(GLint location, GLfloat f1) {
    if (updateUniformLocation(location, &f1, sizeof(f1))) glUniform1f(location, f1);
}

void CCGLProgram::setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2) {
    GLfloat v[2] = {f1, f2};
    if (updateUniformLocation(location, v, sizeof(v))) glUniform2f(location, f1, f2);
}

void CCGLProgram::setUniformLocationWith3f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3) {
    GLfloat v[3] = {f1, f2, f3};
    if (updateUniformLocation(location, v, sizeof(v))) glUniform3f(location, f1, f2, f3);
}

void CCGLProgram::setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4) {
    GLfloat v[4] = {f1, f2, f3, f4};
    if (updateUniformLocation(location, v, sizeof(v))) glUniform4f(location, f1, f2, f3, f4);
}

void CCGLProgram::setUniformLocationWith2fv(GLint location, GLfloat* floats, unsigned int numberOfArrays) {
    if (updateUniformLocation(location, floats, sizeof(float) * 2 * numberOfArrays)) {
        glUniform2fv(location, static_cast<GLsizei>(numberOfArrays), floats);
    }
}

void CCGLProgram::setUniformLocationWith3fv(GLint location, GLfloat* floats, unsigned int numberOfArrays) {
    if (updateUniformLocation(location, floats, sizeof(float) * 3 * numberOfArrays)) {
        glUniform3fv(location, static_cast<GLsizei>(numberOfArrays), floats);
    }
}

void CCGLProgram::setUniformLocationWith4fv(GLint location, GLfloat* floats, unsigned int numberOfArrays) {
    if (updateUniformLocation(location, floats, sizeof(float) * 4 * numberOfArrays)) {
        glUniform4fv(location, static_cast<GLsizei>(numberOfArrays), floats);
    }
}

void CCGLProgram::setUniformLocationWithMatrix4fv(GLint location, GLfloat* matrixArray, unsigned int numberOfMatrices) {
    if (updateUniformLocation(location, matrixArray, sizeof(float) * 16 * numberOfMatrices)) {
        glUniformMatrix4fv(location, static_cast<GLsizei>(numberOfMatrices), GL_FALSE, matrixArray);
    }
}

void CCGLProgram::reset() {
    m_uVertShader = m_uFragShader = 0;
    m_uProgram = 0;
    for (GLint& location : m_uUniforms) location = -1;
    m_uniformCache.clear();
    m_vertexShaderLog.clear();
    m_fragmentShaderLog.clear();
    m_programLog.clear();
}

}  // namespace cocos2d
