/*
 * Holds two bytes for patrol packages, filled from a loaded record or from the page's check box
 * and written back as one PKPT chunk. Copying and comparing cover both bytes, while the page edits
 * only the first.
 */
#include "QRNShared/AI/QRNPatrolPackageData.h"

#include "Platform/Win32/Win32.h"

#include <cstdio>
#include <cstdlib>

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/QRNForms/QRNForm.h"

QRNPatrolPackageData::QRNPatrolPackageData() = default;

QRNPatrolPackageData::QRNPatrolPackageData(const uint8_t* data, uint32_t size) {
  // Each byte has its own size test, so a one-byte record sets the repeat flag and leaves the
  // second byte at 0.
  if (data == nullptr) return;
  if (size >= 1) m_repeatable = data[0];
  if (size >= 2) m_secondByte = data[1];
}

QRNPatrolPackageData::~QRNPatrolPackageData() = default;

void QRNPatrolPackageData::CopyData(const QRNPackageData* source, QRNForm* /*owner*/) {
  const auto* other = dynamic_cast<const QRNPatrolPackageData*>(source);
  if (other == nullptr || other == this) return;
  m_repeatable = other->m_repeatable;
  m_secondByte = other->m_secondByte;
}

bool QRNPatrolPackageData::IsDifferent(const QRNPackageData* other) const {
  const auto* data = dynamic_cast<const QRNPatrolPackageData*>(other);
  return data == nullptr || m_repeatable != data->m_repeatable || m_secondByte != data->m_secondByte;
}

void QRNPatrolPackageData::Save() const {
  // The second byte goes back as read, so a record saves as it came.
  const uint8_t record[2] = {m_repeatable, m_secondByte};
  QRNForm::AddChunk(MakeChunkID("PKPT"), record, sizeof record);
}

void QRNPatrolPackageData::LoadDialog(HWND page) {
  CheckDlgButton(page, 2640, m_repeatable != 0 ? BST_CHECKED : BST_UNCHECKED);
}

void QRNPatrolPackageData::GetDialog(HWND page) {
  // Without box 2640 the check would read as unchecked and clear the flag, so the stored value
  // stands.
  if (GetDlgItem(page, 2640) != nullptr) m_repeatable = IsDlgButtonChecked(page, 2640) == BST_CHECKED ? 1 : 0;
}
