// The random part of a temporary file's name. mkstemp would pick one too,
// but it creates the file with mode 0600; writers that want the mode any new
// file gets (0666 less the umask) create the file themselves with O_EXCL
// and try another name when one is taken.
#pragma once

#include <cstddef>
#include <string>

// `count` letters and digits, from a generator of the calling thread.
std::string randomFileNameCharacters(size_t count);

// Whether the character is one randomFileNameCharacters gives.
bool isRandomFileNameCharacter(char c);
