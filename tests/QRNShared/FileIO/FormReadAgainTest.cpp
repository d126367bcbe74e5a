// A form read again from a later file holds that record's data alone. For
// every registered form type the sample master holds (its records carry the
// type's sub-records), a plugin overrides the master's form with the record a
// new form of the type writes (the fewest sub-records). After the load the
// form must be what the same record gives when it is read once: the plugin's
// save writes the override exactly as a form read only from it.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Character/QRNFaction.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/RecordsTestSupport.h"
#include "tools/SampleData/SampleDataBuilder.h"

namespace {

// The sample master names the form of type t 0x800 + t.
constexpr uint32_t kSampleBase = 0x800;
// The plugin's own forms of the reference load: its load index is 1.
constexpr uint32_t kOwnBase = 0x01000800;

// Types whose records are not read as one top-level record of their own
// group: the header, game settings, the default object manager, cells with
// their children, worldspaces, land, navmeshes, topics and their infos.
bool IsReadAsTopLevelRecord(uint32_t type) {
  switch (type) {
    case kFormTypeNONE: case kFormTypeQRN4: case kFormTypeGRUP: case kFormTypeGMST: case kFormTypeDOBJ:
    case kFormTypeCELL: case kFormTypeREFR: case kFormTypeACHR: case kFormTypePMIS: case kFormTypePARW:
    case kFormTypePGRE: case kFormTypePBEA: case kFormTypePFLA: case kFormTypePCON: case kFormTypePBAR:
    case kFormTypePHZD: case kFormTypeWRLD: case kFormTypeLAND: case kFormTypeNAVM: case kFormTypeDIAL:
    case kFormTypeINFO:
      return false;
    default:
      return true;
  }
}

// The sub-records of a record after its 24-byte header without its "EDID"
// (the first sub-record when there is one).
std::string SubRecordsWithoutEditorID(const std::string& record) {
  if (record.size() < 24) return "";
  std::string data = record.substr(24);
  if (data.size() >= 6 && data.compare(0, 4, "EDID") == 0) {
    const uint16_t size = QRNRecordBuffer::GetUInt16(reinterpret_cast<const uint8_t*>(data.data() + 4), false);
    data.erase(0, 6 + size);
  }
  return data;
}

// The record of the given ID in a data file (groups entered, records skipped).
std::string FindRecordOf(const std::string& file, uint32_t formID) {
  size_t offset = 0;
  while (offset + 24 <= file.size()) {
    const auto* at = reinterpret_cast<const uint8_t*>(file.data() + offset);
    const uint32_t size = QRNRecordBuffer::GetUInt32(at + 4, false);
    if (file.compare(offset, 4, "GRUP") == 0) {
      offset += 24;
      continue;
    }
    if (QRNRecordBuffer::GetUInt32(at + 12, false) == formID) return file.substr(offset, 24 + size);
    offset += 24 + size;
  }
  return "";
}

struct Override {
  uint32_t type;
  std::string signature;
  std::string editorID;
  uint32_t flags;
  std::string subRecords;  // what a new form of the type writes after its editor ID
};

}  // namespace

