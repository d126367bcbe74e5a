// The default object manager: its use table, its DOBJ record read in both
// byte orders (DNAM pairs in any order and size, the older DATA), the pairs
// of keys no row has kept and written back, the resolution of the stored IDs
// after the last file and the slots of a deleted form.

#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/QRNGlobal.h"
#include "QRNShared/QRNForms/Gameplay/QRNSound.h"
#include "QRNShared/QRNForms/Gameplay/VLTColorForm.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundDescriptorForm.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"

namespace {

constexpr uint32_t kCount = VLTDefaultObjectManager::kDefaultObjectCount;

uint32_t KeyOf(uint32_t row) { return VLTDefaultObjectManager::GetDefaultObjectData(row)->m_key; }

// Every test starts and ends without the one manager.
class DefaultObjectManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { VLTDefaultObjectManager::DestroySingleton(); }
  void TearDown() override { VLTDefaultObjectManager::DestroySingleton(); }
  static VLTDefaultObjectManager& Manager() { return *VLTDefaultObjectManager::GetSingleton(); }
  static bool Load(const std::string& chunks, bool big) {
    return world_record_test::LoadOneRecord("DOBJ", chunks, Manager(), big, VLTDefaultObjectManager::kFormID);
  }
};

struct PairsCase {
  const char* m_name;
  std::vector<std::pair<uint32_t, uint32_t>> m_pairs;  // {key, form ID}
  uint32_t m_extraBytes;                               // bytes past the whole pairs
  std::vector<std::pair<uint32_t, uint32_t>> m_rows;   // {row, ID expected}, every other row 0
  std::vector<std::pair<uint32_t, uint32_t>> m_unknown;
  bool m_assertion;
};

}  // namespace

TEST_F(DefaultObjectManagerTest, TheTableHas298DistinctKeysAndItsBoundsAreChecked) {
  std::set<uint32_t> keys;
  for (uint32_t row = 0; row < kCount; ++row) {
    const DefaultObjectData* data = VLTDefaultObjectManager::GetDefaultObjectData(row);
    ASSERT_NE(data, nullptr);
    EXPECT_LE(data->m_category, 6u) << row;
    keys.insert(data->m_key);
    EXPECT_EQ(VLTDefaultObjectManager::FindIndexByKey(data->m_key), row);
  }
  EXPECT_EQ(keys.size(), size_t(kCount));
  EXPECT_EQ(KeyOf(31), MakeChunkID("CSTY"));
  EXPECT_EQ(std::string(VLTDefaultObjectManager::GetDefaultObjectData(31)->m_name), "Combat Style");
  EXPECT_EQ(VLTDefaultObjectManager::FindIndexByKey(MakeChunkID("ZZZZ")), kCount);
  ReportCapture capture;
  EXPECT_EQ(VLTDefaultObjectManager::GetDefaultObjectData(kCount), nullptr);
  EXPECT_EQ(capture.Count("Out of range error getting default object data!", -1), 1);
  EXPECT_EQ(Manager().GetDefaultObject(kCount), nullptr);
  EXPECT_EQ(Manager().GetFormID(), VLTDefaultObjectManager::kFormID);
  EXPECT_EQ(std::string(Manager().GetFormEditorID()), "DefaultObjectManager");
  EXPECT_EQ(Manager().GetFormTypeByte(), kFormTypeDOBJ);
}

TEST_F(DefaultObjectManagerTest, DnamPairsReachTheirRowsInBothByteOrdersAndUnknownKeysAreWrittenBack) {
  std::vector<std::pair<uint32_t, uint32_t>> all;
  std::vector<std::pair<uint32_t, uint32_t>> allRows;
  for (uint32_t row = 0; row < kCount; ++row) {
    all.push_back({KeyOf(row), 0x1000 + row});
    allRows.push_back({row, 0x1000 + row});
  }
  const uint32_t unknown = MakeChunkID("QQQQ");
  const std::vector<PairsCase> cases = {
      {"three pairs",
       {{KeyOf(3), 0x901}, {KeyOf(31), 0x902}, {KeyOf(297), 0x903}},
       0,
       {{3, 0x901}, {31, 0x902}, {297, 0x903}},
       {},
       false},
      {"reordered",
       {{KeyOf(200), 0x904}, {KeyOf(0), 0x905}, {KeyOf(1), 0x906}},
       0,
       {{200, 0x904}, {0, 0x905}, {1, 0x906}},
       {},
       false},
      {"2,385 bytes", all, 1, allRows, {}, true},
      {"unknown key, replaced by a later pair",
       {{unknown, 0x907}, {KeyOf(5), 0x908}, {unknown, 0x909}},
       0,
       {{5, 0x908}},
       {{unknown, 0x909}},
       false},
  };
  for (const bool big : {false, true}) {
    for (const PairsCase& test : cases) {
      SCOPED_TRACE(std::string(test.m_name) + (big ? " big" : " little"));
      VLTDefaultObjectManager::DestroySingleton();
      FixtureBuilder b(big);
      Layout pairs = b.Sub();
      for (const auto& [key, id] : test.m_pairs) pairs.U32(key).U32(id);
      pairs.Raw(std::string(test.m_extraBytes, '\x7F'));
      ReportCapture capture;
      ASSERT_TRUE(Load(b.Sub().Chunk("DNAM", pairs.Get()).Get(), big));
      EXPECT_EQ(capture.Count("Data/size mismatch in DefaultObject data!", -1), test.m_assertion ? 1 : 0);
      std::vector<uint32_t> expected(kCount, 0);
      for (const auto& [row, id] : test.m_rows) expected[row] = id;
      for (uint32_t row = 0; row < kCount; ++row) ASSERT_EQ(Manager().GetDefaultObjectID(row), expected[row]) << row;
      // The save: every row in order, then the unknown pairs.
      Layout saved = b.Sub();
      for (uint32_t row = 0; row < kCount; ++row) saved.U32(KeyOf(row)).U32(expected[row]);
      for (const auto& [key, id] : test.m_unknown) saved.U32(key).U32(id);
      EXPECT_EQ(world_record_test::SavedSubRecords(Manager(), big),
                b.Text("EDID", "DefaultObjectManager") + b.Sub().Chunk("DNAM", saved.Get()).Get());
    }
  }
}

