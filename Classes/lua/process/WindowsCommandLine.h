// A Windows command line as one text, split into an argument vector by the
// rules Windows programs apply to their own command line: quotes group,
// backslashes are literal unless they precede a quote, and the program name
// ends at its closing quote or the first blank. No shell ever sees the text.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> splitWindowsCommandLine(const std::string& commandLine);
