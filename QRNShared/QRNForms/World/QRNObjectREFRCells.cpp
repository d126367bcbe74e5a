// The cells a reference's bound square reaches.

#include <algorithm>
#include <cmath>

#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

namespace {

// The grid coordinate of a world coordinate, held within the grid's range.
int32_t ClampedGrid(float value) {
  // A coordinate that does not convert goes to the end of the grid on its own side, so a huge
  // radius gives a range cut at the grid's edge.
  int32_t grid = 0;
  if (!QRNWorldSpace::WorldToGrid(value, &grid)) {
    grid = value > 0.0f ? QRNWorldSpace::kMaxGrid : QRNWorldSpace::kMinGrid;
  }
  return std::clamp(grid, QRNWorldSpace::kMinGrid, QRNWorldSpace::kMaxGrid);
}

}  // namespace

// Appends to the array without clearing it. Without an exterior cell that has a world space,
// nothing is added.
void QRNObjectREFR::GetCellsInRadius(QXTArray<QRNObjectCELL*>& out) const {
  QRNObjectCELL* cell = m_parentCell;
  if (cell == nullptr || cell->IsInterior()) cell = GetChildCell();
  QRNWorldSpace* world = cell != nullptr && !cell->IsInterior() ? cell->GetWorldSpace() : nullptr;
  if (world == nullptr) return;
  const QRNBoundObject* base = GetBoundBaseObject();
  const float radius = (base != nullptr ? base->GetBoundRadius() : 0.0f) * GetScale();
  const QRNPoint3& position = GetPosition();
  // The negated test also refuses a NaN radius, and a negative scale ends here too. An infinite
  // radius passes and is clamped below.
  if (!(radius >= 0.0f) || !std::isfinite(position.x) || !std::isfinite(position.y)) return;
  const int32_t minimumX = ClampedGrid(position.x - radius);
  const int32_t maximumX = ClampedGrid(position.x + radius);
  const int32_t minimumY = ClampedGrid(position.y - radius);
  const int32_t maximumY = ClampedGrid(position.y + radius);
  // Both ends are included: x 2 to 3 and y -1 to 0 make four lookups.
  for (int32_t x = minimumX; x <= maximumX; ++x) {
    for (int32_t y = minimumY; y <= maximumY; ++y) {
      if (QRNObjectCELL* found = world->GetCellAt(QRNWorldSpace::PackCoordinates(x, y))) out.Add(found);
    }
  }
}
