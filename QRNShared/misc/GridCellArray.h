#pragma once
// GridCellArray: the world manager's grid of loaded exterior cells, N slots a
// side. N comes from "uGridsToLoad:General" (default 5), raised to at least 3
// and to the next odd number, and written back so that later readers see the
// true dimension. Grid position (x, y) is slot y + x * N and holds the world
// cell (origin X - (N - 1) / 2 + x, origin Y - (N - 1) / 2 + y). The grid holds
// raw pointers: the cells are owned by their worldspace or the data handler.
// UI thread only.

#include <cstdint>
#include <memory>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QRNShared/misc/GridArray.h"

class NiAVObject;
class QRNObjectCELL;

class GridCellArray : public GridArray {
 public:
  // Reads and fixes the dimension; every slot empty.
  GridCellArray();
  // Detaches every cell and follows ClearGrid's physics-world rule.
  ~GridCellArray() override;

  // The grid dimension after the constructor's rule (at least 3, odd).
  static uint32_t ReadDimensionSetting();

  // Detaches every cell; without a world manager, or when it asks for it,
  // the exterior physics world is released too.
  void ClearGrid() override;
  // On a move: the centre point follows and the exterior physics world's
  // origin moves there.
  bool SetCenter(int32_t x, int32_t y) override;
  // A slot's cell is detached (with its collision) and the slot emptied.
  void DetachAt(uint32_t x, uint32_t y) override;
  void ClearAt(uint32_t x, uint32_t y) override;
  // The target takes the source's cell; a source outside the grid empties
  // the target, a target outside the grid changes nothing.
  void MoveCell(uint32_t fromX, uint32_t fromY, uint32_t toX, uint32_t toY) override;
  // The two slots exchange their cells; a second position outside the grid
  // empties the first slot.
  void SwapCells(uint32_t x1, uint32_t y1, uint32_t x2, uint32_t y2) override;
  // Forgets the origin; makes the exterior physics world when asked and missing.
  virtual void ResetGrid(bool createPhysicsWorld);

  // The address of slot (x, y), or null outside the grid.
  QRNObjectCELL** GetCellSlot(uint32_t x, uint32_t y) const;
  QRNObjectCELL* GetCell(uint32_t x, uint32_t y) const;
  // Stores the cell (null empties the slot); outside the grid nothing changes.
  void SetCellAt(uint32_t x, uint32_t y, QRNObjectCELL* cell);

  bool IsCellAttachedAt(uint32_t x, uint32_t y) const;
  // Every slot holds a cell in load state 4 (loaded, detached).
  bool AreAllCellsLoaded() const;
  // The object joins the cell of the slot; false for an empty slot.
  bool PassObjectToCellAt(NiAVObject* object, uint32_t x, uint32_t y);
  // The exterior physics world's preparation step, then every cell's
  // update, x outer, y inner.
  void UpdateAllCells(float seconds);
  // The land of every attached cell takes the land display flag.
  void UpdateAttachedLand(uint8_t flag);
  // Every reference of every attached cell, last to first, gets the cell's
  // reference update.
  void UpdateAttachedReferences(float seconds);
  // Every attached cell's collision joins or leaves the exterior physics
  // world as the world's own enable flag says.
  void SetAttachedCollision();

  // World point of the centre cell's corner after the last recentring.
  const NiPoint3& GetCentrePosition() const { return m_centrePosition; }

 private:
  bool IsInside(uint32_t x, uint32_t y) const { return x < m_dimension && y < m_dimension; }
  // Slot writes outside the grid are a caller's fault: reported, then ignored.
  bool CheckSlot(uint32_t x, uint32_t y, const char* what) const;
  template <class Visit>
  void ForEachAttachedCell(Visit&& visit) const;

  std::unique_ptr<QRNObjectCELL*[]> m_cells;
  NiPoint3 m_centrePosition{0.0f, 0.0f, 0.0f};
};
