// The resource file chain against fixtures built without our code: the
// ciphertext comes from the `openssl enc` command, the OpenAES header and the
// CCZ header from the small writers below, the zlib stream from zlib's own
// compressor. Every case checks the bytes that come out and the zero byte
// that must follow them.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CCFileUtils.h"
#include "CCLuaEngine.h"
#include "GameLog.h"
#include "ResourceDecompression.h"
#include "ResourceFileChain.h"
#include "TestFiles.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Only the characters are copied, without a closing zero, so signs can be joined directly to the
// header bytes that follow them.
Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The left side is taken by value, so adding a tail to a named fixture leaves that fixture
// unchanged for later cases.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The lower-case digits serve the openssl command line and also the search for the key in the game
// log.
std::string hexOf(const unsigned char* p, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += digits[p[i] >> 4];
    out += digits[p[i] & 15];
  }
  return out;
}

// The destructor removes the folder, so it also goes away when an ASSERT leaves the test early.
// Paths from file() are usable only while the object lives.
class TempDir {
 public:
  TempDir() {
    path_ = makeTemporaryFolder("veldra-chain");
  }
  ~TempDir() { std::system(("rm -rf '" + path_ + "'").c_str()); }
  std::string file(const char* name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The temporary stream is flushed and closed at the end of the statement, so an openssl process
// started next finds the whole file.
void writeFile(const std::string& path, const Bytes& data) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), data.size());
}

// A file that cannot be opened gives empty bytes, so the later comparison fails instead of the
// read crashing.
Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// These 16 bytes are one AES block. The same value goes to openssl and into the file, where the
// reader has to pick it up.
const Bytes kIv = bytesOf("0123456789abcdef");

// AES-256 of whole blocks by the openssl command, no padding of its own.
Bytes opensslEncrypt(const Bytes& blocks, bool cbc) {
  TempDir dir;
  writeFile(dir.file("plain"), blocks);
  const ResourceKey& key = resourceKey();
  // With -nopad openssl accepts only whole 16-byte blocks. Without it, openssl would append a
  // padding block of its own to the bytes the caller has already padded.
  std::string command = std::string("openssl enc -") + (cbc ? "aes-256-cbc" : "aes-256-ecb") +
                        " -nopad -K " + hexOf(key.data(), key.size());
  if (cbc) command += " -iv " + hexOf(kIv.data(), kIv.size());
  command += " -in '" + dir.file("plain") + "' -out '" + dir.file("cipher") + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return readFile(dir.file("cipher"));
}

// Bit 1 of the options selects ECB and bit 2 selects CBC. The default initialisers still allow
// brace lists, so a case can write {1, 0} for ECB with flags 0.
struct OpenAesHeader {
  uint16_t options = 2;  // CBC
  unsigned char flags = 1;
};

// An encrypted resource file: sign, plain length, OpenAES header, IV and
// ciphertext of the plain bytes padded the way OpenAES pads (1, 2, 3 ...).
Bytes encryptedFile(const Bytes& plain, OpenAesHeader header = {}) {
  Bytes padded = plain;
  // 37 bytes get eleven more, with the values 1 to 11, to reach 48. Data that already fills its
  // blocks, such as 48 bytes, gets none.
  for (unsigned char pad = 1; padded.size() % 16; ++pad) padded.push_back(pad);
  const bool cbc = header.options & 2;
  // Empty plain text needs no ciphertext, so such a file ends right after the IV.
  Bytes cipher = padded.empty() ? Bytes{} : opensslEncrypt(padded, cbc);
  Bytes head = bytesOf("OAES");
  head.push_back(1);  // version
  head.push_back(2);  // message
  // The options are stored low byte first, so 16 | 2 becomes 0x12, 0x00.
  head.push_back(header.options & 0xff);
  head.push_back(header.options >> 8);
  head.push_back(header.flags);
  // Nine bytes are set so far; seven zeros fill the header to 16.
  head.resize(16, 0);
  // The stored length is that of the unpadded text, which lets the reader cut the padding off. It
  // is little-endian: 37 is 25 00 00 00 in hex.
  const uint32_t n = plain.size();
  Bytes length = {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
                  static_cast<unsigned char>(n >> 16), static_cast<unsigned char>(n >> 24)};
  // The sign takes bytes 0 to 13, the length 14 to 17, the header 18 to 33 and the IV 34 to 49;
  // the ciphertext starts at 50. The cut sizes in the case table depend on these offsets.
  return bytesOf("QVRYENCRYPTION") + length + head + kIv + cipher;
}

struct CczHeader {
  uint16_t type = 0;
  uint16_t version = 2;
  int64_t declaredDelta = 0;  // added to the true length
};

