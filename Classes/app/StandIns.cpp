// Empty stand-ins for services of subsystems that have not landed yet. Each
// sits in its own section; whoever builds the real service deletes its
// section here in the same commit.
#include "StartupServices.h"

// ---- installCrashHandler: replaced when crash handling lands ----
void installCrashHandler() {}

// ---- sendDeviceMsg: replaced when the device-message functions land ----
void sendDeviceMsg(const std::string&) {}

// ---- redrawRunningSceneFor: replaced when the script API's RedrawAction lands ----
void redrawRunningSceneFor(float) {}

