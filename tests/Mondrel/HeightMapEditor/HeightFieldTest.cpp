// Heightmap tiles: the raw tile file (exact bytes, a short file invalid),
// the mapping of samples to cells, reading a worldspace's land (every
// sample in its own column), the write-back into land records through the
// data handler's save and load, the changed-cell threshold, the refusals of
// the version-control steps, the raw import, the tile cache's order and
// the deletion of a tile's cells, and the choice of master it may ask for.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "Mondrel/HeightMapEditor/HeightField.h"
#include "Mondrel/HeightMapEditor/HeightFieldMap.h"
#include "Mondrel/HeightMapEditor/HeightmapWorldFixture.h"
#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/misc/VersionControl/QRNVersionControl.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonDialogs.h"
#include "QRNShared/QRNForms/FormOperationsTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

constexpr uint16_t kNoLand = 4096 - 1024;

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Win32 paths of the tile folder resolve like the editor's own.
bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Keeps the version-control setting for the scope.
class VersionControlSettingScope {
 public:
  explicit VersionControlSettingScope(bool on) : m_old(QRNLoadSettings::bUseVersionControl.GetBool()) {
    QRNLoadSettings::bUseVersionControl.SetBool(on);
  }
  ~VersionControlSettingScope() { QRNLoadSettings::bUseVersionControl.SetBool(m_old); }
  VersionControlSettingScope(const VersionControlSettingScope&) = delete;
  VersionControlSettingScope& operator=(const VersionControlSettingScope&) = delete;

 private:
  bool m_old;
};

void WriteBytes(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  DWORD written = 0;
  WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

int Count(const std::vector<std::string>& lines, const std::string& text) {
  int count = 0;
  for (const std::string& line : lines) count += line == text ? 1 : 0;
  return count;
}

}  // namespace

TEST(HeightField, ARawTileIsItsSamplesLittleEndianWithoutHeaderAndAShortFileIsInvalid) {
  TemporaryWorkingFolder folder;
  HeightField tile;
  EXPECT_EQ(tile.GetCount(), HeightField::kSampleCount);
  for (uint32_t i = 0; i < HeightField::kSampleCount; ++i) tile.GetSamples()[i] = uint16_t(i * 40503u);
  ASSERT_TRUE(tile.WriteRaw("tile.raw"));
  const std::string bytes = ReadBytes("tile.raw");
  ASSERT_EQ(bytes.size(), 2097152u);
  EXPECT_EQ(uint8_t(bytes[2]), uint8_t(40503u & 0xFF));
  EXPECT_EQ(uint8_t(bytes[3]), uint8_t(40503u >> 8));
  HeightField read;
  ASSERT_TRUE(read.ReadRaw("tile.raw"));
  EXPECT_EQ(std::memcmp(read.GetSamples(), tile.GetSamples(), 2097152), 0);
  // Written again, the same bytes.
  ASSERT_TRUE(read.WriteRaw("again.raw"));
  EXPECT_EQ(ReadBytes("again.raw"), bytes);
  // A file one byte short: count 0, nothing to write.
  std::ofstream("short.raw", std::ios::binary) << bytes.substr(0, bytes.size() - 1);
  HeightField shortTile;
  EXPECT_FALSE(shortTile.ReadRaw("short.raw"));
  EXPECT_EQ(shortTile.GetCount(), 0u);
  EXPECT_FALSE(shortTile.WriteRaw("out.raw"));
  EXPECT_FALSE(FileExists("out.raw"));
  // A missing file leaves the count.
  HeightField missing;
  EXPECT_FALSE(missing.ReadRaw("missing.raw"));
  EXPECT_EQ(missing.GetCount(), HeightField::kSampleCount);
}