Bytes compressedFile(const Bytes& plain, CczHeader header = {}) {
  // compressBound gives the worst case for the buffer. compress2 then stores the real length in
  // size, and the stream is cut to it.
  uLongf size = compressBound(plain.size());
  Bytes stream(size);
  EXPECT_EQ(compress2(stream.data(), &size, plain.data(), plain.size(), 9), Z_OK);
  stream.resize(size);
  // A delta of -1 on 37 bytes declares 36, which contradicts the stream while everything else
  // stays valid.
  const uint32_t declared = static_cast<uint32_t>(plain.size() + header.declaredDelta);
  Bytes head = bytesOf("CCZ!");
  head.push_back(header.type >> 8);
  head.push_back(header.type & 0xff);
  head.push_back(header.version >> 8);
  head.push_back(header.version & 0xff);
  // Type and version end at byte 8, and four zeros put the length at offset 12 of the header.
  head.resize(12, 0);
  // This length is big-endian, unlike the one in the encrypted file: 5000 becomes 00 00 13 88 in
  // hex.
  for (int shift = 24; shift >= 0; shift -= 8) head.push_back(static_cast<unsigned char>(declared >> shift));
  return bytesOf("QVCOMPRESSED") + head + stream;
}

// The data is a copy, so one fixture can be cut in several ways.
Bytes truncated(Bytes data, size_t size) {
  data.resize(size);
  return data;
}

// The literal has 22 characters, so the index never reaches its closing zero.
Bytes textOf(size_t size) {
  Bytes text;
  for (size_t i = 0; text.size() < size; ++i) text.push_back("veldra resource chain "[i % 22]);
  return text;
}

// Plain expects converted bytes, Unchanged the input itself without a refusal, and NoData a
// refusal text with a null pointer and size 0.
enum class Expect { Plain, Unchanged, NoData };

struct ChainCase {
  const char* name;
  Bytes file;
  Expect expect;
  Bytes plain;  // for Expect::Plain
};

TEST(ResourceChain, FixturesFromIndependentTools) {
  const Bytes text = textOf(37);  // two whole blocks and a partial one
  const Bytes blocks = textOf(48);
  const Bytes encrypted = encryptedFile(text);
  const Bytes compressed = compressedFile(textOf(5000));
  Bytes hugeDeclared = compressedFile(text);
  // The declared length sits at byte 24: 12 bytes of sign and 12 bytes of header come before it.
  for (int i = 0; i < 4; ++i) hugeDeclared[24 + i] = 0xff;

  // Two neighbouring cuts end differently. With 36 bytes behind the length field, the declared 37
  // cannot fit and the file passes unchanged. One byte off the end leaves 79 of the 80 bytes that
  // header, IV and three blocks need; the plain length would fit, but the file is refused. The cut
  // at 12 + 15 stops one byte short of the 16-byte CCZ header.
  const std::vector<ChainCase> cases = {
      {"plain file", text, Expect::Unchanged, {}},
      {"CBC, last block padded", encrypted, Expect::Plain, text},
      {"ECB, whole blocks", encryptedFile(blocks, {1, 0}), Expect::Plain, blocks},
      {"CBC with a step option bit", encryptedFile(text, {2 | 4, 1}), Expect::Plain, text},
      {"ECB with a step option bit", encryptedFile(text, {1 | 8, 1}), Expect::Plain, text},
      {"plain length 0", encryptedFile({}), Expect::Plain, {}},
      {"body longer than needed", encrypted + bytesOf("tail"), Expect::Plain, text},
      {"encrypted compressed container", encryptedFile(compressed), Expect::Plain, textOf(5000)},
      {"sign and length only", truncated(encrypted, 18), Expect::Unchanged, {}},
      {"sign and part of the length", truncated(encrypted, 16), Expect::Unchanged, {}},
      {"plain length beyond the file", truncated(encrypted, 18 + 36), Expect::Unchanged, {}},
      {"body shorter than its padded blocks", truncated(encrypted, encrypted.size() - 1), Expect::NoData, {}},
      {"options 0", encryptedFile(text, {0, 1}), Expect::NoData, {}},
      {"options ECB and CBC", encryptedFile(text, {3, 1}), Expect::NoData, {}},
      {"options above 15", encryptedFile(text, {16 | 2, 1}), Expect::NoData, {}},
      {"flags 2", encryptedFile(text, {2, 2}), Expect::NoData, {}},
      {"compressed container", compressed, Expect::Plain, textOf(5000)},
      {"magic alone", bytesOf("QVCOMPRESSED"), Expect::Unchanged, {}},
      {"incomplete CCZ header", truncated(compressed, 12 + 15), Expect::Unchanged, {}},
      {"CCZ version 3", compressedFile(text, {0, 3, 0}), Expect::Unchanged, {}},
      {"CCZ type 1", compressedFile(text, {1, 2, 0}), Expect::Unchanged, {}},
      {"declared length too small", compressedFile(text, {0, 2, -1}), Expect::Unchanged, {}},
      {"declared length too large", compressedFile(text, {0, 2, 1}), Expect::Unchanged, {}},
      {"declared length 0", compressedFile({}), Expect::Unchanged, {}},
      {"declared length 4 GB", hugeDeclared, Expect::Unchanged, {}},
      {"truncated zlib stream", truncated(compressed, compressed.size() - 5), Expect::Unchanged, {}},
      {"compressed sign is not decrypted", compressedFile(encrypted), Expect::Plain, encrypted},
  };

  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The chain works on its own ResourceData, so c.file stays available as the expected value for
    // the unchanged cases.
    ResourceData data = ResourceData::copyOf(c.file.data(), c.file.size());
    const char* refusal = runResourceFileChain(data);
    switch (c.expect) {
      case Expect::NoData:
        EXPECT_NE(refusal, nullptr);
        EXPECT_EQ(data.bytes, nullptr);
        EXPECT_EQ(data.size, 0u);
        // This continues the for loop, not just the switch, because there is no buffer whose
        // closing zero could be read below.
        continue;
      case Expect::Unchanged:
        EXPECT_EQ(refusal, nullptr);
        ASSERT_NE(data.bytes, nullptr);
        EXPECT_EQ(Bytes(data.bytes.get(), data.bytes.get() + data.size), c.file);
        break;
      case Expect::Plain:
        EXPECT_EQ(refusal, nullptr);
        ASSERT_NE(data.bytes, nullptr);
        EXPECT_EQ(Bytes(data.bytes.get(), data.bytes.get() + data.size), c.plain);
        break;
    }
    EXPECT_EQ(data.bytes[data.size], 0) << "no zero byte behind the data";
  }
}