TEST_F(DefaultObjectManagerTest, DataFillsRowsInOrderAsFarAsItReachesAndIsNeverWritten) {
  for (const bool big : {false, true}) {
    for (const uint32_t words : {kCount, 25u}) {
      SCOPED_TRACE(std::to_string(words) + (big ? " big" : " little"));
      VLTDefaultObjectManager::DestroySingleton();
      FixtureBuilder b(big);
      Layout ids = b.Sub();
      for (uint32_t row = 0; row < words; ++row) ids.U32(0x2000 + row);
      // A DNAM before it keeps what DATA does not cover.
      const std::string dnam = b.Sub().Chunk("DNAM", b.Sub().U32(KeyOf(100)).U32(0x77).Get()).Get();
      ASSERT_TRUE(Load(dnam + b.Sub().Chunk("DATA", ids.Get()).Get(), big));
      for (uint32_t row = 0; row < kCount; ++row) {
        const uint32_t expected = row < words ? 0x2000 + row : (row == 100 ? 0x77 : 0);
        ASSERT_EQ(Manager().GetDefaultObjectID(row), expected) << row;
      }
      const std::string saved = world_record_test::SavedSubRecords(Manager(), big);
      EXPECT_EQ(saved.find("DATA"), std::string::npos);
    }
  }
  // Another record type is refused.
  FixtureBuilder b(false);
  EXPECT_FALSE(world_record_test::LoadOneRecord("KYWD", b.Text("EDID", "Sharp"), Manager()));
}

TEST_F(DefaultObjectManagerTest, AnEmptyManagerSavesAllKeysWithZeroIDs) {
  const std::string saved = world_record_test::SavedSubRecords(Manager());
  FixtureBuilder b(false);
  const std::string header = b.Text("EDID", "DefaultObjectManager");
  ASSERT_EQ(saved.size(), header.size() + 6 + 2384);
  EXPECT_EQ(saved.substr(header.size(), 4), "DNAM");
  for (uint32_t row = 0; row < kCount; ++row) {
    const auto* pair = reinterpret_cast<const uint8_t*>(saved.data() + header.size() + 6 + row * 8);
    ASSERT_EQ(QRNRecordBuffer::GetUInt32(pair, false), KeyOf(row));
    ASSERT_EQ(QRNRecordBuffer::GetUInt32(pair + 4, false), 0u);
  }
}

