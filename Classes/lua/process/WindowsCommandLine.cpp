// splitWindowsCommandLine; see WindowsCommandLine.h.
#include "WindowsCommandLine.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The program name: quotes only group, backslashes are plain characters.
size_t readProgramName(const std::string& text, std::string& name) {
  size_t i = 0;
  if (i < text.size() && text[i] == '"') {
    ++i;
    while (i < text.size() && text[i] != '"') name += text[i++];
    if (i < text.size()) ++i;
  } else {
    while (i < text.size() && !isBlank(text[i])) name += text[i++];
  }
  return i;
}

// Backslashes at i: before a quote, each pair gives one backslash and an odd
// one makes the quote literal; elsewhere they are kept as they are.
size_t readBackslashes(const std::string& text, size_t i, std::string& argument, bool& literalQuote) {
  size_t count = 0;
  while (i < text.size() && text[i] == '\\') {
    ++count;
    ++i;
  }
  literalQuote = false;
  if (i < text.size() && text[i] == '"') {
    argument.append(count / 2, '\\');
    if (count % 2 == 1) {
      argument += '"';
      literalQuote = true;
      ++i;
    }
  } else {
    argument.append(count, '\\');
  }
  return i;
}

}  // namespace

std::vector<std::string> splitWindowsCommandLine(const std::string& commandLine) {
  std::vector<std::string> arguments;
  std::string name;
  size_t i = readProgramName(commandLine, name);
  arguments.push_back(name);
  while (true) {
    while (i < commandLine.size() && isBlank(commandLine[i])) ++i;
    if (i >= commandLine.size()) break;
    std::string argument;
    bool quoted = false;
    while (i < commandLine.size() && (quoted || !isBlank(commandLine[i]))) {
      const char c = commandLine[i];
      if (c == '\\') {
        bool literalQuote = false;
        i = readBackslashes(commandLine, i, argument, literalQuote);
      } else if (c == '"') {
        if (quoted && i + 1 < commandLine.size() && commandLine[i + 1] == '"') {
          argument += '"';  // "" inside quotes is one quote
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        argument += c;
        ++i;
      }
    }
    arguments.push_back(argument);
  }
  return arguments;
}
