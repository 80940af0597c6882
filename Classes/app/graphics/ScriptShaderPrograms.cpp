/*
 * Builds shader programs from source text and keeps them usable when the GL context is replaced. A
 * request first looks in the engine's shader cache by name; on a miss the program is compiled,
 * cached and its texts recorded. When the foreground event arrives, the recorded texts are
 * compiled again into the same program objects, so nodes that hold them need no change. Both paths
 * share one build routine.
 */
#include "ScriptShaderPrograms.h"

#include "CCGLProgram.h"
#include "CCNode.h"
#include "CCNotificationCenter.h"
#include "CCShaderCache.h"
#include "GameLog.h"

using namespace cocos2d;

namespace {

const char kComeToForeground[] = "event_come_to_foreground";

// Compiles, binds the standard attributes and links; false with the logs
// written to the game log.
bool buildProgram(CCGLProgram* program, const char* name, const char* vertexSource, const char* fragmentSource) {
  if (!program->initWithVertexShaderByteArray(vertexSource, fragmentSource)) {
    appLog(std::string("shader program '") + name + "' does not compile: " + program->vertexShaderLog() + " " +
           program->fragmentShaderLog());
    return false;
  }
  // Attribute locations take effect at link time, so they must be bound before link().
  program->addAttribute(kCCAttributeNamePosition, kCCVertexAttrib_Position);
  program->addAttribute(kCCAttributeNameColor, kCCVertexAttrib_Color);
  program->addAttribute(kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords);
  if (!program->link()) {
    appLog(std::string("shader program '") + name + "' does not link: " + program->programLog());
    return false;
  }
  // Uniform locations exist only in a linked program, so this comes last.
  program->updateUniforms();
  return true;
}

}  // namespace

CCGLProgramReloader::CCGLProgramReloader() {
  CCNotificationCenter::sharedNotificationCenter()->addObserver(
      this, callfuncO_selector(CCGLProgramReloader::reloadPrograms), kComeToForeground, nullptr);
}

CCGLProgramReloader::~CCGLProgramReloader() {
  CCNotificationCenter::sharedNotificationCenter()->removeObserver(this, kComeToForeground);
}

CCGLProgramReloader* CCGLProgramReloader::sharedReloader() {
  // Lives as long as the process; its registration goes with the
  // notification centre when the director purges that.
  static CCGLProgramReloader* reloader = new CCGLProgramReloader();
  return reloader;
}

void CCGLProgramReloader::record(const std::string& name, const std::string& vertexSource,
                                 const std::string& fragmentSource) {
  // The texts are copied, because a rebuild happens long after the caller's pointers may be gone.
  m_records.push_back({name, vertexSource, fragmentSource});
}

void CCGLProgramReloader::reloadPrograms(CCObject*) {
  for (const Record& record : m_records) {
    CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(record.name.c_str());
    if (!program) continue;
    // reset() drops the old GL names so that the object can be initialised again. A failed rebuild
    // is logged and the loop goes on with the next record.
    program->reset();
    buildProgram(program, record.name.c_str(), record.vertexSource.c_str(), record.fragmentSource.c_str());
  }
}

CCGLProgram* programFromSources(const char* name, const char* vertexSource, const char* fragmentSource) {
  CCGLProgramReloader* reloader = CCGLProgramReloader::sharedReloader();
  const char* key = name ? name : "";
  CCShaderCache* cache = CCShaderCache::sharedShaderCache();
  // The name alone decides: a second call with the same name and other sources gets the first
  // program.
  if (CCGLProgram* cached = cache->programForKey(key)) return cached;
  CCGLProgram* program = new CCGLProgram();
  if (!buildProgram(program, key, vertexSource ? vertexSource : "", fragmentSource ? fragmentSource : "")) {
    program->release();
    return nullptr;
  }
  cache->addProgram(program, key);
  // The cache holds its own reference by now, so giving up ours leaves the program alive. The
  // returned pointer is borrowed from the cache.
  program->release();
  reloader->record(key, vertexSource ? vertexSource : "", fragmentSource ? fragmentSource : "");
  return program;
}

void setCCGLProgram(CCNode* node, const char* name, const char* vertexSource, const char* fragmentSource) {
  if (!node) return;
  if (CCGLProgram* program = programFromSources(name, vertexSource, fragmentSource)) node->setShaderProgram(program);
}
