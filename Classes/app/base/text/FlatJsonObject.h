// A JSON object whose members are all strings, in the given order, written by
// a JSON writer so that any value (a Lua stack, a system name) is escaped.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

std::string flatJsonObject(std::initializer_list<std::pair<const char*, std::string>> members);
