#pragma once
// QRNWorldSpace: a worldspace with its map of exterior cells, keyed by
// (x << 16) | (y & 0xFFFF), and its persistent cell. The worldspace owns its
// cells and destroys them with itself. UI thread only.

#include <cstdint>

#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QXCore/QXTHashMap.h"

class QRNObjectCELL;
class QRNObjectREFR;

class QRNWorldSpace : public QRNPlaceholderForm {
 public:
  QRNWorldSpace();
  // Destroys the cells of the map and the persistent cell.
  ~QRNWorldSpace() override;

  static uint32_t PackCoordinates(int32_t x, int32_t y) {
    return (uint32_t(x) << 16) | (uint32_t(y) & 0xFFFF);
  }

  // Enters a cell at its grid coordinates; false, with the CELLS warning
  // "Cell (%08X) %s already exists at coord (%i, %i ).", when another cell is there.
  bool AddCell(QRNObjectCELL* cell);
  // Removes the cell only when the map holds that very cell at its coordinates.
  void RemoveCell(QRNObjectCELL* cell);
  QRNObjectCELL* GetCellAt(uint32_t packedCoordinates) const;
  uint32_t GetCellCount() const { return m_cells.GetCount(); }
  // The cell at that position of the map's iteration order, null past the end.
  QRNObjectCELL* GetCellByIndex(uint32_t index) const;

  QRNObjectCELL* GetPersistentCell() const { return m_persistentCell; }
  // Creates an empty persistent cell of this worldspace when there is none.
  QRNObjectCELL* GetOrCreatePersistentCell();
  // Adds a persistent reference to the persistent cell (not a temporary one).
  bool AddPersistentReference(QRNObjectREFR* reference);

 private:
  QXTHashMap<uint32_t, QRNObjectCELL*> m_cells;
  QRNObjectCELL* m_persistentCell = nullptr;
};
