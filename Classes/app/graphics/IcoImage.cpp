// ICONDIR (6 bytes), then 16-byte entries pointing at either a PNG file or a
// BITMAPINFOHEADER followed by bottom-up BGRA rows (the height in the header
// counts the colour rows and the AND-mask rows together).
#include "IcoImage.h"

namespace {

const size_t kDirSize = 6;
const size_t kEntrySize = 16;
const size_t kBitmapHeaderSize = 40;

// Little-endian: bytes 0x2C 0x01 give 0x012C, which is 300. Neither reader checks bounds, so
// callers must have done so.
uint32_t readU16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8;
}

uint32_t readU32(const std::vector<uint8_t>& b, size_t at) {
    return readU16(b, at) | readU16(b, at + 2) << 16;
}

bool isPng(const std::vector<uint8_t>& b, size_t at, size_t size) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The caller has already shown that at + size lies within the file, so this test is enough to
    // keep the loop inside it.
    if (size < sizeof(kSignature)) return false;
    for (size_t i = 0; i < sizeof(kSignature); ++i) {
        if (b[at + i] != kSignature[i]) return false;
    }
    return true;
}

IcoImage readBitmapEntry(const std::vector<uint8_t>& b, size_t at, size_t size) {
    IcoImage image;
    // The size is tested first, so the header reads below stay inside the entry. Each refusal
    // returns the image with kind kNone.
    if (size < kBitmapHeaderSize || readU32(b, at) != kBitmapHeaderSize) return image;
    const int32_t width = static_cast<int32_t>(readU32(b, at + 4));
    const int32_t doubledHeight = static_cast<int32_t>(readU32(b, at + 8));
    const uint32_t bitCount = readU16(b, at + 14);
    const uint32_t compression = readU32(b, at + 16);
    // The limit of 1024 keeps pixelBytes to at most 4194304, so the products below cannot
    // overflow. A header height of 64 means 32 colour rows; an odd one cannot be halved and is
    // refused.
    if (bitCount != 32 || compression != 0 || width <= 0 || width > 1024 || doubledHeight <= 0 ||
        doubledHeight % 2 != 0 || doubledHeight / 2 > 1024) {
        return image;
    }
    const int height = doubledHeight / 2;
    const size_t pixelBytes = static_cast<size_t>(width) * height * 4;
    // Only the colour rows must be present; the AND mask is neither read nor required. A 32x32
    // picture needs 4096 bytes after the header.
    if (size - kBitmapHeaderSize < pixelBytes) return image;
    image.kind = IcoImage::Kind::kRgba;
    image.width = width;
    image.height = height;
    image.rgba.resize(pixelBytes);
    const size_t pixels = at + kBitmapHeaderSize;
    for (int y = 0; y < height; ++y) {
        // With 32 rows, output row 0 comes from stored row 31.
        const size_t sourceRow = pixels + static_cast<size_t>(height - 1 - y) * width * 4;  // bottom-up
        for (int x = 0; x < width; ++x) {
            const size_t s = sourceRow + static_cast<size_t>(x) * 4;
            uint8_t* d = &image.rgba[(static_cast<size_t>(y) * width + x) * 4];
            // Swaps BGRA to RGBA; alpha is taken as stored.
            d[0] = b[s + 2];
            d[1] = b[s + 1];
            d[2] = b[s];
            d[3] = b[s + 3];
        }
    }
    return image;
}

}  // namespace

IcoImage readLargestIcoImage(const std::vector<uint8_t>& file) {
    if (file.size() < kDirSize || readU16(file, 0) != 0 || readU16(file, 2) != 1) return IcoImage();
    const size_t count = readU16(file, 4);
    if (count == 0 || file.size() < kDirSize + count * kEntrySize) return IcoImage();

    // count is no valid index, so it stands for "no usable entry".
    size_t best = count;
    uint32_t bestArea = 0;
    for (size_t i = 0; i < count; ++i) {
        const size_t entry = kDirSize + i * kEntrySize;
        // A dimension byte cannot hold 256, so the format writes it as 0.
        const uint32_t width = file[entry] == 0 ? 256 : file[entry];
        const uint32_t height = file[entry + 1] == 0 ? 256 : file[entry + 1];
        const uint32_t size = readU32(file, entry + 8);
        const uint32_t offset = readU32(file, entry + 12);
        // The offset is tested first so that the subtraction cannot wrap. In a file of 1000 bytes,
        // offset 900 with size 200 is skipped, as only 100 bytes remain.
        if (offset > file.size() || size > file.size() - offset) continue;
        // Of equal areas the first entry wins. The choice rests on the directory alone: if the
        // winner is then refused, no other entry is tried.
        if (width * height > bestArea) {
            bestArea = width * height;
            best = i;
        }
    }
    if (best == count) return IcoImage();
    const size_t entry = kDirSize + best * kEntrySize;
    const size_t size = readU32(file, entry + 8);
    const size_t offset = readU32(file, entry + 12);
    if (isPng(file, offset, size)) {
        IcoImage image;
        image.kind = IcoImage::Kind::kPng;
        image.png.assign(file.begin() + offset, file.begin() + offset + size);
        return image;
    }
    return readBitmapEntry(file, offset, size);
}
