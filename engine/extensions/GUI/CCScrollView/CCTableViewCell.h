// One row (or column) of a table view. A cell knows the index it shows;
// cells scrolled out of view are kept by the table and handed out again by
// dequeueCell, so a long list needs only as many cells as fit in the view.
#pragma once

#include "CCNode.h"

namespace cocos2d {
namespace extension {

// The index of a cell that shows nothing.
const unsigned int CC_INVALID_INDEX = 0xffffffffu;

class CCTableViewCell : public CCNode {
 public:
  static CCTableViewCell* create();

  unsigned int getIdx() const { return m_uIdx; }
  void setIdx(unsigned int uIdx) { m_uIdx = uIdx; }
  // Forgets the index (the table does this when it takes the cell back).
  void reset() { m_uIdx = CC_INVALID_INDEX; }

 private:
  unsigned int m_uIdx = CC_INVALID_INDEX;
};

}  // namespace extension
}  // namespace cocos2d
