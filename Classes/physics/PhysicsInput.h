// Checks of the numbers that scripts hand to the physics wrapper. Chipmunk
// ends the process when one of its own rules is broken, so every value that
// could break one is checked here first; a refused call writes one engine
// log line naming the operation and changes nothing.
#pragma once

#include <initializer_list>

namespace physics_input {

// True when every value is a finite number; otherwise logs
// "[physics] <operation>: refused, a number is not finite".
bool allFinite(const char* operation, std::initializer_list<double> values);

// Logs "[physics] <operation>: refused, <reason>" and answers false.
bool refuse(const char* operation, const char* reason);

}  // namespace physics_input
