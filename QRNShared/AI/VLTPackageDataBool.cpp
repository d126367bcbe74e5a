/*
 * Supplies a true/false value to the shared load, save and compare code, which deals with the name
 * and class first.
 */
#include "QRNShared/AI/VLTPackageDataBool.h"

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/MessageHandler.h"

// Null or a datum of another class leaves the value as it was; the name and public flag are not
// copied.
void VLTPackageDataBool::CopyFrom(const IPackageData* other) {
  if (const auto* same = dynamic_cast<const VLTPackageDataBool*>(other)) m_value = same->m_value;
}

void VLTPackageDataBool::GetValueText(QXString& text, const QRNForm*) const { text = m_value ? "True" : "False"; }

const QXFixedString& VLTPackageDataBool::GetTypeName() const {
  static const QXFixedString name(kTypeName);
  return name;
}

void VLTPackageDataBool::SaveValue() const {
  const uint8_t byte = m_value ? 1 : 0;
  QRNForm::AddChunk(kCNAM, &byte, 1);
}

void VLTPackageDataBool::LoadValue(QRNFile* file) {
  // Without a CNAM next, the value stays as it was and the cursor does not move.
  if (!AdvanceToPackageDataChunk(file, kCNAM)) {
    ReportWarning(WarningCategory::AI, "Error loading package data in %s", file->GetFileName());
    return;
  }
  const uint8_t* data = file->GetChunkPointer();
  // An empty CNAM reads as false.
  m_value = file->GetChunkSize() >= 1 && data != nullptr && data[0] != 0;
}

bool VLTPackageDataBool::IsValueDifferent(const IPackageData* other) const {
  // The unchecked cast relies on IsDifferent having compared the classes first.
  return static_cast<const VLTPackageDataBool*>(other)->m_value != m_value;
}
