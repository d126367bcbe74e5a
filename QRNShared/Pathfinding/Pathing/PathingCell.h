#pragma once
// PathingCell: the game's pathing cell: a worldspace with the grid
// coordinates of one of its exterior cells, or an interior cell (worldspace
// 0). Stored as the worldspace reference, then the packed coordinates (x in
// the high 16 bits, y in the low) or the interior cell's reference.

#include "QXPathfinding/QXPathingCell.h"

class QRNForm;
class QRNObjectCELL;

class PathingCell : public QXPathingCell {
 public:
  static uint32_t GetClassTypeKey();
  // A new pathing cell naming the cell: its worldspace and grid square, or the interior.
  static PathingCell* ForCell(const QRNObjectCELL& cell);
  // The key of {worldspace ID, cell key}: the worldspace ID in the high word.
  static uint64_t MakeKey(uint32_t worldSpaceID, uint32_t cellKey) { return (uint64_t(worldSpaceID) << 32) | cellKey; }
  // The key of a cell: {its worldspace, its packed grid coordinates}, or {0, its ID} for an interior.
  static uint64_t KeyOf(const QRNObjectCELL& cell);
  // A new pathing cell of a key.
  static PathingCell* FromKey(uint64_t key);

  uint32_t GetTypeKey() const override { return GetClassTypeKey(); }
  bool Save(QXPathingStreamWrite& stream) const override;
  // Off a stream that is not a data file's, identifiers of forms that do not exist are cleared.
  bool Load(QXPathingStreamRead& stream) override;
  void VisitNumericIDs(QXPathingNumericIDVisitor& visitor) override;
  // The packed grid coordinates (exterior) or the interior cell's ID.
  uint32_t GetCellKey() const;
  uint64_t GetKey() const { return MakeKey(m_worldSpaceID, GetCellKey()); }
  bool IsValid() const override { return m_worldSpaceID != 0 || m_interiorCellID != 0; }
  // Load state 4, 6 or 7.
  bool IsLoaded() const override;
  // Load state 7.
  bool IsAttached() const override;
  bool IsInSameSpace(const QXPathingCell& other) const override;
  void GetDescription(char* buffer, size_t size) const override;
  // The named cell's physics world, or null.
  phxWorld* GetPhysicsWorld() const override;

  // Load state 4, 6 or 7: the cell's data is in memory for the path search.
  static bool IsCellLoaded(const QRNObjectCELL& cell);

  // The named cell form, or null.
  QRNObjectCELL* GetCell() const;
  // The worldspace form (exterior), or null.
  QRNForm* GetWorldSpace() const;
  // The interior cell form, or null for an exterior one.
  QRNObjectCELL* GetInteriorCell() const;
  // The space a search runs in: the worldspace, or the interior cell; null when missing.
  QRNForm* GetSpaceForm() const;

  uint32_t m_worldSpaceID = 0;
  int16_t m_gridX = 0;
  int16_t m_gridY = 0;
  uint32_t m_interiorCellID = 0;
};
