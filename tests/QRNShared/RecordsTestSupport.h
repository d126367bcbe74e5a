#pragma once
// Test helpers for records and string tables: a message handler that
// captures warnings and assertion reports instead of showing or logging
// them, little- and big-endian byte builders for expected file layouts, and
// saving and loading sub-records through a one-record file.

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/TemporaryWorkingFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

struct CapturedReport {
  int m_category;  // warning category; -1 for an assertion report
  std::string m_text;
};

// Starts the message handler in batch mode (no boxes) before the capturing
// handler is constructed, so that the capture becomes the current handler.
struct ReportCaptureStart {
  ReportCaptureStart() {
    InitMessageHandler(true, false, true, true, nullptr);
    m_started = GetInstalledAssertionHandler();
  }
  IAssertionHandler* m_started;
};

// Captures every warning and assertion report for its lifetime.
class ReportCapture : private ReportCaptureStart, public MessageHandler {
 public:
  ReportCapture() { InstallAssertionHandler(this); }
  ~ReportCapture() override {
    RemoveAssertionHandler(this);
    delete static_cast<MessageHandler*>(m_started);
  }
  int Warning(const char* text) override {
    std::string line(text ? text : "");
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    m_reports.push_back({GetCurrentWarningCategory(), line});
    return 0;
  }
  int ReportAssertion(const char*, int, const char* message) override {
    m_reports.push_back({-1, message ? message : ""});
    return 0;
  }

  // How many reports contain text (in the category, when one is given).
  int Count(const std::string& text, int category = -2) const {
    int count = 0;
    for (const CapturedReport& report : m_reports) {
      if (report.m_text.find(text) != std::string::npos && (category == -2 || report.m_category == category)) ++count;
    }
    return count;
  }
  std::vector<CapturedReport> m_reports;
};

// Little-endian byte builder.
class Bytes {
 public:
  Bytes& U8(uint8_t value) {
    m_data.push_back(static_cast<char>(value));
    return *this;
  }
  Bytes& U16(uint16_t value) { return U8(value & 0xFF).U8(value >> 8); }
  Bytes& U32(uint32_t value) { return U16(value & 0xFFFF).U16(value >> 16); }
  Bytes& Text(const std::string& text, bool zero = true) {
    m_data += text;
    if (zero) m_data.push_back('\0');
    return *this;
  }
  Bytes& Raw(const std::string& bytes) {
    m_data += bytes;
    return *this;
  }
  Bytes& Sig(const char (&code)[5]) { return Text(code, false); }
  // A sub-record: code, u16 size, data.
  Bytes& Chunk(const char (&code)[5], const std::string& data) {
    return Sig(code).U16(static_cast<uint16_t>(data.size())).Raw(data);
  }
  const std::string& Get() const { return m_data; }
  size_t Size() const { return m_data.size(); }

 private:
  std::string m_data;
};

// The helpers below live in a namespace of their own so that test files of
// the same executable may keep local helpers of the same names.
namespace record_test {

inline uint32_t FloatBits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  return bits;
}

// Big-endian byte builder for the other byte order.
class SwappedBytes {
 public:
  SwappedBytes& U8(uint8_t value) {
    m_data.push_back(char(value));
    return *this;
  }
  SwappedBytes& U16(uint16_t value) { return U8(value >> 8).U8(value & 0xFF); }
  SwappedBytes& U32(uint32_t value) { return U16(value >> 16).U16(value & 0xFFFF); }
  SwappedBytes& F32(float value) { return U32(FloatBits(value)); }
  // A sub-record signature as a reversed 32-bit code.
  SwappedBytes& Sig(const char (&code)[5]) { return U32(MakeChunkID(code)); }
  // A sub-record: reversed signature, reversed size, data.
  SwappedBytes& Chunk(const char (&code)[5], const std::string& data) {
    Sig(code).U16(uint16_t(data.size()));
    m_data += data;
    return *this;
  }
  SwappedBytes& Chunk(const char (&code)[5], const SwappedBytes& data) { return Chunk(code, data.Get()); }
  SwappedBytes& Raw(const std::string& bytes) {
    m_data += bytes;
    return *this;
  }
  const std::string& Get() const { return m_data; }

 private:
  std::string m_data;
};

// A "GRUP" header of the group type and label (size and stamp 0).
inline QRNRecordHeader GroupHeader(uint32_t type, uint32_t label) {
  QRNRecordHeader header;
  header.m_signature = QRNRecordHeader::kGroupSignature;
  header.m_formID = type;
  header.m_flags = label;
  return header;
}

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

// Writes one record of the signature and form ID holding chunks into the
// data file of that name and hands each of its sub-records to load. With swap
// the file is in the other byte order.
inline void LoadChunks(TemporaryWorkingFolder& folder, const char (&signature)[5], const std::string& chunks,
                       const std::function<void(QRNFile*)>& load, bool swap = false, uint32_t formID = 0x990,
                       const std::string& fileName = "Component.qdp") {
  const uint32_t size = uint32_t(chunks.size());
  std::string record;
  if (swap) {
    record = SwappedBytes().Sig(signature).U32(size).U32(0).U32(formID).U32(0).U16(40).U16(0).Get() + chunks;
  } else {
    record = Bytes().Sig(signature).U32(size).U32(0).U32(formID).U32(0).U16(40).U16(0).Raw(chunks).Get();
  }
  folder.Write("Data/" + fileName, record);
  QRNFile file(fileName.c_str());
  ASSERT_TRUE(file.OpenForRead());
  file.SetNeedsByteSwap(swap);
  ASSERT_TRUE(file.ReadNextRecord());
  for (uint32_t code = file.GetChunkType(); code != 0; code = file.NextChunk() ? file.GetChunkType() : 0) {
    load(&file);
  }
  file.CloseQRN();
}

}  // namespace record_test