TEST(FormReadAgain, EveryTypeOverriddenByAPluginHoldsThePluginsRecordAlone) {
  ReportCapture capture;
  DataFolderScope data;
  QRNLoadSettings::bUseVersionControl.SetBool(true);  // the records' version-control words are written back
  ASSERT_TRUE(SampleData::BuildSampleDataFolder("Data").m_ok);
  const std::string master = SampleData::kMasterName;
  const uint64_t masterSize = data.SizeOf(master);

  // 1. The master's form of each type, and the record a new form of the type writes.
  data.Select({master});
  ASSERT_TRUE(data->LoadFiles(false));
  std::vector<Override> overrides;
  for (uint32_t type = 0; type < kFormTypeCount; ++type) {
    IFormFactory* factory = IFormFactory::GetFormFactory(type);
    QRNForm* original = QRNForm::LookupByID(kSampleBase + type);
    if (factory == nullptr || original == nullptr || original->GetFormType() != type || !IsReadAsTopLevelRecord(type)) {
      continue;
    }
    QRNForm* fresh = factory->Create();
    ASSERT_NE(fresh, nullptr) << formEnumString[type].pFormString;
    fresh->SaveData();
    const std::string record(reinterpret_cast<const char*>(QRNRecordBuffer::GetData()), QRNRecordBuffer::GetLength());
    QRNForm::FreeRecordBuffer();
    delete fresh;
    ASSERT_GE(record.size(), 24u) << formEnumString[type].pFormString;
    const uint32_t flags = QRNRecordBuffer::GetUInt32(reinterpret_cast<const uint8_t*>(record.data() + 8), false);
    if ((flags & QRNFile::kRecordFlagCompressed) != 0) continue;  // only the uncompressed sub-records can be joined
    overrides.push_back({type, formEnumString[type].pFormString, original->GetFormEditorID(), flags,
                         SubRecordsWithoutEditorID(record)});
  }
  ASSERT_GT(overrides.size(), 60u);

  // 2. The plugin that overrides the master's forms, and one holding the same
  // records as new forms of its own (editor IDs marked so they stay unique).
  std::vector<TestRecord> overriding;
  std::vector<TestRecord> own;
  for (const Override& row : overrides) {
    overriding.emplace_back(row.signature, kSampleBase + row.type, row.editorID, row.flags, row.subRecords);
    own.emplace_back(row.signature, kOwnBase + row.type, row.editorID + "Own", row.flags, row.subRecords);
  }
  data->ClearData();
  data.WriteFile("Override.qdp", BuildDataFile(false, {{master, masterSize}}, overriding));
  data.WriteFile("Own.qdp", BuildDataFile(false, {{master, masterSize}}, own));

  // 3. Each plugin loaded over the master and saved.
  auto loadAndSave = [&](const char* plugin) {
    data->ClearData();
    for (const char* name : {"Override.qdp", "Own.qdp"}) {
      if (QRNFile* file = data->LookupFileByName(name)) {
        file->SetSelected(false);
        file->SetActive(false);
      }
    }
    data.Select({master}, plugin);
    EXPECT_TRUE(data->LoadFiles(false)) << plugin;
    EXPECT_TRUE(data->Save(nullptr)) << plugin;
    return data.ReadFile(plugin);
  };
  const std::string overridden = loadAndSave("Override.qdp");
  const std::string reference = loadAndSave("Own.qdp");

  // 4. Every override saves as the record read once.
  for (const Override& row : overrides) {
    const std::string once = FindRecordOf(reference, kOwnBase + row.type);
    const std::string again = FindRecordOf(overridden, kSampleBase + row.type);
    ASSERT_FALSE(once.empty()) << row.signature;
    ASSERT_FALSE(again.empty()) << row.signature;
    const std::string onceData = SubRecordsWithoutEditorID(once);
    const std::string againData = SubRecordsWithoutEditorID(again);
    EXPECT_TRUE(againData == onceData) << row.signature << " '" << row.editorID << "' read again: "
                                       << FirstDifference(againData, onceData);
    EXPECT_EQ(once.compare(8, 4, again, 8, 4), 0) << row.signature << " record flags";
  }
}

namespace {

// The sub-records of the record of formID in a saved file, after its header.
std::string SavedSubRecords(const std::string& file, uint32_t formID) {
  const std::string record = FindRecordOf(file, formID);
  return record.size() >= 24 ? record.substr(24) : "";
}

std::string Word(uint32_t value) { return Bytes().U32(value).Get(); }

}  // namespace

