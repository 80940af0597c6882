// Builds compound paths from the configured ones, placed for the situation
// at hand: moved by an offset, mirrored within the 1366 x 768 scene, and
// given a half turn about the scene centre when the local player sits on a
// chair other than 0 or 1. Each built path is recorded under a tag the
// script chooses; the scripts own the paths it hands out.
#pragma once

#include <map>

class CPathConf;
class ComplexPath2D;

class CPathBuilder {
 public:
  static CPathBuilder* getInstance();
  static CPathBuilder* existingInstance();
  static void freeInstance();

  // Takes the store (reading g_paths when it does not exist yet).
  CPathBuilder();
  // Ends the store with the builder, and forgets the process-wide builder
  // when it is this one.
  ~CPathBuilder();
  CPathBuilder(const CPathBuilder&) = delete;
  CPathBuilder& operator=(const CPathBuilder&) = delete;

  void setLocalChairId(int chairId) { localChairId = chairId; }
  int getLocalChairId() const { return localChairId; }

  // The path pathId placed as mirrorMode (1: left-right, 2: both, 3:
  // top-bottom) after adding the offset, recorded under tag; null with a log
  // line for tag 0, a tag in use or an unknown path id.
  ComplexPath2D* buildPath(int pathId, int mirrorMode, float offsetX, float offsetY, int tag);
  void deletePath(int tag);

 private:
  void placePoint(float& x, float& y, int mirrorMode, float offsetX, float offsetY) const;

  CPathConf* store;
  std::map<int, ComplexPath2D*> tags;
  int localChairId = 0;
};
