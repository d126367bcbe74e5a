#pragma once
// Test helpers for the world forms' records: the sub-records a form's own
// SaveData writes (the record header cut off), and one record written into a
// data file of its own and handed to a form's Load (the form forgets the
// file afterwards).

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNFileTestSupport.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace world_record_test {

inline uint32_t Bits(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, 4);
  return bits;
}

// The sub-records of the form's record as SaveData writes it (swapped: the other byte order).
inline std::string SavedSubRecords(QRNForm& form, bool swapped = false) {
  SetByteSwappedSave(swapped);
  form.SaveData();
  SetByteSwappedSave(false);
  std::string bytes(reinterpret_cast<const char*>(QRNRecordBuffer::GetData()) + QRNRecordBuffer::kHeaderSize,
                    QRNRecordBuffer::GetLength() - QRNRecordBuffer::kHeaderSize);
  QRNRecordBuffer::Free();
  return bytes;
}

// Writes one record (signature, form ID, sub-records) as Data\<fileName>
// of the working folder and lets form load it; Load's answer.
inline bool LoadOneRecord(const char (&signature)[5], const std::string& chunks, QRNForm& form, bool big = false,
                          uint32_t formID = 0x990, const std::string& fileName = "World.qdp") {
  TemporaryWorkingFolder folder;
  std::filesystem::create_directories(folder.GetPath() / "Data");
  folder.Write("Data/" + fileName, RecordBytes(signature, 0, formID, chunks, big));
  QRNFile file(fileName.c_str());
  if (!file.OpenForRead()) return false;
  file.SetNeedsByteSwap(big);
  if (!file.ReadNextRecord()) return false;
  const bool loaded = form.Load(&file);
  // The file goes with this call: the form must not keep it in its file list.
  while (form.GetFile(-1) == &file) form.AddFile(nullptr);
  file.CloseQRN();
  return loaded;
}

}  // namespace world_record_test
