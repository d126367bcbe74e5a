/*
 * Identifies where a path search takes place by a form pointer and a kind that tells which class
 * the pointer has. The constructor sets both and nothing here changes them afterwards. IsEqual can
 * therefore compare them directly, and GetLandHeight can rely on the kind before it casts.
 */
#include "QRNShared/Pathfinding/Pathing/PathingSpace.h"

#include <cfloat>

#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXCore/QXAssert.h"
#include "QXPathfinding/QXPathingCell.h"

PathingSpace::PathingSpace(QRNWorldSpace* worldSpace, QRNObjectCELL* cell) {
  if (worldSpace == nullptr) {
    if (cell == nullptr) {
      QX_REPORT("PathingSpace(): No cell or worldspace were passed in");
      return;
    }
    // An exterior cell gives way to its worldspace, so two cells of one worldspace make equal
    // spaces. An interior cell, or one without a worldspace, stands for itself.
    if (QRNWorldSpace* cellWorld = cell->IsInterior() ? nullptr : cell->GetWorldSpace()) {
      m_space = cellWorld;
      m_kind = kKindWorldSpace;
    } else {
      m_space = cell;
      m_kind = kKindInterior;
    }
    return;
  }
  // A mismatch is only reported; the worldspace is still used and the cell ignored.
  if (cell != nullptr && cell->GetWorldSpace() != worldSpace) {
    QX_REPORT("PathingSpace(): Both worldspace and cell specified, but the cell's isn't part of the worldspace");
  }
  m_space = worldSpace;
  m_kind = kKindWorldSpace;
}

uint32_t PathingSpace::GetClassTypeKey() {
  static const uint32_t key = CalculatePathingTypeKey("PathingSpace");
  return key;
}

bool PathingSpace::IsEqual(const QXTSmartPointer<QXPathingSpace>& other) const {
  if (!other || other->GetTypeKey() != GetTypeKey()) return false;
  const auto* space = static_cast<const PathingSpace*>(other.Get());
  return space->m_kind == m_kind && space->m_space == m_space;
}

bool PathingSpace::GetLandHeight(const NiPoint3& position, float radius, float& height) const {
  height = -FLT_MAX;
  if (m_kind != kKindWorldSpace) return false;
  return static_cast<const QRNWorldSpace*>(m_space)->GetLandHeight(position, radius, height);
}
