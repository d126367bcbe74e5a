#pragma once
// GridArray: a square grid of loaded world items around a centre. The world
// manager keeps its loaded exterior cells in a GridCellArray. UI thread only.

#include <cstdint>

class GridArray {
 public:
  virtual ~GridArray() = default;

  // Empties every slot (a GridCellArray detaches the slot's cell first).
  void ClearGrid() { ClearAll(); }

 protected:
  virtual void ClearAll() = 0;
};
