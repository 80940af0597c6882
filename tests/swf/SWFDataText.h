// A canonical text of an animation's data tree, so tests compare whole
// frames and character lists at once and a difference reads plainly.
#pragma once

#include <string>

#include "SWFData.h"

std::string describeFrame(const SWFData::Frame& frame);
// Every character list, by id, in id order (ids 0 to 65535 looked up).
std::string describeCharacters(const SWFData& data, int maxId = 16);
