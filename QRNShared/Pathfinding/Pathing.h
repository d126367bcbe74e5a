#pragma once
// Pathing: the game's pathing object: the world as the path search sees it
// (which navmeshes and navmesh infos the cells hold, which pathing cell a
// position lies in), the movement manager's shared objects and the editor's
// navmesh draw mode (0 standard, 1 on top, 2 navmesh only; modes of 3 and
// above belong to other displays). Made once at start-up, before any
// search, and alive until the process ends. UI thread only.

#include <cstdint>

#include "QXPathfinding/MovementManager.h"
#include "QXPathfinding/QXPathing.h"
#include "QXPathfinding/QXPathingCellManager.h"

class QRNForm;
class QRNObjectCELL;
class QRNObjectREFR;
class QRNWorldSpace;
class QXPathingSpace;

class Pathing : public QXPathing, public QXPathingCellManager, public MovementManager {
 public:
  static constexpr float kNeighbourSearchRadius = 4096.0f;

  // Makes the singleton; a second call changes nothing.
  static void Create();
  // Null (reported) before Create.
  static Pathing* GetSingleton();
  // The form of an ID, null when none.
  static QRNForm* LookupForm(uint32_t formID);
  // A new space of a worldspace, or of a cell alone (PathingSpace).
  static QXTSmartPointer<QXPathingSpace> MakePathingSpace(QRNWorldSpace* worldSpace, QRNObjectCELL* cell);
  // A new pathing cell naming the cell (its worldspace grid square, or the interior).
  static QXTSmartPointer<QXPathingCell> GetPathingCell(const QRNObjectCELL& cell);

  // A location at the reference's position in the pathing cell it stands in
  // (its cell's grid square, or its interior); false without a cell.
  static bool MakeLocation(const QRNObjectREFR& reference, QXPathingLocation& out);

  // The navmesh info map's infos of the cell, null when none.
  const QXTArray<QXNavmeshInfo*>* GetNavmeshInfosForCell(const QXPathingCell& cell) const override;
  // The navmeshes of the cells the world manager holds in load state 4, 6
  // or 7 (none without a world manager), under the cell reference lock.
  void CollectLoadedNavmeshes(LoadedNavmeshMap& out) const override;

  // A new pathing cell for the exterior grid square of position in the
  // hint's worldspace, or the hint's interior cell.
  bool GetPathingCell(const NiPoint3& position, const QXTSmartPointer<QXPathingCell>& hint,
                      QXTSmartPointer<QXPathingCell>& out) override;
  bool IsWithinDistance(const NiPoint3& a, const QXPathingCell* cellA, const NiPoint3& b,
                        const QXPathingCell* cellB, float distance) const override;
  // Outdoors the land under the position, else the worldspace's default
  // land height; indoors the cell's land; -FLT_MAX without either.
  float GetGroundHeight(const QXPathingLocation& location) const override;
  // From the navmeshes of the loaded cells.
  bool CollectNavmeshesInRadius(const QXPathingLocation& location, float radius,
                                QXTArray<QXTSmartPointer<QXNavmesh>>& out) const override;
  bool CollectNavmeshesInRadius(const QXPathingLocation& location, float radius,
                                QXTArray<QXNavmesh*>& out) const override;
  float GetNeighbourSearchRadius() const override { return kNeighbourSearchRadius; }

  uint32_t GetNavMeshDrawMode() const { return m_drawMode; }
  // Sets the draw mode; a change runs the draw mode's follow-up (counted).
  void SetNavMeshDrawMode(uint32_t mode);
  // How many draw mode changes were followed up.
  uint32_t GetDrawModeChangeCount() const { return m_drawModeChanges; }

 private:
  Pathing() = default;
  ~Pathing() override = default;

  uint32_t m_drawMode = 0;
  uint32_t m_drawModeChanges = 0;
};
