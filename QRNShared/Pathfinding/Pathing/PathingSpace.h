#pragma once
// PathingSpace: the game's space of a path search: a worldspace (kind 1) or
// an interior cell (kind 0). Counted; dies at zero.

#include <cstdint>

#include "QXPathfinding/QXPathingSpace.h"

class QRNForm;
class QRNObjectCELL;
class QRNWorldSpace;

class PathingSpace : public QXPathingSpace {
 public:
  static constexpr int32_t kKindNone = -1;
  static constexpr int32_t kKindInterior = 0;
  static constexpr int32_t kKindWorldSpace = 1;

  // From a worldspace, or from a cell alone (its worldspace when it has one);
  // a cell outside the given worldspace and no space at all are reported.
  PathingSpace(QRNWorldSpace* worldSpace, QRNObjectCELL* cell);

  static uint32_t GetClassTypeKey();
  uint32_t GetTypeKey() const override { return GetClassTypeKey(); }
  bool IsEqual(const QXTSmartPointer<QXPathingSpace>& other) const override;
  // The lowest float first; the worldspace's land height query, false in a cell.
  bool GetLandHeight(const NiPoint3& position, float radius, float& height) const override;

  QRNForm* GetSpaceForm() const { return m_space; }
  int32_t GetKind() const { return m_kind; }

 private:
  QRNForm* m_space = nullptr;
  int32_t m_kind = kKindNone;
};
