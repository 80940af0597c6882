// The names temporaries take in a working folder: ".unzip-" and six letters
// or digits.
#pragma once

#include <string>

// A new random temporary's name.
std::string randomTemporaryFileName();

// Whether the name has a temporary's form.
bool isTemporaryFileName(const std::string& name);
