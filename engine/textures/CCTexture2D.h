// An OpenGL texture made from a picture, from raw pixels or from text.
// Pictures are uploaded at their own size (OpenGL 2.1 takes any size), so
// the texture coordinates of the whole picture run from 0 to 1. Pixel data
// is converted to the requested pixel format on upload. Texture files (PVR,
// ETC) upload their levels as the file holds them, compressed or not.
// Textures from pixel data are sampled linearly (or nearest-neighbour while
// the process-wide switch below is on) with clamped edges.
#pragma once

#include <GL/glew.h>

#include "CCGeometry.h"
#include "CCObject.h"
#include "ccTypes.h"

namespace cocos2d {

class CCImage;
class CCGLProgram;
struct CCTextureFileData;

typedef enum {
    kCCTexture2DPixelFormat_RGBA8888,
    kCCTexture2DPixelFormat_RGB888,
    kCCTexture2DPixelFormat_RGB565,
    kCCTexture2DPixelFormat_A8,
    kCCTexture2DPixelFormat_I8,
    kCCTexture2DPixelFormat_AI88,
    kCCTexture2DPixelFormat_RGBA4444,
    kCCTexture2DPixelFormat_RGB5A1,
    kCCTexture2DPixelFormat_PVRTC4,
    kCCTexture2DPixelFormat_PVRTC2,
    kCCTexture2DPixelFormat_Default = kCCTexture2DPixelFormat_RGBA8888,
} CCTexture2DPixelFormat;

struct ccTexParams {
    GLuint minFilter;
    GLuint magFilter;
    GLuint wrapS;
    GLuint wrapT;
};

class CCTexture2D : public CCObject {
public:
    CCTexture2D();
    virtual ~CCTexture2D();

    // Pixels of pixelsWide x pixelsHigh in the given format, tightly packed.
    bool initWithData(const void* data, CCTexture2DPixelFormat pixelFormat, unsigned int pixelsWide,
                      unsigned int pixelsHigh, const CCSize& contentSize);
    // Uploads the picture, converted to the default alpha pixel format when it
    // has alpha (RGB888 when it has none and the default is RGBA8888).
    bool initWithImage(CCImage* image);
    // A texture file's levels as the file holds them (CCTextureFileData.h),
    // every mipmap level included. PVRTC data needs the GL's PVRTC extension:
    // without it the texture is refused with one log line naming `name` and
    // the format. ETC1 data goes to the GL as ETC2 RGB8 data (every ETC1
    // block is one) where the GL takes that, and is decoded to RGB here
    // otherwise.
    bool initWithTextureFile(const CCTextureFileData& data, const char* name);
    // Read, unwrapped (".ccz", gzip) and parsed from the file; a failure is
    // logged with the file's name.
    bool initWithPVRFile(const char* file);
    bool initWithETCFile(const char* file);
    bool initWithString(const char* text, const char* fontName, float fontSize);
    bool initWithString(const char* text, const char* fontName, float fontSize, const CCSize& dimensions,
                        CCTextAlignment hAlignment, CCVerticalTextAlignment vAlignment);
    bool initWithString(const char* text, ccFontDefinition* textDefinition);

    // Draws the whole texture with its lower left corner at the point or into the rectangle.
    void drawAtPoint(const CCPoint& point);
    void drawInRect(const CCRect& rect);

    void setTexParameters(ccTexParams* texParams);
    void setAntiAliasTexParameters();
    void setAliasTexParameters();
    void generateMipmap();

    const char* stringForFormat();
    unsigned int bitsPerPixelForFormat();
    static unsigned int bitsPerPixelForFormat(CCTexture2DPixelFormat format);
    static void setDefaultAlphaPixelFormat(CCTexture2DPixelFormat format);
    static CCTexture2DPixelFormat defaultAlphaPixelFormat();

    GLuint getName() const { return m_uName; }
    CCTexture2DPixelFormat getPixelFormat() const { return m_ePixelFormat; }
    unsigned int getPixelsWide() const { return m_uPixelsWide; }
    unsigned int getPixelsHigh() const { return m_uPixelsHigh; }
    // Size in points.
    CCSize getContentSize();
    const CCSize& getContentSizeInPixels() const { return m_tContentSize; }
    GLfloat getMaxS() const { return m_fMaxS; }
    void setMaxS(GLfloat maxS) { m_fMaxS = maxS; }
    GLfloat getMaxT() const { return m_fMaxT; }
    void setMaxT(GLfloat maxT) { m_fMaxT = maxT; }
    bool hasPremultipliedAlpha() const { return m_bHasPremultipliedAlpha; }
    // For pixel data whose colours are already multiplied by their alpha:
    // sprites then blend it as such.
    void setHasPremultipliedAlpha(bool premultiplied) { m_bHasPremultipliedAlpha = premultiplied; }
    bool hasMipmaps() const { return m_bHasMipmaps; }
    CCGLProgram* getShaderProgram() const { return m_pShaderProgram; }
    void setShaderProgram(CCGLProgram* program);

    const char* description();

private:
    void releaseGLTexture();
    // Checks the size against the GL's largest, then makes and binds a new
    // texture name with this texture's filter for `levelCount` levels.
    bool createGLTexture(unsigned int pixelsWide, unsigned int pixelsHigh, unsigned int levelCount);
    bool uploadETCLevels(const CCTextureFileData& data);

    CCTexture2DPixelFormat m_ePixelFormat;
    unsigned int m_uPixelsWide;
    unsigned int m_uPixelsHigh;
    GLuint m_uName;
    GLfloat m_fMaxS;
    GLfloat m_fMaxT;
    CCSize m_tContentSize;
    bool m_bHasPremultipliedAlpha;
    bool m_bHasMipmaps;
    CCGLProgram* m_pShaderProgram;
};

// Textures made from pixel data afterwards are sampled nearest-neighbour
// while the switch is on, linearly otherwise; a texture keeps the filter it
// was made with. Off at start. Returns the previous value.
bool ccSetNearestFilter(bool on);
bool ccIsNearestFilter();

// Whether ETC textures may go to the GL as compressed data when it takes
// it (on at start). Off, they are always decoded to RGB in software, the
// path of a GL without ETC support. Returns the previous value.
bool ccSetCompressedETCUpload(bool allowed);

}  // namespace cocos2d
