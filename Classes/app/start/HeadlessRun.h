// A run without anyone watching (under Xvfb, started by the run script with
// "headless": true in the launch text): once a few frames are drawn, the
// program closes itself the same way a closed window does.
#pragma once

// Watches the drawn frames and calls applicationWillClose after the third.
void startHeadlessRun();

// Called once the scripts of the start module run: they end a headless run
// themselves (the sample lobby takes its tour first), so the watcher stops.
void stopHeadlessRun();
