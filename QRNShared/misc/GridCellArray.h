#pragma once
// GridCellArray: the square grid of loaded exterior cells, D slots a side
// around a centre cell. D comes from "uGridsToLoad:General" (default 5),
// raised to at least 3 and to the next odd number, and written back so that
// later readers see the true dimension. Slot (i, j) holds the cell at
// (centreX - D/2 + i, centreY - D/2 + j); the slots are stored as j + i * D.
// The grid holds raw pointers: the cells are owned by their worldspace or
// the data handler. UI thread only.

#include <cstdint>
#include <vector>

#include "QRNShared/misc/GridArray.h"

class QRNObjectCELL;

class GridCellArray : public GridArray {
 public:
  static constexpr int32_t kUnsetCentre = -10000;

  // Reads and fixes the dimension; the slots come with Initialise.
  GridCellArray();
  ~GridCellArray() override = default;
  GridCellArray(const GridCellArray&) = delete;
  GridCellArray& operator=(const GridCellArray&) = delete;

  // The grid dimension after the constructor's rule (at least 3, odd).
  static uint32_t ReadDimensionSetting();

  // Allocates the D x D slots, all empty.
  void Initialise(bool flag);

  uint32_t GetDimension() const { return m_dimension; }
  // The address of slot (i, j), or null when i or j (unsigned) is D or more.
  QRNObjectCELL** GetCellSlot(uint32_t i, uint32_t j);
  QRNObjectCELL* GetCell(uint32_t i, uint32_t j);
  // Puts the cell into slot (i, j) (nothing outside the grid).
  void SetCell(uint32_t i, uint32_t j, QRNObjectCELL* cell);

  int32_t GetCentreX() const { return m_centreX; }
  int32_t GetCentreY() const { return m_centreY; }
  // Moves the centre to (x, y): a move of less than D cells on both axes
  // shifts one column or row at a time, detaching the cells that fall off
  // the far edge and emptying the slots that come in; a larger jump (or the
  // first centring) detaches every cell. The cells that stay keep their 3D.
  void SetCentre(int32_t x, int32_t y);
  // World point of the centre cell's corner after the last change.
  float GetCentrePointX() const { return m_centrePointX; }
  float GetCentrePointY() const { return m_centrePointY; }

  // Each slot's cell gets its per-frame update.
  void UpdateFrame(float seconds);
  // Re-applies the land display flag to the lands of the cells in state 7.
  void SetLandDisplayFlag(uint8_t flag);

 protected:
  void ClearAll() override;

 private:
  void DetachSlot(uint32_t i, uint32_t j);
  void ShiftX(int32_t step);
  void ShiftY(int32_t step);

  uint32_t m_dimension = 3;
  std::vector<QRNObjectCELL*> m_slots;
  int32_t m_centreX = kUnsetCentre;
  int32_t m_centreY = kUnsetCentre;
  float m_centrePointX = 0.0f;
  float m_centrePointY = 0.0f;
};
