// The reference text export: one tab-separated line per reference with the
// base object's editor ID and a running number, the position, the rotation
// in degrees and the scale. Texts go to the file without a terminating zero,
// so that the export is a plain text file.

#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/QXMathConstants.h"
#include "QXCore/QXString.h"
#include "QXSystem/QXFile.h"

namespace {

// One unit in the last place below the nearest single-precision value of 180 / pi.

}  // namespace

void WriteReferenceExportHeader(QXFile* file) {
  if (file == nullptr) return;
  const QXString header("Object\tPos X\tPos Y\tPos Z\tRot X\tRot Y\tRot Z\tScale\r\n");
  file->WriteString(header, false);
}

void QRNObjectREFR::WriteExportLine(QXFile* file, ExportNumbering* numbering) const {
  if (file == nullptr || numbering == nullptr) return;
  const QRNForm* base = GetBaseObject();
  const uint32_t baseID = base != nullptr ? base->GetFormID() : 0;
  uint32_t count = 0;
  (void)numbering->GetAt(baseID, count);  // a base not met yet counts 0
  numbering->SetAt(baseID, count + 1);
  const char* name = base != nullptr ? base->GetFormEditorID() : "";
  QXString line;
  line.Format("%s%03i\t%.4f\t%.4f\t%.4f\t%.4f\t%.4f\t%.4f\t%.4f\r\n", name != nullptr ? name : "", int32_t(count + 1),
              double(m_position.x), double(m_position.y), double(m_position.z), double(m_angle.x * QXMath::kRadiansToDegrees),
              double(m_angle.y * QXMath::kRadiansToDegrees), double(m_angle.z * QXMath::kRadiansToDegrees),
              double(float(m_scale) / 100.0f));
  file->WriteString(line, false);
}
