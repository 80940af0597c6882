// The platform services of the script API that the update path calls: the
// platform name sent in the queries, the package install service and the
// two ways the scripts end the program.
#pragma once

#include <string>

// "win32": the scripts and the servers see the Windows client's name.
const char* getPlatformName();

// The updater's start of the full application package it downloaded and
// checked (the scripts' cooperationInstallApp installs nothing). A package
// here is a program. Only a regular file lying in the update folder is
// taken: it is made executable and started with its own path as the only
// argument. Answers whether it was started; when it
// was not, `failure` (when given) receives why, in the words of the log line.
bool installApp(const std::string& packagePath, std::string* failure = nullptr);

// How the scripts are told "close": handed over by the script API when it
// registers (there are no scripts to tell before). Null: nobody is told.
void setQuitNotice(void (*notice)());

// End the program as the scripts' quit does: frame skipping off, the device
// message "close" to the scripts, and the director ended so the run loop
// leaves on its next pass.
void qvQuitApp();
void thirdQuitApp();
