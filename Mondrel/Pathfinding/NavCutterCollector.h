#pragma once
// NavCutterCollector: gathers the navmesh cutters of the shown world: the
// references holding a collision primitive (box, sphere or plane, the navmesh
// toolbar's 40679-40681 kinds) on the built-in collision marker, which cut
// holes into generated navmeshes. One collector per gathering. UI thread only.

#include "QXCore/QXTArray.h"

class GridCellArray;
class QRNObjectCELL;
class QRNObjectREFR;

class NavCutterCollector {
 public:
  // Whether the reference is a navmesh cutter (not deleted).
  static bool IsCutter(const QRNObjectREFR* reference);
  // The cutters of one cell, added once each; the number added.
  uint32_t CollectCell(const QRNObjectCELL* cell);
  // The cutters of every attached cell of the loaded grid; the number added.
  uint32_t CollectGrid(const GridCellArray* grid);
  const QXTArray<QRNObjectREFR*>& GetReferences() const { return m_references; }

 private:
  QXTArray<QRNObjectREFR*> m_references;
};
