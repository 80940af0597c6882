/*
 * Stores and transforms polygons as plain points, changing them in place. Additions pass through
 * addFigure or copy figures from another outline, so each stored figure has at least three points,
 * which bounds relies on.
 */
#include "WordArtPath.h"

#include <algorithm>
#include <utility>

void WordArtPath::addFigure(Figure figure) {
  if (figure.size() >= 3) figures_.push_back(std::move(figure));
}

void WordArtPath::addRectangle(float x, float y, float width, float height) {
  // With positive sizes the corners run clockwise on screen, since y points down.
  addFigure({{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}});
}

void WordArtPath::append(const WordArtPath& other) {
  figures_.insert(figures_.end(), other.figures_.begin(), other.figures_.end());
}

void WordArtPath::translate(float dx, float dy) {
  for (Figure& figure : figures_) {
    for (WordArtPoint& p : figure) {
      p.x += dx;
      p.y += dy;
    }
  }
}

void WordArtPath::scale(float sx, float sy) {
  for (Figure& figure : figures_) {
    for (WordArtPoint& p : figure) {
      p.x *= sx;
      p.y *= sy;
    }
  }
}

WordArtRect WordArtPath::bounds() const {
  if (figures_.empty()) return {};
  // Starting from a real point keeps the origin out of the result: (2,3), (6,3) and (6,8) give 2,
  // 3, 4, 5.
  float left = figures_[0][0].x, right = left;
  float top = figures_[0][0].y, bottom = top;
  for (const Figure& figure : figures_) {
    for (const WordArtPoint& p : figure) {
      left = std::min(left, p.x);
      right = std::max(right, p.x);
      top = std::min(top, p.y);
      bottom = std::max(bottom, p.y);
    }
  }
  return {left, top, right - left, bottom - top};
}
