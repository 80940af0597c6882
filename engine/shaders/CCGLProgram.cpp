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

// Goes in front of each shader source. GLSL wants #version ahead of other code, so sources must
// not bring their own. The empty defines let shaders written with OpenGL ES precision qualifiers
// compile as desktop GLSL, and the closing #line keeps the prelude out of the line numbers in
// compile logs.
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
    // GL counts the terminating null in the length, so 1 also means an empty log.
    if (length <= 1) return "";
    std::string log(static_cast<size_t>(length), '\0');
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, &log[0]);
    } else {
        glGetShaderInfoLog(object, length, nullptr, &log[0]);
    }
    // Cuts the terminator off again: for the log "ab" GL reports 3, the buffer gets three
    // characters, and this leaves two.
    log.resize(strlen(log.c_str()));
    return log;
}

// A file that cannot be read and an empty file both give an empty string, which the caller treats
// as failure. The buffer from getFileData belongs to this function, hence the delete[].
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
    // -1 is GL's answer for a uniform that does not exist, and setUniform ignores negative
    // locations, so built-ins set before updateUniforms do nothing.
    for (GLint& location : m_uUniforms) location = -1;
}

CCGLProgram::~CCGLProgram() { releaseGLObjects(); }

// Shared by the destructor and by initialisation. The final reset() zeroes the names, so a second
// call deletes nothing.
void CCGLProgram::releaseGLObjects() {
    if (m_uVertShader) glDeleteShader(m_uVertShader);
    if (m_uFragShader) glDeleteShader(m_uFragShader);
    if (m_uProgram) ccGLDeleteProgram(m_uProgram);
    reset();
}

// On success the caller owns the new shader; on a compile error the name is back to 0. The log is
// stored either way, since drivers may also write warnings for a shader that compiles. A null
// source returns before the shader or log is touched.
bool CCGLProgram::compileShader(GLuint* shader, GLenum type, const GLchar* source, std::string* log) {
    if (!source) return false;
    // GL joins the two strings into one source; with no length array, both must be
    // null-terminated.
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

// Can be called again on a used object, because the old GL objects go first. After a failure at
// least one shader name is 0, so link() refuses to run; what was created stays until the next
// initialisation or the destructor.
bool CCGLProgram::initWithVertexShaderByteArray(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray) {
    releaseGLObjects();
    m_uProgram = glCreateProgram();
    // A vertex shader failure skips the fragment shader, whose log then stays empty.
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
    // Both files are read before anything is released, so a read failure leaves an existing
    // program intact.
    if (vertex.empty() || fragment.empty()) {
        CCLog("cannot read shader sources %s, %s", vShaderFilename ? vShaderFilename : "",
              fShaderFilename ? fShaderFilename : "");
        return false;
    }
    return initWithVertexShaderByteArray(vertex.c_str(), fragment.c_str());
}

// GL applies the binding at the next link, so call this after initialisation and before link().
void CCGLProgram::addAttribute(const char* attributeName, GLuint index) {
    if (m_uProgram && attributeName) glBindAttribLocation(m_uProgram, index, attributeName);
}

// Works once per initialisation: the shader names are zeroed whether linking succeeds or not, so a
// second call returns false.
bool CCGLProgram::link() {
    if (!m_uProgram || !m_uVertShader || !m_uFragShader) return false;
    // Linking sets every uniform back to its initial value.
    m_uniformValues.clear();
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

void CCGLProgram::use() {
    ccGLUseProgram(m_uProgram);
    // Values set while another program was current have been waiting, because glUniform calls act
    // on the current program only.
    if (m_uProgram && m_uniformValues.hasWaiting()) m_uniformValues.sendWaiting();
}

// Call after a successful link(), which is when GL assigns uniform locations. The names must stand
// in the order of the kCCUniform indices, as each result is stored by position.
void CCGLProgram::updateUniforms() {
    static const char* names[kCCUniform_MAX] = {kCCUniformPMatrix_s,  kCCUniformMVMatrix_s, kCCUniformMVPMatrix_s,
                                                kCCUniformTime_s,     kCCUniformSinTime_s,  kCCUniformCosTime_s,
                                                kCCUniformRandom01_s, kCCUniformSampler_s};
    for (int i = 0; i < kCCUniform_MAX; ++i) m_uUniforms[i] = glGetUniformLocation(m_uProgram, names[i]);
    // A uniform the linked program does not use has location -1, so the flag is set only when
    // time, sine or cosine is really read.
    m_usesTime = m_uUniforms[kCCUniformTime] != -1 || m_uUniforms[kCCUniformSinTime] != -1 ||
                 m_uUniforms[kCCUniformCosTime] != -1;
    // Making the program current first lets the sampler value go to GL at once; 0 is the texture
    // unit it reads from.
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
    // With column vectors the right-hand matrix applies first: a vertex passes through modelView,
    // then projection.
    kmMat4Multiply(&mvp, &projection, &modelView);
    setUniformLocationWithMatrix4fv(m_uUniforms[kCCUniformPMatrix], const_cast<GLfloat*>(projection.mat), 1);
    setUniformLocationWithMatrix4fv(m_uUniforms[kCCUniformMVMatrix], const_cast<GLfloat*>(modelView.mat), 1);
    setUniformLocationWithMatrix4fv(m_uUniforms[kCCUniformMVPMatrix], mvp.mat, 1);
}

// Asks GL on each call, so callers that set a uniform often should keep the location. Locations
// must be fetched again after a new link.
GLint CCGLProgram::getUniformLocationForName(const char* name) {
    if (!name || !m_uProgram) return -1;
    return glGetUniformLocation(m_uProgram, name);
}

// Every typed setter ends here. The count is in elements of the given type, not in floats.
void CCGLProgram::setUniform(GLint location, CCUniformType type, GLsizei count, const void* data) {
    if (location < 0 || !m_uProgram || count <= 0) return;
    // Leaving early on an unchanged value also spares the flush below, so repeated settings do not
    // split a sprite batch.
    if (m_uniformValues.holds(location, type, count, data)) return;
    // Quads waiting in the sprite batch were meant to draw with the old
    // value; only a program the batch accepts can have any waiting. Drawing
    // them changes the current program, so the check below comes after.
    if (CCQuadBatch::accepts(this)) CCQuadBatch::flush();
    if (ccGLIsProgramCurrent(m_uProgram)) {
        m_uniformValues.storeAndSend(location, type, count, data);
    } else {
        // Kept until use() makes this program current and sends it.
        m_uniformValues.storeWaiting(location, type, count, data);
    }
}

void CCGLProgram::setUniformLocationWith1i(GLint location, GLint i1) {
    setUniform(location, CCUniformType::Int, 1, &i1);
}

void CCGLProgram::setUniformLocationWith1f(GLint location, GLfloat f1) {
    setUniform(location, CCUniformType::Float1, 1, &f1);
}

void CCGLProgram::setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2) {
    const GLfloat v[2] = {f1, f2};
    setUniform(location, CCUniformType::Float2, 1, v);
}

void CCGLProgram::setUniformLocationWith3f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3) {
    const GLfloat v[3] = {f1, f2, f3};
    setUniform(location, CCUniformType::Float3, 1, v);
}

