// What a game-log line shows of a text that comes from outside the program: a
// server's answer, its response headers and body, a downloaded list's paths
// and the URLs and file names made of them, a transfer library's error text.
// Such a text is as long as its sender makes it and can be logged once per
// failed attempt, so a line carries only its first bytes: enough to tell what
// was sent, never enough to fill the disk. Nor may it pass for the program's
// own words: a line end, a NUL or a terminal's control sequence in it would
// start a line of the sender's choosing or cut the line short, so every
// control byte, and every byte that is no part of a valid UTF-8 character,
// is shown escaped ("\r", "\n", "\t", "\x00", "\xff"). The rest
// of the line (the program's own words, numbers and folders) is kept as it
// is.
#pragma once

#include <cstddef>
#include <string>

// The most bytes of one outside text that one line carries, counted before
// escaping.
constexpr size_t kLoggedOutsideTextBytes = 1024;

// What a holder of an outside text keeps for the log: the bound and the rest
// of a character that begins within it, so the prefix ends on a whole
// character of the text as it came.
constexpr size_t kKeptOutsideTextBytes = kLoggedOutsideTextBytes + 3;

// The text's first kLoggedOutsideTextBytes bytes at most, ending before a
// UTF-8 character that would otherwise be cut, escaped as above; a shorter
// text whole, escaped. Nothing marks the cut.
std::string outsideTextForLog(const std::string& text);
