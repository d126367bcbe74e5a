#pragma once
// Pathing: the game's pathing singleton as far as the editor's navmesh
// display uses it: the navmesh draw mode (0 standard, 1 on top, 2 navmesh
// only; modes of 3 and above belong to other displays). Created on first
// use, alive until the process ends. UI thread only.

#include <cstdint>

class Pathing {
 public:
  static Pathing* GetSingleton();

  uint32_t GetNavMeshDrawMode() const { return m_drawMode; }
  // Sets the draw mode; a change runs the draw mode's follow-up (counted).
  void SetNavMeshDrawMode(uint32_t mode);
  // How many draw mode changes were followed up.
  uint32_t GetDrawModeChangeCount() const { return m_drawModeChanges; }

 private:
  Pathing() = default;

  uint32_t m_drawMode = 0;
  uint32_t m_drawModeChanges = 0;
};
