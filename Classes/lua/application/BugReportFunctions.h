// The scripts' bug-report functions: the user id that crash reports carry,
// the information record, and the report itself (which on this platform only
// writes the record into the dump folder and a line to the game log).
#pragma once

#include <string>

// The number truncated to an integer and kept as unsigned 32 bits (so -1
// reads 4294967295); a number that is not finite counts as 0.
void setBugHandlerUserIDLua(double userId);
std::string getInfoJsonLua(const char* luaStack);
void sendBugReportLua(const char* luaStack);
