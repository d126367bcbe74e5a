// The location reference data through the user's path: a world built in
// the editor and saved writes the location's full lists (LCPR, LCUN, LCSR,
// LCEC, LCID, LCEP); that file loaded again as a master checks clean; saved
// into a plugin the same location writes only its differences against the
// master (nothing when nothing changed; a moved reference in ACPR, one that
// lost its location in RCPR, untagged cells in RCEC); and broken lists are
// reported by the check.

#include "QRNShared/QRNForms/World/VLTLocation.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/VLTEncounterZone.h"
#include "QRNShared/QRNForms/World/VLTLocationRefType.h"

namespace {

constexpr uint32_t kHero = 0x801, kGuard = 0x802, kRock = 0x803, kBoss = 0x804, kTown = 0x805;
constexpr uint32_t kWorld = 0x810, kPersistentCell = 0x811, kCell00 = 0x812, kCell10 = 0x813, kInn = 0x815;
constexpr uint32_t kMarker = 0x820, kHeroRef = 0x821, kBossRef = 0x822, kGate = 0x823;

using Chunks = std::vector<std::pair<std::string, std::string>>;

std::string Words(std::initializer_list<uint32_t> words) {
  Bytes bytes;
  for (uint32_t word : words) bytes.U32(word);
  return bytes.Get();
}

// The sub-records of the record of formID in Data\<name>, as stored.
Chunks RecordChunks(const std::string& name, uint32_t formID) {
  Chunks chunks;
  QRNFile file(name.c_str());
  if (!file.OpenForRead()) return chunks;
  while (file.ReadNextRecord()) {
    if (file.GetFormID() != formID) continue;
    for (uint32_t code = file.GetChunkType(); code != 0; code = file.NextChunk() ? file.GetChunkType() : 0) {
      const char text[5] = {char(code), char(code >> 8), char(code >> 16), char(code >> 24), 0};
      chunks.emplace_back(text, std::string(reinterpret_cast<const char*>(file.GetChunkPointer()), file.GetChunkSize()));
    }
    break;
  }
  file.CloseQRN();
  return chunks;
}

// The reference-data sub-records among them (the L*, A* and R* lists).
Chunks ReferenceData(const Chunks& chunks) {
  Chunks lists;
  for (const auto& chunk : chunks) {
    const char kind = chunk.first[0];
    if ((kind == 'L' || kind == 'A' || kind == 'R') && chunk.first[1] == 'C' && chunk.first != "RNAM") lists.push_back(chunk);
  }
  return lists;
}

// The plugin the world is built on: two actors (one unique), a static, a
// location reference type and the location.
std::string SeedPlugin() {
  // Speed multiplier 100 (the high half of the fourth word): an NPC of speed 0 is reported at load.
  const std::string unique = Bytes().Chunk("ACBS", Words({0x20, 0, 0, 100u << 16, 0, 0})).Get();
  const std::string plain = Bytes().Chunk("ACBS", Words({0, 0, 0, 100u << 16, 0, 0})).Get();
  return BuildDataFile(false, {},
                       {{"LCRT", kBoss, "BossType"},
                        {"STAT", kRock, "Rock"},
                        {"NPC_", kHero, "Hero", 0, unique},
                        {"NPC_", kGuard, "Guard", 0, plain},
                        {"LCTN", kTown, "Town"}});
}

QRNObjectREFR* Place(QRNObjectCELL* cell, uint32_t formID, uint32_t base, float x, float y) {
  auto* reference = new QRNObjectREFR();
  reference->SetFormID(formID, true);
  reference->SetBaseObject(QRNForm::LookupByID(base));
  reference->SetPosition({x, y, 0.0f});
  cell->AddReference(reference);
  reference->SetAltered(true);
  return reference;
}

void Tag(QRNForm* user, ExtraDataList& extra, VLTLocation* location) {
  extra.SetLocation(location);
  if (location != nullptr) {
    location->AddFormUser(user);
  }
}

// Builds the world of the seed in the editor and saves it: worldspace Tamr
// with cells (0, 0) and (1, 0) tagged with Town, the interior Inn tagged too;
// the persistent Marker and Gate (enabled by Marker) in (0, 0), the unique
// Hero persistent in the Inn, all three naming Town as persistence location;
// the boss reference, initially disabled, in (1, 0). Returns the saved file.
std::string BuildAndSaveWorld() {
  DataFolderScope data;
  data.WriteFile("Seed.qdp", SeedPlugin());
  data.Select({}, "Seed.qdp");
  EXPECT_TRUE(data->LoadFiles(false));
  auto* town = dynamic_cast<VLTLocation*>(QRNForm::LookupByID(kTown));
  EXPECT_NE(town, nullptr);
  if (town == nullptr) return "";

  auto* world = new QRNWorldSpace();
  world->SetFormID(kWorld, true);
  world->SetEditorID("Tamr");
  data->AddForm(world);
  world->SetAltered(true);
  world->GetOrCreatePersistentCell()->SetFormID(kPersistentCell, true);
  QRNObjectCELL* cell00 = data->GetCellFromCellCoord(0, 0, world, true);
  QRNObjectCELL* cell10 = data->GetCellFromCellCoord(1, 0, world, true);
  cell00->SetFormID(kCell00, true);
  cell10->SetFormID(kCell10, true);
  // New cells carry the altered flag without being listed as altered yet.
  for (QRNObjectCELL* cell : {cell00, cell10}) {
    cell->SetAltered(false);
    cell->SetAltered(true);
  }
  QRNObjectCELL* inn = data->NewInteriorCell("Inn");
  inn->SetFormID(kInn, true);
  Tag(cell00, cell00->GetExtraDataList(), town);
  Tag(cell10, cell10->GetExtraDataList(), town);
  Tag(inn, inn->GetExtraDataList(), town);

  QRNObjectREFR* marker = Place(cell00, kMarker, kRock, 100.0f, 100.0f);
  marker->SetPersistent(true);
  Tag(marker, marker->GetExtraDataList(), town);
  QRNObjectREFR* hero = Place(inn, kHeroRef, kHero, 10.0f, 10.0f);
  hero->SetPersistent(true);
  Tag(hero, hero->GetExtraDataList(), town);
  QRNObjectREFR* gate = Place(cell00, kGate, kRock, 200.0f, 200.0f);
  gate->SetPersistent(true);
  ExtraRefHandle markerHandle;
  marker->GetHandle(markerHandle);
  gate->GetExtraDataList().SetEnableStateParent(markerHandle);
  Tag(gate, gate->GetExtraDataList(), town);
  QRNObjectREFR* boss = Place(cell10, kBossRef, kRock, 4196.0f, 100.0f);
  boss->GetExtraDataList().SetLocationRefType(QRNForm::LookupByID(kBoss));
  boss->SetFlags(boss->GetFlags() | 0x800);  // initially disabled
  town->SetAltered(true);

  EXPECT_TRUE(data->Save(nullptr));
  return data.ReadFile("Seed.qdp");
}

// The saved plugin as a master: the header record's master flag set.
std::string AsMaster(std::string file) {
  file[8] = char(file[8] | 1);
  return file;
}

// Counts the thread's warnings as the message handler does, so that the
// check's summary (which compares the count) can be seen.
class CountingCapture : public LoadCapture {
 public:
  int Warning(const char* text) override {
    SetWarningCount(GetWarningCount() + 1);
    return LoadCapture::Warning(text);
  }
};

class LocationReferenceData : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { s_saved = new std::string(BuildAndSaveWorld()); }
  static void TearDownTestSuite() {
    delete s_saved;
    s_saved = nullptr;
  }
  // Loads the saved world as Base.qdm.
  void LoadMaster() {
    m_data.WriteFile("Base.qdm", AsMaster(*s_saved));
    m_data.Select({"Base.qdm"});
    ASSERT_TRUE(m_data->LoadFiles(false));
    m_town = dynamic_cast<VLTLocation*>(QRNForm::LookupByID(kTown));
    ASSERT_NE(m_town, nullptr);
  }
  static QRNObjectREFR* Ref(uint32_t formID) {
    QRNForm* form = QRNForm::LookupByID(formID);
    return form != nullptr ? form->AsReference() : nullptr;
  }
  static QRNObjectCELL* Cell(uint32_t formID) { return dynamic_cast<QRNObjectCELL*>(QRNForm::LookupByID(formID)); }

