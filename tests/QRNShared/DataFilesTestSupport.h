#pragma once
// Test helpers for loading and saving data files: byte-exact builders of
// small master and plugin files (header record, masters, one top group per
// run of a record type, records with an editor ID; or any nesting of groups), a report capture that
// also keeps program-flow lines, status texts and fatal errors, and a data
// handler scope that works in a temporary "Data" folder.

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>
#include <sys/resource.h>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/FormThreadMarks.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Objects/QRNEffectShader.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNFileTestSupport.h"
#include "QRNShared/RecordsTestSupport.h"

struct TestRecord {
  TestRecord(std::string signature, uint32_t formID, std::string editorID, uint32_t flags = 0, std::string extra = "")
      : m_signature(std::move(signature)),
        m_formID(formID),
        m_editorID(std::move(editorID)),
        m_flags(flags),
        m_extra(std::move(extra)) {}
  std::string m_signature;  // "KYWD"
  uint32_t m_formID;
  std::string m_editorID;
  uint32_t m_flags;
  std::string m_extra;  // more sub-records (or raw record data), as bytes
};

// A data file as the layout tables give it. countAdjust is added to the
// header's record count (to make it wrong on purpose).
inline std::string BuildDataFile(bool master, const std::vector<std::pair<std::string, uint64_t>>& masters,
                                 const std::vector<TestRecord>& records, int32_t countAdjust = 0) {
  std::string body;
  uint32_t count = 1;  // the header record, then every record and group
  size_t i = 0;
  while (i < records.size()) {
    std::string group;
    const std::string& signature = records[i].m_signature;
    for (; i < records.size() && records[i].m_signature == signature; ++i) {
      const TestRecord& record = records[i];
      Bytes data;
      if (!record.m_editorID.empty()) data.Chunk("EDID", record.m_editorID + std::string(1, '\0'));
      data.Raw(record.m_extra);
      group += Bytes()
                   .Raw(record.m_signature)
                   .U32(uint32_t(data.Size()))
                   .U32(record.m_flags)
                   .U32(record.m_formID)
                   .U32(0)
                   .U16(40)
                   .U16(0)
                   .Raw(data.Get())
                   .Get();
      ++count;
    }
    uint32_t label = 0;
    std::memcpy(&label, signature.data(), 4);
    body += Bytes().Sig("GRUP").U32(uint32_t(group.size() + 24)).U32(label).U32(0).U32(0).U16(0).U16(0).Get() + group;
    ++count;
  }
  Bytes header;
  header.Sig("HEDR").U16(12).U32(QRNFile::kHeaderVersionBits).U32(count + uint32_t(countAdjust)).U32(0x800);
  for (const auto& [name, size] : masters) {
    header.Chunk("MAST", name + std::string(1, '\0'));
    header.Sig("DATA").U16(8).U32(uint32_t(size)).U32(uint32_t(size >> 32));
  }
  header.Chunk("INTV", Bytes().U32(1).Get());
  return Bytes()
             .Sig("QRN4")
             .U32(uint32_t(header.Size()))
             .U32(master ? 1 : 0)
             .U32(0)
             .U32(0)
             .U16(40)
             .U16(0)
             .Raw(header.Get())
             .Get() +
         body;
}

// A file with nested groups in one byte order (the file layout of records
// and groups, every header written field by field); counts its records and
// groups for the header record.
class FixtureBuilder {
 public:
  explicit FixtureBuilder(bool big) : m_big(big) {}
  bool IsBig() const { return m_big; }

