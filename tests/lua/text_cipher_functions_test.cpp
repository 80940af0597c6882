// The scripts' text, codec and cipher functions from Lua: one table of calls
// with their results (binary results shown as hexadecimal), the RSA and AES
// round trips, and the secure store over the user-default file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <memory>

#include "CCFileUtils.h"
#include "CCLuaEngine.h"
#include "CCUserDefault.h"
#include "CipherSettings.h"
#include "GameLog.h"
#include "HexText.h"
#include "Md5Hex.h"
#include "ScriptApi.h"
#include "TestFiles.h"
#include "ScopedEnvironment.h"

using namespace cocos2d;

namespace {

class TextCipherFunctionsTest : public ::testing::Test {
protected:
    // The data folder is redirected before the shared objects are purged, so that the ones created
    // next start with the temporary folder and not with the user's own files.
    void SetUp() override {
        root_ = makeTemporaryFolder("veldra-text-cipher");
        dataHome_ = std::make_unique<ScopedEnvironment>("XDG_DATA_HOME", root_.c_str());
        CCUserDefault::purgeSharedUserDefault();
        CCFileUtils::purgeFileUtils();
        setGameLogPath(root_ + "/game.log");
        CCScriptEngineManager::sharedManager()->setScriptEngine(CCLuaEngine::defaultEngine());
        L = CCLuaEngine::defaultEngine()->getLuaStack()->getLuaState();
        registerScriptApi(L);
        // Shows a string result as hexadecimal when it is not printable text.
        run("(function() show = function(s) if type(s) == 'string' and s:find('[^\\32-\\126]') then "
            "return 'hex:' .. binary2hex(s, #s) end return tostring(s) end end)()");
    }
    // The shared objects go before the folder they work in is removed. The environment setting is
    // not released here; it is held until the fixture is destroyed, after both purges.
    void TearDown() override {
        CCScriptEngineManager::sharedManager()->removeScriptEngine();
        CCUserDefault::purgeSharedUserDefault();
        CCFileUtils::purgeFileUtils();
        std::filesystem::remove_all(root_);
    }

    // "ok: <results joined by |>" or "error: <message>".
    std::string run(const std::string& call) {
        // Collects all results, since some functions return two. `show` is used once SetUp has
        // defined it, and tostring until then. A lone nil is not counted by #r and reads "ok: ",
        // just like an empty string, so these tests cannot tell the two apart.
        const std::string chunk = "local r = {pcall(function() return " + call +
                                  " end)} if not r[1] then return 'error: ' .. tostring(r[2]) end "
                                  "local out = {} for i = 2, #r do out[#out + 1] = show and show(r[i]) or tostring(r[i]) end "
                                  "return 'ok: ' .. table.concat(out, '|')";
        // Errors raised by the call are caught by pcall, so a non-zero status means in practice
        // that the chunk did not compile.
        if (luaL_dostring(L, chunk.c_str()) != 0) return std::string("chunk error: ") + lua_tostring(L, -1);
        // The conversion from a C string would stop at a zero byte; `show` has turned such results
        // into hexadecimal before they get here.
        std::string result = lua_isstring(L, -1) ? lua_tostring(L, -1) : "(no result)";
        lua_settop(L, 0);
        return result;
    }

    std::string root_;
    std::unique_ptr<ScopedEnvironment> dataHome_;
    lua_State* L = nullptr;
};

// Indexes start at 1 and include surplus arguments: md5('abc', 3, 1) is refused for argument 3.
std::string argumentError(const char* function, int index, const char* given, const char* expected) {
    return std::string("error: error in function '") + function + "'.\n     argument #" + std::to_string(index) +
           " is '" + given + "'; '" + expected + "' expected.\n";
}

}  // namespace

