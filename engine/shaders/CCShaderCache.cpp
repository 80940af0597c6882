// CCShaderCache: compiles the standard programs with their attribute slots.
#include "CCShaderCache.h"

#include "CCCommon.h"
#include "ccShaders.h"

namespace cocos2d {

namespace {

CCShaderCache* s_sharedShaderCache = nullptr;

// The sources are held as pointers to the global source variables, not as the text itself. The
// text is read only when a program is compiled, so the table does not depend on the order in which
// the source files initialise their globals.
struct StandardProgram {
    const char* key;
    const char** vertex;
    const char** fragment;
    unsigned attributes;  // bit 0 position, 1 colour, 2 texture coordinates
};

// The last number is the attribute mask: 7 = 1 + 2 + 4 takes all three slots, 5 = 1 + 4 leaves out
// the colour, 3 = 1 + 2 leaves out the texture coordinates.
const StandardProgram kStandardPrograms[] = {
    {kCCShader_PositionTextureColor, &ccPositionTextureColor_vert, &ccPositionTextureColor_frag, 7},
    {kCCShader_PositionTextureColorAlphaTest, &ccPositionTextureColor_vert, &ccPositionTextureColorAlphaTest_frag, 7},
    {kCCShader_PositionColor, &ccPositionColor_vert, &ccPositionColor_frag, 3},
    {kCCShader_PositionTexture, &ccPositionTexture_vert, &ccPositionTexture_frag, 5},
    {kCCShader_PositionTexture_uColor, &ccPositionTexture_uColor_vert, &ccPositionTexture_uColor_frag, 5},
    {kCCShader_PositionTextureA8Color, &ccPositionTextureA8Color_vert, &ccPositionTextureA8Color_frag, 7},
    {kCCShader_Position_uColor, &ccPosition_uColor_vert, &ccPosition_uColor_frag, 1},
    {kCCShader_PositionLengthTexureColor, &ccPositionColorLengthTexture_vert, &ccPositionColorLengthTexture_frag, 7},
};

const StandardProgram* findStandard(const std::string& key) {
    for (const StandardProgram& program : kStandardPrograms) {
        if (key == program.key) return &program;
    }
    return nullptr;
}

}  // namespace

// The programs are compiled inside the first call, so that call needs a current GL context. After
// a purge the next call builds a new cache and compiles again.
CCShaderCache* CCShaderCache::sharedShaderCache() {
    if (!s_sharedShaderCache) {
        s_sharedShaderCache = new CCShaderCache();
        s_sharedShaderCache->loadDefaultShaders();
    }
    return s_sharedShaderCache;
}

void CCShaderCache::purgeSharedShaderCache() {
    CC_SAFE_RELEASE_NULL(s_sharedShaderCache);
}

CCShaderCache::~CCShaderCache() {
    for (auto& entry : m_programs) entry.second->release();
}

// Fills an existing program object, so first load and reload share it. A key outside the table
// leaves the program untouched. The attribute slots are bound before link(), because GL applies
// such bindings only when a program is linked, and the uniform locations are looked up after it,
// because they exist only then.
void CCShaderCache::loadDefaultShader(CCGLProgram* program, const std::string& key) {
    const StandardProgram* standard = findStandard(key);
    if (!standard) return;
    if (!program->initWithVertexShaderByteArray(*standard->vertex, *standard->fragment)) {
        CCLog("standard shader %s does not compile", standard->key);
        return;
    }
    if (standard->attributes & 1) program->addAttribute(kCCAttributeNamePosition, kCCVertexAttrib_Position);
    if (standard->attributes & 2) program->addAttribute(kCCAttributeNameColor, kCCVertexAttrib_Color);
    if (standard->attributes & 4) program->addAttribute(kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords);
    if (program->link()) program->updateUniforms();
    // Assigned as true or false, so a reload that ends with program name 0 also takes back an
    // earlier true.
    program->setBatchable(key == kCCShader_PositionTextureColor && program->getProgram() != 0);
}

void CCShaderCache::loadDefaultShaders() {
    for (const StandardProgram& standard : kStandardPrograms) {
        CCGLProgram* program = new CCGLProgram();
        loadDefaultShader(program, standard.key);
        addProgram(program, standard.key);
        // The table took its own reference in addProgram, so the one from new is given up here and
        // the cache is left as sole owner.
        program->release();
    }
}

void CCShaderCache::reloadDefaultShaders() {
    for (const StandardProgram& standard : kStandardPrograms) {
        CCGLProgram* program = programForKey(standard.key);
        if (!program) continue;
        // Works on the same object, so pointers that callers obtained from programForKey stay
        // valid across the reload.
        program->reset();
        loadDefaultShader(program, standard.key);
    }
}

CCGLProgram* CCShaderCache::programForKey(const char* key) {
    if (!key) return nullptr;
    auto it = m_programs.find(key);
    return it == m_programs.end() ? nullptr : it->second;
}

void CCShaderCache::addProgram(CCGLProgram* program, const char* key) {
    if (!program || !key) return;
    // Retained before the old entry is released: adding the same program again under its key could
    // otherwise destroy it in between.
    program->retain();
    auto it = m_programs.find(key);
    if (it != m_programs.end()) {
        it->second->release();
        it->second = program;
    } else {
        m_programs[key] = program;
    }
}

}  // namespace cocos2d