TEST(HeightField, SamplesMapToCellsRowsAndWorldPositions) {
  const struct {
    int32_t cellX, cellY, tileX, tileY, k, j, row, column;
  } cases[] = {
      {0, 0, 0, 0, 0, 0, 1023, 0},          // the south-west cell's first sample is the tile's last row
      {31, 31, 0, 0, 31, 31, 0, 1023},      // the north-east corner
      {-256, -32, -8, -1, 0, 0, 1023, 0},   // tile (-8, -1) starts at cell (-256, -32)
      {33, 34, 1, 1, 5, 7, 1023 - 64 - 5, 39},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HeightField::RowOf(c.cellY, c.tileY, c.k), c.row);
    EXPECT_EQ(HeightField::ColumnOf(c.cellX, c.tileX, c.j), c.column);
  }
  EXPECT_EQ(HeightFieldMap::TileName(-8, -1), "-8_-1");
  EXPECT_EQ(HeightFieldMap::TilePath(-8, -1), ".\\data\\HeightField\\-8_-1.raw");
  EXPECT_EQ(HeightField::GetNoLandSample(), kNoLand);
  // s = trunc(z / 2 + shift), clamped rather than wrapped; z = (s - shift) x 2.
  EXPECT_EQ(HeightField::EncodeHeight(-8192.0f), 0);
  EXPECT_EQ(HeightField::EncodeHeight(122878.0f), 65535);
  EXPECT_EQ(HeightField::EncodeHeight(-9000.0f), 0);
  EXPECT_EQ(HeightField::EncodeHeight(200000.0f), 65535);
  EXPECT_EQ(HeightField::EncodeHeight(-2048.0f), kNoLand);
  EXPECT_EQ(HeightField::EncodeHeight(3.0f), 4097);
  EXPECT_FLOAT_EQ(HeightField::DecodeSample(0), -8192.0f);
  EXPECT_FLOAT_EQ(HeightField::DecodeSample(65535), 122878.0f);
}

TEST(HeightField, ATileWithoutCellsReadsAsNoLandAndAHoleKeepsEverySampleInItsColumn) {
  HeightmapWorldFixture f({{0, 0}, {1, 0}});
  HeightField empty;
  ASSERT_TRUE(empty.ReadFromLand(f.world, 3, 3));
  for (uint32_t i = 0; i < HeightField::kSampleCount; i += 997) ASSERT_EQ(empty.GetSamples()[i], kNoLand);
  // Cell (0, 0)'s land data stands one cell west: only its first column of
  // points lies on that land (at -2048 + 1000), the rest is off it.
  QRNObjectLAND* land = f.Cell(0, 0)->GetOrCreateLand();
  ASSERT_TRUE(land->AllocateData());
  land->GetLandData()->cellX = -1;
  land->GetLandData()->baseHeight = 1000.0f;
  HeightField tile;
  ASSERT_TRUE(tile.ReadFromLand(f.world, 0, 0));
  const uint16_t onLand = HeightField::EncodeHeight(-1048.0f);
  for (int32_t k = 0; k < 32; ++k) {
    EXPECT_EQ(tile.GetSamples()[SampleIndex(0, 0, 0, 0, k, 0)], onLand) << k;
    for (int32_t j = 1; j < 32; ++j) ASSERT_EQ(tile.GetSamples()[SampleIndex(0, 0, 0, 0, k, j)], kNoLand) << k << ", " << j;
    for (int32_t j = 0; j < 32; ++j) ASSERT_EQ(tile.GetSamples()[SampleIndex(1, 0, 0, 0, k, j)], kNoLand);
  }
  // Every cell read was unloaded again.
  EXPECT_FALSE(f.Cell(1, 0)->GetOrCreateLand()->IsDataLoaded());
}