  // A record: header with a stamp and a second stamp byte of its own, then the sub-records.
  std::string Record(const char (&type)[5], uint32_t formID, const std::string& data, uint32_t flags = 0,
                     uint16_t formVersion = 40) {
    ++m_count;
    const uint32_t stamp = 0x00021C00 | (formID & 0xFF);
    return Layout(m_big).Sig(type).U32(uint32_t(data.size())).U32(flags).U32(formID).U32(stamp).U16(formVersion)
               .U16(uint16_t(0x10 | (formID & 0x0F)))
               .Raw(data).Get();
  }
  // A record compressed as the writer compresses it (when that makes it smaller).
  std::string CompressedRecord(const char (&type)[5], uint32_t formID, const std::string& subRecords,
                               uint32_t flags = 0) {
    ++m_count;
    QRNRecordHeader header;
    header.m_signature = CodeOf(type);
    header.m_flags = flags;
    header.m_formID = formID;
    header.m_stamp = 0x00021C00 | (formID & 0xFF);
    header.m_formVersion = 40;
    header.m_revision = uint16_t(0x10 | (formID & 0x0F));
    const bool swapped = IsByteSwappedSave();
    SetByteSwappedSave(m_big);
    // The sub-records are in the file's order already: their data go in as bytes.
    QRNRecordBuffer::Begin(header);
    for (size_t offset = 0; offset + 6 <= subRecords.size();) {
      const uint32_t code = QRNRecordBuffer::GetUInt32(reinterpret_cast<const uint8_t*>(subRecords.data() + offset), m_big);
      const uint16_t size = QRNRecordBuffer::GetUInt16(reinterpret_cast<const uint8_t*>(subRecords.data() + offset + 4), m_big);
      QRNRecordBuffer::AddChunk(code, subRecords.data() + offset + 6, size);
      offset += 6 + size;
    }
    QRNRecordBuffer::End();
    QRNRecordBuffer::Compress();
    const std::string bytes(reinterpret_cast<const char*>(QRNRecordBuffer::GetData()), QRNRecordBuffer::GetLength());
    QRNRecordBuffer::Free();
    SetByteSwappedSave(swapped);
    return bytes;
  }
  std::string Group(uint32_t type, uint32_t label, const std::string& contents) {
    ++m_count;
    return Layout(m_big).Sig("GRUP").U32(uint32_t(contents.size() + 24)).U32(label).U32(type)
               .U32(0x00031D00 | (label & 0xFF) | (type << 16)).U16(0).U16(0)
               .Raw(contents).Get();
  }
  Layout Sub() const { return Layout(m_big); }
  // A float sub-record value as its bit pattern.
  static uint32_t Bits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    return bits;
  }
  std::string Text(const char (&code)[5], const std::string& text) const {
    return Layout(m_big).Chunk(code, text + std::string(1, '\0')).Get();
  }
  // The header record (counted) in front of the body.
  std::string File(const std::string& body) {
    const uint32_t count = m_count + 1;
    const std::string data = Layout(m_big)
                                 .Sig("HEDR").U16(12).U32(QRNFile::kHeaderVersionBits).U32(count).U32(0x900)
                                 .Chunk("CNAM", std::string("Fixture", 8))
                                 .Chunk("SNAM", std::string("Every group", 12))
                                 .Sig("INTV").U16(4).U32(1)
                                 .Get();
    return Layout(m_big).Sig("QRN4").U32(uint32_t(data.size())).U32(0).U32(0).U32(0).U16(40).U16(0).Get() + data +
           body;
  }

 private:
  bool m_big;
  uint32_t m_count = 0;
};

// An interior cell's record as the cell writes it (EDID, DATA 1, XCLL of
// 0x01 bytes, LTMP 0, XCLW not set), compressed.
inline std::string InteriorCellRecord(FixtureBuilder& b, uint32_t formID, const std::string& editorID) {
  const std::string data = b.Text("EDID", editorID) + b.Sub()
                                                         .Chunk("DATA", b.Sub().U16(1).Get())
                                                         .Chunk("XCLL", std::string(92, '\x01'))
                                                         .Chunk("LTMP", b.Sub().U32(0).Get())
                                                         .Chunk("XCLW", b.Sub().U32(0x7F7FFFFF).Get())
                                                         .Get();
  return b.CompressedRecord("CELL", formID, data);
}

// An exterior cell's record: DATA 2 and its grid position in XCLC.
inline std::string ExteriorCellRecord(FixtureBuilder& b, uint32_t formID, int32_t x, int32_t y, uint32_t flags = 0) {
  const std::string data =
      b.Sub()
          .Chunk("DATA", b.Sub().U16(2).Get())
          .Chunk("XCLC", b.Sub().U32(uint32_t(x)).U32(uint32_t(y)).Get() + std::string(4, '\0'))
          .Get();
  return b.Record("CELL", formID, data, flags);
}

