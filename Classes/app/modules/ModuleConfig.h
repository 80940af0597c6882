// What the module switch reads from a module's files and the scripts: the
// members of "dist.config" that name the module to run, the lobby binding
// and the application, and the scripts' own choice in g_SwitchToModule.
// Names that become folder names are taken only as plain folder names.
#pragma once

#include <string>

#include "LaunchParams.h"

// Applies "mainModule" (to launch), "plazaBind" and "appName" of a
// "dist.config" text, each read as text as readConfigText reads it. A member
// that is missing, null, an array or object, or not a plain folder name
// leaves its field unchanged; a text that does not parse changes nothing.
// True when the text parsed as an object.
bool applyDistConfig(const std::string& jsonText, LaunchParams& params);

// The folder of a downloaded module under the writable folder:
// "<writable>dlpacks/<module>/".
std::string moduleFolder(const std::string& writablePath, const std::string& module);
