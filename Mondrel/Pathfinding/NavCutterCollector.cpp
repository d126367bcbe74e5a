/*
 * Walks the loaded grid cell by cell, tests each reference and keeps pointers to those that cut
 * the navmesh. CollectGrid leaves the gathering to CollectCell, which asks IsCutter; the results
 * build up in one array that no method here empties, so the counts cover new finds only.
 */
#include "Mondrel/Pathfinding/NavCutterCollector.h"

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/GridCellArray.h"
#include "QRNShared/misc/VLTPrimitive.h"

bool NavCutterCollector::IsCutter(const QRNObjectREFR* reference) {
  if (reference == nullptr || reference->IsDeleted() || !reference->IsBaseBuiltIn(BuiltInForm::CollisionMarker)) {
    return false;
  }
  const VLTPrimitive* primitive = const_cast<QRNObjectREFR*>(reference)->GetExtraDataList().GetPrimitive();
  if (primitive == nullptr) return false;
  // Other shape types are turned down even on a collision marker.
  const uint32_t shape = primitive->GetShapeType();
  return shape == VLTPrimitive::kBox || shape == VLTPrimitive::kSphere || shape == VLTPrimitive::kPlane;
}

uint32_t NavCutterCollector::CollectCell(const QRNObjectCELL* cell) {
  if (cell == nullptr) return 0;
  uint32_t added = 0;
  for (uint32_t i = 0; i < cell->GetReferenceCount(); ++i) {
    QRNObjectREFR* reference = cell->GetReferenceAt(i);
    // The duplicate test spans all earlier calls on this collector: collecting the same unchanged
    // cell twice returns 0 the second time.
    if (!IsCutter(reference) || m_references.Contains(reference)) continue;
    m_references.Add(reference);
    ++added;
  }
  return added;
}

uint32_t NavCutterCollector::CollectGrid(const GridCellArray* grid) {
  if (grid == nullptr) return 0;
  uint32_t added = 0;
  const uint32_t dimension = grid->GetDimension();
  for (uint32_t y = 0; y < dimension; ++y) {
    for (uint32_t x = 0; x < dimension; ++x) {
      if (!grid->IsCellAttachedAt(x, y)) continue;
      added += CollectCell(grid->GetCell(x, y));
    }
  }
  return added;
}