TEST(HeightField, WrittenHeightsComeBackThroughTheSaveAndLoadAndOnlyChangedCellsAreCreated) {
  HeightmapWorldFixture f({{0, 0}, {1, 0}});
  HeightField tile;
  ASSERT_TRUE(tile.ReadFromLand(f.world, 0, 0));
  // Cell (0, 0) a ramp (in 8-unit steps, as the land stores them), cell (2, 0) 4 above
  // no land (changed: created), cell (3, 0) 3 above (unchanged: not created).
  FillCell(tile, 0, 0, 0, 0, [](int32_t k, int32_t j) { return kNoLand + 4 * (j + 2 * k); });
  FillCell(tile, 2, 0, 0, 0, [](int32_t, int32_t) { return kNoLand + 4; });
  FillCell(tile, 3, 0, 0, 0, [](int32_t, int32_t) { return kNoLand + 3; });
  ASSERT_EQ(f.Cell(2, 0), nullptr);
  ASSERT_TRUE(tile.WriteToLand(f.world, 0, 0));
  EXPECT_NE(f.Cell(2, 0), nullptr);
  EXPECT_EQ(f.Cell(3, 0), nullptr);
  EXPECT_EQ(Count(f.capture.m_programmer, "Checking out (0,0)"), 1);
  EXPECT_EQ(Count(f.capture.m_programmer, "Checking out (1,0)"), 1);
  float height = 0.0f;
  ASSERT_TRUE(f.Cell(0, 0)->GetLand()->GetHeightAt(128.0f * 3, 128.0f * 2, height));
  EXPECT_FLOAT_EQ(height, -2048.0f + 8.0f * (3 + 4));

  ASSERT_TRUE(f.data->Save(nullptr));
  f.Load();
  HeightField again;
  ASSERT_TRUE(again.ReadFromLand(f.world, 0, 0));
  FillCell(tile, 3, 0, 0, 0, [](int32_t, int32_t) { return kNoLand; });
  for (uint32_t i = 0; i < HeightField::kSampleCount; ++i) {
    ASSERT_EQ(again.GetSamples()[i], tile.GetSamples()[i]) << "row " << i / 1024 << " column " << i % 1024;
  }
  EXPECT_NE(f.Cell(2, 0), nullptr);
  // The tile as read writes nothing new back.
  ASSERT_TRUE(again.WriteToLand(f.world, 0, 0));
  EXPECT_EQ(f.Cell(3, 0), nullptr);
}

TEST(HeightField, CellsOfTwoMasterFilesStopTheWriteBeforeAnythingIsCheckedOut) {
  QRNFile other("Other.qdm");
  other.SetStateFlag0(true);
  HeightmapWorldFixture f({{0, 0}, {1, 0}});
  f.Plugin()->SetStateFlag0(true);
  f.Cell(1, 0)->ClearFileList();
  f.Cell(1, 0)->AddFile(&other);
  HeightField tile;
  FillCell(tile, 0, 0, 0, 0, [](int32_t, int32_t) { return kNoLand + 40; });
  EXPECT_FALSE(tile.WriteToLand(f.world, 0, 0));
  EXPECT_EQ(f.capture.Count("Multiple target files found for VersionControl operation. Operation aborted.",
                            int(WarningCategory::Default)),
            1);
  EXPECT_TRUE(f.capture.m_programmer.empty());
  EXPECT_FALSE(f.Cell(0, 0)->GetOrCreateLand()->IsAltered());
  EXPECT_FALSE(f.Cell(0, 0)->GetOrCreateLand()->IsDataLoaded());
  f.Cell(1, 0)->ClearFileList();
}

