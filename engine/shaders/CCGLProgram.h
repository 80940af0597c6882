// A linked GLSL program with the engine's fixed attribute slots (position,
// colour, texture coordinates) and built-in uniforms (projection, model-view
// and their product, time, random, texture unit 0). Shader sources get a
// common prelude: "#version 120", the built-in uniforms, and empty lowp /
// mediump / highp macros so sources written for GL ES compile unchanged.
// Uniform values are cached per location; unchanged values are not re-sent.
// A value given while the program is current is sent at once; one given
// while another program is current waits in the cache and is sent by the
// next use(), before anything draws with the program, so no program is made
// current for a value alone. Drawing therefore makes a program current
// through use(), never through ccGLUseProgram directly.
#pragma once

#include <GL/glew.h>

#include <string>

#include "CCObject.h"
#include "CCUniformValues.h"
#include "kazmath/kazmath.h"

namespace cocos2d {

enum {
    kCCVertexAttrib_Position,
    kCCVertexAttrib_Color,
    kCCVertexAttrib_TexCoords,
    kCCVertexAttrib_MAX,
};

enum {
    kCCUniformPMatrix,
    kCCUniformMVMatrix,
    kCCUniformMVPMatrix,
    kCCUniformTime,
    kCCUniformSinTime,
    kCCUniformCosTime,
    kCCUniformRandom01,
    kCCUniformSampler,
    kCCUniform_MAX,
};

#define kCCShader_PositionTextureColor "ShaderPositionTextureColor"
#define kCCShader_PositionTextureColorAlphaTest "ShaderPositionTextureColorAlphaTest"
#define kCCShader_PositionColor "ShaderPositionColor"
#define kCCShader_PositionTexture "ShaderPositionTexture"
#define kCCShader_PositionTexture_uColor "ShaderPositionTexture_uColor"
#define kCCShader_PositionTextureA8Color "ShaderPositionTextureA8Color"
#define kCCShader_Position_uColor "ShaderPosition_uColor"
#define kCCShader_PositionLengthTexureColor "ShaderPositionLengthTextureColor"

#define kCCUniformPMatrix_s "CC_PMatrix"
#define kCCUniformMVMatrix_s "CC_MVMatrix"
#define kCCUniformMVPMatrix_s "CC_MVPMatrix"
#define kCCUniformTime_s "CC_Time"
#define kCCUniformSinTime_s "CC_SinTime"
#define kCCUniformCosTime_s "CC_CosTime"
#define kCCUniformRandom01_s "CC_Random01"
#define kCCUniformSampler_s "CC_Texture0"
#define kCCUniformAlphaTestValue "CC_alpha_value"

#define kCCAttributeNameColor "a_color"
#define kCCAttributeNamePosition "a_position"
#define kCCAttributeNameTexCoord "a_texCoord"

class CCGLProgram : public CCObject {
public:
    CCGLProgram();
    virtual ~CCGLProgram();

    // Compiles both shaders from source text; false (with the log kept) on error.
    bool initWithVertexShaderByteArray(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray);
    // Reads both sources through the file utilities.
    bool initWithVertexShaderFilename(const char* vShaderFilename, const char* fShaderFilename);

    void addAttribute(const char* attributeName, GLuint index);
    bool link();
    // Makes the program current and sends the uniform values that waited.
    void use();
    // Looks up the built-in uniforms; call after link.
    void updateUniforms();
    // Sends projection, model-view and their product from the matrix stack.
    void setUniformsForBuiltins();
    // The same for the given matrices (a batch drawn after the stack moved on).
    void setUniformsForBuiltins(const kmMat4& projection, const kmMat4& modelView);

    GLint getUniformLocationForName(const char* name);
    void setUniformLocationWith1i(GLint location, GLint i1);
    void setUniformLocationWith1f(GLint location, GLfloat f1);
    void setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2);
    void setUniformLocationWith3f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3);
    void setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4);
    void setUniformLocationWith2fv(GLint location, GLfloat* floats, unsigned int numberOfArrays);
    void setUniformLocationWith3fv(GLint location, GLfloat* floats, unsigned int numberOfArrays);
    void setUniformLocationWith4fv(GLint location, GLfloat* floats, unsigned int numberOfArrays);
    void setUniformLocationWithMatrix4fv(GLint location, GLfloat* matrixArray, unsigned int numberOfMatrices);

    const char* vertexShaderLog() const { return m_vertexShaderLog.c_str(); }
    const char* fragmentShaderLog() const { return m_fragmentShaderLog.c_str(); }
    const char* programLog() const { return m_programLog.c_str(); }

    // Forgets the GL objects (after the context was lost); re-init to use again.
    void reset();
    GLuint getProgram() const { return m_uProgram; }
    // Whether quads drawn with the program may wait in the sprite batch:
    // set by the shader cache on its standard textured program, whose only
    // inputs are the built-in matrices and the vertex attributes.
    void setBatchable(bool batchable) { m_bBatchable = batchable; }
    bool isBatchable() const { return m_bBatchable; }

    static const char* shaderPrelude();

private:
    void releaseGLObjects();
    bool compileShader(GLuint* shader, GLenum type, const GLchar* source, std::string* log);
    // Keeps a changed value and sends it now or on the next use().
    void setUniform(GLint location, CCUniformType type, GLsizei count, const void* data);

    GLuint m_uProgram;
    GLuint m_uVertShader;
    GLuint m_uFragShader;
    GLint m_uUniforms[kCCUniform_MAX];
    bool m_usesTime;
    bool m_bBatchable = false;
    CCUniformValues m_uniformValues;
    std::string m_vertexShaderLog;
    std::string m_fragmentShaderLog;
    std::string m_programLog;
};

}  // namespace cocos2d