TEST_F(TextCipherFunctionsTest, FunctionsAnswerAsTheScriptsExpect) {
    // Bad input mostly gives an empty result, not a Lua error: one cut-off character makes a2u
    // drop the whole text, and an odd digit count makes hex2binary return nothing. The URL
    // functions return the converted text and then their input, hence the "|". Encrypting twice
    // gives different texts, so length and round trip are checked instead of bytes; 256 digits are
    // one block of 128 bytes. AES output is as long as its input, 7 bytes for 7.
    const struct {
        const char* call;
        std::string expected;
    } cases[] = {
        {"md5('abc', 3)", "ok: 900150983CD24FB0D6963F7D28E17F72"},
        {"md5('abcdef', 3)", "ok: 900150983CD24FB0D6963F7D28E17F72"},
        {"md5('abc', 99)", "ok: 900150983CD24FB0D6963F7D28E17F72"},  // never past the string
        {"md5(nil, 0)", "ok: D41D8CD98F00B204E9800998ECF8427E"},
        {"md5('a\\0b', 3) == md5('a', 1)", "ok: false"},
        {"md5('abc', 3, 1)", argumentError("md5", 3, "number", "[no object]")},
        {"md5({}, 1)", argumentError("md5", 1, "table", "string")},
        {"a2u('\\214\\208')", "ok: hex:E4B8AD"},
        {"a2u('\\161\\164')", "ok: hex:C2B7"},
        {"a2u('ab\\214')", "ok: "},
        {"a2u(nil)", "ok: "},
        {"u2a('\\228\\184\\173')", "ok: hex:D6D0"},
        {"u2a('')", "ok: "},
        {"u2a('a\\255')", "ok: "},
        {"urlencode('a b+c/')", "ok: a%20b%2Bc%2F|a b+c/"},
        {"urlencode(nil)", "ok: |"},
        {"urldecode('a%20b+c%2f')", "ok: a b c/|a%20b+c%2f"},
        {"urldecode('100%')", "ok: 100%|100%"},
        {"hex2binary('4a4B', 4)", "ok: JK"},
        {"hex2binary('4a4B', 3)", "ok: "},
        {"hex2binary('4a4B', 0)", "ok: "},
        {"hex2binary('4a4B', -2)", "ok: "},
        {"hex2binary('zz00', 4)", "ok: hex:5300"},  // letters past f count on: z is 35, 16 * 35 + 35 kept to 8 bits
        {"hex2binary('4a', 2.9)", "ok: J"},
        {"binary2hex('\\0\\255', 2)", "ok: 00FF"},
        {"binary2hex('abc', 0)", "ok: "},
        {"binary2hex('abc', -1)", "ok: "},
        {"binary2hex('ab', 10)", "ok: 6162"},
        {"#QVWebEncryptLua('secret')", "ok: 256"},
        {"QVWebEncryptLua('secret') ~= QVWebEncryptLua('secret')", "ok: true"},
        {"QVWebEncryptLua(string.rep('x', 87))", "ok: "},  // beyond one block
        {"QVRSAEncryptLua('00FF', 'text')", "ok: "},
        {"QVRSADecryptLua('00FF', 'ABCD')", "ok: "},
        {"#QVAESEncryptLua('0123456789abcdef', 16, 'seven b', 7)", "ok: 7"},
        {"QVAESDecryptLua('0123456789abcdef', 16, QVAESEncryptLua('0123456789abcdef', 16, 'seven b', 7), 7)",
         "ok: seven b"},
        {"QVAESEncryptLua('short', 5, 'data', 4)", "ok: "},
        {"QVAESEncryptLua('0123456789abcdef', 99, 'data', 4)", "ok: "},  // key length beyond the key
        {"QVAESEncryptLua('0123456789abcdef', 16, 'data', 0)", "ok: "},
        {"secureRead(nil, 'd')", "ok: "},
        {"secureWrite(nil, 'v')", "ok: "},
        {"secureRead('never written', 'dflt')", "ok: "},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.call), c.expected) << c.call;
}

// Needs the openssl program on the path. The public key is exported as DER and the private key as
// unencrypted PKCS#8 DER, and both reach the functions as hexadecimal text.
TEST_F(TextCipherFunctionsTest, RsaFunctionsRoundTripWithAKeyPairMadeForTheTest) {
    const std::string key = root_ + "/key.pem";
    // The steps are joined by &&, so a failure in one of them makes the status non-zero and stops
    // the test before it reads missing files.
    ASSERT_EQ(std::system(("openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:1024 -out " + key +
                           " 2>/dev/null && openssl pkey -in " + key + " -pubout -outform DER -out " + root_ +
                           "/pub.der && openssl pkcs8 -topk8 -nocrypt -in " + key + " -outform DER -out " + root_ +
                           "/priv.der")
                              .c_str()),
              0);
    // get() reads single bytes without skipping white space, which matters for binary DER.
    auto hexOf = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::string hex;
        char c;
        while (in.get(c)) {
            // Two digits and the terminating zero. The cast below keeps a byte such as FF from
            // being sign-extended to FFFFFFFF.
            char two[3];
            snprintf(two, sizeof(two), "%02X", static_cast<unsigned char>(c));
            hex += two;
        }
        return hex;
    };
    // Assignments are statements, so they sit in a function called in place. PUB and PRIV are
    // globals and stay available to the calls below.
    run("(function() PUB = '" + hexOf(root_ + "/pub.der") + "' PRIV = '" + hexOf(root_ + "/priv.der") + "' end)()");
    EXPECT_EQ(run("QVRSADecryptLua(PRIV, QVRSAEncryptLua(PUB, 'hello'))"), "ok: hello");
    // Decryption goes block by block: two blocks of 256 digits give "one" and "two", joined.
    EXPECT_EQ(run("QVRSADecryptLua(PRIV, QVRSAEncryptLua(PUB, 'one') .. QVRSAEncryptLua(PUB, 'two'))"), "ok: onetwo");
    // Without its first two digits the text holds 127 bytes, which is no whole block.
    EXPECT_EQ(run("QVRSADecryptLua(PRIV, QVRSAEncryptLua(PUB, 'hello'):sub(3))"), "ok: ");
    EXPECT_EQ(run("QVRSADecryptLua(PUB, QVRSAEncryptLua(PUB, 'hello'))"), "ok: ");
    // Encryption does not split a long text into blocks, although decryption accepts several.
    EXPECT_EQ(run("QVRSAEncryptLua(PUB, string.rep('a', 87))"), "ok: ");
}

