// What a game-log line shows of a text that comes from outside the program: a
// server's answer, its response headers and body, a downloaded list's paths
// and the URLs and file names made of them, a transfer library's error text.
// Such a text is as long as its sender makes it and can be logged once per
// failed attempt, so a line carries only its first bytes: enough to tell what
// was sent, never enough to fill the disk. The rest of the line (the program's
// own words, numbers and folders) is kept as it is.
#pragma once

#include <cstddef>
#include <string>

// The most bytes of one outside text that one line carries.
constexpr size_t kLoggedOutsideTextBytes = 1024;

// The text's first kLoggedOutsideTextBytes bytes at most, ending before a
// UTF-8 character that would otherwise be cut; a shorter text as it is.
// Nothing marks the cut.
std::string outsideTextForLog(const std::string& text);
