// A table view of 10,000 cells of 40 points in a 400-point view, scrolled
// for 600 frames through the whole list and back (a steady drag of 97
// points a frame, turning at the ends), each frame laid out and drawn on the
// real window. Prints the time per frame (median, 99th percentile, maximum),
// the most cells alive at once (shown plus kept for reuse) and whether that
// stays within the goal: the visible count plus two.
#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "CCAutoreleasePool.h"
#include "CCDirector.h"
#include "CCEGLView.h"
#include "CCLayerColor.h"
#include "CCTableView.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/kazmath.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

const unsigned int kCells = 10000;
const float kCellHeight = 40;
const float kViewHeight = 400;
const int kFrames = 600;
// Not a multiple of the cell height: each step shifts the view by two cells and 17 points, so
// cells are cut at varying places.
const float kStep = 97;

// Falls again as cells are destroyed, while g_made only grows; the two differ by the cells already
// freed.
int g_alive = 0;
int g_made = 0;

class Cell : public CCTableViewCell {
 public:
  Cell() { ++g_alive, ++g_made; }
  ~Cell() override { --g_alive; }
};

class Source : public CCTableViewDataSource {
 public:
  CCSize tableCellSizeForIndex(CCTableView*, unsigned int) override { return CCSize(300, kCellHeight); }
  unsigned int numberOfCellsInTableView(CCTableView*) override { return kCells; }
  // Asks for a reusable cell first and builds one only when there is none. A new cell is
  // autoreleased, so the table's own hold must keep it past the pool's pop at the end of the
  // frame.
  CCTableViewCell* tableCellAtIndex(CCTableView* table, unsigned int idx) override {
    CCTableViewCell* cell = table->dequeueCell();
    if (!cell) {
      cell = new Cell();
      cell->autorelease();
      // Two points shorter than the cell, which leaves a gap between rows. Tag 1 is how a reused
      // cell's layer is found again.
      cell->addChild(CCLayerColor::create(ccc4(40, 80, 120, 255), 300, kCellHeight - 2), 0, 1);
    }
    // Done for reused cells too, since they still carry the previous row's colour. Index 300 gives
    // red 44.
    static_cast<CCLayerColor*>(cell->getChildByTag(1))->setColor(ccc3(idx % 256, 80, 120));
    return cell;
  }
};

// Sorts its own copy, so the caller's order stays. The values must not be empty. The rank is
// rounded down: for 600 values, 0.99 picks index 593 and 1.0 the last.
double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(p * (values.size() - 1))];
}

}  // namespace

int main() {
  CCEGLView* view = CCEGLView::sharedOpenGLView();
  if (!view) {
    std::fprintf(stderr, "no window (run under xvfb-run)\n");
    return 1;
  }
  view->setFrameSize(320, 480);
  CCDirector::sharedDirector()->setOpenGLView(view);
  glViewport(0, 0, 320, 480);
  // The table is visited directly rather than through a scene, so the projection is set here, one
  // unit to a pixel. Modelview is left current for the node transforms.
  kmGLMatrixMode(KM_GL_PROJECTION);
  kmGLLoadIdentity();
  kmMat4 ortho;
  kmMat4OrthographicProjection(&ortho, 0, 320, 0, 480, -1024, 1024);
  kmGLMultMatrix(&ortho);
  kmGLMatrixMode(KM_GL_MODELVIEW);
  kmGLLoadIdentity();

  Source source;
  CCTableView* table = CCTableView::create(&source, CCSize(300, kViewHeight));
  // Without this the pool's pop in the first frame could free the table.
  table->retain();
  table->setPosition(CCPoint(10, 40));
  table->setVerticalFillOrder(kCCTableViewFillTopDown);
  table->reloadData();

  // The most negative offset, 400 - 10000 * 40 = -399600, shows the first row at the top; 0 shows
  // the last row.
  const float low = table->minContainerOffset().y;
  float offset = low;
  float direction = 1;
  int mostAlive = 0;
  unsigned int mostShown = 0;
  std::vector<double> frameMs;
  for (int frame = 0; frame < kFrames; ++frame) {
    const auto start = std::chrono::steady_clock::now();
    offset += direction * kStep;
    // A step past either end is clamped to that end, and the next frame moves back.
    if (offset > 0 || offset < low) {
      direction = -direction;
      offset = std::max(low, std::min(0.f, offset));
    }
    table->setContentOffset(CCPoint(0, offset));
    glClear(GL_COLOR_BUFFER_BIT);
    table->visit();
    // Waits for the drawing to finish so that its cost falls within this frame's time. The pop is
    // timed as well.
    glFinish();
    CCPoolManager::sharedPoolManager()->pop();
    frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    mostAlive = std::max(mostAlive, g_alive);
    unsigned int shown = 0;
    // Runs after the frame's time is taken, so the scan over the indices doesn't count.
    for (unsigned int i = 0; i < kCells && shown < 100; ++i) shown += table->cellAtIndex(i) ? 1 : 0;
    mostShown = std::max(mostShown, shown);
  }
  // Ten cells fill the view exactly; one more shows when the edges cut through cells, giving 11
  // and a limit of 13 alive.
  const int visible = static_cast<int>(std::ceil(kViewHeight / kCellHeight)) + 1;
  std::printf("table view: %u cells of %.0f points in a %.0f-point view, %d frames scrolled %.0f points a frame\n",
              kCells, kCellHeight, kViewHeight, kFrames, kStep);
  std::printf("time per frame: median %.3f ms, p99 %.3f ms, max %.3f ms\n", percentile(frameMs, 0.5),
              percentile(frameMs, 0.99), percentile(frameMs, 1.0));
  std::printf("cells: made %d, most alive at once %d, most shown at once %u, visible count %d\n", g_made,
              mostAlive, mostShown, visible);
  const bool met = mostAlive <= visible + 2;
  std::printf("goal (cells alive <= visible count + 2 = %d): %s\n", visible + 2, met ? "met" : "NOT met");
  table->release();
  // A missed goal exits with 2, apart from the 1 for no window.
  return met ? 0 : 2;
}