TEST(HeightField, ALandAnotherUserHoldsKeepsItsHeightsWithAWarningAndTheOthersAreWritten) {
  HeightmapWorldFixture f({{0, 0}, {1, 0}});
  FakeVersionControl versionControl;
  VersionControlSettingScope on(true);
  f.Plugin()->SetStateFlag0(true);  // the target is a master: written through a working file
  f.Cell(0, 0)->GetOrCreateLand()->SetStamp(5u << 24);
  // Cell (1, 0)'s land is the current user's already.
  f.Cell(1, 0)->GetOrCreateLand()->SetStamp(3u << 24);
  f.Cell(1, 0)->GetLand()->SetAltered(true);
  HeightField tile;
  FillCell(tile, 0, 0, 0, 0, [](int32_t, int32_t) { return kNoLand + 40; });
  FillCell(tile, 1, 0, 0, 0, [](int32_t, int32_t) { return kNoLand + 40; });
  ASSERT_TRUE(tile.WriteToLand(f.world, 0, 0));
  EXPECT_EQ(f.capture.Count("Cell (0,0) is checked out by another user; its heights were not written.",
                            int(WarningCategory::Default)),
            1);
  EXPECT_EQ(f.capture.Count("is checked out by another user"), 1);
  EXPECT_EQ(Count(f.capture.m_programmer, "Checking out (0,0)"), 0);
  EXPECT_EQ(Count(f.capture.m_programmer, "Checking out (1,0)"), 1);
  EXPECT_FALSE(f.Cell(0, 0)->GetLand()->IsAltered());
  HeightField read;
  ASSERT_TRUE(read.ReadFromLand(f.world, 0, 0));
  EXPECT_EQ(read.GetSamples()[SampleIndex(0, 0, 0, 0, 5, 5)], kNoLand);
  EXPECT_EQ(read.GetSamples()[SampleIndex(1, 0, 0, 0, 5, 5)], kNoLand + 40);
  // Without its side files the write is refused whole.
  versionControl.m_sideFilesOpen = false;
  FillCell(tile, 1, 0, 0, 0, [](int32_t, int32_t) { return kNoLand + 80; });
  EXPECT_FALSE(tile.WriteToLand(f.world, 0, 0));
  ASSERT_TRUE(read.ReadFromLand(f.world, 0, 0));
  EXPECT_EQ(read.GetSamples()[SampleIndex(1, 0, 0, 0, 5, 5)], kNoLand + 40);
}

TEST(HeightField, TheImportAppliesEachWholeTileFileRenamesItAndLeavesTheOthers) {
  HeightmapWorldFixture f({{0, 0}});
  MessageBoxRecorder boxes;
  HeightFieldMap map(f.world);
  EXPECT_FALSE(map.LoadTileFromFile(99, 99));  // makes the folder
  // Tile (1, 2): cell (33, 65) a ramp, the rest no land.
  HeightField tile;
  for (uint32_t i = 0; i < HeightField::kSampleCount; ++i) tile.GetSamples()[i] = kNoLand;
  FillCell(tile, 33, 65, 1, 2, [](int32_t k, int32_t j) { return kNoLand + 4 * (k + j); });
  const std::string whole = HeightFieldMap::TilePath(1, 2);
  ASSERT_TRUE(tile.WriteRaw(whole.c_str()));
  // A short file for tile (3, -2), and names that give no tile.
  const std::string partial = HeightFieldMap::TilePath(3, -2);
  WriteBytes(partial, std::string(1000, '\x40'));
  const std::string folder = HeightFieldMap::kFolder;
  WriteBytes(folder + "nounderscore.raw", std::string(2097152, '\x40'));
  WriteBytes(folder + "7.raw", std::string(2097152, '\x40'));

  EXPECT_EQ(map.ImportRawFolder(nullptr), 1u);
  EXPECT_TRUE(boxes.m_boxes.empty());
  EXPECT_FALSE(FileExists(whole));
  EXPECT_TRUE(FileExists(whole + ".imported"));
  ASSERT_NE(f.Cell(33, 65), nullptr);
  float height = 0.0f;
  ASSERT_TRUE(f.Cell(33, 65)->GetLand()->GetHeightAt(33 * 4096 + 128 * 2, 65 * 4096 + 128 * 3, height));
  EXPECT_FLOAT_EQ(height, -2048.0f + 8.0f * (3 + 2));
  EXPECT_EQ(f.Cell(32, 64), nullptr);
  // The short file keeps its name and changes no land; the others are left.
  EXPECT_TRUE(FileExists(partial));
  EXPECT_FALSE(FileExists(partial + ".imported"));
  EXPECT_EQ(f.Cell(96, -64), nullptr);
  EXPECT_TRUE(FileExists(folder + "nounderscore.raw"));
  EXPECT_TRUE(FileExists(folder + "7.raw"));
}

