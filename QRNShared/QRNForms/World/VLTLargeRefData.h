#pragma once
// VLTLargeRefData: a worldspace's list, per exterior cell, of the large
// references that reach into that cell, each with the key of the cell the
// reference itself stands in. A large reference is a static whose radius
// exceeds the game setting "fLargeRefMinSize" (1024.0 by default). Stored in
// the worldspace record as one RNAM sub-record per cell key:
//   u32 cell key, u32 count n, then n x {u32 reference form ID, u32 own-cell key}
// (8 + 8 n bytes; every word byte-swapped in files of the other byte order).
// Cell keys are (grid X << 16) | (grid Y & 0xFFFF). UI thread only.

#include <cstdint>

#include "QXCore/QXTArray.h"
#include "QXCore/QXTScatterTable.h"

class QRNFile;
class QRNObjectREFR;

class VLTLargeRefData {
 public:
  struct Entry {
    uint32_t m_referenceID;
    uint32_t m_ownCellKey;  // the cell the reference stands in
  };
  using EntryArray = QXTArray<Entry>;

  static constexpr float kDefaultLargeRefMinSize = 1024.0f;

  VLTLargeRefData() = default;
  // Frees every array and the table's storage.
  ~VLTLargeRefData();
  VLTLargeRefData(const VLTLargeRefData&) = delete;
  VLTLargeRefData& operator=(const VLTLargeRefData&) = delete;

  // Reads the file's current RNAM. A size not a multiple of 8, under 16
  // bytes, or a count larger than the sub-record holds is reported (MASTERFILE,
  // with the file's name) and changes nothing; false then. Entries for a cell
  // already listed replace the one of the same reference or are appended.
  bool Load(QRNFile* file);
  // Appends {reference ID, own-cell key} to the cell's array (no duplicate check).
  void AddEntry(uint32_t referenceID, uint32_t ownCellKey, uint32_t cellKey);
  // Adds a large reference that is not deleted to every cell of its
  // worldspace that its bound square meets.
  void AddReference(QRNObjectREFR* reference);
  // Frees every array and empties the table; the table keeps its capacity.
  void Clear();
  // One sub-record of the code per cell key with entries, in table order.
  void Save(uint32_t code) const;
  // Checks every entry: it must name a reference that is a large reference.
  // Each failure is reported (MASTERFILE); false when one failed.
  bool Validate() const;

  // The entries of a cell key, or null.
  const EntryArray* GetEntries(uint32_t cellKey) const;
  // The number of cell keys in the table.
  uint32_t GetCellCount() const { return m_cells.GetCount(); }
  uint32_t GetCapacity() const { return m_cells.GetCapacity(); }

  // A static (form type 34) whose radius (its primitive's half-extents
  // length, else the base's bound radius times the reference's scale) is
  // strictly greater than "fLargeRefMinSize".
  static bool IsLargeReference(const QRNObjectREFR* reference);
  // The key of a world position (truncated coordinates shifted right by 12);
  // 0x7FFF7FFF for a position outside the grid.
  static uint32_t GetCellKey(float x, float y);
  // The game setting "fLargeRefMinSize" when a data file gave one, else its default 1024.0.
  static float GetLargeRefMinSize();

 private:
  EntryArray* FindArray(uint32_t cellKey) const;

  QXTScatterTable<uint32_t, EntryArray*> m_cells;  // the arrays are owned
};
