#pragma once
// Helpers for the tests of the description, destruction, spell list,
// reaction, idle and override package components: the sub-records a save
// writes, a one-record file whose sub-records are handed to a loader, and
// forms registered in the form maps.

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace record_cases {

// The sub-records (without the record header) that save writes.
inline std::string Saved(const std::function<void()>& save, bool swapped = false) {
  QRNRecordHeader header{};
  QRNRecordBuffer::Begin(header);
  SetByteSwappedSave(swapped);
  save();
  SetByteSwappedSave(false);
  std::string bytes(reinterpret_cast<const char*>(QRNRecordBuffer::GetData()) + QRNRecordBuffer::kHeaderSize,
                    QRNRecordBuffer::GetLength() - QRNRecordBuffer::kHeaderSize);
  QRNRecordBuffer::Free();
  return bytes;
}

// Big-endian byte builder for files in the other byte order.
class BigBytes {
 public:
  BigBytes& U8(uint8_t value) {
    m_data.push_back(char(value));
    return *this;
  }
  BigBytes& U16(uint16_t value) { return U8(uint8_t(value >> 8)).U8(uint8_t(value & 0xFF)); }
  BigBytes& U32(uint32_t value) { return U16(uint16_t(value >> 16)).U16(uint16_t(value & 0xFFFF)); }
  BigBytes& Chunk(const char (&code)[5], const std::string& data) {
    U32(MakeChunkID(code)).U16(uint16_t(data.size()));
    m_data += data;
    return *this;
  }
  const std::string& Get() const { return m_data; }

 private:
  std::string m_data;
};

// Writes one record holding chunks and calls load at each sub-record (load
// may move the cursor itself). With swap the file is in the other byte order.
inline void Load(TemporaryWorkingFolder& folder, const std::string& chunks, const std::function<void(QRNFile*)>& load,
                 bool swap = false) {
  const uint32_t size = uint32_t(chunks.size());
  std::string record;
  if (swap) {
    record = BigBytes().U32(MakeChunkID("MISC")).U32(size).U32(0).U32(0x990).U32(0).U16(40).U16(0).Get() + chunks;
  } else {
    record = Bytes().Sig("MISC").U32(size).U32(0).U32(0x990).U32(0).U16(40).U16(0).Raw(chunks).Get();
  }
  folder.Write("Data/Records.qdp", record);
  QRNFile file("Records.qdp");
  ASSERT_TRUE(file.OpenForRead());
  file.SetNeedsByteSwap(swap);
  ASSERT_TRUE(file.ReadNextRecord());
  for (uint32_t code = file.GetChunkType(); code != 0; code = file.NextChunk() ? file.GetChunkType() : 0) {
    load(&file);
  }
  file.CloseQRN();
}

// A form of the type with an ID and editor ID, registered in the form maps.
inline std::unique_ptr<QRNBoundObject> MakeForm(uint8_t formType, uint32_t formID, const char* editorID) {
  auto form = std::make_unique<QRNBoundObject>(formType);
  form->SetFormID(formID, false);
  form->SetEditorID(editorID);
  return form;
}

inline QRNForm* IDAsForm(uint32_t id) { return reinterpret_cast<QRNForm*>(uintptr_t(id)); }

inline bool HasUser(const QRNForm& used, QRNForm* user) {
  const QRNFormList* users = used.GetUsers();
  return users != nullptr && users->Contains(user);
}

}  // namespace record_cases
