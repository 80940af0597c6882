// begin() saves the bound framebuffer and the view port, binds the texture's
// framebuffer, and puts an orthographic projection of the texture's size in
// points on the matrix stack; end() undoes each step.
#include "CCRenderTexture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "CCCommon.h"
#include "CCDirector.h"
#include "CCFileUtils.h"
#include "CCFrameGate.h"
#include "CCImage.h"
#include "CCQuadBatch.h"
#include "CCSprite.h"
#include "CCTextureCache.h"
#include "ccGLStateCache.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/kazmath.h"

namespace cocos2d {

// Zeroed handles mark the object as not yet set up. A zero m_uFBO makes begin(), end() and
// newCCImage() return without touching GL, so a failed init stays harmless to call.
CCRenderTexture::CCRenderTexture()
    : m_uFBO(0),
      m_uDepthRenderBuffer(0),
      m_nOldFBO(0),
      m_oldViewport{0, 0, 0, 0},
      m_pTexture(nullptr),
      m_pSprite(nullptr),
      m_ePixelFormat(kCCTexture2DPixelFormat_RGBA8888),
      m_nBeginDepth(0) {}

// The framebuffer goes before the texture attached to it. The sprite and this node each hold their
// own reference to the texture.
CCRenderTexture::~CCRenderTexture() {
  CC_SAFE_RELEASE(m_pSprite);
  releaseGLObjects();
  CC_SAFE_RELEASE(m_pTexture);
}

// The function pointers are null when the driver lacks framebuffer objects, hence the tests.
// Zeroing the names makes a second call do nothing.
void CCRenderTexture::releaseGLObjects() {
  if (m_uFBO && glDeleteFramebuffers) glDeleteFramebuffers(1, &m_uFBO);
  if (m_uDepthRenderBuffer && glDeleteRenderbuffers) glDeleteRenderbuffers(1, &m_uDepthRenderBuffer);
  m_uFBO = 0;
  m_uDepthRenderBuffer = 0;
}

CCRenderTexture* CCRenderTexture::create(int w, int h, CCTexture2DPixelFormat format, GLuint depthStencilFormat) {
  CCRenderTexture* texture = new CCRenderTexture();
  if (texture->initWithWidthAndHeight(w, h, format, depthStencilFormat)) {
    texture->autorelease();
    return texture;
  }
  delete texture;
  return nullptr;
}

bool CCRenderTexture::initWithWidthAndHeight(int w, int h, CCTexture2DPixelFormat format, GLuint depthStencilFormat) {
  // glGenFramebuffers is a pointer loaded by GLEW, null without driver support.
  if (w <= 0 || h <= 0 || !glGenFramebuffers || !init()) return false;
  const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
  // The texture is sized in pixels, the node in points: w = 100 at scale 1.5 gives 150 pixels. The
  // cast truncates, so 1 point at scale 0.5 gives 0 and is refused below.
  const unsigned int pixelsWide = static_cast<unsigned int>(w * scale);
  const unsigned int pixelsHigh = static_cast<unsigned int>(h * scale);
  if (pixelsWide == 0 || pixelsHigh == 0) return false;
  // RGB565, A8 and the like cannot be drawn into on every driver.
  if (format != kCCTexture2DPixelFormat_RGBA8888 && format != kCCTexture2DPixelFormat_RGB888)
    format = kCCTexture2DPixelFormat_RGBA8888;
  m_ePixelFormat = format;
  // Four bytes per pixel cover both accepted formats; the zeros give the texture defined contents
  // before anything is drawn.
  std::vector<unsigned char> blank(static_cast<size_t>(pixelsWide) * pixelsHigh * 4, 0);
  m_pTexture = new CCTexture2D();
  if (!m_pTexture->initWithData(blank.data(), format, pixelsWide, pixelsHigh,
                                CCSize(static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh)))) {
    CC_SAFE_RELEASE_NULL(m_pTexture);
    return false;
  }
  // Setup binds its own framebuffer, so the current one is remembered and put back before the
  // completeness result is acted on. A failed init therefore leaves the caller's target bound.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_nOldFBO);
  glGenFramebuffers(1, &m_uFBO);
  glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_pTexture->getName(), 0);
  if (depthStencilFormat) {
    glGenRenderbuffers(1, &m_uDepthRenderBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_uDepthRenderBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, depthStencilFormat, static_cast<GLsizei>(pixelsWide),
                          static_cast<GLsizei>(pixelsHigh));
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_uDepthRenderBuffer);
    // This format packs depth and stencil together, so the same renderbuffer serves both
    // attachment points.
    if (depthStencilFormat == GL_DEPTH24_STENCIL8)
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_uDepthRenderBuffer);
  }
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_nOldFBO));
  if (!complete) {
    CCLog("CCRenderTexture: the framebuffer of %ux%u is incomplete", pixelsWide, pixelsHigh);
    // The GL objects stay in the members; create() deletes the node and the destructor frees them.
    return false;
  }
  m_pTexture->setAliasTexParameters();
  // The texture's rows run bottom-up, so the sprite shows it flipped.
  CCSprite* sprite = CCSprite::createWithTexture(m_pTexture);
  if (!sprite) return false;
  sprite->setFlipY(true);
  setSprite(sprite);
  // Stays in points, because begin() builds its projection from this size.
  setContentSize(CCSize(static_cast<float>(w), static_cast<float>(h)));
  return true;
}

