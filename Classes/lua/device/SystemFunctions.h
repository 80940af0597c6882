// The scripts' system functions: clipboard, opening addresses, starting
// programs, picking a user picture, restarting and ending the program,
// flashing the window, and a few fixed facts about the device. Programs are
// always started with an argument vector, never through a shell.
#pragma once

#include <string>

// Always "" (the scripts only ever put text on the clipboard).
const char* getClipBoardTextLua();
// Texts that are not UTF-8 are taken as GBK, as the Windows client's
// clipboard did, and converted.
void setClipBoardTextLua(const char* text);
// Opens the address with the desktop's default handler; an empty address or
// one starting with "-" is refused.
void openURLLua(const char* url);
// A program (found as given, or on PATH) is started with the parameters
// split as a Windows command line, in the directory when one is given; any
// other file without parameters is opened with the default handler.
bool cooperationStartAppLua(const char* file, const char* parameters, const char* directory);
// The picture the user chooses, recognised by its content, saved to the
// target path; only then is g_callbackGotUserPictrue(targetPath) called.
void cooperationGetUserPicLua(const char* targetPath);
// Starts the executable again without arguments and ends this process at
// once with exit code 0.
void restartAppLua();
void qvQuitAppLua();
void thirdQuitAppLua();
// Flashes the window (invert) or stops flashing, unless it has the focus.
void flashWindowLua(bool invert);
int checkNetworkTypeLua();
const char* getAppIDLua();
int getDPILua();
void vibrateLua(double duration);
