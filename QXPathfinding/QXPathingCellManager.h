#pragma once
// QXPathingCellManager: the engine's way to ask the game which pathing cell
// holds a position and how far apart two positions in pathing cells are. An
// explicit singleton: the game's pathing object registers itself at
// start-up.

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTArray.h"
#include "QXCore/QXTSingleton.h"
#include "QXSystem/QXTSmartPointer.h"

class QXNavmesh;
class QXNavmeshInfo;
class QXPathingCell;
class QXPathingLocation;

class QXPathingCellManager : public QXTSingletonExplicit<QXPathingCellManager> {
 public:
  QXPathingCellManager() = default;
  virtual ~QXPathingCellManager() = default;

  // The pathing cell that holds position, in the hint's worldspace or
  // interior; false with out empty without a hint or when none can be made.
  virtual bool GetPathingCellAtPosition(const NiPoint3& position, const QXTSmartPointer<QXPathingCell>& hint,
                              QXTSmartPointer<QXPathingCell>& out) = 0;
  // Both cells present and in the same worldspace and interior, and the
  // positions at most distance apart.
  virtual bool IsWithinDistance(const NiPoint3& a, const QXPathingCell* cellA, const NiPoint3& b,
                                const QXPathingCell* cellB, float distance) const = 0;
  // The ground under the location from its cell's land, -FLT_MAX without.
  virtual float GetGroundHeight(const QXPathingLocation& location) const = 0;
  // The water surface at the location from its worldspace or interior, -FLT_MAX without.
  virtual float GetWaterHeight(const QXPathingLocation& location) const = 0;
  // Appends the loaded navmeshes whose bounds meet the XY square of half-width
  // radius around a location whose navmesh info is resolved; whether any.
  virtual bool GetNavmeshesInRadius(const QXPathingLocation& location, float radius,
                                        QXTArray<QXTSmartPointer<QXNavmesh>>& out) const = 0;
  virtual bool GetNavmeshesInRadius(const QXPathingLocation& location, float radius,
                                        QXTArray<QXNavmesh*>& out) const = 0;
  // Append the navmesh infos (or their loaded navmeshes) reached from the
  // location's info through connections whose boxes meet the XY square of
  // half-width radius; false when the location has no triangle.
  virtual bool GetConnectedNavmeshInfos(const QXPathingLocation& location, float radius,
                                        QXTArray<QXNavmeshInfo*, QXScrapArrayAllocator>& out) const = 0;
  virtual bool GetConnectedNavmeshInfos(const QXPathingLocation& location, float radius,
                                        QXTArray<QXNavmeshInfo*>& out) const = 0;
  virtual bool GetConnectedNavmeshes(const QXPathingLocation& location, float radius,
                                     QXTArray<QXTSmartPointer<QXNavmesh>, QXScrapArrayAllocator>& out) const = 0;
  virtual bool GetConnectedNavmeshes(const QXPathingLocation& location, float radius,
                                     QXTArray<QXTSmartPointer<QXNavmesh>>& out) const = 0;
  // How far around a location the neighbour searches look.
  virtual float GetCellSize() const = 0;
};