TEST(HeightField, AnImportWithoutATileFileSaysSoAndChangesNothing) {
  HeightmapWorldFixture f({{0, 0}});
  MessageBoxRecorder boxes;
  HeightFieldMap map(f.world);
  map.LoadTileFromFile(99, 99);
  WriteBytes(std::string(HeightFieldMap::kFolder) + "heights.raw", std::string(2097152, '\x40'));
  EXPECT_EQ(map.ImportRawFolder(nullptr), 0u);
  ASSERT_EQ(boxes.m_boxes.size(), 1u);
  EXPECT_EQ(boxes.m_boxes[0].text, "No properly formatted files found");
  EXPECT_EQ(boxes.m_boxes[0].caption, "Error");
}

TEST(HeightField, TheCacheTakesAWholeRawFileBeforeTheLandThenTheLandAndKeepsWhatItWasAsked) {
  HeightmapWorldFixture f({{0, 0}});
  HeightFieldMap map(f.world);
  map.LoadTileFromFile(99, 99);
  HeightField tile;
  for (uint32_t i = 0; i < HeightField::kSampleCount; ++i) tile.GetSamples()[i] = 1234;
  ASSERT_TRUE(tile.WriteRaw(HeightFieldMap::TilePath(0, 0).c_str()));
  WriteBytes(HeightFieldMap::TilePath(0, 1), std::string(100, '\x40'));
  EXPECT_EQ(map.GetTileCount(), 0u);
  const uint16_t* fromFile = map.GetTile(0, 0);
  ASSERT_NE(fromFile, nullptr);
  EXPECT_EQ(fromFile[SampleIndex(0, 0, 0, 0, 0, 0)], 1234);  // the land there is flat no-land
  const uint16_t* fromLand = map.GetTile(0, 1);  // short file: the land instead
  ASSERT_NE(fromLand, nullptr);
  EXPECT_EQ(fromLand[0], kNoLand);
  EXPECT_EQ(map.GetTileCount(), 2u);
  EXPECT_EQ(map.GetTile(0, 0), fromFile);  // cached, not read again
  // Saving leaves the tile cached; a tile not cached is not saved.
  EXPECT_TRUE(map.SaveTile(0, 0, "saved.raw"));
  EXPECT_FALSE(map.SaveTile(5, 5, "other.raw"));
  EXPECT_EQ(map.GetTileCount(), 2u);
  map.Clear();
  EXPECT_EQ(map.GetTileCount(), 0u);
  EXPECT_EQ(map.FindTile(0, 0), nullptr);
}

TEST(HeightField, DeletingATilesCellsTakesTheirLandAndReferencesAndLeavesHeldMovedAndOtherTilesCells) {
  HeightmapWorldFixture f({{0, 0}, {1, 0}, {2, 0}, {32, 0}});
  auto* base = new QRNObjectSTAT();
  base->SetFormID(0x900, false);
  base->SetEditorID("Rock");
  f.data->AddForm(base);
  auto* rock = new QRNObjectREFR();
  rock->SetFormID(0x901, false);
  rock->SetBaseObject(base);
  rock->SetPosition({100.0f, 100.0f, 0.0f});
  f.Cell(0, 0)->AddReference(rock);
  QRNObjectLAND* land = f.Cell(0, 0)->GetOrCreateLand();
  f.Cell(2, 0)->SetCellFlag(QRNObjectCELL::kCellFlagMoved, true);
  {
    FakeVersionControl versionControl;
    VersionControlSettingScope on(true);
    f.Plugin()->SetStateFlag0(true);
    f.Cell(1, 0)->SetStamp(5u << 24);  // another user holds cell (1, 0)
    f.Cell(0, 0)->SetRevision(0);      // the version the master's version file records
    ASSERT_TRUE(HeightField::DeleteCells(f.world, 0, 0));
    EXPECT_EQ(f.capture.Count("Cell (1,0) is checked out by another user; it was not deleted.",
                              int(WarningCategory::Default)),
              1);
    f.Plugin()->SetStateFlag0(false);
    f.Cell(1, 0)->SetStamp(0);
  }
  EXPECT_TRUE(f.Cell(0, 0)->IsDeleted());
  EXPECT_TRUE(land->IsDeleted());
  EXPECT_TRUE(rock->IsDeleted());
  EXPECT_TRUE(f.Cell(0, 0)->IsAltered());
  EXPECT_FALSE(f.Cell(1, 0)->IsDeleted());
  EXPECT_FALSE(f.Cell(2, 0)->IsDeleted());
  EXPECT_FALSE(f.Cell(32, 0)->IsDeleted());
  EXPECT_EQ(Count(f.capture.m_programmer, "Checking out (0,0)"), 1);

  // Through the data handler's save the deleted cell is gone on the next load, the others stay.
  ASSERT_TRUE(f.data->Save(nullptr));
  f.Load();
  const QRNObjectCELL* again = f.Cell(0, 0);
  EXPECT_TRUE(again == nullptr || again->IsDeleted());
  for (auto [x, y] : {std::pair{1, 0}, {2, 0}, {32, 0}}) {
    ASSERT_NE(f.Cell(x, y), nullptr) << x;
    EXPECT_FALSE(f.Cell(x, y)->IsDeleted()) << x;
  }
}

