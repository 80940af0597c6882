// Which installed font family a label really uses. A family the scripts name
// is used when it is installed; otherwise the CJK UI font takes its place
// ("Microsoft YaHei", or "SimHei" drawn 6% larger when only that one is
// there), so a script written for another machine never shows empty boxes.
// Also used by the edit box and the scripts' font test. Main thread only.
#pragma once

#include <string>

namespace cocos2d {

// True only when an installed font's family is exactly this name (letter
// case and blanks aside). Aliases and fontconfig's closest-match
// substitution do not count: a name that would merely be substituted is
// "not installed".
bool fontFamilyExists(const char* family);

// The family to draw with for a requested name (null or empty asks for the
// default). *offset gets the size offset to apply ((1 + offset) x size); it
// is left unchanged when even the last fallback is missing.
std::string resolveFontName(const char* name, double* offset);

// resolveFontName, remembered per requested name for the life of the
// process, so the installed fonts are searched once per name.
std::string getCachedFontName(const char* name, double* offset);

}  // namespace cocos2d
