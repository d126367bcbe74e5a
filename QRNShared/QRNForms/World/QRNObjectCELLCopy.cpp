// The cell's copy: moves edits between a cell and a working copy of it (the
// Cells window's local copy).

#include "QRNShared/QRNForms/World/QRNObjectCELL.h"

#include "QXMain/MessageHandler.h"

namespace {

// A location the cell stops or starts naming must be checked out so that the
// story manager's location data can follow; failures are only reported.
void CheckOutLocation(QRNForm* location, const char* format) {
  if (location != nullptr && !location->TryCheckOut()) {
    ReportWarning(WarningCategory::MasterFile, format, location->GetFormEditorID(), location->GetFormID());
  }
}

}  // namespace

void QRNObjectCELL::CopyForm(QRNForm* other) {
  auto* cell = dynamic_cast<QRNObjectCELL*>(other);
  if (cell == nullptr || cell == this) return;
  CopyComponents(cell);

  if (!IsTemporary() && m_extraData.GetLocation() != cell->m_extraData.GetLocation()) {
    QRNForm* original = m_extraData.GetLocation();
    if (m_extraData.GetMasterLocation() == nullptr && original != nullptr) {
      m_extraData.SetMasterLocation(original);
      CheckOutLocation(original,
                       "Failed to check out cell's original location '%s' (%08X). Quillen story will still find refs "
                       "in this cell in the original location.");
    }
    CheckOutLocation(cell->m_extraData.GetLocation(),
                     "Failed to check out cell's new location '%s' (%08X). Quillen story will not find refs in this "
                     "cell in the new location.");
  }

  // The extra data and the users of the forms it names. The master location
  // recorded above belongs to this cell and survives the copy.
  QRNForm* masterLocation = m_extraData.GetMasterLocation();
  if (!IsTemporary()) m_extraData.RemoveFormUsers(this);
  m_extraData.CopyList(&cell->m_extraData);
  if (!IsTemporary() && masterLocation != nullptr && m_extraData.GetMasterLocation() == nullptr) {
    m_extraData.SetMasterLocation(masterLocation);
  }
  if (!IsTemporary()) m_extraData.AddFormUsers(this);

  // Cell data of the other kind is dropped; the max-height and visibility
  // data are owned by their cell and never move.
  if (IsInterior() != cell->IsInterior()) {
    m_lighting.reset();
    m_exterior.reset();
  }
  m_cellFlags = cell->m_cellFlags;
  m_waterHeight = cell->m_waterHeight;
  if (IsInterior() ? m_lighting == nullptr : m_exterior == nullptr) AllocateCellData();
  if (IsInterior()) {
    if (m_lighting != nullptr && cell->m_lighting != nullptr) *m_lighting = *cell->m_lighting;
  } else if (m_exterior != nullptr && cell->m_exterior != nullptr) {
    m_exterior->m_gridX = cell->m_exterior->m_gridX;
    m_exterior->m_gridY = cell->m_exterior->m_gridY;
    m_exterior->m_landHideBits = cell->m_exterior->m_landHideBits;
  }
  SetLightingTemplate(cell->m_lightingTemplate);
}
