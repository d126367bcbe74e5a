/*
 * Saves the type name, loads the name and public flag, and compares name and class, each time
 * before handing the value to the derived class.
 */
#include "QRNShared/AI/VLTNamedPackageData.h"

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/QRNForm.h"

#include <cstring>
#include <typeinfo>

// A mismatch leaves the cursor in place, so an optional sub-record may be absent.
bool AdvanceToPackageDataChunk(QRNFile* file, uint32_t code) {
  return file != nullptr && file->PeekNextChunkType() == code && file->NextChunk();
}

void VLTNamedPackageData::Save() const {
  const char* type = GetTypeName().c_str();
  QRNForm::AddChunk(kANAM, type, uint32_t(std::strlen(type) + 1));
  SaveValue();
}

void VLTNamedPackageData::Load(QRNFile* file) {
  if (file == nullptr) return;
  if (AdvanceToPackageDataChunk(file, kBNAM)) {
    char name[kMaxNameLength + 1] = {};
    const uint32_t size = file->GetChunkSize();
    // The buffer is zeroed and one byte longer than the longest copy, so a 300-byte BNAM becomes
    // its first 260 bytes, still terminated.
    if (const uint8_t* data = file->GetChunkPointer()) std::memcpy(name, data, size < kMaxNameLength ? size : kMaxNameLength);
    m_name = name;
  }
  if (AdvanceToPackageDataChunk(file, kPNAM)) {
    uint32_t flag = 0;
    file->GetChunkDataUInt32(&flag);
    m_public = flag != 0;
  }
  LoadValue(file);
}

bool VLTNamedPackageData::IsDifferent(const IPackageData* other) const {
  const auto* named = dynamic_cast<const VLTNamedPackageData*>(other);
  if (named == nullptr || named->m_name != m_name) return true;
  // The exact class must match, since IsValueDifferent may cast other without a check.
  if (typeid(*named) != typeid(*this)) return true;
  return IsValueDifferent(other);
}
