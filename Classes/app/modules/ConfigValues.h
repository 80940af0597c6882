// Reading members of a module's configuration files ("module.config",
// "dist.config") the way the engine's dictionary access reads them: a value
// of another JSON type is converted rather than ignored, so a port written as
// "9000" is 9000 and a flag written as 1 is set. Every reader leaves its field
// unchanged when the member is missing, null, an array or an object.
#pragma once

#include <rapidjson/document.h>

#include <string>

// A string as it is; a number as its JSON text; true and false as "1" and
// "0", as the engine's dictionaries hold them.
bool readConfigText(const rapidjson::Value& object, const char* key, std::string& field);

// A number with its fraction cut off (5e-7 is 0, 2.9 is 2, -2.9 is -2); any
// other member's text (as readConfigText gives it) read as the engine reads
// text as a number: optional blanks and sign, then the digits up to the first
// other character, 0 when there are none. Either way a value beyond 32 bits
// keeps its low 32 bits, as the engine's atoi does.
bool readConfigInt(const rapidjson::Value& object, const char* key, int& field);

// A number as it is; a string read as a decimal or scientific number, 0 when
// it starts with none; true and false as 1 and 0. A value beyond the range of
// a float, or a text naming an infinity or not-a-number, keeps the field.
bool readConfigFloat(const rapidjson::Value& object, const char* key, float& field);

// true and false as they are; a number set when it is not zero; a string set
// unless it is empty, "0" or "false".
bool readConfigBool(const rapidjson::Value& object, const char* key, bool& field);