// The file carries a complete encrypted layout, yet it must come back byte for byte and without a
// refusal.
TEST(ResourceChain, EmptySignSwitchesDecryptionOff) {
  const Bytes encrypted = encryptedFile(textOf(20));
  ResourceData data = ResourceData::copyOf(encrypted.data(), encrypted.size());
  EXPECT_EQ(runResourceFileChain(data, ""), nullptr);
  EXPECT_EQ(Bytes(data.bytes.get(), data.bytes.get() + data.size), encrypted);
}

// Through the engine's file utilities once the chain is installed: plain
// bytes for an encrypted and compressed file read in text mode, no data and
// one game-log line (without the key) for a refused one.
TEST(ResourceChain, InstalledOnTheFileUtilities) {
  TempDir dir;
  const Bytes text = textOf(3000);
  // Compression comes first and encryption second, so the loader has to decrypt before it can
  // decompress.
  writeFile(dir.file("both.json"), encryptedFile(compressedFile(text)));
  const Bytes encrypted = encryptedFile(text);
  writeFile(dir.file("refused.json"), truncated(encrypted, encrypted.size() - 1));
  setGameLogPath(dir.file("game.log"));
  installResourceDecryption();
  cocos2d::CCFileUtils* files = cocos2d::CCFileUtils::sharedFileUtils();

  // Starting at 1 shows that the call really sets the size; the refused file below has to bring it
  // to 0.
  unsigned long size = 1;
  unsigned char* data = files->getFileData(dir.file("both.json").c_str(), "r", &size);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(Bytes(data, data + size), text);
  EXPECT_EQ(data[size], 0);
  // The caller owns the returned buffer, which is released as an array.
  delete[] data;

  size = 1;
  EXPECT_EQ(files->getFileData(dir.file("refused.json").c_str(), "rb", &size), nullptr);
  EXPECT_EQ(size, 0u);
  // The file utilities are one shared object, so the hook is taken out again before other tests
  // use them.
  files->setFileDataHook(nullptr);

  const Bytes log = readFile(dir.file("game.log"));
  const std::string logText(log.begin(), log.end());
  // A single line break proves that the refused file was logged once and the good file not at all.
  EXPECT_EQ(std::count(logText.begin(), logText.end(), '\n'), 1) << logText;
  const ResourceKey& key = resourceKey();
  EXPECT_EQ(logText.find(hexOf(key.data(), key.size())), std::string::npos);
}

// Scripts load through the same chain: `require` of an encrypted and
// compressed module runs its plain text.
TEST(ResourceChain, EncryptedScriptsLoadThroughRequire) {
  TempDir dir;
  const std::string script = "return 'from an encrypted script'";
  writeFile(dir.file("secret.lua"), encryptedFile(compressedFile(Bytes(script.begin(), script.end()))));
  setGameLogPath(dir.file("game.log"));
  installResourceDecryption();
  cocos2d::CCFileUtils* files = cocos2d::CCFileUtils::sharedFileUtils();
  // The search paths belong to the shared object too, so they are saved here and put back at the
  // end.
  const auto searchPaths = files->getSearchPaths();
  // An empty name yields the folder path with a trailing slash, which lets require find secret.lua
  // by its module name.
  files->addSearchPath(dir.file("").c_str());
  cocos2d::CCScriptEngineManager::sharedManager()->setScriptEngine(cocos2d::CCLuaEngine::defaultEngine());
  lua_State* L = cocos2d::CCLuaEngine::defaultEngine()->getLuaStack()->getLuaState();

  // On failure Lua leaves the error text on top of the stack, where the message reads it; on
  // success the module's return value is there.
  ASSERT_EQ(luaL_dostring(L, "return require('secret')"), 0) << lua_tostring(L, -1);
  EXPECT_STREQ(lua_tostring(L, -1), "from an encrypted script");

  // The Lua string has been compared by now, so nothing below needs the state once the engine is
  // removed.
  cocos2d::CCScriptEngineManager::sharedManager()->removeScriptEngine();
  files->setSearchPaths(searchPaths);
  files->setFileDataHook(nullptr);
}

}  // namespace
