/*
 * Converts script handles between their 64-bit form and three fields of a data file: writing
 * splits the handle as it stands, while reading also moves the form ID into the loaded order
 * through m_file.
 */
#include "Mondrel/Script/DataFileHandleReaderWriter.h"

#include "Mondrel/Script/HandlePolicy.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXSystem/QXStorage.h"

namespace MRScript {

bool DataFileHandleReaderWriter::WriteHandle(QXStorage& storage, QXScript::ObjectHandle handle) {
  const uint16_t kind = uint16_t(handle >> 48);
  // An even, non-zero kind such as 2 keeps its kind word but stores 0 in both other fields.
  const bool known = kind == 0 || (kind & 1u) != 0;
  const uint16_t aliasID = known ? uint16_t(handle >> 32) : 0;
  const uint32_t formID = known ? uint32_t(handle) : 0;
  return storage.WriteU16(kind) == 0 && storage.WriteU16(aliasID) == 0 && storage.WriteU32(formID) == 0;
}

bool DataFileHandleReaderWriter::ReadHandle(QXStorage& storage, QXScript::ObjectHandle& handle) {
  uint16_t kind = 0;
  uint16_t aliasID = 0;
  uint32_t formID = 0;
  if (storage.ReadU16(kind) != 0 || storage.ReadU16(aliasID) != 0 || storage.ReadU32(formID) != 0) {
    handle = HandlePolicy::kEmptyHandle;
    return false;
  }
  ResolveFormIDLoadOrder(formID, m_file);
  // Masking drops the other kind bits, so a stored 3 comes back as 1.
  handle = uint64_t(kind & 1u) << 48 | uint64_t(aliasID) << 32 | formID;
  return true;
}

bool DataFileHandleReaderWriter::KeepsStoredIDs() const {
  if (m_file == nullptr) return true;
  const uint32_t masters = m_file->GetMasterCount();
  // With two masters, indexes 0 and 1 probe the masters and 2 probes the file itself.
  for (uint32_t index = 0; index <= masters && index < 0xFF; ++index) {
    // As the read resolves them: an ID of each master's index, then one of the file's own.
    uint32_t formID = (index << 24) | 0x000800;
    if (ResolveFormIDLoadOrder(formID, m_file) >> 24 != index) return false;
  }
  return true;
}

}  // namespace MRScript
