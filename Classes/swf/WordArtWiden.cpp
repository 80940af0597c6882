// Polygon offsetting with libpolyclipping, which works on integers: points
// are scaled up by kScale first so sub-pixel detail survives, and round
// corners are flattened to within kArcTolerance pixels.
#include "WordArtWiden.h"

#include <polyclipping/clipper.hpp>

#include <cmath>

namespace {

const double kScale = 64.0;
const double kArcTolerance = 0.05;
// Far inside the range libpolyclipping takes, far outside any picture.
const double kCoordinateLimit = 1e12;
// Wider than any picture the renderer makes; a larger width would only
// cost time and memory on rounding arcs that lie outside the picture.
const float kWidestWiden = 4096.0f;

ClipperLib::cInt toFixed(float value) {
  double scaled = static_cast<double>(value) * kScale;
  if (!(scaled == scaled)) scaled = 0;
  if (scaled > kCoordinateLimit) scaled = kCoordinateLimit;
  if (scaled < -kCoordinateLimit) scaled = -kCoordinateLimit;
  return static_cast<ClipperLib::cInt>(std::llround(scaled));
}

}  // namespace

WordArtPath widenOutline(const WordArtPath& outline, float width) {
  if (!(width > 0)) return outline;
  if (width > kWidestWiden) width = kWidestWiden;
  ClipperLib::Paths input;
  input.reserve(outline.figures().size());
  for (const WordArtPath::Figure& figure : outline.figures()) {
    ClipperLib::Path path;
    path.reserve(figure.size());
    for (const WordArtPoint& p : figure) path.push_back({toFixed(p.x), toFixed(p.y)});
    input.push_back(std::move(path));
  }
  ClipperLib::ClipperOffset offset(2.0, kArcTolerance * kScale);
  offset.AddPaths(input, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
  ClipperLib::Paths grown;
  offset.Execute(grown, static_cast<double>(width) * kScale);

  WordArtPath result;
  for (const ClipperLib::Path& path : grown) {
    WordArtPath::Figure figure;
    figure.reserve(path.size());
    for (const ClipperLib::IntPoint& p : path) {
      figure.push_back({static_cast<float>(p.X / kScale), static_cast<float>(p.Y / kScale)});
    }
    result.addFigure(std::move(figure));
  }
  return result;
}
