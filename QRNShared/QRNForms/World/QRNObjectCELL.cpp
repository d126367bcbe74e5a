#include "QRNShared/QRNForms/World/QRNObjectCELL.h"

#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXMain/MessageHandler.h"

QRNObjectCELL::QRNObjectCELL() : QRNPlaceholderForm(kFormTypeCELL) {}

QRNObjectCELL::~QRNObjectCELL() {
  // Released from the last to the first: a reference's release never touches the array.
  for (uint32_t i = m_references.GetSize(); i > 0; --i) {
    QRNObjectREFR* reference = m_references[i - 1];
    reference->SetParentCell(nullptr);
    QRNObjectREFR::Release(reference);
  }
  m_references.Clear(true);
}

void QRNObjectCELL::SetInterior(bool interior) {
  m_cellFlags = interior ? uint16_t(m_cellFlags | kCellFlagInterior) : uint16_t(m_cellFlags & ~kCellFlagInterior);
}

void QRNObjectCELL::SetWorldSpace(QRNWorldSpace* worldSpace) {
  SetInterior(false);
  m_worldSpace = worldSpace;
}

void QRNObjectCELL::SetGridCoordinates(int32_t x, int32_t y) {
  if (IsInterior()) {
    return;
  }
  m_gridX = x;
  m_gridY = y;
}

void QRNObjectCELL::InitCellData() {
  m_gridX = 0;
  m_gridY = 0;
}

void QRNObjectCELL::AddReference(QRNObjectREFR* reference) {
  if (reference == nullptr) {
    return;
  }
  if (m_references.Contains(reference)) {
    ReportWarning(WarningCategory::Cells, "Reference (%08X) is already in cell '%s' (%08X).", reference->GetFormID(),
                  GetFormEditorID(), GetFormID());
    return;
  }
  if (QRNObjectCELL* previous = reference->GetParentCell(); previous != nullptr && previous != this) {
    previous->RemoveReference(reference);
  }
  m_references.Add(reference);
  reference->SetParentCell(this);
}

void QRNObjectCELL::RemoveReference(QRNObjectREFR* reference) {
  const uint32_t index = m_references.IndexOf(reference);
  if (index == QXTArrayBase::kInvalidIndex) {
    return;
  }
  m_references.RemoveRange(index, 1);
  reference->SetParentCell(nullptr);
}
