// Function-local statics: constructed on first use, destroyed at exit.
#include "LaunchParams.h"

namespace {
bool g_startedFromPlaza = false;
}

LaunchParams& getLaunchParams() {
    static LaunchParams params;
    return params;
}

LaunchParams& savedLaunchParams() {
    static LaunchParams params;
    return params;
}

bool isStartedFromPlaza() {
    return g_startedFromPlaza;
}

void setStartedFromPlaza(bool fromPlaza) {
    g_startedFromPlaza = fromPlaza;
}
