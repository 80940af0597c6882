/*
 * Lets framebuffer object calls go through GLEW's core names even where the driver offers them
 * only as the EXT extension. bindFramebufferFunctions chooses the source and, for EXT alone,
 * overwrites GLEW's process-wide core pointers. It needs glewInit to have run with a current
 * context, because that fills the flags and pointers read here.
 */
#include "CCGLFramebufferFunctions.h"

#include <GL/glew.h>

namespace cocos2d {

namespace {

// The ARB extension uses the core names and entry points, so only EXT needs
// its functions copied over.
template <typename Core, typename Ext>
void bindExt(Core& core, Ext ext) {
    // Core and EXT pointers have separate type names, so a cast is needed; each pair must take the
    // same arguments.
    core = reinterpret_cast<Core>(ext);
}

void bindExtFunctions() {
    bindExt(__glewBindFramebuffer, __glewBindFramebufferEXT);
    bindExt(__glewBindRenderbuffer, __glewBindRenderbufferEXT);
    bindExt(__glewCheckFramebufferStatus, __glewCheckFramebufferStatusEXT);
    bindExt(__glewDeleteFramebuffers, __glewDeleteFramebuffersEXT);
    bindExt(__glewDeleteRenderbuffers, __glewDeleteRenderbuffersEXT);
    bindExt(__glewFramebufferRenderbuffer, __glewFramebufferRenderbufferEXT);
    bindExt(__glewFramebufferTexture2D, __glewFramebufferTexture2DEXT);
    bindExt(__glewGenFramebuffers, __glewGenFramebuffersEXT);
    bindExt(__glewGenRenderbuffers, __glewGenRenderbuffersEXT);
    bindExt(__glewGenerateMipmap, __glewGenerateMipmapEXT);
    bindExt(__glewGetRenderbufferParameteriv, __glewGetRenderbufferParameterivEXT);
    bindExt(__glewIsFramebuffer, __glewIsFramebufferEXT);
    bindExt(__glewIsRenderbuffer, __glewIsRenderbufferEXT);
    bindExt(__glewRenderbufferStorage, __glewRenderbufferStorageEXT);
}

}  // namespace

bool bindFramebufferFunctions() {
    // Core or ARB support settles the result here, and a null pointer gives false without trying
    // EXT.
    if (GLEW_VERSION_3_0 || GLEW_ARB_framebuffer_object) return __glewGenFramebuffers != nullptr;
    if (GLEW_EXT_framebuffer_object) {
        bindExtFunctions();
        return true;
    }
    return false;
}

}  // namespace cocos2d
