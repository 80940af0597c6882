// The launch text: one command-line argument "-startup=" followed by a JSON
// object (GBK) with the keys "launch", "appName", "fromPlaza", "update",
// "logonAddr", "logonPort". Parsing is split into pure steps so that each can
// be checked on its own; getStartupParams ties them to the process.
#pragma once

#include <string>
#include <vector>

#include "LaunchParams.h"

// Keeps the process's arguments (argv[0] first) for later getStartupParams calls.
void setCommandLine(int argc, const char* const* argv);
const std::vector<std::string>& getCommandLine();

// The text after "-startup=" of the first argument (after the program path)
// that is longer than 9 bytes and starts with "-startup="; empty when none.
std::string findStartupText(const std::vector<std::string>& arguments);

// Adds the member "launch": module to a JSON object text, written with a JSON
// writer so the value is escaped. A text that does not parse as an object is
// returned unchanged.
std::string insertLaunchMember(const std::string& jsonText, const std::string& module);

// The launch text as the scripts see it: the startup text, with "launch" added
// while a switch to a named module is posted, converted from GBK to UTF-8.
std::string buildStartupParams(const std::vector<std::string>& arguments, const std::string& postedSwitchModule,
                               const std::string& launchModule);

// buildStartupParams over the kept command line and the director's switch state.
std::string getStartupParams();

// What the launch text decides beyond the record itself.
struct LaunchChoice {
    std::string module = "plazaui";
    bool fromPlaza = false;
};

// Applies a UTF-8 launch text to the record in the order "launch", "appName",
// "fromPlaza", "update", "logonAddr", "logonPort". A key counts only with its
// JSON type; a text that does not parse as an object changes nothing. Names
// that are not plain folder names keep their defaults and write a log line.
LaunchChoice applyLaunchText(const std::string& utf8Text, LaunchParams& params);

// True when the launch text is an object whose "headless" member is true: the
// run then ends by itself and says why (see HeadlessRun.h).
bool launchTextAsksHeadless(const std::string& utf8Text);

// The time a headless run gives its whole update (the check and the module
// downloads together) when the launch text names none.
constexpr double kDefaultUpdateTimeLimitSeconds = 600;

// The launch text's "updateTimeLimit" in seconds (fractions count). Only a
// number above 0 counts: a limit of zero or less would end every update at
// once and no limit at all would let a headless run hang, so any other value
// (a text, true, null, 0, -5) keeps the default with a game-log line; an
// absent member keeps it silently.
double launchTextUpdateTimeLimit(const std::string& utf8Text);