void CCRenderTexture::setSprite(CCSprite* sprite) {
  // Retaining first keeps the sprite alive when the same one is set again.
  CC_SAFE_RETAIN(sprite);
  CC_SAFE_RELEASE(m_pSprite);
  m_pSprite = sprite;
}

void CCRenderTexture::begin() {
  if (!m_uFBO) return;
  // What waits in the sprite batch belongs to the target drawn so far.
  CCQuadBatch::flush();
  // Only the outermost begin() saves. A nested one would record this texture's own framebuffer and
  // view port as the place to return to.
  if (m_nBeginDepth++ == 0) {
    glGetIntegerv(GL_VIEWPORT, m_oldViewport);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_nOldFBO);
  }
  kmGLMatrixMode(KM_GL_PROJECTION);
  kmGLPushMatrix();
  kmGLLoadIdentity();
  const CCSize size = getContentSize();
  kmMat4 ortho;
  // Points map onto the whole pixel view port: at scale 2, x = 100 of a 100-point width lands on
  // pixel 200.
  kmMat4OrthographicProjection(&ortho, 0, size.width, 0, size.height, -1024, 1024);
  kmGLMultMatrix(&ortho);
  kmGLMatrixMode(KM_GL_MODELVIEW);
  kmGLPushMatrix();
  // Nodes drawn now start from the texture's corner, not from the transform of whatever was being
  // visited.
  kmGLLoadIdentity();
  glViewport(0, 0, static_cast<GLsizei>(m_pTexture->getPixelsWide()),
             static_cast<GLsizei>(m_pTexture->getPixelsHigh()));
  glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
}

void CCRenderTexture::beginWithClear(float r, float g, float b, float a) {
  begin();
  // Without a framebuffer begin() bound nothing, and the clear would wipe the current target.
  if (!m_uFBO) return;
  CCQuadBatch::flush();
  GLfloat old[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, old);
  glClearColor(r, g, b, a);
  glClear(GL_COLOR_BUFFER_BIT | (m_uDepthRenderBuffer ? GL_DEPTH_BUFFER_BIT : 0));
  glClearColor(old[0], old[1], old[2], old[3]);
}

void CCRenderTexture::end() {
  // An unmatched end() must not pop matrices that begin() never pushed.
  if (!m_uFBO || m_nBeginDepth == 0) return;
  // Queued quads must be drawn while the texture is still bound.
  CCQuadBatch::flush();
  kmGLMatrixMode(KM_GL_PROJECTION);
  kmGLPopMatrix();
  kmGLMatrixMode(KM_GL_MODELVIEW);
  kmGLPopMatrix();
  // With two begin() calls, the first end() goes from 2 to 1 and keeps the texture bound; the
  // second restores the saved target.
  if (--m_nBeginDepth == 0) {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_nOldFBO));
    glViewport(m_oldViewport[0], m_oldViewport[1], m_oldViewport[2], m_oldViewport[3]);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
  }
  s_bRedrawThisFrame = true;
}

void CCRenderTexture::clear(float r, float g, float b, float a) {
  beginWithClear(r, g, b, a);
  end();
}

CCImage* CCRenderTexture::newCCImage(bool flipImage) {
  if (!m_uFBO || !m_pTexture) return nullptr;
  // Quads still queued would otherwise be absent from the pixels read.
  CCQuadBatch::flush();
  const int w = static_cast<int>(m_pTexture->getPixelsWide());
  const int h = static_cast<int>(m_pTexture->getPixelsHigh());
  std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
  // Kept in a local, since m_nOldFBO may be in use by an open begin().
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  // GL returns the bottom row first. With h = 3, output row 0 copies source row 2, and row 2
  // copies row 0.
  if (flipImage) {
    const size_t row = static_cast<size_t>(w) * 4;
    std::vector<unsigned char> flipped(pixels.size());
    for (int y = 0; y < h; ++y)
      std::copy(pixels.begin() + (h - 1 - y) * row, pixels.begin() + (h - y) * row, flipped.begin() + y * row);
    pixels.swap(flipped);
  }
  CCImage* image = new CCImage();
  if (!image->initWithImageData(pixels.data(), static_cast<int>(pixels.size()), CCImage::kFmtRawData, w, h, 8)) {
    delete image;
    return nullptr;
  }
  return image;
}

bool CCRenderTexture::saveToFile(const char* fileName) {
  if (!fileName || !*fileName) return false;
  CCImage* image = newCCImage(true);
  if (!image) return false;
  const std::string path = CCFileUtils::sharedFileUtils()->getWritablePath() + fileName;
  const bool saved = image->saveToFile(path.c_str(), true);
  // Drops the reference that newCCImage() handed over.
  image->release();
  return saved;
}

void CCRenderTexture::visit() {
  if (!m_bVisible) return;
  CCQuadBatch::VisitScope scope;
  kmGLPushMatrix();
  transform();
  // The sprite is held apart from the children, so it is visited by hand under this node's
  // transform. Children are not visited here.
  if (m_pSprite) m_pSprite->visit();
  draw();
  kmGLPopMatrix();
}

}  // namespace cocos2d
