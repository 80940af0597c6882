// The outline the text-art renderer works on: a list of closed polygons in
// pixel coordinates (y down). Glyph curves are flattened when they enter,
// so translating, scaling, measuring and widening all work on plain points.
#pragma once

#include <vector>

struct WordArtPoint {
  float x = 0;
  float y = 0;
};

// x, y, width, height; all zero for an outline without points.
struct WordArtRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
};

class WordArtPath {
 public:
  using Figure = std::vector<WordArtPoint>;

  void clear() { figures_.clear(); }
  bool empty() const { return figures_.empty(); }
  const std::vector<Figure>& figures() const { return figures_; }

  // A figure of three or more points; shorter ones enclose nothing and are dropped.
  void addFigure(Figure figure);
  void addRectangle(float x, float y, float width, float height);
  void append(const WordArtPath& other);

  void translate(float dx, float dy);
  // Scales about the origin.
  void scale(float sx, float sy);
  WordArtRect bounds() const;

 private:
  std::vector<Figure> figures_;
};