  static inline std::string* s_saved = nullptr;
  CountingCapture m_capture;
  DataFolderScope m_data;
  VLTLocation* m_town = nullptr;
};

}  // namespace

TEST_F(LocationReferenceData, AWorldSavedInItsOwnFileWritesTheFullLists) {
  ASSERT_FALSE(s_saved->empty());
  m_data.WriteFile("Seed.qdp", *s_saved);
  const Chunks lists = ReferenceData(RecordChunks("Seed.qdp", kTown));
  const Chunks expected = {
      {"LCPR", Words({kMarker, kWorld, 0x00000000, kHeroRef, kInn, 0x7FFF7FFF, kGate, kWorld, 0x00000000})},
      {"LCUN", Words({kHero, kHeroRef, kTown})},
      {"LCSR", Words({kBoss, kBossRef, kWorld, 0x00010000})},
      {"LCEC", Words({kWorld, 0x00000000, 0x00010000})},
      {"LCID", Words({kBossRef})},
      {"LCEP", Words({kGate, kMarker, 0})},
  };
  EXPECT_EQ(lists, expected);
  // Right after the editor ID.
  const Chunks all = RecordChunks("Seed.qdp", kTown);
  ASSERT_GE(all.size(), 2u);
  EXPECT_EQ(all[0].first, "EDID");
  EXPECT_EQ(all[1].first, "LCPR");
}

