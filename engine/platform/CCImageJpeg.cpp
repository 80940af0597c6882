// JPEG through libjpeg, from memory and to a file. Decoded pictures are 8-bit
// RGB (greyscale is converted); libjpeg's fatal errors jump back here instead
// of ending the process.
#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <jpeglib.h>

#include "CCCommon.h"
#include "CCImage.h"
#include "CCJpegDecoder.h"

namespace cocos2d {

namespace {

// Decodes JPEG data into a CCImage and writes pixels out as JPEG, turning libjpeg's fatal errors
// into failed return values. Decoding runs through JpegDecoder in a fixed order: open, start,
// readRows until done, then finish. Each of those steps sets its own jump point, since one set in
// a function that has returned is no longer valid. Writing uses this struct and a single jump
// point for the whole file; base must stay the first member because the handler casts info->err
// back to the struct.
struct JpegErrorManager {
    jpeg_error_mgr base;
    jmp_buf jump;
};

// libjpeg requires that this handler does not return, so it logs the message and jumps to the
// setjmp in writeJpegFile.
void onJpegError(j_common_ptr info) {
    JpegErrorManager* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    char message[JMSG_LENGTH_MAX];
    info->err->format_message(info, message);
    CCLog("JPEG decoder: %s", message);
    longjmp(manager->jump, 1);
}

// Drops warnings and trace messages; data that libjpeg merely warns about goes on decoding.
void ignoreJpegMessage(j_common_ptr, int) {}

}  // namespace

JpegDecoder::JpegDecoder() {
    // The error manager must be in place before jpeg_create_decompress, which reports its own
    // errors through it.
    m_info.err = jpeg_std_error(&m_errors.base);
    m_errors.base.error_exit = onError;
    m_errors.base.emit_message = ignoreJpegMessage;
    jpeg_create_decompress(&m_info);
}

JpegDecoder::~JpegDecoder() { jpeg_destroy_decompress(&m_info); }

void JpegDecoder::onError(j_common_ptr info) {
    ErrorJump* errors = reinterpret_cast<ErrorJump*>(info->err);
    char message[JMSG_LENGTH_MAX];
    info->err->format_message(info, message);
    CCLog("JPEG decoder: %s", message);
    longjmp(errors->jump, 1);
}

bool JpegDecoder::open(const unsigned char* data, size_t length) {
    if (length < 2 || length > 0xffffffffUL) return false;
    if (setjmp(m_errors.jump)) return false;
    // libjpeg reads from the caller's buffer without copying it, so data must stay alive until
    // decoding ends.
    jpeg_mem_src(&m_info, const_cast<unsigned char*>(data), static_cast<unsigned long>(length));
    jpeg_read_header(&m_info, TRUE);
    // Checked on the header alone, before anything is allocated for the pixels.
    if (!ccImageSizeAcceptable(m_info.image_width, m_info.image_height)) {
        CCLog("JPEG decoder: picture size %ux%u refused", m_info.image_width, m_info.image_height);
        return false;
    }
    return true;
}

int JpegDecoder::start(J_COLOR_SPACE outputSpace) {
    if (setjmp(m_errors.jump)) return 0;
    // Has to come after the header is read, which sets a default output space, and before
    // decompression starts, which fixes it. A conversion libjpeg lacks, such as CMYK to RGB, ends
    // in the jump and returns 0.
    m_info.out_color_space = outputSpace;
    jpeg_start_decompress(&m_info);
    return m_info.output_components;
}

unsigned JpegDecoder::readRows(JSAMPROW* rows, unsigned count) {
    if (setjmp(m_errors.jump)) return 0;
    // May deliver fewer rows than asked for; 0 also stands for an error.
    return jpeg_read_scanlines(&m_info, rows, count);
}

bool JpegDecoder::finish() {
    if (setjmp(m_errors.jump)) return false;
    // libjpeg treats finishing before all rows are read as an error, so callers must drain the
    // rows first.
    jpeg_finish_decompress(&m_info);
    return true;
}

bool CCImage::initWithJpgData(const unsigned char* data, size_t length) {
    JpegDecoder decoder;
    if (!decoder.open(data, length) || decoder.start(JCS_RGB) != 3) return false;
    const size_t rowBytes = static_cast<size_t>(decoder.width()) * 3;
    std::unique_ptr<unsigned char[]> pixels(new (std::nothrow) unsigned char[rowBytes * decoder.height()]);
    if (!pixels) return false;
    while (!decoder.done()) {
        JSAMPROW rows[JpegDecoder::kRowsPerRead];
        const unsigned first = decoder.nextRow();
        // Limits the last batch to the rows left, so no row pointer lands past the buffer.
        const unsigned wanted = std::min(JpegDecoder::kRowsPerRead, decoder.height() - first);
        for (unsigned i = 0; i < wanted; ++i) rows[i] = pixels.get() + rowBytes * (first + i);
        // Without this exit a read that makes no progress would loop forever.
        if (decoder.readRows(rows, wanted) == 0) return false;
    }
    if (!decoder.finish()) return false;
    m_nWidth = static_cast<unsigned short>(decoder.width());
    m_nHeight = static_cast<unsigned short>(decoder.height());
    // Ownership passes to the image only after finish succeeds; on earlier failures the unique_ptr
    // frees the buffer and the image's fields stay as they were.
    m_pData = pixels.release();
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
    // Built before setjmp so that its destructor runs normally on the error return too.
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
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (info.next_scanline < info.image_height) {
        const unsigned char* in = pixels + static_cast<size_t>(info.next_scanline) * width * inChannels;
        // Copies three bytes per pixel and drops any alpha; the colours are written as they stand.
        for (int x = 0; x < width; ++x) memcpy(&row[x * 3], in + x * inChannels, 3);
        JSAMPROW rowPointer = row.data();
        jpeg_write_scanlines(&info, &rowPointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Buffered bytes may fail to reach the disk only at this point, so the close result decides
    // success.
    return fclose(fp) == 0;
}

}  // namespace cocos2d
