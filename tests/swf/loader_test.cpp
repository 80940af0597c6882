// The animation file loader against files made by the test writer: the data
// tree it builds, the image table, the failures of the header, the format's
// odd corners, and every prefix of the fixtures (read from an exact-size
// heap buffer, so AddressSanitizer sees any read past the end).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AnimationFileWriter.h"
#include "CCAutoreleasePool.h"
#include "SWFBitReaders.h"
#include "SWFData.h"
#include "SWFDataLoader.h"
#include "SWFDataText.h"

namespace {

// Owns both objects, so a test can go on asking the loader for names after the load. The type can
// be moved but not copied.
struct Loaded {
  std::unique_ptr<SWFData> data{new SWFData()};
  std::unique_ptr<SWFDataLoader> loader;
  bool ok = false;
};

Loaded load(const std::string& bytes, const char* directory = "") {
  Loaded result;
  result.loader.reset(new SWFDataLoader(directory));
  // An exact-size copy: nothing beyond the file is addressable.
  std::vector<uint8_t> exact(bytes.begin(), bytes.end());
  // The byte copy dies when this function returns. Whatever tests read later from the data or the
  // loader must have been copied out of it, names and labels included.
  result.ok = result.loader->load(exact.data(), static_cast<uint32_t>(exact.size()), result.data.get());
  cocos2d::CCPoolManager::sharedPoolManager()->pop();
  return result;
}

// Completes a file whose blocks are written: no frames, an empty stage, 1 frame a second, no
// images. Call it once and last, since it appends to the writer; without this part the load would
// fail as a short file.
std::string withEmptyTrailer(AnimationFileWriter& w) {
  w.trailer(0, 0).stage(0, 0, 0, 0, 1.f, 0);
  return w.bytes();
}

TEST(AnimationLoader, BuildsTheDataTreeTheWriterWrote) {
  Loaded v1 = load(version1Fixture());
  ASSERT_TRUE(v1.ok);
  const SWFData& data = *v1.data;
  EXPECT_EQ(data.getVersion(), 1);
  EXPECT_EQ(data.getReserved(), 0xA1B2C3D4u);
  EXPECT_FLOAT_EQ(data.getFrameRate(), 10.f);
  const SWFData::Rect stage = data.getStageRect();
  // Comparing the five fields as one list makes a failure print the whole rectangle.
  EXPECT_EQ(std::vector<int32_t>({stage.bits, stage.xMin, stage.xMax, stage.yMin, stage.yMax}),
            std::vector<int32_t>({0, 0, 4000, 0, 2000}));

  // The shape's width and height come from its bounds, not the file's 7 x 7.
  EXPECT_EQ(describeCharacters(data),
            "1: kind0 4x2\n"
            "2: kind1 1600x800 bitmap1 bounds0,1600,0,800\n"
            "3: kind2 0x0 {[]\n"
            "  type0 char2 depth1 flags000000100 matrix(0:1,1 0:0,0 t0,0) cx(00 m0,0,0,0, a0,0,0,0,) ratio0 name[] "
            "clip0 blend0 actions} {[]\n"
            "  type0 char0 depth1 flags000001010 matrix(0:1,1 0:0,0 t200,0) cx(00 m0,0,0,0, a0,0,0,0,) ratio0 "
            "name[] clip0 blend0 actions}\n");

  // Asserted because the frames are then read by index.
  ASSERT_EQ(data.getFrameCount(), 3);
  EXPECT_EQ(describeFrame(data.getFrame(0)),
            "[start]\n"
            "  type0 char2 depth1 flags000001100 matrix(0:1,1 0:0,0 t200,400) cx(00 m0,0,0,0, a0,0,0,0,) ratio0 "
            "name[] clip0 blend0 actions\n"
            "  type0 char3 depth2 flags000000100 matrix(0:1,1 0:0,0 t0,0) cx(00 m0,0,0,0, a0,0,0,0,) ratio0 name[] "
            "clip0 blend0 actions");
  // This record names no character: it changes what is already at depth 1. A move of 600 twips is
  // 30 pixels, and a multiplier of 128 out of 256 halves the red.
  EXPECT_EQ(describeFrame(data.getFrame(1)),
            "[middle]\n"
            "  type0 char0 depth1 flags000011010 matrix(0:1,1 0:0,0 t600,400) cx(10 m128,256,256,256, "
            "a0,0,0,0,) ratio0 name[] clip0 blend0 actions");
  // The last frame has no placement: one record removes depth 2 and the other carries an action.
  EXPECT_EQ(describeFrame(data.getFrame(2)),
            "[end]\n"
            "  type1 char0 depth2 flags000000000 matrix(0:1,1 0:0,0 t0,0) cx(00 m0,0,0,0, a0,0,0,0,) ratio0 "
            "name[] clip0 blend0 actions\n"
            "  type2 char0 depth0 flags000000000 matrix(0:1,1 0:0,0 t0,0) cx(00 m0,0,0,0, a0,0,0,0,) ratio0 "
            "name[] clip0 blend0 actions 129:1");

  // Key bytes 0x00 and 0xAB print as "00" and "ab".
  EXPECT_EQ(v1.loader->imageNameFor(1), "qvapic00ab0110ff7f8009c33c5aa512345678.png");
  // An id outside the image table gives an empty name, not a failure.
  EXPECT_EQ(v1.loader->imageNameFor(2), "");
  EXPECT_EQ(data.getBitmapIds(), std::vector<uint16_t>({1}));
}

TEST(AnimationLoader, FrameLabelsMatchExactly) {
  Loaded v1 = load(version1Fixture());
  Loaded v2 = load(version2Fixture());
  struct Case {
    const Loaded* file;
    const char* label;
    int32_t index;
  } cases[] = {
      {&v1, "start", 0}, {&v1, "end", 2}, {&v1, "Start", -1}, {&v1, "", -1}, {&v2, "", 0}, {&v2, "start", -1},
  };
  // Matching is exact and respects case, and a miss gives -1. The empty label is no special value:
  // it finds frame 0 of the version 2 file, whose label is empty, and nothing in version 1.
  for (const Case& c : cases) EXPECT_EQ(c.file->data->getFrameIdxByName(c.label), c.index) << c.label;
}

TEST(AnimationLoader, VersionTwoTakesOnlyTheLastSheetEntryAsTheSheet) {
  Loaded v2 = load(version2Fixture());
  ASSERT_TRUE(v2.ok);
  EXPECT_EQ(v2.data->getVersion(), 2);
  // Image 1 keeps its usual name in version 2, where it serves as the frame's name within the
  // sheet.
  EXPECT_EQ(v2.loader->imageNameFor(1), imageNameOf(bitmapKey()));
  EXPECT_EQ(v2.loader->imageNameFor(0xFFFF), "") << "the sheet is not an image";
  EXPECT_EQ(v2.loader->getSpriteFrame(1), nullptr) << "no sheet file: no frames";

  struct Case {
    const char* what;
    uint8_t version;
    std::vector<uint16_t> ids;  // the image table, in order
    bool sheetIsImage;          // whether 0xFFFF ends up an ordinary image
  } cases[] = {
      {"version 1, last entry", 1, {1, 0xFFFF}, true},
      {"version 2, middle entry", 2, {0xFFFF, 1}, true},
      {"version 2, last entry", 2, {1, 0xFFFF}, false},
  };
  for (const Case& c : cases) {
    AnimationFileWriter w;
    w.header(c.version, 0).trailer(0, 0).stage(0, 0, 0, 0, 1.f, static_cast<uint16_t>(c.ids.size()));
    // Each entry gets the same key, so the outcome depends on version and position alone. In the
    // middle case the last id is 1, which leaves 0xFFFF an ordinary image.
    for (uint16_t id : c.ids) w.image(id, sheetKey());
    Loaded file = load(w.bytes());
    ASSERT_TRUE(file.ok) << c.what;
    EXPECT_EQ(file.loader->imageNameFor(0xFFFF), c.sheetIsImage ? imageNameOf(sheetKey()) : "") << c.what;
  }
}

TEST(AnimationLoader, RefusesWrongMagicOrVersionWithoutStoringAnything) {
  // Drops the three magic letters and the version byte, so each case can put its own start before
  // a valid body.
  const std::string body = version1Fixture().substr(4);
  // Version 3, wrong magic, two short files and version 0. The last needs an explicit length
  // because a plain literal would end at its zero byte.
  const std::string cases[] = {"QVA\x03" + body, "QVB\x01" + body, "QV", "", std::string("QVA\0", 4) + body};
  for (const std::string& bytes : cases) {
    Loaded file = load(bytes);
    EXPECT_FALSE(file.ok);
    // 1 is what an untouched SWFData reports, not something read from these files.
    EXPECT_EQ(file.data->getVersion(), 1);
    EXPECT_EQ(file.data->getFrameCount(), 0);
    EXPECT_EQ(describeCharacters(*file.data), "");
  }
}

TEST(AnimationLoader, FormatCorners) {
  // An entry of an unknown kind is its five common bytes; the next entry follows.
  AnimationFileWriter unknownKind;
  unknownKind.header(1, 1).block(4, 2).otherEntry(5, 9, 9).bitmapEntry(3, 3);
  Loaded a = load(withEmptyTrailer(unknownKind));
  ASSERT_TRUE(a.ok);
  // Reading 3x3 correctly shows that the unknown entry was skipped by exactly its own length. One
  // byte more or less would garble the entry after it.
  EXPECT_EQ(describeCharacters(*a.data), "4: kind0 3x3\n");

  // A later block with the same id replaces the list; an empty block stores an empty list.
  AnimationFileWriter sameId;
  // The header counts three blocks although two share an id. Block 5 has no entries and so adds no
  // line to the text.
  sameId.header(1, 3).block(4, 1).bitmapEntry(1, 1).block(4, 1).bitmapEntry(2, 2).block(5, 0);
  Loaded b = load(withEmptyTrailer(sameId));
  ASSERT_TRUE(b.ok);
  EXPECT_EQ(describeCharacters(*b.data), "4: kind0 2x2\n");

  // Bounds wider than 65535 twips are kept; only the width field wraps.
  AnimationFileWriter wide;
  wide.header(1, 1).block(4, 1).shapeEntry(1, -10, 70000, 0, 20);
  Loaded c = load(withEmptyTrailer(wide));
  ASSERT_TRUE(c.ok);
  // The width is 70000 + 10 = 70010, and 70010 - 65536 = 4474 is what remains in 16 bits. Code
  // that needs the true width has to take it from the bounds.
  EXPECT_EQ(describeCharacters(*c.data), "4: kind1 4474x20 bitmap1 bounds-10,70000,0,20\n");

  // Label lengths 0 and 1 give empty labels; a remove record still carries
  // its flags and action count; a name, ratio, clip depth and blend mode are read.
  RecordSpec named = RecordSpec::place(7, 4);
  // Switches on the optional parts together, so a part read in the wrong order or size would shift
  // the ones after it.
  named.hasName = named.hasRatio = named.hasClipDepth = named.hasClipActions = true;
  named.name = "hero";
  named.ratio = 3;
  named.clipDepth = 9;
  named.scaled(2, -0.5).blend(8).addTerms(-5, 300, 0, 1);
  AnimationFileWriter corners;
  corners.header(1, 0).trailer(0, 3);
  // Written field by field to control the label length, which counts the closing zero: here length
  // 0 with no label bytes, on the next line length 1 with just the zero.
  corners.u32(0).u16(1).record(RecordSpec::remove(3));
  corners.u32(1).u8(0).u16(1).record(named);
  // A normal frame after the odd ones shows that the reader is still in step.
  corners.frame("x", 0);
  corners.stage(-1, 2, -3, 4, 24.f, 0);
  Loaded d = load(corners.bytes());
  ASSERT_TRUE(d.ok);
  ASSERT_EQ(d.data->getFrameCount(), 3);
  EXPECT_EQ(describeFrame(d.data->getFrame(0)),
            "[]\n  type1 char0 depth3 flags000000000 matrix(0:1,1 0:0,0 t0,0) cx(00 m0,0,0,0, a0,0,0,0,) ratio0 "
            "name[] clip0 blend0 actions");
  EXPECT_EQ(describeFrame(d.data->getFrame(1)),
            "[]\n  type0 char4 depth7 flags111111101 matrix(1:2,-0.5 0:0,0 t0,0) cx(01 m0,0,0,0, a-5,300,0,1,) "
            "ratio3 name[hero] clip9 blend8 actions");
  EXPECT_EQ(d.data->getFrame(2).label, "x");
  EXPECT_EQ(d.data->getStageRect().yMax, 4);
}

TEST(AnimationLoader, DirectoryTakesForwardSlashes) {
  // The closing separator is kept, so a file name can be appended directly.
  SWFDataLoader loader("anims\\fish\\");
  EXPECT_EQ(loader.directory(), "anims/fish/");
  cocos2d::CCPoolManager::sharedPoolManager()->pop();
}

TEST(AnimationLoader, CountsTheBytesCannotHoldFailAsShortFiles) {
  AnimationFileWriter manyFrames;
  // Claims over four billion frames but holds the bytes of one.
  manyFrames.header(1, 0).trailer(0, 0xFFFFFFFFu).frame("", 0);
  AnimationFileWriter manyRecords;
  manyRecords.header(1, 0).trailer(0, 1).frame("", 0xFFFF);
  AnimationFileWriter manyActions;
  // The fourteen zero bytes fill the record up to its action count, which then promises 65535
  // actions that do not follow.
  manyActions.header(1, 0).trailer(0, 1).frame("", 1).raw(std::string(14, '\0')).u16(0xFFFF);
  AnimationFileWriter longLabel;
  // A length this close to 2^32 would wrap round if it were added to a 32-bit position, and could
  // then pass a bounds check.
  longLabel.header(1, 0).trailer(0, 1).u32(0xFFFFFFF0u).raw("ab");
  AnimationFileWriter manyBlocks;
  manyBlocks.header(1, 0x7FFFFFFF).block(1, 0);
  for (const AnimationFileWriter* w : {&manyFrames, &manyRecords, &manyActions, &longLabel, &manyBlocks}) {
    Loaded file = load(w->bytes());
    EXPECT_FALSE(file.ok);
    // This also holds for manyFrames, although its single frame is written out whole: a count the
    // remaining bytes cannot hold must fail before any frame is stored.
    EXPECT_EQ(file.data->getFrameCount(), 0);
  }
}

// Every proper prefix fails as a short file and keeps only what was
// complete: a subset of the blocks and the first frames, each as in the
// whole file; the stage and frame rate either unread (zero) or complete.
TEST(AnimationLoader, EveryPrefixLoadsWhatWasCompleteAndNothingMore) {
  for (const std::string& whole : {version1Fixture(), version2Fixture()}) {
    Loaded full = load(whole);
    ASSERT_TRUE(full.ok);
    const std::string fullCharacters = describeCharacters(*full.data);
    // Stops one byte short of the whole file, which is the one length that loads.
    for (size_t n = 0; n < whole.size(); ++n) {
      Loaded part = load(whole.substr(0, n));
      EXPECT_FALSE(part.ok) << n;
      const SWFData& data = *part.data;
      // The version is stored once the four header bytes are there; shorter prefixes leave the
      // default of 1.
      EXPECT_EQ(data.getVersion(), n >= 4 ? full.data->getVersion() : 1) << n;
      std::string characters = describeCharacters(data);
      // The blocks read so far must form the beginning of the full description. An empty text
      // passes, as it should before the first block is complete.
      EXPECT_EQ(fullCharacters.compare(0, characters.size(), characters), 0) << n << ": " << characters;
      // Asserted because the loop below uses the same index on the full file.
      ASSERT_LE(data.getFrameCount(), full.data->getFrameCount()) << n;
      for (int i = 0; i < data.getFrameCount(); ++i) {
        EXPECT_EQ(describeFrame(data.getFrame(i)), describeFrame(full.data->getFrame(i))) << n;
      }
      const float rate = data.getFrameRate();
      EXPECT_TRUE(rate == 0.f || rate == full.data->getFrameRate()) << n;
      const int32_t xMax = data.getStageRect().xMax;
      EXPECT_TRUE(xMax == 0 || xMax == full.data->getStageRect().xMax) << n;
      // A frame rate must not appear without a complete stage. The reverse is allowed: the stage
      // may be set while the rate is still 0.
      if (rate != 0.f) {
        EXPECT_EQ(xMax, full.data->getStageRect().xMax) << n;
      }
    }
  }
}

TEST(AnimationBitReaders, ReadBitPackedRecordsWithinTheirBuffer) {
  using namespace swfbits;
  const uint8_t bits[] = {0xA5, 0x0F};  // 1010 0101 0000 1111
  struct Case {
    uint32_t offset, count, value;
  } cases[] = {{0, 4, 0xA}, {4, 8, 0x50}, {0, 16, 0xA50F}, {12, 4, 0xF}, {0, 0, 0}, {0, 33, 0}, {13, 4, 0}};
  // Bits count from the top of the first byte, so offset 4 with 8 bits gives 0101 0000 = 0x50
  // across two bytes. More than 32 bits, or a range past the 16 available such as 13+4, gives 0,
  // which a caller cannot tell from a real zero.
  for (const Case& c : cases) EXPECT_EQ(readBits(bits, 2, c.offset, c.count), c.value) << c.offset << "+" << c.count;
  // The top bit of the field is its sign: 1010 is 10 - 16 = -6. The next check reads 010, whose
  // top bit is clear, so it stays 2.
  EXPECT_EQ(readSignedBits(bits, 2, 0, 4), -6);
  EXPECT_EQ(readSignedBits(bits, 2, 1, 3), 2);

  // RECT with 5-bit fields: 00101 | 00001 11111 00010 11110 → 1, -1, 2, -2.
  const uint8_t rect[] = {0x28, 0x7E, 0x2F, 0x00};
  const uint8_t* cursor = rect;
  SWFData::Rect r;
  // The record takes 5 + 4 * 5 = 25 bits, rounded up to 4 whole bytes. The return value and the
  // cursor's advance agree.
  EXPECT_EQ(readRect(cursor, rect + sizeof(rect), r), 4u);
  EXPECT_EQ(std::vector<int32_t>({r.bits, r.xMin, r.xMax, r.yMin, r.yMax}), std::vector<int32_t>({5, 1, -1, 2, -2}));
  EXPECT_EQ(cursor, rect + 4);
  cursor = rect;
  // Three bytes hold 24 bits, one too few. The result 0 signals this, and the cursor stays where
  // it was.
  EXPECT_EQ(readRect(cursor, rect + 3, r), 0u) << "a record that runs past its buffer reads nothing";
  EXPECT_EQ(cursor, rect);

  // MATRIX: no scale, no rotation, 3-bit translation 1, -1: 0 0 00011 001 111.
  const uint8_t matrix[] = {0x06, 0x78};
  cursor = matrix;
  SWFData::Matrix m;
  // 1 + 1 + 5 + 2 * 3 = 13 bits, so two bytes. The scale has no bits in the record and must come
  // out as 1, not 0.
  EXPECT_EQ(readMatrix(cursor, matrix + 2, m), 2u);
  EXPECT_EQ(m.translateX, 1);
  EXPECT_EQ(m.translateY, -1);
  EXPECT_EQ(m.scaleX, 1.0);

  // CXFORMWITHALPHA: add only, 4-bit terms 1, -1, 2, -2: 1 0 0100 0001 1111 0010 1110.
  const uint8_t cx[] = {0x90, 0x7C, 0xB8};
  cursor = cx;
  SWFData::ColorTransform c;
  // 2 + 4 + 4 * 4 = 22 bits, so three bytes. The first bit announces the add terms and the second
  // the multiply terms.
  EXPECT_EQ(readColorTransform(cursor, cx + 3, c), 3u);
  EXPECT_TRUE(c.hasAddTerms && !c.hasMultTerms);
  EXPECT_EQ(std::vector<int>(c.addTerms, c.addTerms + 4), std::vector<int>({1, -1, 2, -2}));

  EXPECT_EQ(bitsText(bits, 2), "10100101 00001111 \r\n");
  const uint8_t text[] = {'h', 'i', 0, 'x'};
  cursor = text;
  std::string out;
  // Reading moves the cursor past the zero to the x, which is why the second call below finds no
  // terminator.
  EXPECT_TRUE(readCString(cursor, text + 4, out));
  EXPECT_EQ(out, "hi");
  EXPECT_FALSE(readCString(cursor, text + 4, out)) << "no terminator before the end";
  EXPECT_EQ(byteSwap32(0x11223344u), 0x44332211u);
  // The low 16 bits are the fraction: -32768 / 65536 = -0.5.
  EXPECT_EQ(fixed16ToDouble(-0x8000), -0.5);
}

}  // namespace