TEST_F(LocationReferenceData, TheMasterLoadsItsListsAndChecksClean) {
  LoadMaster();
  EXPECT_EQ(m_capture.Count("Warnings were encountered validating unloaded ref data"), 0);
  // Nothing about the town's lists, its references or its cells.
  for (const CapturedReport& report : m_capture.m_reports) {
    // The seed's NPCs have no race and the data none to give them: that is reported by the NPCs.
    if (report.m_text.find("has no race") != std::string::npos) continue;
    for (const char* text : {"Town", "Tamr", "Rock", "Hero", "ref (", "Ref (", "parent space"}) {
      if (report.m_text.find(text) != std::string::npos) ADD_FAILURE() << report.m_text;
    }
  }
  ASSERT_EQ(m_town->GetUniqueNPCs().size(), 1u);
  EXPECT_EQ(m_town->GetUniqueNPCs()[0].m_editorLocation, m_town);
  ASSERT_EQ(m_town->GetSpecialRefs().size(), 1u);
  EXPECT_EQ(m_town->GetSpecialRefs()[0].m_where, (UnloadedRefData{kBossRef, kWorld, 0x00010000}));
  std::vector<UnloadedRefData> master;
  EXPECT_TRUE(m_town->ReadMasterPersistentRefs(master));
  EXPECT_EQ(master.size(), 3u);
}

TEST_F(LocationReferenceData, SavedIntoAPluginUnchangedTheLocationWritesNoDifferences) {
  LoadMaster();
  m_town->SetAltered(true);
  ASSERT_TRUE(m_data->Save("Mod.qdp"));
  const Chunks all = RecordChunks("Mod.qdp", kTown);
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(ReferenceData(all), Chunks{});
}

