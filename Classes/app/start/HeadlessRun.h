// A run without anyone watching (under Xvfb, started by the run script with
// "headless": true in the launch text). It must end by itself and say why:
// the scripts end a run that goes well; anything that fails ends it at once
// with a failure status and one game-log line "headless run: ...". Failing
// means a start script that fails (the first module's or that of a module
// switched to, also one whose module folder holds no start script), any
// uncaught script error later on, or an update (the check and the module
// downloads) that ends in failure or does not finish within its time limit.
// A start scene that hands over to no script at all is closed after its
// first frames.
#pragma once

#include <string>

#include "MainScript.h"

// Starts watching: the drawn frames (closing after the third unless an
// update runs, which ends in a start script or a failure of its own), the
// uncaught script errors, and, while an update runs, its time: past the
// limit (in seconds, above 0) the run ends with "update check failed: update
// did not finish within <limit> s", whatever the update was doing.
void startHeadlessRun(double updateTimeLimitSeconds);

// Called with the outcome of a module's main script. In a headless run: a
// script that ran takes over (the watcher stops; the scripts end the run), a
// failed one ends the run, its line naming the script (and the module when
// it is one switched to) and its error. Without a headless run it does
// nothing: the error was already reported like every script error.
void onStartScriptOutcome(const MainScriptOutcome& outcome);

// Called with the status text of an update check that ended in failure: in
// a headless run nobody taps to retry, so the run ends with that text.
void onUpdateCheckFailure(const std::string& statusText);

// The status the program ends with: the run loop's, or 1 after a headless
// run ended by a failure.
int headlessRunExitStatus(int runLoopStatus);
