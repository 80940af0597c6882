// Shader programs that scripts (and the start scene) build from source text:
// each is cached in the engine's shader cache under its name, and recorded
// so that it is built again from the same text when the application comes
// back to the foreground with a new GL context.
#pragma once

#include <string>
#include <vector>

#include "CCObject.h"

namespace cocos2d {
class CCNode;
class CCGLProgram;
}  // namespace cocos2d

// Records the programs and rebuilds them on "event_come_to_foreground".
class CCGLProgramReloader : public cocos2d::CCObject {
 public:
  // The one instance, made on first use and kept for the process.
  static CCGLProgramReloader* sharedReloader();

  void record(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource);
  // Rebuilds every recorded program that the shader cache still holds.
  void reloadPrograms(cocos2d::CCObject* unused = nullptr);
  size_t recordCount() const { return m_records.size(); }

 private:
  CCGLProgramReloader();
  ~CCGLProgramReloader() override;

  struct Record {
    std::string name;
    std::string vertexSource;
    std::string fragmentSource;
  };
  std::vector<Record> m_records;
};

// The program cached under name, or, when there is none, one built from the
// two source texts, cached and recorded; null (logged, nothing cached) when
// the sources do not compile or link.
cocos2d::CCGLProgram* programFromSources(const char* name, const char* vertexSource, const char* fragmentSource);

// Gives the node that program; a nil node or a failed program changes nothing.
void setCCGLProgram(cocos2d::CCNode* node, const char* name, const char* vertexSource, const char* fragmentSource);