TEST_F(LocationReferenceData, SavedIntoAPluginTheLocationWritesWhatChangedAgainstTheMaster) {
  LoadMaster();
  QRNWorldSpace* world = dynamic_cast<QRNWorldSpace*>(QRNForm::LookupByID(kWorld));
  ASSERT_NE(world, nullptr);
  // The marker moves to a new cell (2, 0).
  QRNObjectREFR* marker = Ref(kMarker);
  ASSERT_NE(marker, nullptr);
  QRNObjectCELL* cell20 = m_data->GetCellFromCellCoord(2, 0, world, true);
  cell20->SetFormID(0x01000830, true);
  marker->GetParentCell()->RemoveReference(marker);
  marker->SetPosition({8292.0f, 100.0f, 0.0f});
  cell20->AddReference(marker);
  marker->SetAltered(true);
  // The gate loses its location; both cells lose their tag.
  QRNObjectREFR* gate = Ref(kGate);
  gate->GetExtraDataList().SetLocation(nullptr);
  m_town->RemoveFormUser(gate);
  gate->SetAltered(true);
  for (uint32_t id : {kCell00, kCell10}) {
    QRNObjectCELL* cell = Cell(id);
    cell->GetExtraDataList().SetLocation(nullptr);
    m_town->RemoveFormUser(cell);
    cell->SetAltered(true);
  }
  m_town->SetAltered(true);
  ASSERT_TRUE(m_data->Save("Mod.qdp"));

  const Chunks expected = {
      {"ACPR", Words({kMarker, kWorld, 0x00020000})},
      {"RCPR", Words({kGate})},
      {"RCSR", Words({kBossRef})},  // its cell is no longer the town's
      {"RCEC", Words({kWorld, 0x00000000, 0x00010000})},
  };
  EXPECT_EQ(ReferenceData(RecordChunks("Mod.qdp", kTown)), expected);
}

TEST_F(LocationReferenceData, TheCheckReportsListsThatNoLongerDescribeTheWorld) {
  LoadMaster();
  Ref(kGate)->GetExtraDataList().SetLocation(nullptr);
  Ref(kBossRef)->GetExtraDataList().SetLocationRefType(nullptr);
  QRNObjectCELL* cell00 = Cell(kCell00);
  cell00->GetExtraDataList().SetLocation(nullptr);
  // A new persistent reference in the inn that names the town but is in no list.
  QRNObjectREFR* stray = Place(Cell(kInn), 0x01000840, kRock, 5.0f, 5.0f);
  stray->SetEditorID("Stray");
  stray->SetPersistent(true);
  Tag(stray, stray->GetExtraDataList(), m_town);
  m_capture.m_reports.clear();

  m_town->ValidateReferenceData();
  const int category = int(WarningCategory::MasterFile);
  EXPECT_EQ(m_capture.Count("(00000823) is in the unloaded ref data for the location but no longer uses it for its "
                            "persistence location.", category), 1);
  EXPECT_EQ(m_capture.Count("(00000822) no longer uses location ref type 'BossType' (00000804).", category), 1);
  EXPECT_EQ(m_capture.Count("Exterior cell (0, 0) in world 'Tamr' (00000810) is no longer tagged to this location.",
                            category), 1);
  EXPECT_EQ(m_capture.Count("Ref 'Stray' (01000840) uses location but is not in the unloaded ref data.", category), 1);
  EXPECT_EQ(m_capture.Count("Warnings were encountered validating unloaded ref data for Location 'Town' (00000805).",
                            category), 1);
}

TEST(LocationParentSpace, AnEntrySaysWhereAReferenceIs) {
  struct Case {
    float x, y;
    uint32_t key;
  };
  const Case cases[] = {{100.0f, 100.0f, 0x00000000}, {-0.5f, 4096.0f, 0x00000001}, {-1.0f, -4097.0f, 0xFFFFFFFE},
                        {8192.0f, -1.0f, 0x0002FFFF}};
  for (const Case& c : cases) EXPECT_EQ(VLTLocation::GetCellKey(c.x, c.y), c.key) << c.x << ", " << c.y;
  EXPECT_EQ(VLTLocation::GetCellKey(3.0e10f, 0.0f), kNoCellKey);
}

namespace {

// A location's reference data written into a fresh record buffer.
std::string SavedReferenceData(VLTLocation& location) {
  return record_test::SavedChunks([&location] { location.SaveReferenceData(); });
}

}  // namespace

