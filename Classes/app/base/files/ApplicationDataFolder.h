// The per-application data folder of a run started by the lobby:
// "<exe folder>/VeldraGame/<appName>", which becomes the current directory
// and so the resource root.
#pragma once

#include <string>

std::string applicationDataFolder(const std::string& appName);

// Creates the folder (and missing parents) and makes it the current
// directory. On failure the current directory stays as it was; returns false.
bool enterApplicationDataFolder(const std::string& appName);
