// The icon is decoded from memory and handed to SDL as a surface; there is
// no need for the temporary icon file that a file-based icon loader would need.
#include "WindowIcon.h"

#include <SDL.h>

#include "CCEGLView.h"
#include "CCFileUtils.h"
#include "CCImage.h"
#include "GameLog.h"
#include "IcoImage.h"

using namespace cocos2d;

namespace {

// The icon file last applied, shared by all calls. It starts empty, so the first module's icon is
// never taken for a repeat.
std::string& lastIconFile() {
    static std::string path;
    return path;
}

// Copies the bytes into a vector so that the array from getFileData can be freed here with
// delete[]. A failed read gives an empty vector.
std::vector<uint8_t> readFileData(const std::string& path) {
    unsigned long size = 0;
    unsigned char* data = CCFileUtils::sharedFileUtils()->getFileData(path.c_str(), "rb", &size);
    std::vector<uint8_t> bytes;
    if (data != nullptr) {
        bytes.assign(data, data + size);
        delete[] data;
    }
    return bytes;
}

void setIcon(SDL_Window* window, int width, int height, const uint8_t* rgba) {
    // The surface borrows the pixels without copying them, so rgba must stay valid until the
    // surface is freed. A row takes width * 4 bytes, in the byte order red, green, blue, alpha.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface != nullptr) {
        SDL_SetWindowIcon(window, surface);
        SDL_FreeSurface(surface);
    }
}

}  // namespace

void setWindowIconForModule(const std::string& module) {
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    const std::string iconFile = module + "/pic/win32.ico";
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    if (view == nullptr || view->getWindow() == nullptr || !files->isFileExist(files->fullPathForFilename(iconFile.c_str()))) {
        return;
    }
    // Calling again for the same module skips the reading and decoding.
    if (iconFile == lastIconFile()) {
        return;
    }
    const IcoImage icon = readLargestIcoImage(readFileData(iconFile));
    if (icon.kind == IcoImage::Kind::kRgba) {
        setIcon(view->getWindow(), icon.width, icon.height, icon.rgba.data());
    } else if (icon.kind == IcoImage::Kind::kPng) {
        CCImage* image = new CCImage();
        if (image->initWithImageData(const_cast<uint8_t*>(icon.png.data()), static_cast<int>(icon.png.size()),
                                     CCImage::kFmtPng) &&
            image->hasAlpha()) {
            // Only images with alpha get here, because setIcon reads four bytes per pixel.
            setIcon(view->getWindow(), image->getWidth(), image->getHeight(), image->getData());
        }
        // Drops the reference held since new. It must come after setIcon, which reads the image's
        // own pixel buffer.
        image->release();
    } else {
        appLog("window icon not read: " + iconFile);
        // Returning before the name is remembered lets a later call try this icon again.
        return;
    }
    lastIconFile() = iconFile;
}
