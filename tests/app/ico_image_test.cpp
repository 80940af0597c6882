// Window-icon files: the largest image is taken, bottom-up BGRA rows become
// top-down RGBA, PNG entries are handed over, and malformed files are refused.
#include <gtest/gtest.h>

#include "IcoImage.h"

namespace {

// Appends the low byte first and drops whatever is above 16 bits; putU32 relies on this order when
// it writes its low half before its high half.
void putU16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
void putU32(std::vector<uint8_t>& b, uint32_t v) {
    putU16(b, v & 0xFFFF);
    putU16(b, v >> 16);
}

// The size is what the directory will claim, and nothing ties it to data, so a test can pair a
// plausible entry with bytes that are no image.
struct Entry {
    int width, height;
    std::vector<uint8_t> data;
};

// Writes the 6-byte header, a 16-byte directory record per entry, then the image data in the same
// order. With two entries the data starts at 6 + 32 = 38; a first image of 64 bytes puts the
// second at 102.
std::vector<uint8_t> makeIco(const std::vector<Entry>& entries) {
    std::vector<uint8_t> file;
    putU16(file, 0);
    putU16(file, 1);
    putU16(file, static_cast<uint32_t>(entries.size()));
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(entries.size());
    for (const Entry& e : entries) {
        file.push_back(static_cast<uint8_t>(e.width));
        file.push_back(static_cast<uint8_t>(e.height));
        file.push_back(0);
        file.push_back(0);
        putU16(file, 1);
        putU16(file, 32);
        putU32(file, static_cast<uint32_t>(e.data.size()));
        putU32(file, offset);
        offset += static_cast<uint32_t>(e.data.size());
    }
    for (const Entry& e : entries) file.insert(file.end(), e.data.begin(), e.data.end());
    return file;
}

// A 32-bit bitmap entry whose pixel (x, y) from the top is BGRA (x, y, 7, 255).
std::vector<uint8_t> bitmap(int width, int height, int bitCount = 32) {
    std::vector<uint8_t> b;
    putU32(b, 40);
    putU32(b, width);
    // An icon's bitmap header counts the colour rows and the mask rows together, hence twice the
    // height.
    putU32(b, height * 2);
    putU16(b, 1);
    putU16(b, bitCount);
    for (int i = 0; i < 6; ++i) putU32(b, 0);
    // Rows are written from the bottom up, as bitmaps store them, and y goes into the green byte
    // so that a reader that fails to flip them is caught.
    for (int row = height - 1; row >= 0; --row)
        for (int x = 0; x < width; ++x) b.insert(b.end(), {7, uint8_t(row), uint8_t(x), 255});
    // Mask rows are padded to four bytes, so four bytes a row suffice up to a width of 32.
    b.resize(b.size() + height * 4, 0);  // AND mask
    return b;
}

TEST(IcoImageTest, TakesTheLargestBitmapTopRowFirstAsRgba) {
    const IcoImage image = readLargestIcoImage(makeIco({{2, 2, bitmap(2, 2)}, {3, 2, bitmap(3, 2)}}));
    ASSERT_EQ(image.kind, IcoImage::Kind::kRgba);
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    ASSERT_EQ(image.rgba.size(), 3u * 2 * 4);
    // Pixel x = 2, y = 1 starts at byte (1 * 3 + 2) * 4 = 20 of 24. It was stored as 7, 1, 2, 255
    // and must come back as 2, 1, 7, 255, which checks the row flip and the channel swap at once.
    const uint8_t* bottomRight = &image.rgba[(1 * 3 + 2) * 4];
    EXPECT_EQ(std::vector<uint8_t>(bottomRight, bottomRight + 4), (std::vector<uint8_t>{2, 1, 7, 255}));
}

TEST(IcoImageTest, HandsOverPngEntries) {
    // The eight signature bytes mark the entry as PNG. The 1, 2, 3 after them are no PNG content,
    // so the test passes only if the bytes are handed over undecoded.
    const std::vector<uint8_t> png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 1, 2, 3};
    const IcoImage image = readLargestIcoImage(makeIco({{0, 0, png}}));
    ASSERT_EQ(image.kind, IcoImage::Kind::kPng);
    EXPECT_EQ(image.png, png);
}

TEST(IcoImageTest, RefusesMalformedFiles) {
    std::vector<uint8_t> beyondEnd = makeIco({{2, 2, bitmap(2, 2)}});
    // The low byte of the offset field turns 22 into 255, while the file has just 6 + 16 + 64 = 86
    // bytes.
    beyondEnd[6 + 12] = 0xFF;  // offset past the end
    std::vector<uint8_t> truncatedPixels = makeIco({{4, 4, bitmap(4, 4)}});
    // The directory still claims 120 bytes of data, but 80 remain: the 40-byte header and 40 of
    // the 64 pixel bytes.
    truncatedPixels.resize(truncatedPixels.size() - 40);
    std::vector<uint8_t> hugeSize = makeIco({{2, 2, bitmap(2, 2)}});
    // The top byte of the size field turns 64 into 0xFF000040, far more than the file holds.
    hugeSize[6 + 8 + 3] = 0xFF;
    std::vector<uint8_t> notIcon = makeIco({{2, 2, bitmap(2, 2)}});
    notIcon[2] = 2;  // a cursor file
    // The first two cases are too short for the 6-byte header, and the third has a sound header
    // but no entry. The last two reach the bitmap itself: one announces 24 bits a pixel, the other
    // is shorter than a bitmap header.
    const std::vector<uint8_t> cases[] = {
        {},
        {0, 0, 1},
        makeIco({}),
        beyondEnd,
        hugeSize,
        notIcon,
        makeIco({{2, 2, bitmap(2, 2, 24)}}),
        makeIco({{2, 2, {1, 2, 3}}}),
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        EXPECT_EQ(readLargestIcoImage(cases[i]).kind, IcoImage::Kind::kNone) << "case " << i;
    }
    // The bitmap check: the truncated file keeps its directory but loses pixel rows.
    const IcoImage truncated = readLargestIcoImage(truncatedPixels);
    EXPECT_EQ(truncated.kind, IcoImage::Kind::kNone);
}

}  // namespace
