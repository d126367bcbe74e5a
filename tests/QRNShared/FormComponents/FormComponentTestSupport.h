#pragma once
// Helpers for the form component tests: small form classes that combine the
// components with a placeholder form, the sub-records a save writes, and a
// one-record file whose sub-records are handed to a loader.

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/FormComponents/QRNLeveledList.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

// The helpers live in a namespace of their own so that other test files of
// the same executable may use the same names.
namespace component_test {

// A leveled item list form.
class TestLevItem : public QRNPlaceholderForm, public QRNLeveledList {
 public:
  explicit TestLevItem(uint8_t formType = kFormTypeLVLI) : QRNPlaceholderForm(formType) {}
  bool IsValidEntryType(uint8_t formType) const override { return IsInventoryItemType(formType); }
  int32_t GetLevelDifferenceMax() const override { return m_levelDifference; }
  QRNLeveledList& List() { return *this; }
  int32_t m_levelDifference = 0;
};

// A container form.
class TestContainerForm : public QRNPlaceholderForm, public QRNContainer {
 public:
  TestContainerForm() : QRNPlaceholderForm(kFormTypeCONT) {}
  QRNContainer& Items() { return *this; }
};

inline uint32_t FloatBits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  return bits;
}

inline QRNForm* IDAsForm(uint32_t id) { return reinterpret_cast<QRNForm*>(uintptr_t(id)); }

// Big-endian byte builder for the other byte order.
class SwappedBytes {
 public:
  SwappedBytes& U8(uint8_t value) {
    m_data.push_back(char(value));
    return *this;
  }
  SwappedBytes& U16(uint16_t value) { return U8(value >> 8).U8(value & 0xFF); }
  SwappedBytes& U32(uint32_t value) { return U16(value >> 16).U16(value & 0xFFFF); }
  SwappedBytes& Chunk(const char (&code)[5], const std::string& data) {
    U32(MakeChunkID(code)).U16(uint16_t(data.size()));
    m_data += data;
    return *this;
  }
  const std::string& Get() const { return m_data; }

 private:
  std::string m_data;
};

// The sub-records that save writes into a fresh record buffer.
inline std::string SavedChunks(const std::function<void()>& save, bool swapped = false) {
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

// Writes one record of the signature holding chunks and hands each of its
// sub-records to load. With swap the file is in the other byte order.
inline void LoadChunks(TemporaryWorkingFolder& folder, const char (&signature)[5], const std::string& chunks,
                       const std::function<void(QRNFile*)>& load, bool swap = false) {
  const uint32_t size = uint32_t(chunks.size());
  std::string record;
  if (swap) {
    record = SwappedBytes().U32(MakeChunkID(signature)).U32(size).U32(0).U32(0x990).U32(0).U16(40).U16(0).Get() +
             chunks;
  } else {
    record = Bytes().Sig(signature).U32(size).U32(0).U32(0x990).U32(0).U16(40).U16(0).Raw(chunks).Get();
  }
  folder.Write("Data/Component.qdp", record);
  QRNFile file("Component.qdp");
  ASSERT_TRUE(file.OpenForRead());
  file.SetNeedsByteSwap(swap);
  ASSERT_TRUE(file.ReadNextRecord());
  for (uint32_t code = file.GetChunkType(); code != 0; code = file.NextChunk() ? file.GetChunkType() : 0) {
    load(&file);
  }
  file.CloseQRN();
}

// A bound object of the type with an ID and editor ID, registered in the form maps.
inline std::unique_ptr<QRNBoundObject> MakeItem(uint8_t formType, uint32_t formID, const char* editorID) {
  auto item = std::make_unique<QRNBoundObject>(formType);
  item->SetFormID(formID, false);
  item->SetEditorID(editorID);
  return item;
}

}  // namespace component_test

using namespace component_test;
