/*
 * Keeps the process-wide state in a function-local static, built on first use; Reset drops
 * borrowed pointers without freeing them.
 */
#include "Mondrel/Regions/RegionGenerationState.h"

RegionGenerationState& RegionGenerationState::Get() {
  static RegionGenerationState state;
  return state;
}

void RegionGenerationState::Reset() {
  worldSpace = nullptr;
  pendingList = nullptr;
  texturePlacements.clear();
  texturePlacementsOpen = false;
  currentArea = nullptr;
  visitedCells = nullptr;
  removalOnly = false;
  progress = nullptr;
}