// A cell whose northern and eastern neighbours have no land keeps its own
// edge heights: the neighbours' no-land samples would pull its edges down to
// -2048, a cliff the save can only write with a correction warning.
TEST(HeightField, EdgesTowardCellsWithoutLandKeepTheCellsOwnHeights) {
  HeightmapWorldFixture f({{0, 0}});
  HeightField tile;
  ASSERT_TRUE(tile.ReadFromLand(f.world, 0, 0));
  FillCell(tile, 0, 0, 0, 0, [](int32_t, int32_t) { return 4096; });  // height 0
  ASSERT_TRUE(tile.WriteToLand(f.world, 0, 0));
  QRNObjectLAND* land = f.Cell(0, 0)->GetLand();
  ASSERT_NE(land, nullptr);
  for (auto [x, y] : {std::pair{384.0f, 4095.0f}, {4095.0f, 384.0f}, {4095.0f, 4095.0f}}) {
    float height = -1.0f;
    ASSERT_TRUE(land->GetHeightAt(x, y, height)) << x << ", " << y;
    EXPECT_NEAR(height, 0.0f, 0.01f) << x << ", " << y;
  }
  ASSERT_TRUE(f.data->Save(nullptr));
  EXPECT_EQ(f.capture.Count("Error saving land height Data"), 0);
}

// The write's choice of master asks again until a master is chosen: a
// plugin or a file that is not loaded is asked for again, Cancel gives up.
TEST(HeightField, TheChoiceOfMasterAsksAgainUntilAMasterAndCancelGivesUp) {
  HeightmapWorldFixture f({{0, 0}});
  struct Answers {
    std::vector<std::string> paths;
    size_t asked = 0;
  } answers;
  const std::string plugin = (f.data.GetPath() / "Data" / "World.qdp").string();
  const std::string missing = (f.data.GetPath() / "Data" / "Missing.qdm").string();
  Win32SetCommonDialogHook(
      [](Win32CommonDialogKind, void*, Win32CommonDialogAnswer* answer, void* context) {
        auto* a = static_cast<Answers*>(context);
        if (a->asked < a->paths.size()) {
          answer->isAccepted = true;
          answer->paths = {a->paths[a->asked]};
        }
        ++a->asked;
      },
      &answers);
  f.data.WriteFile("Missing.qdm", "");  // on disk, but not loaded
  answers.paths = {plugin, missing};
  {
    QRNVersionControl editor(nullptr, 0);
    EXPECT_FALSE(editor.ChooseMasterFile(false));
    EXPECT_EQ(editor.GetFile(), nullptr);
  }
  EXPECT_EQ(answers.asked, 3u);
  f.Plugin()->SetStateFlag0(true);
  answers = {{missing, plugin}, 0};
  {
    QRNVersionControl editor(nullptr, 0);
    EXPECT_TRUE(editor.ChooseMasterFile(false));
    EXPECT_EQ(editor.GetFile(), f.Plugin());
  }
  EXPECT_EQ(answers.asked, 2u);
  f.Plugin()->SetStateFlag0(false);
  Win32SetCommonDialogHook(nullptr, nullptr);
}
