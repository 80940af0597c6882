/*
 * Builds a cell as an autoreleased node; the caller retains it to keep it.
 */
#include "CCTableViewCell.h"

namespace cocos2d {
namespace extension {

CCTableViewCell* CCTableViewCell::create() {
  CCTableViewCell* cell = new CCTableViewCell();
  if (cell->init()) {
    cell->autorelease();
    return cell;
  }
  delete cell;
  return nullptr;
}

}  // namespace extension
}  // namespace cocos2d