// The sub-records after EDID of a faction as a new one writes them: DATA 0,
// CRVA with arrest and attack on sight set, VENV of zeros.
inline std::string FreshFactionSubRecords(FixtureBuilder& b) {
  return b.Sub()
      .Chunk("DATA", b.Sub().U32(0).Get())
      .Chunk("CRVA", std::string("\x01\x01", 2) + std::string(18, '\0'))
      .Chunk("VENV", std::string(12, '\0'))
      .Get();
}

// The sub-records after EDID of a static as a new one writes them: OBND of
// zeros and DNAM {90.0, no material}.
inline std::string FreshStaticSubRecords(FixtureBuilder& b) {
  return b.Sub().Chunk("OBND", std::string(12, '\0')).Chunk("DNAM", b.Sub().U32(b.Bits(90.0f)).U32(0).Get()).Get();
}

// The sub-records a new hazard writes after its EDID: zero bounds and DATA
// with every field 0 but the target interval ("fHazardDefaultTargetInterval", 0.25).
inline std::string FreshHazardSubRecords(FixtureBuilder& b) {
  auto data = b.Sub();
  for (uint32_t i = 0; i < 10; ++i) data.U32(i == 4 ? b.Bits(0.25f) : 0);
  return b.Sub().Chunk("OBND", std::string(12, '\0')).Chunk("DATA", data.Get()).Get();
}

// An effect shader's sub-records after its editor ID as its class writes a
// default one: five empty texture paths and the default data block.
inline std::string FreshEffectShaderSubRecords(FixtureBuilder& b) {
  std::string body;
  for (const char* code : {"ICON", "ICO2", "NAM7", "NAM8", "NAM9"}) {
    char signature[5] = {};
    std::string(code).copy(signature, 4);
    body += b.Sub().Chunk(reinterpret_cast<const char(&)[5]>(signature), std::string(1, '\0')).Get();
  }
  const QRNEffectShader defaults;
  std::string block(4, '\0');
  for (uint32_t offset = 4; offset < 396; offset += 4) block += b.Sub().U32(defaults.GetWord(offset)).Get();
  block += std::string(4, '\0');
  return body + b.Sub().Chunk("DATA", block).Get();
}

// A keyword's sub-records after its editor ID as its class writes a default
// one: its unset colour, written only in the little-endian byte order.
inline std::string FreshKeywordSubRecords(FixtureBuilder& b) {
  return b.IsBig() ? std::string() : b.Sub().Chunk("CNAM", b.Sub().U32(0xFFFFFFFFu).Get()).Get();
}

// A misc item's sub-records after its editor ID as its class writes a
// default one: empty bounds, value 0 and weight 0.
inline std::string FreshMiscItemSubRecords(FixtureBuilder& b) {
  return b.Sub().Chunk("OBND", std::string(12, '\0')).Chunk("DATA", std::string(8, '\0')).Get();
}

// A spell's sub-records after its editor ID as its class writes a default
// one: empty bounds and the SPIT defaults (cost 0xFFFFFFFF, casting type 3,
// delivery 5), no effects.
inline std::string FreshSpellSubRecords(FixtureBuilder& b) {
  auto spit = b.Sub();
  for (uint32_t word : {0xFFFFFFFFu, 0u, 0u, 0u, 3u, 5u, 0u, 0u, 0u}) spit.U32(word);
  return b.Sub().Chunk("OBND", std::string(12, '\0')).Chunk("SPIT", spit.Get()).Get();
}

// An enchantment's sub-records after its editor ID as its class writes a
// default one: empty bounds and the ENIT defaults (cost 0xFFFFFFFF, casting
// type 3, amount -1, delivery 5, type 6), no effects.
inline std::string FreshEnchantmentSubRecords(FixtureBuilder& b) {
  auto enit = b.Sub();
  for (uint32_t word : {0xFFFFFFFFu, 0u, 3u, 0xFFFFFFFFu, 5u, 6u, 0u, 0u, 0u}) enit.U32(word);
  return b.Sub().Chunk("OBND", std::string(12, '\0')).Chunk("ENIT", enit.Get()).Get();
}