TEST_F(TextCipherFunctionsTest, SecureStoreRoundTripsAndRefusesTamperedValues) {
    // The order matters, as later reads depend on earlier writes. Names are case-sensitive, and an
    // unknown name reads as empty, not as the default. 'exact' fills one 16-byte block completely,
    // 'cut' ends at its zero byte, and writing nil leaves the old value in place.
    const struct {
        const char* call;
        std::string expected;
    } cases[] = {
        {"secureWrite('account', 'player one')", "ok: "},
        {"secureRead('account', 'dflt')", "ok: player one"},
        {"secureRead('Account', 'dflt')", "ok: "},
        {"secureWrite('exact', '0123456789abcdef')", "ok: "},
        {"secureRead('exact', 'dflt')", "ok: 0123456789abcdef"},
        {"secureWrite('cut', 'before\\0after')", "ok: "},
        {"secureRead('cut', 'dflt')", "ok: before"},
        {"secureWrite('empty', '')", "ok: "},
        {"secureRead('empty', 'dflt')", "ok: "},
        {"secureWrite('account', nil)", "ok: "},
        {"secureRead('account', 'dflt')", "ok: player one"},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.call), c.expected) << c.call;

    // The stored record of 'gold': one block as 32 hexadecimal digits and a
    // 15-character tag, the value nowhere in the clear.
    const std::string nameSuffix = bytesFromHex(VELDRA_SECURE_STORE_NAME_SUFFIX_HEX, 12);
    // The record is stored under the MD5 of the name followed by the suffix; the 4 is the length
    // of "gold". The joined string lives until the end of the statement, so data() stays valid
    // during the call.
    const std::string storageKey = md5Hex(("gold" + nameSuffix).data(), 4 + nameSuffix.size());
    CCUserDefault* store = CCUserDefault::sharedUserDefault();
    // "none" is the control: it shows that storing the record back unchanged does no harm, so the
    // other failures come from the tampering.
    const std::string tampers[] = {"none", "flip a digit", "flip the tag", "cut a block", "odd length", "too short"};
    for (const std::string& tamper : tampers) {
        // Written anew in each round, because the previous one left a damaged record behind.
        run("(function() secureWrite('gold', '1000') end)()");
        std::string record = store->getStringForKey(storageKey.c_str());
        ASSERT_EQ(record.size(), 32u + 15u) << record;
        EXPECT_EQ(record.find("1000"), std::string::npos);
        // Position 3 lies in the block (0 to 31) and position 40 in the tag (32 to 46). Choosing
        // between '0' and '1' by the present character makes sure that it really changes.
        if (tamper == "flip a digit") record[3] = record[3] == '0' ? '1' : '0';
        if (tamper == "flip the tag") record[40] = record[40] == '0' ? '1' : '0';
        // Leaves the 15-character tag with no block before it.
        if (tamper == "cut a block") record = record.substr(32);
        // Leaves 46 characters: 31 digits, which cannot form whole bytes, and the tag.
        if (tamper == "odd length") record = record.substr(1);
        if (tamper == "too short") record = record.substr(0, 14);
        store->setStringForKey(storageKey.c_str(), record);
        // A damaged record yields the default, unlike a name never written, which reads as empty.
        EXPECT_EQ(run("secureRead('gold', 'dflt')"), tamper == "none" ? "ok: 1000" : "ok: dflt") << tamper;
    }
}

TEST_F(TextCipherFunctionsTest, FiftyRandomNamesSurviveAReloadOfTheStore) {
    // A fixed seed, with % in place of a library distribution, gives the same names on every run
    // and platform.
    std::mt19937 random(20261217);
    std::vector<std::string> names;
    for (int i = 0; i < 50; ++i) {
        std::string name;
        const int length = 1 + random() % 12;
        for (int k = 0; k < length; ++k) name.push_back(static_cast<char>('a' + random() % 26));
        // The index keeps names distinct even if the letters repeat, as the random part holds no
        // digits. Letters and digits also need no escaping inside the Lua quotes.
        names.push_back(name + std::to_string(i));
    }
    for (size_t i = 0; i < names.size(); ++i)
        run("(function() secureWrite('" + names[i] + "', 'value of " + names[i] + "') end)()");
    // Drops the objects in memory, so the reads below have to get the values from the file.
    CCUserDefault::purgeSharedUserDefault();
    CCFileUtils::purgeFileUtils();
    for (const std::string& name : names)
        EXPECT_EQ(run("secureRead('" + name + "', 'lost')"), "ok: value of " + name) << name;
}
