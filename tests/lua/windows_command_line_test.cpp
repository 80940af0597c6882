// Splitting a Windows command line into the argument vector a child gets:
// quoting, backslashes before quotes, doubled quotes, and a program name
// whose backslashes stay literal.
#include <gtest/gtest.h>

#include "WindowsCommandLine.h"

namespace {

TEST(WindowsCommandLine, SplitsAsWindowsProgramsDo) {
  struct Case {
    const char* line;
    std::vector<std::string> expected;
  } cases[] = {
      {"prog a b", {"prog", "a", "b"}},
      {"  prog", {"", "prog"}},  // a blank first: the program name is empty
      {"prog   a\t\tb  ", {"prog", "a", "b"}},
      {"\"C:\\Program Files\\app.exe\" x", {"C:\\Program Files\\app.exe", "x"}},
      {"C:\\dir\\\" a", {"C:\\dir\\\"", "a"}},  // no escapes inside the program name
      {"prog \"a b\" c", {"prog", "a b", "c"}},
      {"prog a\\\\b", {"prog", "a\\\\b"}},               // backslashes not before a quote stay
      {"prog a\\\"b", {"prog", "a\"b"}},                 // odd backslashes: a literal quote
      {"prog \"a\\\\\" b", {"prog", "a\\", "b"}},        // even backslashes: half, and the quote closes
      {"prog \"\"", {"prog", ""}},                       // an empty argument
      {"prog \"a\"\"b\"", {"prog", "a\"b"}},             // a doubled quote inside quotes
      {"prog a\"b c\"d", {"prog", "ab cd"}},             // quotes group inside a word
      {"prog \"unterminated arg", {"prog", "unterminated arg"}},
      {"", {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(splitWindowsCommandLine(c.line), c.expected);
  }
}

}  // namespace
