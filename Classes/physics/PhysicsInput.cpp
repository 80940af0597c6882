/*
 * Turns a failed check into one log line and a false result that callers can return directly;
 * allFinite stops at the first NaN or infinity.
 */
#include "PhysicsInput.h"

#include <cmath>

#include "CCCommon.h"

namespace physics_input {

bool refuse(const char* operation, const char* reason) {
  cocos2d::CCLog("[physics] %s: refused, %s", operation, reason);
  return false;
}

bool allFinite(const char* operation, std::initializer_list<double> values) {
  for (double value : values) {
    if (!std::isfinite(value)) return refuse(operation, "a number is not finite");
  }
  return true;
}

}  // namespace physics_input
