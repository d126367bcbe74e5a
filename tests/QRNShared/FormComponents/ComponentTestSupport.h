#pragma once
// Test helpers for form components: a test form built of components, a
// record writer that captures the sub-records a save function writes, and a
// reader that walks the sub-records of one record built in the test.

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

#include <functional>
#include <string>

// The sub-records (without the record header) that save writes.
inline std::string SaveSubRecords(const std::function<void()>& save, bool swapped = false) {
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

// Writes one little-endian record of form version holding chunks into
// folder's Data, opens it and calls visit with the file at each sub-record
// in turn (visit may move the cursor on itself). swap marks the file as one
// in the other byte order (the bytes are then taken as they are).
inline void LoadSubRecords(TemporaryWorkingFolder& folder, const std::string& chunks, uint16_t formVersion,
                           const std::function<void(QRNFile&)>& visit, bool swap = false) {
  std::string record;
  if (swap) {
    auto u32 = [&record](uint32_t value) {
      for (int shift = 24; shift >= 0; shift -= 8) record.push_back(char((value >> shift) & 0xFF));
    };
    u32(MakeChunkID("MISC"));
    u32(uint32_t(chunks.size()));
    u32(0);
    u32(0x900);
    u32(0);
    record.push_back(char(formVersion >> 8));
    record.push_back(char(formVersion & 0xFF));
    record.append(2, '\0');
    record += chunks;
  } else {
    record = Bytes().Sig("MISC").U32(uint32_t(chunks.size())).U32(0).U32(0x900).U32(0).U16(formVersion).U16(0).Raw(chunks).Get();
  }
  folder.Write("Data/Component.qdp", record);
  QRNFile file("Component.qdp");
  if (!file.OpenForRead()) {
    return;
  }
  file.SetNeedsByteSwap(swap);
  if (file.ReadNextRecord()) {
    while (file.GetChunkType() != 0) {
      visit(file);
      if (!file.NextChunk()) {
        break;
      }
    }
  }
  file.CloseQRN();
}
