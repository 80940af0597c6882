// The process-wide table of shader programs by key. The standard programs are
// compiled on first use of the cache (a GL context must exist by then);
// other code may add its own programs under its own keys.
#pragma once

#include <map>
#include <string>

#include "CCGLProgram.h"
#include "CCObject.h"

namespace cocos2d {

class CCShaderCache : public CCObject {
public:
    static CCShaderCache* sharedShaderCache();
    static void purgeSharedShaderCache();

    void loadDefaultShaders();
    // Recompiles the standard programs in place (after a new GL context).
    void reloadDefaultShaders();
    CCGLProgram* programForKey(const char* key);
    void addProgram(CCGLProgram* program, const char* key);

    virtual ~CCShaderCache();

private:
    CCShaderCache() = default;
    void loadDefaultShader(CCGLProgram* program, const std::string& key);

    std::map<std::string, CCGLProgram*> m_programs;
};

}  // namespace cocos2d