void CCGLProgram::setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4) {
    const GLfloat v[4] = {f1, f2, f3, f4};
    setUniform(location, CCUniformType::Float4, 1, v);
}

// numberOfArrays counts vectors: 3 here means six floats are read from the pointer.
void CCGLProgram::setUniformLocationWith2fv(GLint location, GLfloat* floats, unsigned int numberOfArrays) {
    setUniform(location, CCUniformType::Float2, static_cast<GLsizei>(numberOfArrays), floats);
}

void CCGLProgram::setUniformLocationWith3fv(GLint location, GLfloat* floats, unsigned int numberOfArrays) {
    setUniform(location, CCUniformType::Float3, static_cast<GLsizei>(numberOfArrays), floats);
}

void CCGLProgram::setUniformLocationWith4fv(GLint location, GLfloat* floats, unsigned int numberOfArrays) {
    setUniform(location, CCUniformType::Float4, static_cast<GLsizei>(numberOfArrays), floats);
}

// Each matrix is 16 floats, so passing 2 reads 32.
void CCGLProgram::setUniformLocationWithMatrix4fv(GLint location, GLfloat* matrixArray, unsigned int numberOfMatrices) {
    setUniform(location, CCUniformType::Matrix4, static_cast<GLsizei>(numberOfMatrices), matrixArray);
}

// Only forgets the names and cached values; it deletes nothing in GL. While the objects still
// exist, go through releaseGLObjects, which deletes them before calling this.
void CCGLProgram::reset() {
    m_uVertShader = m_uFragShader = 0;
    m_uProgram = 0;
    for (GLint& location : m_uUniforms) location = -1;
    m_uniformValues.clear();
    m_vertexShaderLog.clear();
    m_fragmentShaderLog.clear();
    m_programLog.clear();
}

}  // namespace cocos2d