// An armour's sub-records after its editor ID as its class writes a default
// one: empty bounds, no biped slot, armour type 2 (clothing), value and
// weight 0, rating 0.
inline std::string FreshArmorSubRecords(FixtureBuilder& b) {
  return b.Sub()
      .Chunk("OBND", std::string(12, '\0'))
      .Chunk("BODT", b.Sub().U32(0).U32(0).U32(2).Get())
      .Chunk("DATA", std::string(8, '\0'))
      .Chunk("DNAM", b.Sub().U32(0).Get())
      .Get();
}

// A race's DATA as a new race writes it: no skill boosts, heights and
// weights 1.0, the game settings' statistics (50, 50, 50), mass 1.0, rates
// 1.0, medium size, no biped objects, reach 64, angular rate 0.25 and
// tolerance 5.0.
inline std::string FreshRaceData(FixtureBuilder& b) {
  std::string data;
  for (int i = 0; i < 7; ++i) data += std::string("\xFF\x00", 2);
  data += std::string(2, '\0');
  auto l = b.Sub();
  for (float value : {1.0f, 1.0f, 1.0f, 1.0f}) l.U32(b.Bits(value));
  l.U32(0).U32(b.Bits(50.0f)).U32(b.Bits(50.0f)).U32(b.Bits(50.0f)).U32(0).U32(b.Bits(1.0f));
  l.U32(b.Bits(1.0f)).U32(b.Bits(1.0f)).U32(1).U32(0xFFFFFFFF).U32(0xFFFFFFFF).U32(0).U32(0xFFFFFFFF);
  l.U32(0).U32(0).U32(0).U32(0).U32(b.Bits(64.0f)).U32(0xFFFFFFFF).U32(0).U32(0).U32(b.Bits(0.25f)).U32(b.Bits(5.0f)).U32(0);
  return data + l.Get();
}

// A race's sub-records after its editor ID as its class writes a new one
// loaded with the built-in forms: biped data of armour type 2, DATA, the
// skeleton markers, the five movement codes, the default voice types (0x2D,
// 0x2E), PNAM and UNAM 0, the body and behaviour sections without models,
// the default body part data (0x1D), 32 empty biped object names (or, with
// namedSlots, each slot named by its number: "30" to "61") and every equip
// type allowed.
inline std::string FreshRaceSubRecords(FixtureBuilder& b, bool namedSlots = false) {
  auto l = b.Sub();
  l.Chunk("BODT", b.Sub().U32(0).U32(0).U32(2).Get()).Chunk("DATA", FreshRaceData(b)).Chunk("MNAM", "").Chunk("FNAM", "");
  for (const char* code : {"WALK", "RUN1", "SNEK", "BLDO", "SWIM"}) {
    const char text[5] = {code[0], code[1], code[2], code[3], '\0'};
    l.Chunk("MTNM", b.Sub().Sig(text).Get());
  }
  l.Chunk("VTCK", b.Sub().U32(0x2D).U32(0x2E).Get())
      .Chunk("PNAM", b.Sub().U32(0).Get())
      .Chunk("UNAM", b.Sub().U32(0).Get())
      .Chunk("NAM1", "")
      .Chunk("MNAM", "")
      .Chunk("INDX", b.Sub().U32(0).Get())
      .Chunk("FNAM", "")
      .Chunk("INDX", b.Sub().U32(0).Get())
      .Chunk("GNAM", b.Sub().U32(0x1D).Get())
      .Chunk("NAM3", "")
      .Chunk("MNAM", "")
      .Chunk("FNAM", "");
  for (int i = 0; i < 32; ++i) l.Chunk("NAME", (namedSlots ? std::to_string(30 + i) : std::string()) + std::string(1, '\0'));
  l.Chunk("VNAM", b.Sub().U32(0xFFFFFFFF).Get());
  return l.Get();
}

// An NPC's sub-records after its editor ID as its class writes a default one
// with the given actor flags: empty bounds, level 1, speed 100, disposition
// 35, AI data 0, 2, 50, 3, the empty DATA, skills 5, gear count 1, height 1,
// weight 50, sound level 1, no texture lighting.
// An NPC whose health (offset plus its race's start) is 0 or less is flagged
// 0x80000 by its initialisation, and the flag is saved: fixtures of such
// NPCs carry it in their record header so they load and save unchanged.
constexpr uint32_t kNPCNoHealthRecordFlag = 0x80000;

