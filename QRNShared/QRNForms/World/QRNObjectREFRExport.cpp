// The reference export lines of the drop-position exports.

#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXSystem/QXFile.h"

void QRNObjectREFR::WriteExportHeader(QXFile& file) {
  file.WriteFormatted("Object\tPos X\tPos Y\tPos Z\tRot X\tRot Y\tRot Z\tScale\r\n");
}

void QRNObjectREFR::WriteExportLine(QXFile& file, const char* name, int32_t number) const {
  file.WriteFormatted("%s%03i\t%.4f\t%.4f\t%.4f\t%.4f\t%.4f\t%.4f\t%.4f\r\n", name != nullptr ? name : "", number,
                      m_position.x, m_position.y, m_position.z, m_angle.x, m_angle.y, m_angle.z, GetScale());
}
