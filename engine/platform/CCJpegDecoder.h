// One JPEG in memory decoded a few rows at a time into wherever the caller
// wants them. The plain JPEG decoder fills its own picture with it; the
// two-JPEG decoder runs two at once, the colour rows straight into the final
// RGBA picture and the alpha rows merged in right behind them while they are
// still in the cache, so no whole-picture temporary is needed.
//
// libjpeg's fatal errors are logged and jump back into the step that called
// libjpeg, which answers false; the decoder is then spent.
#pragma once

#include <csetjmp>
#include <cstddef>

#include <jpeglib.h>

namespace cocos2d {

class JpegDecoder {
public:
    // Rows read per call at most: libjpeg hands out a row group at once.
    static constexpr unsigned kRowsPerRead = 4;

    JpegDecoder();
    ~JpegDecoder();
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    // Reads the header; pictures beyond the decoder limits are refused with
    // a log line.
    bool open(const unsigned char* data, size_t length);
    unsigned width() const { return m_info.image_width; }
    unsigned height() const { return m_info.image_height; }
    J_COLOR_SPACE fileColourSpace() const { return m_info.jpeg_color_space; }

    // Starts decoding to the colour space; answers the components per pixel
    // of the output, 0 on failure.
    int start(J_COLOR_SPACE outputSpace);
    unsigned nextRow() const { return m_info.output_scanline; }
    bool done() const { return m_info.output_scanline >= m_info.output_height; }
    // Decodes up to kRowsPerRead rows from nextRow() on, one destination
    // each; answers how many, 0 on failure.
    unsigned readRows(JSAMPROW* rows, unsigned count);
    bool finish();

private:
    struct ErrorJump {
        jpeg_error_mgr base;
        jmp_buf jump;
    };
    static void onError(j_common_ptr info);

    jpeg_decompress_struct m_info;
    ErrorJump m_errors;
};

}  // namespace cocos2d
