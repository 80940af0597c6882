// The launch-parameter record shared by start-up, the module switch, the
// update scene and the script functions. One live record and one saved copy
// (the lobby's parameters while a game module runs).
#pragma once

#include <string>

struct LaunchParams {
    bool update = false;               // the update scene checks for updates first
    std::string logonAddr;             // empty: the update scene reads "dist.config"
    int logonPort = 9000;
    std::string launch;                // module to start; also its folder name
    std::string appName = "veldragame";  // names the per-application data folder
    std::string plazaBind;             // module bound to the lobby
};

// The live record, constructed on first use.
LaunchParams& getLaunchParams();

// The lobby's record saved at the first switch away from it.
LaunchParams& savedLaunchParams();

// Whether the program was started by the lobby ("fromPlaza"); set once by start-up.
bool isStartedFromPlaza();
void setStartedFromPlaza(bool fromPlaza);
