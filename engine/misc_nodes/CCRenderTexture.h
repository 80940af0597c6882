// A node that draws other nodes into a texture of its own: between begin()
// and end() everything visited lands in the texture (through a framebuffer
// object) instead of the screen, in points with the texture's lower left
// corner at (0, 0). The texture is shown by a sprite the node draws, and can
// be read back as an image or saved to a file.
#pragma once

#include <GL/glew.h>

#include "CCNode.h"
#include "CCTexture2D.h"

namespace cocos2d {

class CCSprite;
class CCImage;

class CCRenderTexture : public CCNode {
 public:
  CCRenderTexture();
  ~CCRenderTexture() override;

  // A texture of w x h points; null when the size is not positive, exceeds
  // the largest texture or the driver has no framebuffer objects.
  static CCRenderTexture* create(int w, int h, CCTexture2DPixelFormat format = kCCTexture2DPixelFormat_RGBA8888,
                                 GLuint depthStencilFormat = 0);
  bool initWithWidthAndHeight(int w, int h, CCTexture2DPixelFormat format, GLuint depthStencilFormat = 0);

  // Starts drawing into the texture; calls may nest.
  void begin();
  void beginWithClear(float r, float g, float b, float a);
  // Goes back to drawing where begin() found it.
  void end();
  // Clears the texture to the colour (outside begin/end).
  void clear(float r, float g, float b, float a);

  CCSprite* getSprite() { return m_pSprite; }
  void setSprite(CCSprite* sprite);

  // The texture's pixels as an RGBA image (caller owns it); the first row is
  // the top one when flipImage is set. Null on failure.
  CCImage* newCCImage(bool flipImage = true);
  // Saves under the writable path, in the format the extension names.
  bool saveToFile(const char* fileName);

  void visit() override;

 private:
  void releaseGLObjects();

  GLuint m_uFBO;
  GLuint m_uDepthRenderBuffer;
  GLint m_nOldFBO;
  GLint m_oldViewport[4];
  CCTexture2D* m_pTexture;
  CCSprite* m_pSprite;
  CCTexture2DPixelFormat m_ePixelFormat;
  int m_nBeginDepth;
};

}  // namespace cocos2d
