// A run without anyone watching (under Xvfb, started by the run script with
// "headless": true in the launch text): once a few frames are drawn, the
// program closes itself the same way a closed window does.
#pragma once

// Watches the drawn frames and calls applicationWillClose after the third.
void startHeadlessRun();