TEST(LocationReferenceDataLists, AZonesCellCountsAndAReferenceInTwoListsIsRecordedTwice) {
  ReportCapture capture;
  HandlerTestScope handler;
  auto* town = new VLTLocation();
  town->SetFormID(0x900, true);
  town->SetEditorID("Town");
  handler->AddForm(town);
  VLTEncounterZone zone;
  zone.SetFormID(0x901, true);
  zone.SetLocation(town);
  VLTLocationRefType boss;
  boss.SetFormID(0x902, true);
  QRNObjectSTAT rock;
  QRNObjectCELL* inn = handler->NewInteriorCell("Inn");
  inn->SetFormID(0x903, true);
  // The inn belongs to the town only through its zone.
  inn->GetExtraDataList().SetEncounterZone(&zone);
  zone.AddFormUser(inn);
  EXPECT_EQ(inn->GetLocation(), town);

  auto* chief = new QRNObjectREFR();
  chief->SetFormID(0x904, true);
  chief->SetBaseObject(&rock);
  inn->AddReference(chief);
  chief->SetPersistent(true);
  chief->SetFlags(chief->GetFlags() | 0x800);  // initially disabled
  chief->GetExtraDataList().SetLocation(town);
  chief->GetExtraDataList().SetLocationRefType(&boss);
  town->AddFormUser(chief);

  // Full lists (the location is in no file); the chief is in two lists, so twice in LCID.
  const std::string expected = Bytes()
                                   .Chunk("LCPR", Words({0x904, 0x903, kNoCellKey}))
                                   .Chunk("LCUN", "")
                                   .Chunk("LCSR", Words({0x902, 0x904, 0x903, kNoCellKey}))
                                   .Chunk("LCID", Words({0x904, 0x904}))
                                   .Get();
  EXPECT_EQ(SavedReferenceData(*town), expected);
  // Its stored lists are empty, so the check finds the chief missing ...
  VLTLocation::ValidateAllLocations();
  EXPECT_EQ(capture.Count("(00000904) uses location but is not in the unloaded ref data."), 1);

  // ... unless it is the "PersistAll Location", which writes nothing and is not checked.
  VLTDefaultObjectManager::GetSingleton()->SetDefaultObject(VLTLocation::kPersistAllLocationIndex, town);
  EXPECT_EQ(SavedReferenceData(*town), "");
  capture.m_reports.clear();
  VLTLocation::ValidateAllLocations();
  EXPECT_TRUE(capture.m_reports.empty());
  VLTDefaultObjectManager::GetSingleton()->SetDefaultObject(VLTLocation::kPersistAllLocationIndex, nullptr);

  inn->RemoveReference(chief);
  QRNObjectREFR::Release(chief);
  inn->GetExtraDataList().SetEncounterZone(nullptr);
  zone.SetLocation(nullptr);
  handler->ClearData();
}

TEST(LocationReferenceDataLists, TheOtherByteOrderTurnsEveryWordButTheEnableFlagsAndPadding) {
  ReportCapture capture;
  HandlerTestScope handler;
  VLTLocation town;
  town.SetFormID(0x900, true);
  QRNObjectSTAT rock;
  QRNObjectCELL* inn = handler->NewInteriorCell("Inn");
  inn->SetFormID(0x903, true);
  auto* lever = new QRNObjectREFR();
  lever->SetFormID(0x905, true);
  lever->SetBaseObject(&rock);
  inn->AddReference(lever);
  auto* gate = new QRNObjectREFR();
  gate->SetFormID(0x904, true);
  gate->SetBaseObject(&rock);
  inn->AddReference(gate);
  gate->SetPersistent(true);
  ExtraRefHandle leverHandle;
  lever->GetHandle(leverHandle);
  gate->GetExtraDataList().SetEnableStateParent(leverHandle);
  gate->GetExtraDataList().SetEnableStateParentFlag(0, true);  // opposite
  gate->GetExtraDataList().SetLocation(&town);
  town.AddFormUser(gate);

  using record_test::SwappedBytes;
  const std::string expected = SwappedBytes()
                                   .Chunk("LCPR", SwappedBytes().U32(0x904).U32(0x903).U32(kNoCellKey))
                                   .Chunk("LCUN", "")
                                   .Chunk("LCSR", "")
                                   .Chunk("LCEP", SwappedBytes().U32(0x904).U32(0x905).U8(1).U8(0).U8(0).U8(0))
                                   .Get();
  EXPECT_EQ(record_test::SavedChunks([&town] { town.SaveReferenceData(); }, true), expected);

  inn->RemoveReference(gate);
  inn->RemoveReference(lever);
  QRNObjectREFR::Release(gate);
  QRNObjectREFR::Release(lever);
  handler->ClearData();
}
