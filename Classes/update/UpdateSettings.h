// Built-in addresses of the update path, as build settings (never in the
// sources): the logon server asked for versions when neither the launch
// parameters nor "dist.config" name one, and the update file server used
// until a manifest gives its own "UpdateAddress".
#pragma once

#include <string>

// Host name of the logon server (its port is always the default 9000).
const std::string& builtInLogonHost();
const int kDefaultLogonPort = 9000;

// HTTP base URL of the update file server, without a trailing '/'.
const std::string& builtInUpdateAddress();
