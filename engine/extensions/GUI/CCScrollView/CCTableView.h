// A scroll view that shows a list of cells, one after the other along its
// direction (top down or bottom up when vertical). A data source gives the
// number of cells, each cell's size and the cell for an index; the table asks
// only for the cells that show and takes back those that scroll out of view,
// which the source reuses through dequeueCell. A delegate hears taps,
// highlights and recycling. Scripts give both through handlers registered
// per event (kTableCellAtIndex, ...).
#pragma once

#include <vector>

#include "CCScrollView.h"
#include "CCTableViewCell.h"

namespace cocos2d {
namespace extension {

class CCTableView;

typedef enum {
  kCCTableViewFillTopDown,
  kCCTableViewFillBottomUp
} CCTableViewVerticalFillOrder;

class CCTableViewDataSource {
 public:
  virtual ~CCTableViewDataSource() = default;
  virtual CCSize tableCellSizeForIndex(CCTableView* table, unsigned int idx) { return cellSizeForTable(table); }
  virtual CCSize cellSizeForTable(CCTableView* table) { return CCSize(0, 0); }
  virtual CCTableViewCell* tableCellAtIndex(CCTableView* table, unsigned int idx) = 0;
  virtual unsigned int numberOfCellsInTableView(CCTableView* table) = 0;
};

class CCTableViewDelegate : public CCScrollViewDelegate {
 public:
  virtual void tableCellTouched(CCTableView* table, CCTableViewCell* cell) = 0;
  virtual void tableCellHighlight(CCTableView* table, CCTableViewCell* cell) {}
  virtual void tableCellUnhighlight(CCTableView* table, CCTableViewCell* cell) {}
  virtual void tableCellWillRecycle(CCTableView* table, CCTableViewCell* cell) {}
  void scrollViewDidScroll(CCScrollView* view) override {}
};

class CCTableView : public CCScrollView {
 public:
  // Script events (registerScriptHandler); the first two are the scroll view's.
  enum {
    kTableViewScroll = kScrollViewScroll,
    kTableViewZoom = kScrollViewZoom,
    kTableCellTouched,
    kTableCellHighLight,
    kTableCellUnhighLight,
    kTableCellWillRecycle,
    kTableCellSizeForIndex,
    kTableCellSizeAtIndex,
    kNumberOfCellsInTableView,
  };

  CCTableView();
  ~CCTableView() override;

  static CCTableView* create(CCTableViewDataSource* dataSource, CCSize size, CCNode* container = nullptr);
  // A table whose data source and delegate are its script handlers.
  static CCTableView* create(CCSize size, CCNode* container = nullptr);
  bool initWithViewSize(CCSize size, CCNode* container = nullptr) override;

  CCTableViewDataSource* getDataSource() { return m_pDataSource; }
  // Neither is retained.
  void setDataSource(CCTableViewDataSource* source) { m_pDataSource = source; }
  CCTableViewDelegate* getDelegate() { return m_pTableViewDelegate; }
  void setDelegate(CCTableViewDelegate* pDelegate) { m_pTableViewDelegate = pDelegate; }
  // Script handlers are heard without a delegate; kept for scripts that set one.
  void setScriptDelegate() {}

  void setDirection(CCScrollViewDirection direction) override;
  void setVerticalFillOrder(CCTableViewVerticalFillOrder order);
  CCTableViewVerticalFillOrder getVerticalFillOrder() { return m_eVordering; }

  // Asks the source again for everything: count, sizes and visible cells.
  void reloadData();
  // Asks the source again for the cell at the index (when it shows).
  void updateCellAtIndex(unsigned int idx);
  void insertCellAtIndex(unsigned int idx);
  void removeCellAtIndex(unsigned int idx);
  // A cell taken back from view, for reuse; null when there is none.
  CCTableViewCell* dequeueCell();
  // The cell showing the index, or null.
  CCTableViewCell* cellAtIndex(unsigned int idx);

  // How many cells exist now: shown ones and those kept for reuse.
  unsigned int liveCellCount() const { return static_cast<unsigned int>(m_cellsUsed.size() + m_cellsFreed.size()); }

  bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
  void ccTouchMoved(CCTouch* touch, CCEvent* event) override;
  void ccTouchEnded(CCTouch* touch, CCEvent* event) override;
  void ccTouchCancelled(CCTouch* touch, CCEvent* event) override;

 protected:
  class ScriptSource;

  void notifyDidScroll() override;
  // Lays out the cells for the present offset.
  void layoutVisibleCells();
  unsigned int cellCount();
  void updateCellPositions();
  void updateContentSize();
  // The cell's place in the container.
  CCPoint offsetFromIndex(unsigned int idx);
  // The index of the cell at a point of the container, or CC_INVALID_INDEX.
  unsigned int indexFromOffset(CCPoint offset);
  void placeCell(CCTableViewCell* cell, unsigned int idx);
  void moveCellOutOfSight(CCTableViewCell* cell);
  void dropTouchedCell();
  bool isVertical();

  CCTableViewDataSource* m_pDataSource;
  CCTableViewDelegate* m_pTableViewDelegate;
  ScriptSource* m_pScriptSource;
  CCTableViewVerticalFillOrder m_eVordering;
  std::vector<float> m_cellStarts;          // start of each cell along the axis, plus the total length
  std::vector<CCTableViewCell*> m_cellsUsed;   // retained, by index
  std::vector<CCTableViewCell*> m_cellsFreed;  // retained
  CCTableViewCell* m_pTouchedCell;
  bool m_bShowStart;
  bool m_bLayingOut;
};

}  // namespace extension
}  // namespace cocos2d
