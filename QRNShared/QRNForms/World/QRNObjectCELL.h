#pragma once
// QRNObjectCELL: a cell, interior or exterior, with the references placed in
// it. This is the part the data handler needs: the interior flag, the grid
// coordinates and worldspace of an exterior cell, the reference array and the
// unload steps. The cell owns its references and destroys them with itself.
// The record itself is kept as read (QRNPlaceholderForm) until the cell's own
// sub-records are read. UI thread only.

#include <cstdint>

#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QXCore/QXTArray.h"

class QRNObjectREFR;
class QRNWorldSpace;

class QRNObjectCELL : public QRNPlaceholderForm {
 public:
  static constexpr uint16_t kCellFlagInterior = 0x1;

  QRNObjectCELL();
  // Destroys the cell's references.
  ~QRNObjectCELL() override;

  bool IsInterior() const { return (m_cellFlags & kCellFlagInterior) != 0; }
  // Sets or clears cell flag 0x1.
  void SetInterior(bool interior);
  // Makes the cell an exterior cell of the worldspace.
  void SetWorldSpace(QRNWorldSpace* worldSpace);
  // The exterior cell's worldspace, or null.
  QRNWorldSpace* GetWorldSpace() const { return IsInterior() ? nullptr : m_worldSpace; }
  // Stored grid coordinates; 0 for an interior cell. Setting does nothing for an interior cell.
  int32_t GetGridX() const { return IsInterior() ? 0 : m_gridX; }
  int32_t GetGridY() const { return IsInterior() ? 0 : m_gridY; }
  void SetGridCoordinates(int32_t x, int32_t y);
  // Replaces the per-kind data by an empty record (the grid coordinates become 0).
  void InitCellData();

  // Adds a reference (a second add of the same one is reported and ignored); the reference's parent becomes this cell.
  void AddReference(QRNObjectREFR* reference);
  // Takes the reference out of the array (not destroyed); its parent becomes null.
  void RemoveReference(QRNObjectREFR* reference);
  uint32_t GetReferenceCount() const { return m_references.GetSize(); }
  QRNObjectREFR* GetReferenceAt(uint32_t index) const {
    return index < m_references.GetSize() ? m_references[index] : nullptr;
  }

  // Unload steps (no 3D exists yet, so they only clear state).
  bool IsAttached() const { return m_attached; }
  void SetAttached(bool attached) { m_attached = attached; }
  bool IsUnloading() const { return m_unloading; }
  void SetUnloading(bool unloading) { m_unloading = unloading; }
  void Release3D() { m_attached = false; }
  void ReleaseReferencesLoadedData() {}
  void ReleaseCollisionData() { m_unloading = true; }

 private:
  uint16_t m_cellFlags = 0;
  int32_t m_gridX = 0;
  int32_t m_gridY = 0;
  QRNWorldSpace* m_worldSpace = nullptr;
  QXTArray<QRNObjectREFR*> m_references;
  bool m_attached = false;
  bool m_unloading = false;
};
