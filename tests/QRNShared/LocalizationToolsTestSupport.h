#pragma once
// Helpers for the tests of the text export, the text compile, tagification
// and delocalisation: a small book form that holds three localized strings,
// a factory scope that lends it a form type, a reader of string table files,
// a rewriter that puts saved records back into a data file's bytes, and
// version-control pass services over plain maps.

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/FormOperationsTestSupport.h"
#include "QRNShared/misc/CheckInPassServices.h"
#include "QRNShared/misc/LocalizedString.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

// A form with a name (FULL, ".STRINGS"), a text (DESC, ".DLSTRINGS"), a
// response (NAM1, ".ILSTRINGS") and opaque DATA, saved back in that order.
class LocalizedTestForm : public QRNForm {
 public:
  LocalizedTestForm() = default;
  uint8_t GetFormType() const override { return GetFormTypeByte(); }
  bool Load(QRNFile* file) override {
    ReadRecordHeader(file);
    for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
      const char* data = reinterpret_cast<const char*>(file->GetChunkPointer());
      if (code == MakeChunkID("EDID")) {
        SetEditorID(std::string(data, strnlen(data, file->GetChunkSize())).c_str());
      } else if (code == MakeChunkID("FULL")) {
        m_name.Load(file);
      } else if (code == MakeChunkID("DESC")) {
        m_text.Load(file);
      } else if (code == MakeChunkID("NAM1")) {
        m_response.Load(file);
      } else if (code == MakeChunkID("DATA")) {
        m_data.assign(data, file->GetChunkSize());
      }
    }
    return true;
  }
  void SaveData() override {
    BeginRecord();
    m_name.Save(MakeChunkID("FULL"), false, false);
    m_text.Save(MakeChunkID("DESC"), false, false);
    m_response.Save(MakeChunkID("NAM1"), false, false);
    if (!m_data.empty()) AddChunk(MakeChunkID("DATA"), m_data.data(), uint32_t(m_data.size()));
    EndRecord();
  }
  VLTLocalizedString m_name;
  VLTLocalizedStringDL m_text;
  VLTLocalizedStringIL m_response;
  std::string m_data;
};

// Lends LocalizedTestForm a form type for the scope (the earlier factory comes back afterwards).
class LocalizedFormFactoryScope : public IFormFactory {
 public:
  explicit LocalizedFormFactoryScope(uint8_t type) : IFormFactory("Localized test form"), m_type(type) {
    m_previous = GetFormFactory(type);
    SetFormFactory(type, this);
  }
  ~LocalizedFormFactoryScope() override {
    if (m_previous != nullptr) {
      SetFormFactory(m_type, m_previous);
    } else {
      ClearFormFactory(m_type);
    }
  }
  QRNForm* Create() override { return new LocalizedTestForm(); }
  const char* GetName() const override { return m_name; }
  uint8_t GetFormType() const override { return m_type; }

 private:
  uint8_t m_type;
  IFormFactory* m_previous = nullptr;
};

// Sub-records of a test record.
inline std::string TextChunk(const char (&code)[5], const std::string& text) {
  return Bytes().Chunk(code, text + std::string(1, '\0')).Get();
}
inline std::string IDChunk(const char (&code)[5], uint32_t id) { return Bytes().Chunk(code, Bytes().U32(id).Get()).Get(); }

// A string table file as ID -> text (length prefixes checked for DL and IL).
inline std::map<uint32_t, std::string> ReadStringTableFile(const std::string& bytes, bool lengthPrefixed) {
  std::map<uint32_t, std::string> table;
  auto u32 = [&bytes](size_t at) {
    uint32_t value = 0;
    if (at + 4 <= bytes.size()) std::memcpy(&value, bytes.data() + at, 4);
    return value;
  };
  const uint32_t count = u32(0);
  const size_t block = 8 + size_t(count) * 8;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t id = u32(8 + 8 * i);
    size_t at = block + u32(12 + 8 * i);
    if (lengthPrefixed) at += 4;
    if (at >= bytes.size()) continue;
    table[id] = std::string(bytes.c_str() + at);
  }
  return table;
}

// A data file's bytes as BuildDataFile lays them out (header record, then
// top groups of records), with the records of the map (form ID -> whole
// record) put in place of the records of those IDs and the groups resized;
// header, when not empty, replaces the header record.
inline std::string ReplaceRecords(const std::string& file, const std::map<uint32_t, std::string>& records,
                                  const std::string& header = "") {
  auto u32 = [&file](size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, file.data() + at, 4);
    return value;
  };
  const size_t headerEnd = 24 + u32(4);
  std::string out = header.empty() ? file.substr(0, headerEnd) : header;
  for (size_t group = headerEnd; group + 24 <= file.size();) {
    const size_t groupEnd = group + u32(group + 4);
    std::string body;
    for (size_t record = group + 24; record + 24 <= groupEnd;) {
      const size_t recordEnd = record + 24 + u32(record + 4);
      const auto found = records.find(u32(record + 12));
      body += found != records.end() ? found->second : file.substr(record, recordEnd - record);
      record = recordEnd;
    }
    std::string groupHeader = file.substr(group, 24);
    const uint32_t size = uint32_t(body.size() + 24);
    std::memcpy(groupHeader.data() + 4, &size, 4);
    out += groupHeader + body;
    group = groupEnd;
  }
  return out;
}

// Version control whose check-in keeps each written record (form ID -> the record's bytes).
class RecordingVersionControl : public FakeVersionControl {
 public:
  bool WriteFormToMaster(QRNVersionControl* pass, QRNForm* form) override {
    if (QRNRecordBuffer::GetData() != nullptr) {
      m_records[form->GetFormID()] = std::string(reinterpret_cast<const char*>(QRNRecordBuffer::GetData()),
                                                 QRNRecordBuffer::GetLength());
    }
    return FakeVersionControl::WriteFormToMaster(pass, form);
  }
  std::map<uint32_t, std::string> m_records;
};

// The pass-level operations over counters.
class FakeCheckInPass : public CheckInPassServices {
 public:
  FakeCheckInPass() { Install(this); }
  ~FakeCheckInPass() override { Install(nullptr); }
  bool AcquireCheckInLockWithRetry() override {
    ++m_lockTaken;
    return m_lockAvailable;
  }
  void ReleaseCheckInLock() override { ++m_lockReleased; }
  QRNVersionControl* BeginPass(QRNFile* master) override {
    ++m_passesBegun;
    m_master = master;
    return m_passStarts ? reinterpret_cast<QRNVersionControl*>(&m_passesBegun) : nullptr;
  }
  void EndPass(QRNVersionControl*) override { ++m_passesEnded; }
  bool UpdateWorldSpaceOffsets(QRNVersionControl*, QRNWorldSpace*) override {
    ++m_worldSpacesWritten;
    return true;
  }
  bool RebuildSideFiles(QRNVersionControl*, QRNFile*) override {
    ++m_sideFileRebuilds;
    return true;
  }
  void ClearCheckOutArray(QRNFile*) override { ++m_checkOutClears; }

  bool m_lockAvailable = true;
  bool m_passStarts = true;
  QRNFile* m_master = nullptr;
  int m_lockTaken = 0;
  int m_lockReleased = 0;
  int m_passesBegun = 0;
  int m_passesEnded = 0;
  int m_worldSpacesWritten = 0;
  int m_sideFileRebuilds = 0;
  int m_checkOutClears = 0;
};
