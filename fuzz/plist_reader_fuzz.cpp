// links: app engine
// Property lists from outside, through the container decode chain and the
// dictionary maker, as a dictionary and as an array.
#include <cstdint>
#include <vector>

#include "UtilFilePlist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<unsigned char> plain;
    if (!utilFile::decodeBuffer(data, size, &plain)) return 0;
    const char* text = reinterpret_cast<const char*>(plain.data());
    utilFile::CCDictMaker dictMaker;
    dictMaker.dictionaryWithContentsOfData(text, plain.size());
    utilFile::CCDictMaker arrayMaker;
    arrayMaker.arrayWithContentsOfData(text, plain.size());
    cocos2d::CCPoolManager::sharedPoolManager()->pop();
    return 0;
}
