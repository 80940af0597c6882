// Colour, vertex, quad and blend types shared by nodes, sprites and the
// renderer. Layouts are fixed (they are uploaded to OpenGL as they are).
#pragma once

#include <GL/glew.h>

#include <string>

#include "CCGeometry.h"

namespace cocos2d {

struct ccColor3B {
  GLubyte r;
  GLubyte g;
  GLubyte b;
};
inline ccColor3B ccc3(GLubyte r, GLubyte g, GLubyte b) { return ccColor3B{r, g, b}; }
// Compares the three channels exactly; both operators below go through it, so a change here
// changes them as well.
inline bool ccc3BEqual(const ccColor3B& a, const ccColor3B& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
inline bool operator==(const ccColor3B& a, const ccColor3B& b) { return ccc3BEqual(a, b); }
inline bool operator!=(const ccColor3B& a, const ccColor3B& b) { return !ccc3BEqual(a, b); }

// A const object at namespace scope has internal linkage by default in C++. These extern
// declarations, seen by ccTypes.cpp through its include, are what let its definitions link with
// other files.
extern const ccColor3B ccWHITE;
extern const ccColor3B ccYELLOW;
extern const ccColor3B ccBLUE;
extern const ccColor3B ccGREEN;
extern const ccColor3B ccRED;
extern const ccColor3B ccMAGENTA;
extern const ccColor3B ccBLACK;
extern const ccColor3B ccORANGE;
extern const ccColor3B ccGRAY;

struct ccColor4B {
  GLubyte r;
  GLubyte g;
  GLubyte b;
  GLubyte a;
};
inline ccColor4B ccc4(GLubyte r, GLubyte g, GLubyte b, GLubyte o) { return ccColor4B{r, g, b, o}; }

struct ccColor4F {
  GLfloat r;
  GLfloat g;
  GLfloat b;
  GLfloat a;
};
inline ccColor4F ccc4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { return ccColor4F{r, g, b, a}; }
// Maps bytes from 0..255 to 0..1 with full opacity: {255, 127, 0} becomes about {1, 0.498, 0, 1}.
// The float divisor matters, since an integer division would turn every value below 255 into 0.
inline ccColor4F ccc4FFromccc3B(ccColor3B c) { return ccColor4F{c.r / 255.f, c.g / 255.f, c.b / 255.f, 1.f}; }
inline ccColor4F ccc4FFromccc4B(ccColor4B c) { return ccColor4F{c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f}; }
// Truncates instead of rounding, so 0.5 gives 127 (from 127.5). Channels must lie within 0..1,
// because converting a float outside the range of GLubyte is undefined.
inline ccColor4B ccc4BFromccc4F(ccColor4F c) {
  return ccColor4B{(GLubyte)(c.r * 255), (GLubyte)(c.g * 255), (GLubyte)(c.b * 255), (GLubyte)(c.a * 255)};
}
// Exact float comparison with no tolerance: colours that reach nearly the same value by different
// arithmetic count as different.
inline bool ccc4FEqual(ccColor4F a, ccColor4F b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

struct ccVertex2F {
  GLfloat x;
  GLfloat y;
};
inline ccVertex2F vertex2(float x, float y) { return ccVertex2F{x, y}; }

struct ccVertex3F {
  GLfloat x;
  GLfloat y;
  GLfloat z;
};
inline ccVertex3F vertex3(float x, float y, float z) { return ccVertex3F{x, y, z}; }

struct ccTex2F {
  GLfloat u;
  GLfloat v;
};
inline ccTex2F tex2(float u, float v) { return ccTex2F{u, v}; }

struct ccPointSprite {
  ccVertex2F pos;
  ccColor4B color;
  GLfloat size;
};

// The corners start at the top here but at the bottom in ccQuad3, so fill them by name rather than
// by position.
struct ccQuad2 {
  ccVertex2F tl, tr, bl, br;
};

struct ccQuad3 {
  ccVertex3F bl, br, tl, tr;
};

// 20 bytes per vertex: 8 for the position, 4 for the byte colour, 8 for the texture coordinates. A
// new or reordered member changes the stride and offsets given to OpenGL.
struct ccV2F_C4B_T2F {
  ccVertex2F vertices;
  ccColor4B colors;
  ccTex2F texCoords;
};

// Float colours take 16 bytes instead of 4, which makes this vertex 32 bytes.
struct ccV2F_C4F_T2F {
  ccVertex2F vertices;
  ccColor4F colors;
  ccTex2F texCoords;
};

struct ccV3F_C4B_T2F {
  ccVertex3F vertices;
  ccColor4B colors;
  ccTex2F texCoords;
};

struct ccV2F_C4B_T2F_Triangle {
  ccV2F_C4B_T2F a, b, c;
};

// Corners in the order the sprite and quad renderers expect.
struct ccV2F_C4B_T2F_Quad {
  ccV2F_C4B_T2F bl, br, tl, tr;
};

// Unlike the 2F quads, this one runs tl, bl, tr, br, so its first three and its last three corners
// each form one triangle of the quad.
struct ccV3F_C4B_T2F_Quad {
  ccV3F_C4B_T2F tl, bl, tr, br;
};

struct ccV2F_C4F_T2F_Quad {
  ccV2F_C4F_T2F bl, br, tl, tr;
};

struct ccBlendFunc {
  GLenum src;
  GLenum dst;
};

// Blending disabled: source one, destination zero.
extern const ccBlendFunc kCCBlendFuncDisable;

// Blend factors for colours already multiplied by their alpha: result = source + destination * (1
// - alpha). White at half opacity is stored as 0.5 and gives 0.5 over black.
#define CC_BLEND_SRC GL_ONE
#define CC_BLEND_DST GL_ONE_MINUS_SRC_ALPHA

enum CCTextAlignment {
  kCCTextAlignmentLeft,
  kCCTextAlignmentCenter,
  kCCTextAlignmentRight,
};

enum CCVerticalTextAlignment {
  kCCVerticalTextAlignmentTop,
  kCCVerticalTextAlignmentCenter,
  kCCVerticalTextAlignmentBottom,
};

typedef float ccTime;

struct ccAnimationFrameData {
  ccTex2F texCoords;
  float delay;
  ccQuad3 size;
};

// Text-rendering options handed to the label renderer.
struct ccFontShadow {
  bool m_shadowEnabled = false;
  CCSize m_shadowOffset;
  float m_shadowBlur = 0.f;
  float m_shadowOpacity = 0.f;
};

struct ccFontStroke {
  bool m_strokeEnabled = false;
  ccColor3B m_strokeColor = {0, 0, 0};
  float m_strokeSize = 0.f;
};

// A default definition is white text, centred horizontally and aligned to the top, with shadow and
// stroke off. The font name is empty and the size 0 until the caller sets them.
struct ccFontDefinition {
  std::string m_fontName;
  int m_fontSize = 0;
  CCTextAlignment m_alignment = kCCTextAlignmentCenter;
  CCVerticalTextAlignment m_vertAlignment = kCCVerticalTextAlignmentTop;
  CCSize m_dimensions;
  ccColor3B m_fontFillColor = {255, 255, 255};
  ccFontShadow m_shadow;
  ccFontStroke m_stroke;
};

}  // namespace cocos2d