// A plugin's faction over the master's: the reactions are the plugin's, not
// the master's with the plugin's appended, and the save writes them once.
TEST(FormReadAgain, AFactionReadAgainHoldsThePluginsReactionsAlone) {
  FixtureBuilder b(false);
  const std::string reaction = Bytes().Chunk("XNAM", Word(0x901) + Word(10) + Word(2)).Get();
  const std::string fresh = FreshFactionSubRecords(b);
  const std::string master =
      BuildDataFile(true, {}, {{"FACT", 0x900, "Guild", 0, Bytes().Chunk("FULL", std::string("Guild", 6)).Get() + reaction + fresh},
                               {"FACT", 0x901, "Rivals", 0, fresh}});
  struct Case {
    const char* name;
    std::string plugin;  // the override's sub-records after its editor ID
    size_t reactions;
  };
  const Case cases[] = {{"TheSameReaction", reaction + fresh, 1}, {"NoReaction", fresh, 0}};
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    ReportCapture capture;
    DataFolderScope data;
    data.WriteFile("Base.qdm", master, 20);
    data.WriteFile("Mod.qdp", BuildDataFile(false, {{"Base.qdm", master.size()}}, {{"FACT", 0x900, "Guild", 0, row.plugin}}));
    for (int load = 0; load < 2; ++load) {  // the saved plugin loads back the same
      data.Select({"Base.qdm"}, "Mod.qdp");
      ASSERT_TRUE(data->LoadFiles(false));
      auto* guild = dynamic_cast<QRNFaction*>(QRNForm::LookupByID(0x900));
      ASSERT_NE(guild, nullptr);
      EXPECT_EQ(guild->GetReactions().size(), row.reactions) << load;
      EXPECT_STREQ(guild->GetFullName(), "") << load;
      ASSERT_TRUE(data->Save(nullptr));
      const std::string saved = SavedSubRecords(data.ReadFile("Mod.qdp"), 0x900);
      const std::string expected = Bytes().Chunk("EDID", std::string("Guild", 6)).Get() + row.plugin;
      EXPECT_TRUE(saved == expected) << load << ": " << FirstDifference(saved, expected);
      data->ClearData();
    }
  }
}

// A plugin's race over the master's: the master's name, description, spell,
// skin and keyword are gone, and the plugin saves the override as read.
TEST(FormReadAgain, ARaceReadAgainKeepsNoneOfTheMastersData) {
  ReportCapture capture;
  DataFolderScope data;
  FixtureBuilder b(false);
  const std::string fresh = FreshRaceSubRecords(b);
  // Name, description, spells and skin come before the biped data, keywords after it.
  const std::string full = Bytes()
                               .Chunk("FULL", std::string("Nord", 5))
                               .Chunk("DESC", std::string("Cold.", 6))
                               .Chunk("SPCT", Word(1))
                               .Chunk("SPLO", Word(0x910))
                               .Chunk("WNAM", Word(0x912))
                               .Get() +
                           fresh.substr(0, 18) + Bytes().Chunk("KSIZ", Word(1)).Chunk("KWDA", Word(0x911)).Get() +
                           fresh.substr(18);
  const std::string master = BuildDataFile(true, {},
                                           {{"KYWD", 0x911, "Hardy", 0, FreshKeywordSubRecords(b)},
                                            {"SPEL", 0x910, "Frost", 0, FreshSpellSubRecords(b)},
                                            {"ARMO", 0x912, "NordSkin", 0, FreshArmorSubRecords(b)},
                                            {"RACE", 0x900, "Nord", 0, full}});
  data.WriteFile("Base.qdm", master, 20);
  data.WriteFile("Mod.qdp", BuildDataFile(false, {{"Base.qdm", master.size()}}, {{"RACE", 0x900, "Nord", 0, fresh}}));
  data.Select({"Base.qdm"}, "Mod.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  auto* race = dynamic_cast<QRNRace*>(QRNForm::LookupByID(0x900));
  ASSERT_NE(race, nullptr);
  EXPECT_STREQ(race->GetFullName(), "");
  EXPECT_EQ(race->GetSpellCount(), 0u);
  EXPECT_EQ(race->GetKeywordCount(), 0u);
  EXPECT_EQ(race->GetSkin(), nullptr);
  ASSERT_TRUE(data->Save(nullptr));
  const std::string saved = SavedSubRecords(data.ReadFile("Mod.qdp"), 0x900);
  const std::string expected = Bytes().Chunk("EDID", std::string("Nord", 5)).Get() + fresh;
  EXPECT_TRUE(saved == expected) << FirstDifference(saved, expected);
}
