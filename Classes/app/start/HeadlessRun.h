// A run without anyone watching (under Xvfb, started by the run script with
// "headless": true in the launch text): once a few frames are drawn, the
// program closes itself the same way a closed window does. Its start script
// decides how it ends: one that ran ends the run itself, one that failed
// ends it at once with a failure status and a game-log line saying why.
#pragma once

#include "MainScript.h"

// Watches the drawn frames and calls applicationWillClose after the third.
void startHeadlessRun();

// Called with the outcome of the start module's main script. In a headless
// run: a script that ran takes over (the watcher stops; the scripts end the
// run), a failed one writes one game-log line naming the script and its
// error and closes the application. Without a headless run it does nothing:
// the error was already reported like every script error.
void onStartScriptOutcome(const MainScriptOutcome& outcome);

// The status the program ends with: the run loop's, or 1 after a failed start
// of a headless run.
int headlessRunExitStatus(int runLoopStatus);