inline std::string FreshNPCSubRecords(FixtureBuilder& b, uint32_t flags = 0) {
  return b.Sub()
      .Chunk("OBND", std::string(12, '\0'))
      .Chunk("ACBS", b.Sub().U32(flags).U16(0).U16(0).U16(1).U16(0).U16(0).U16(100).U16(35).U16(0).U16(0).U16(0).Get())
      .Chunk("AIDT", std::string("\0\x02\x32\x03", 4) + std::string(16, '\0'))
      .Chunk("DATA", "")
      .Chunk("DNAM", std::string(18, '\x05') + std::string(30, '\0') + std::string("\x01\0\0\0", 4))
      .Chunk("NAM5", b.Sub().U16(255).Get())
      .Chunk("NAM6", b.Sub().U32(FixtureBuilder::Bits(1.0f)).Get())
      .Chunk("NAM7", b.Sub().U32(FixtureBuilder::Bits(50.0f)).Get())
      .Chunk("NAM8", b.Sub().U32(1).Get())
      .Chunk("QNAM", std::string(12, '\0'))
      .Get();
}

// As FreshNPCSubRecords, at the given level; with a template (its form ID)
// the NPC takes its statistics from it (template-use bit 1) and names it in
// "TPLT" after "ACBS", where its class writes it.
inline std::string TemplatedNPCSubRecords(FixtureBuilder& b, uint16_t level, uint32_t templateID) {
  const uint16_t useStats = templateID != 0 ? 0x2 : 0;
  auto body = b.Sub()
                  .Chunk("OBND", std::string(12, '\0'))
                  .Chunk("ACBS", b.Sub().U32(0).U16(0).U16(0).U16(level).U16(0).U16(0).U16(100).U16(35).U16(useStats)
                                     .U16(0).U16(0).Get());
  if (templateID != 0) body.Chunk("TPLT", b.Sub().U32(templateID).Get());
  return body.Chunk("AIDT", std::string("\0\x02\x32\x03", 4) + std::string(16, '\0'))
      .Chunk("DATA", "")
      .Chunk("DNAM", std::string(18, '\x05') + std::string(30, '\0') + std::string("\x01\0\0\0", 4))
      .Chunk("NAM5", b.Sub().U16(255).Get())
      .Chunk("NAM6", b.Sub().U32(FixtureBuilder::Bits(1.0f)).Get())
      .Chunk("NAM7", b.Sub().U32(FixtureBuilder::Bits(50.0f)).Get())
      .Chunk("NAM8", b.Sub().U32(1).Get())
      .Chunk("QNAM", std::string(12, '\0'))
      .Get();
}

// Captures warnings (ReportCapture), program-flow lines, status texts and fatal errors.
class LoadCapture : public ReportCapture {
 public:
  LoadCapture() {
    s_current = this;
    QRNLoadContext::s_statusText = [](const char* text) { s_current->m_statusTexts.push_back(text); };
  }
  ~LoadCapture() override {
    QRNLoadContext::s_statusText = nullptr;
    s_current = nullptr;
  }
  void WriteProgramFlow(const char* text) override { m_flow.push_back(text ? text : ""); }
  void FatalError(const char* text) override { m_fatalErrors.push_back(text ? text : ""); }

  std::vector<std::string> m_flow;
  std::vector<std::string> m_statusTexts;
  std::vector<std::string> m_fatalErrors;
  static inline LoadCapture* s_current = nullptr;
};

// A data handler over the "Data" folder of a fresh working folder; version
// control off (no network copies, stamps kept at 0).
class DataFolderScope {
 public:
  DataFolderScope() {
    std::filesystem::create_directories(m_folder.GetPath() / "Data");
    QRNLoadSettings::bUseVersionControl.SetBool(false);
    QRNDataHandler::Create();
  }
  ~DataFolderScope() {
    QRNDataHandler::GetSingleton()->ClearData();  // the handler's destructor leaves the forms to ClearData
    QRNDataHandler::Destroy();
    VLTDefaultObjectManager::DestroySingleton();  // outlives every clear; later tests start without live forms
    QRNLoadSettings::bUseVersionControl.SetBool(true);
    FormThreadMarks::Get().m_busy = false;
  }
  DataFolderScope(const DataFolderScope&) = delete;
  DataFolderScope& operator=(const DataFolderScope&) = delete;

