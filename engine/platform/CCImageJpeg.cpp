// JPEG through libjpeg, from memory and to a file. Decoded pictures are 8-bit
// RGB (greyscale is converted); libjpeg's fatal errors jump back here instead
// of ending the process.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#include "CCCommon.h"
#include "CCImage.h"

namespace cocos2d {

namespace {

struct JpegErrorManager {
    jpeg_error_mgr base;
    jmp_buf jump;
};

void onJpegError(j_common_ptr info) {
    JpegErrorManager* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    char message[JMSG_LENGTH_MAX];
    info->err->format_message(info, message);
    CCLog("JPEG decoder: %s", message);
    longjmp(manager->jump, 1);
}

void ignoreJpegMessage(j_common_ptr, int) {}

}  // namespace

bool CCImage::initWithJpgData(const unsigned char* data, size_t length) {
    if (length < 2 || length > 0xffffffffUL) return false;
    jpeg_decompress_struct info;
    JpegErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onJpegError;
    errors.base.emit_message = ignoreJpegMessage;
    unsigned char* volatile pixels = nullptr;
    if (setjmp(errors.jump)) {
        delete[] pixels;
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, const_cast<unsigned char*>(data), static_cast<unsigned long>(length));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > static_cast<unsigned>(kCCImageMaxSide) ||
        info.image_height > static_cast<unsigned>(kCCImageMaxSide) ||
        static_cast<long>(info.image_width) * static_cast<long>(info.image_height) > kCCImageMaxPixels) {
        CCLog("JPEG decoder: picture size %ux%u refused", info.image_width, info.image_height);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    if (info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    size_t rowBytes = static_cast<size_t>(info.output_width) * 3;
    pixels = new (std::nothrow) unsigned char[rowBytes * info.output_height];
    if (!pixels) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels + rowBytes * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    m_nWidth = static_cast<unsigned short>(info.output_width);
    m_nHeight = static_cast<unsigned short>(info.output_height);
    jpeg_destroy_decompress(&info);
    m_pData = pixels;
    m_nBitsPerComponent = 8;
    m_bHasAlpha = false;
    m_bPreMulti = false;
    return true;
}

bool writeJpegFile(const char* path, const unsigned char* pixels, int width, int height, bool hasAlpha) {
    FILE* fp = fopen(path, "wb");
    if (!fp) return false;
    jpeg_compress_struct info;
    JpegErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onJpegError;
    std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        fclose(fp);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, fp);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    int inChannels = hasAlpha ? 4 : 3;
    while (info.next_scanline < info.image_height) {
        const unsigned char* in = pixels + static_cast<size_t>(info.next_scanline) * width * inChannels;
        for (int x = 0; x < width; ++x) memcpy(&row[x * 3], in + x * inChannels, 3);
        JSAMPROW rowPointer = row.data();
        jpeg_write_scanlines(&info, &rowPointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return fclose(fp) == 0;
}

}  // namespace cocos2d
