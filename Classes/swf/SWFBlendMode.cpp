#include "SWFBlendMode.h"

SWFBlendChange blendChangeFor(uint8_t mode) {
  SWFBlendChange change;
  auto fixed = [&change](GLenum src, GLenum dst) {
    change.kind = SWFBlendChange::kFixed;
    change.func = {src, dst};
  };
  switch (mode) {
    case 1:  // normal
    case 2:  // layer
      change.kind = SWFBlendChange::kTextureDefault;
      break;
    case 3:  // multiply
      fixed(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case 4:  // screen
      fixed(GL_ONE_MINUS_DST_COLOR, GL_ONE);
      break;
    case 8:  // add
      fixed(GL_SRC_ALPHA, GL_ONE);
      break;
    case 5:   // lighten
    case 6:   // darken
    case 7:   // difference
    case 9:   // subtract
    case 10:  // invert
      fixed(GL_ONE, GL_ONE);
      break;
    default:  // 0, and alpha, erase and beyond
      break;
  }
  return change;
}