  QRNDataHandler* operator->() const { return QRNDataHandler::GetSingleton(); }
  // Writes Data\<name>; files written later get later times (age in seconds before now).
  void WriteFile(const std::string& name, const std::string& contents, int ageSeconds = 0) const {
    m_folder.Write("Data/" + name, contents);
    const auto when = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(ageSeconds);
    std::filesystem::last_write_time(m_folder.GetPath() / "Data" / name, when);
  }
  std::string ReadFile(const std::string& name) const { return m_folder.Read("Data/" + name); }
  bool Exists(const std::string& name) const { return m_folder.Exists(name); }
  uint64_t SizeOf(const std::string& name) const {
    return std::filesystem::file_size(m_folder.GetPath() / "Data" / name);
  }
  const std::filesystem::path& GetPath() const { return m_folder.GetPath(); }

  // Builds the file list and selects the named files; active (a plugin) is also made active.
  void Select(const std::vector<std::string>& names, const std::string& active = "") const {
    QRNDataHandler* handler = QRNDataHandler::GetSingleton();
    handler->BuildFileList("Data\\");
    for (const std::string& name : names) {
      if (QRNFile* file = handler->LookupFileByName(name.c_str())) file->SetSelected(true);
    }
    if (!active.empty()) {
      if (QRNFile* file = handler->LookupFileByName(active.c_str())) {
        file->SetSelected(true);
        file->SetActive(true);
      }
    }
  }

  // Editor ID of the form with that ID ("" when there is none).
  static std::string EditorIDOf(uint32_t formID) {
    QRNForm* form = QRNForm::LookupByID(formID);
    return form != nullptr ? form->GetFormEditorID() : "";
  }

 private:
  TemporaryWorkingFolder m_folder;
};

// While it lives the process may write no file past bytes (the disk is
// "full": a write past it fails instead of raising the signal that would end
// the program); the limit is lifted when it goes.
class DiskFullScope {
 public:
  explicit DiskFullScope(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &m_previous);
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = m_previous;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~DiskFullScope() {
    setrlimit(RLIMIT_FSIZE, &m_previous);
    std::signal(SIGXFSZ, m_previousHandler);
  }
  DiskFullScope(const DiskFullScope&) = delete;
  DiskFullScope& operator=(const DiskFullScope&) = delete;

 private:
  rlimit m_previous{};
  void (*m_previousHandler)(int) = nullptr;
};

// The data handler's save while the process may write no file past bytes.
inline bool SaveWithDiskFullAfter(rlim_t bytes) {
  DiskFullScope full(bytes);
  return QRNDataHandler::GetSingleton()->Save(nullptr);
}

// Where two files first differ, with the next bytes of each in hex (for failure messages).
inline std::string FirstDifference(const std::string& actual, const std::string& expected) {
  size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  const auto hex = [at](const std::string& bytes) {
    std::string out;
    char text[4];
    for (size_t i = at; i < bytes.size() && i < at + 24; ++i) {
      std::snprintf(text, sizeof text, "%02X ", uint8_t(bytes[i]));
      out += text;
    }
    return out;
  };
  return "first difference at " + std::to_string(at) + " of " + std::to_string(actual.size()) + "/" +
         std::to_string(expected.size()) + ": actual " + hex(actual) + "expected " + hex(expected);
}

// Bytes that differ from offset to offset (and from seed to seed).
inline std::string PatternBytes(size_t size, uint32_t seed) {
  std::string bytes(size, '\0');
  uint32_t state = seed * 2654435761u + 1;
  for (char& byte : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    byte = static_cast<char>(state);
  }
  return bytes;
}

// Text that deflate shrinks, different in every record.
inline std::string Words(uint32_t seed, size_t length) {
  static const char* kWords[] = {"iron ", "sword ", "of ", "the ", "north ", "wind ", "stone ", "keep "};
  std::string text;
  uint32_t state = seed * 2654435761u + 1;
  while (text.size() < length) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    text += (state & 0x100) ? std::to_string(state % 1000) + " " : kWords[state % 8];
  }
  return text.substr(0, length);
}
