// Settings outside libqrencode's ranges are refused before they reach it (an
// out-of-range number must not become its enum). The text form refuses
// margins that would make it larger than kMaxTextModules a side; the texture
// form works its size out in 64 bits and refuses what the GL cannot take.
#include "ScriptQrCode.h"

#include <qrencode.h>

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "CCTexture2D.h"
#include "GameLog.h"

using namespace cocos2d;

namespace {

const int kMaxTextModules = 4096;

}  // namespace

QrModules encodeQr(const char* text, int version, int level, int hint, int caseSensitive) {
  QrModules modules;
  if (version < 0 || version > 40 || level < QR_ECLEVEL_L || level > QR_ECLEVEL_H || hint < QR_MODE_NUM ||
      hint > QR_MODE_KANJI)
    return modules;
  std::unique_ptr<QRcode, void (*)(QRcode*)> code(
      QRcode_encodeString(text ? text : "", version, static_cast<QRecLevel>(level), static_cast<QRencodeMode>(hint),
                          caseSensitive),
      QRcode_free);
  if (!code || code->width < 1) return modules;
  modules.width = code->width;
  modules.dark.resize(static_cast<size_t>(code->width) * code->width);
  for (size_t i = 0; i < modules.dark.size(); ++i) modules.dark[i] = (code->data[i] & 1) != 0;
  return modules;
}

int qrModulePixels(int moduleSize, int codeWidth, int margin, int maxSide) {
  if (codeWidth < 1 || margin < 0 || maxSide < 1) return 0;
  // Every value below fits in 64 bits whatever the 32-bit arguments, and the
  // side is only ever compared by division, so nothing can overflow.
  long long size = moduleSize;
  if (moduleSize < 0) size = static_cast<long long>(std::floor(-static_cast<double>(moduleSize) / codeWidth + 0.5));
  const long long modulesPerSide = static_cast<long long>(codeWidth) + 2LL * margin;
  if (modulesPerSide > maxSide) return 0;
  size = std::min(size, maxSide / modulesPerSide);
  return size < 1 ? 0 : static_cast<int>(size);
}

std::string qrencodeToStringLua(const char* text, int version, int level, int hint, int caseSensitive, int margin) {
  const QrModules modules = encodeQr(text, version, level, hint, caseSensitive);
  if (modules.width < 1 || margin < 0 || modules.width + 2LL * margin > kMaxTextModules) return "";
  const int side = modules.width + 2 * margin;
  const std::string lightLine = std::string(static_cast<size_t>(side) * 2, ' ') + "\n";
  std::string out;
  out.reserve(lightLine.size() * side);
  for (int i = 0; i < margin; ++i) out += lightLine;
  for (int y = 0; y < modules.width; ++y) {
    out.append(static_cast<size_t>(margin) * 2, ' ');
    for (int x = 0; x < modules.width; ++x) out += modules.at(x, y) ? "##" : "  ";
    out.append(static_cast<size_t>(margin) * 2, ' ');
    out += '\n';
  }
  for (int i = 0; i < margin; ++i) out += lightLine;
  return out;
}

CCTexture2D* qrencodeToTextureLua(const char* text, int moduleSize, ccColor4B dark, ccColor4B light, int version,
                                  int level, int hint, int caseSensitive, int margin) {
  const QrModules modules = encodeQr(text, version, level, hint, caseSensitive);
  GLint maxTexture = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
  const int pixels = qrModulePixels(moduleSize, modules.width, margin, maxTexture);
  if (pixels < 1) {
    if (modules.width > 0 && moduleSize != 0)
      appLog("qrencodeToTexture: " + std::to_string(modules.width) + " modules, margin " + std::to_string(margin) +
             " and module size " + std::to_string(moduleSize) + " make no texture of at most " +
             std::to_string(maxTexture) + " pixels a side");
    return nullptr;
  }
  // qrModulePixels keeps the side within maxTexture, so it fits an int.
  const int side = static_cast<int>((modules.width + 2LL * margin) * pixels);
  std::vector<ccColor4B> image(static_cast<size_t>(side) * side);
  for (int y = 0; y < side; ++y) {
    const int my = y / pixels - margin;
    for (int x = 0; x < side; ++x) {
      const int mx = x / pixels - margin;
      const bool inside = mx >= 0 && my >= 0 && mx < modules.width && my < modules.width;
      image[static_cast<size_t>(y) * side + x] = inside && modules.at(mx, my) ? dark : light;
    }
  }
  CCTexture2D* texture = new CCTexture2D();
  if (!texture->initWithData(image.data(), kCCTexture2DPixelFormat_RGBA8888, side, side,
                             CCSize(static_cast<float>(side), static_cast<float>(side)))) {
    texture->release();
    return nullptr;
  }
  texture->autorelease();
  return texture;
}
