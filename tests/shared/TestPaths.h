// Where the tests find the source tree (see TestFiles.h).
#pragma once

#include "TestFiles.h"
