#pragma once
// QXPathing: the engine's view of which navmeshes and navmesh infos the world
// holds, and the owner of the default height filter of the triangle searches
// (180 units above the surface, 64 below). An explicit singleton: the game's
// pathing object registers itself when it is made at start-up, before any
// search runs.

#include <cstdint>

#include "Platform/Gamebryo/NiTMapBase.h"
#include "QXCore/QXTArray.h"
#include "QXCore/QXTSingleton.h"
#include "QXPathfinding/FindTriangleForLocationFilter.h"
#include "QXSystem/QXTSmartPointer.h"

class QXNavmesh;
class QXNavmeshInfo;
class QXPathingCell;

class QXPathing : public QXTSingletonExplicit<QXPathing> {
 public:
  static constexpr float kDefaultHeightLimit = 180.0f;
  static constexpr float kDefaultDepthLimit = 64.0f;
  using LoadedNavmeshMap = NiTMapBase<uint32_t, QXTSmartPointer<QXNavmesh>>;

  QXPathing();
  virtual ~QXPathing();

  // The navmesh info map's array of the cell's infos (the map owns it), null
  // when the cell has none.
  virtual const QXTArray<QXNavmeshInfo*>* GetNavmeshInfosForCell(const QXPathingCell& cell) const = 0;
  // Fills out with the navmeshes of the loaded cells by navmesh ID; the
  // references keep them alive until out is released.
  virtual void CollectLoadedNavmeshes(LoadedNavmeshMap& out) const = 0;

  const FindTriangleForLocationFilter& GetDefaultFilter() const { return m_defaultFilter; }

 private:
  FindTriangleForLocationFilterCheckDeltaZ m_defaultFilter;
};
