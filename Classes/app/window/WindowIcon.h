// The window icon of a script module: "<module>/pic/win32.ico", read through
// the file utilities (so an encrypted icon is decrypted). A module without
// an icon leaves the window's icon as it is.
#pragma once

#include <string>

void setWindowIconForModule(const std::string& module);
