#pragma once
// QRNWorldSpace: a worldspace with its map of exterior cells, keyed by
// (x << 16) | (y & 0xFFFF), and its persistent cell. The worldspace owns its
// cells and destroys them with itself. Its record is kept as read until the
// class reads its own sub-records; it is listed in its form-ID list window,
// whose working copy takes the record, never the cells. UI thread only.

#include <cstdint>

#include "QRNShared/QRNForms/QRNTKeptRecordForm.h"
#include "QXCore/QXTHashMap.h"

class QRNObjectCELL;
class QRNObjectREFR;

class QRNWorldSpace : public QRNListedKeptRecordForm {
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

  // Save order: the worldspace before its exterior cells (QRNObjectCELL::GetSaveOrderType).
  bool FormTypeBelow(const QRNForm* other) const override;

  QRNObjectCELL* GetPersistentCell() const { return m_persistentCell; }
  // Makes a cell read from a file (flag 0x400) the persistent cell: the
  // references of an earlier persistent cell move to it and that cell goes.
  // False, with nothing changed, when the worldspace already has another
  // persistent cell that came from a file.
  bool SetPersistentCell(QRNObjectCELL* cell);
  // Creates an empty persistent cell of this worldspace when there is none.
  QRNObjectCELL* GetOrCreatePersistentCell();
  // Adds a persistent reference to the persistent cell (not a temporary one).
  bool AddPersistentReference(QRNObjectREFR* reference);
  // Takes the reference out of the persistent cell; false when there is none or for null.
  bool RemovePersistentReference(QRNObjectREFR* reference);

  // The worldspace flag word: 0x20 selects sky mode 1 over 2, 0x40 asks for multibound nodes.
  static constexpr uint16_t kFlagSkyModeOne = 0x20;
  static constexpr uint16_t kFlagMultiBoundNodes = 0x40;
  uint16_t GetWorldSpaceFlags() const { return m_worldSpaceFlags; }
  void SetWorldSpaceFlags(uint16_t flags) { m_worldSpaceFlags = flags; }
  // Whether the worldspace's sky reference member is set.
  bool HasSkyReference() const { return m_hasSkyReference; }
  void SetHasSkyReference(bool set) { m_hasSkyReference = set; }
  // Prepares the worldspace when it becomes current (counted).
  void PrepareForUse() { ++m_preparedCount; }
  uint32_t GetPreparedCount() const { return m_preparedCount; }
  // Releases the worldspace's loaded scene data (none is kept yet).
  void ReleaseSceneData() {}

  // The worldspace's bounds in world units (the local map extent): minimum
  // and maximum X and Y.
  float GetMinimumX() const { return m_bounds[0]; }
  float GetMinimumY() const { return m_bounds[1]; }
  float GetMaximumX() const { return m_bounds[2]; }
  float GetMaximumY() const { return m_bounds[3]; }
  void SetBounds(float minimumX, float minimumY, float maximumX, float maximumY) {
    m_bounds[0] = minimumX;
    m_bounds[1] = minimumY;
    m_bounds[2] = maximumX;
    m_bounds[3] = maximumY;
  }

 private:
  float m_bounds[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // minimum X, Y, maximum X, Y
  uint16_t m_worldSpaceFlags = 0;
  bool m_hasSkyReference = false;
  uint32_t m_preparedCount = 0;
  QXTHashMap<uint32_t, QRNObjectCELL*> m_cells;
  QRNObjectCELL* m_persistentCell = nullptr;

 public:
  // QRNObjectCELL::DeleteAllDuplicates over every exterior cell of the map in
  // map order; the sum of the references deleted.
  uint32_t DeleteAllDuplicates();
  // Takes region out of the region list of every exterior cell that holds
  // it; a cell that cannot be checked out keeps it (CELLS warning naming the
  // holder) and makes the answer false. Changed cells are marked altered.
  bool RemoveRegionFromCells(QRNForm* region);
};
