// dist.config reading for the module switch; see ModuleConfig.h.
#include "ModuleConfig.h"

#include <rapidjson/document.h>

#include "ConfigValues.h"
#include "GameLog.h"
#include "ModuleName.h"

namespace {

// Reads into a local first, so a refused name leaves the field as it was.
void applyName(const rapidjson::Value& object, const char* member, std::string& field) {
  std::string value;
  if (!readConfigText(object, member, value)) return;
  if (!isPlainFolderName(value)) {
    appLog(std::string("dist.config: ignored \"") + member + "\", not a plain folder name");
    return;
  }
  field = value;
}

}  // namespace

bool applyDistConfig(const std::string& jsonText, LaunchParams& params) {
  rapidjson::Document document;
  document.Parse(jsonText.c_str(), jsonText.size());
  if (document.HasParseError() || !document.IsObject()) return false;
  // Each member stands alone: a refused "mainModule" does not stop "appName", and the result is
  // still true.
  applyName(document, "mainModule", params.launch);
  applyName(document, "plazaBind", params.plazaBind);
  applyName(document, "appName", params.appName);
  return true;
}

// Does not check the name itself. The closing slash matters to prefix comparisons: without it,
// folder "game" would also match "game2".
std::string moduleFolder(const std::string& writablePath, const std::string& module) {
  return writablePath + "dlpacks/" + module + "/";
}