// InitItem: ID 0 silent; a missing form or one of the wrong type warns and
// leaves the slot empty; a sound marker where a descriptor is wanted gives
// its descriptor; the right form is taken, the manager recorded as its user.
TEST_F(DefaultObjectManagerTest, InitItemResolvesEachStoredIDOrWarns) {
  QRNGlobal global;
  global.SetFormID(0x901, false);
  VLTColorForm color;
  color.SetFormID(0x902, false);
  VLTSoundDescriptorForm descriptor;
  descriptor.SetFormID(0x903, false);
  QRNSound marker;
  marker.SetFormID(0x904, false);
  marker.SetDescriptor(&descriptor);
  struct Case {
    uint32_t m_row;
    uint32_t m_id;
    QRNForm* m_expected;
    bool m_warning;
  };
  const std::vector<Case> cases = {
      {1, 0x901, &global, false},        // GLOB row
      {2, 0x902, nullptr, true},         // GLOB row, a colour form
      {39, 0x9FF, nullptr, true},        // no such form
      {111, 0x904, &descriptor, false},  // SNDR row, a sound marker
      {112, 0x901, nullptr, true},       // SNDR row, a global
      {40, 0, nullptr, false},           // empty
  };
  FixtureBuilder b(false);
  Layout pairs = b.Sub();
  for (const Case& test : cases) pairs.U32(KeyOf(test.m_row)).U32(test.m_id);
  ASSERT_TRUE(Load(b.Sub().Chunk("DNAM", pairs.Get()).Get(), false));
  ReportCapture capture;
  Manager().InitItem();
  for (const Case& test : cases) {
    SCOPED_TRACE(test.m_row);
    EXPECT_EQ(Manager().GetDefaultObject(test.m_row), test.m_expected);
    char text[200];
    std::snprintf(text, sizeof text, "Unable to find valid '%s' default object for ID (%08X).",
                  VLTDefaultObjectManager::GetDefaultObjectData(test.m_row)->m_name, test.m_id);
    EXPECT_EQ(capture.Count(text, int(WarningCategory::Forms)), test.m_warning ? 1 : 0);
  }
  EXPECT_EQ(capture.Count("Unable to find valid"), 3);
  EXPECT_EQ(capture.Count("are the same"), 0);
  EXPECT_EQ(global.GetUserCount(), 1u);
  EXPECT_EQ(descriptor.GetUserCount(), 2u);  // the marker and the manager
  EXPECT_TRUE(Manager().IsInitialized());
  // Once per load.
  Manager().SetDefaultObject(1, nullptr);
  Manager().InitItem();
  EXPECT_EQ(Manager().GetDefaultObject(1), nullptr);
  // The save writes the resolved forms' IDs.
  const std::string saved = world_record_test::SavedSubRecords(Manager());
  const auto* row111 = reinterpret_cast<const uint8_t*>(saved.data() + saved.size() - 2384 + 111 * 8);
  EXPECT_EQ(QRNRecordBuffer::GetUInt32(row111 + 4, false), 0x903u);
  Manager().InitFormData();
}

TEST_F(DefaultObjectManagerTest, ADeletedFormLeavesEverySlotItFilled) {
  QRNGlobal global;
  global.SetFormID(0x901, false);
  QRNGlobal other;
  other.SetFormID(0x902, false);
  Manager().ChangeDefaultObject(1, &global);
  Manager().ChangeDefaultObject(2, &global);
  Manager().ChangeDefaultObject(39, &other);
  EXPECT_EQ(global.GetUserCount(), 1u);
  Manager().RemoveFormReferences(&global);
  EXPECT_EQ(Manager().GetDefaultObject(1), nullptr);
  EXPECT_EQ(Manager().GetDefaultObject(2), nullptr);
  EXPECT_EQ(Manager().GetDefaultObject(39), &other);
  Manager().RemoveFormReferences(nullptr);
  EXPECT_EQ(Manager().GetDefaultObject(39), &other);
  Manager().ChangeDefaultObject(39, nullptr);
  EXPECT_EQ(other.GetUserCount(), 0u);
}

// A plugin's IDs name forms by its own master list (its only master is the
// second file of the load order): after the load the slot holds that form.
TEST_F(DefaultObjectManagerTest, AStoredIDIsRewrittenForTheLoadOrderOfItsFile) {
  LoadCapture capture;
  DataFolderScope data;
  const std::string base = BuildDataFile(true, {}, {{"KYWD", 0x900, "BaseKeyword"}});
  const std::string other = BuildDataFile(true, {{"Base.qdm", base.size()}}, {{"GLOB", 0x01000901, "AngleLimit"}});
  data.WriteFile("Base.qdm", base, 30);
  data.WriteFile("Other.qdm", other, 20);
  const std::string pairs = Bytes().Chunk("DNAM", Bytes().U32(KeyOf(1)).U32(0x901).Get()).Get();
  data.WriteFile(
      "Mod.qdp",
      BuildDataFile(false, {{"Other.qdm", other.size()}}, {{"DOBJ", VLTDefaultObjectManager::kFormID, "", 0, pairs}}),
      10);
  data.Select({"Base.qdm", "Other.qdm", "Mod.qdp"});
  const bool loaded = data->LoadFiles(false);
  ASSERT_TRUE(loaded);
  QRNForm* angle = QRNForm::LookupByEditorID("AngleLimit");
  ASSERT_NE(angle, nullptr);
  EXPECT_EQ(angle->GetFormID(), 0x01000901u);
  EXPECT_EQ(VLTDefaultObjectManager::GetSingleton()->GetDefaultObject(1), angle);
  EXPECT_EQ(capture.Count("Unable to find valid"), 0);
}

// A clear of all data takes the manager's form ID; the next data set gives
// it back, so that a save without any DOBJ read still writes 0x31.
TEST_F(DefaultObjectManagerTest, TheManagerTakesItsFormIDBackForEveryDataSet) {
  LoadCapture capture;
  DataFolderScope data;
  data.WriteFile("Base.qdm", BuildDataFile(true, {}, {{"KYWD", 0x900, "Keyword"}}));
  data.Select({"Base.qdm"});
  for (int load = 0; load < 2; ++load) {
    ASSERT_TRUE(data->LoadFiles(false));
    EXPECT_EQ(Manager().GetFormID(), VLTDefaultObjectManager::kFormID);
    EXPECT_EQ(QRNForm::LookupByID(VLTDefaultObjectManager::kFormID), &Manager());
    data->ClearData();
    data.Select({"Base.qdm"});
  }
}
