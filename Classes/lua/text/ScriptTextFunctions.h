// The native side of the scripts' text, codec and cipher functions. Length
// arguments are script numbers, truncated toward zero and never allowed past
// the end of the string they count (an AES key length beyond the key fails;
// other lengths are cut to the string). No cipher exception leaves these: a
// failure gives the empty string.
#pragma once

#include <string>

#include "LuaBytes.h"
#include "LuaString.h"

std::string md5Lua(LuaString data, double length);
std::string a2uLua(const char* gbk);
std::string u2aLua(const char* utf8);
// Return the coded text; the argument stays as it is (the binding hands it
// back as the second result).
std::string urlencodeLua(std::string& text);
std::string urldecodeLua(std::string& text);
LuaBytes hex2binaryLua(LuaString text, double length);
std::string binary2hexLua(LuaString data, double length);

std::string QVWebEncryptLua(const char* text);
std::string QVRSAEncryptLua(const char* publicKeyHex, const char* text);
std::string QVRSADecryptLua(const char* privateKeyHex, const char* cipherHex);
LuaBytes QVAESEncryptLua(LuaString key, double keyLength, LuaString data, double dataLength);
LuaBytes QVAESDecryptLua(LuaString key, double keyLength, LuaString data, double dataLength);
