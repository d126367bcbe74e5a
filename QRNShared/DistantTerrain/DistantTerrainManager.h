#pragma once
// DistantTerrainManager: a worldspace's distant-terrain manager, made for
// the worldspace by its InitItem (or CopyForm from a temporary copy) and
// deleted with it. It keeps the cells whose distant terrain must be rebuilt
// because they received a reference with distant LOD (base form flag 0x40)
// or a tree; the distant-terrain builder that consumes the list comes with
// its subsystem. UI thread only.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiPoint3.h"

class QRNObjectCELL;
class QRNWorldSpace;

class DistantTerrainManager {
 public:
  explicit DistantTerrainManager(QRNWorldSpace* worldSpace) : m_worldSpace(worldSpace) {}
  DistantTerrainManager(const DistantTerrainManager&) = delete;
  DistantTerrainManager& operator=(const DistantTerrainManager&) = delete;

  QRNWorldSpace* GetWorldSpace() const { return m_worldSpace; }
  // Records the cell (once) as one whose distant terrain is out of date; null is ignored.
  void RefreshCell(const QRNObjectCELL* cell);
  // The cell keys recorded, in the order first told.
  const std::vector<uint32_t>& GetCellsToRefresh() const { return m_cellsToRefresh; }
  // The scene camera's world position, told by the render window each frame
  // of an exterior (the origin until then); the distant terrain's blocks are
  // chosen around it.
  void SetCameraPosition(const NiPoint3& position) { m_cameraPosition = position; }
  const NiPoint3& GetCameraPosition() const { return m_cameraPosition; }

 private:
  QRNWorldSpace* m_worldSpace;
  std::vector<uint32_t> m_cellsToRefresh;
  NiPoint3 m_cameraPosition{0.0f, 0.0f, 0.0f};
};
