// The grass manager on a cell: what it reads and when, and what damaged or
// unloadable grass data leaves.

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QRNShared/ExtraData/ExtraCellGrassData.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraGIDBuffer.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/misc/GrassDataBlock.h"
#include "QRNShared/misc/VLTGrassManager.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXMultiStreamInstanceTriShape.h"
#include "QXShader/Shaders/QXGrassShaderProperty.h"
#include "tests/QRNShared/RecordsTestSupport.h"
#include "tests/QXResource/ResourceTestSupport.h"

namespace {

// Gives each test a new grass manager and a cell at grid (3, -4). A manager that existed before is
// destroyed, and afterwards a new one is created in its place, so later tests find a singleton
// again, though not the same object.
class GrassManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    m_hadManager = VLTGrassManager::GetSingleton() != nullptr;
    VLTGrassManager::Destroy();
    m_grass = VLTGrassManager::Create();
    m_cell.SetGridCoordinates(3, -4);
  }
  void TearDown() override {
    // Has to come before Destroy, after which m_grass no longer points to a live manager.
    m_grass->RemoveGrassForCell(&m_cell);
    VLTGrassManager::Destroy();
    if (m_hadManager) VLTGrassManager::Create();
  }
  // Puts the bytes on the cell as its record grass; the extra data is handed to the cell's list
  // and not deleted here.
  void SetRecordGrass(const std::vector<uint8_t>& bytes) {
    auto* extra = new ExtraGIDBuffer();
    extra->SetBuffer(bytes.data(), uint32_t(bytes.size()));
    m_cell.GetExtraDataList().AddExtra(extra);
  }
  // Builds a block of two entries without groups. The model that cannot load comes first, so a
  // report about Fern.nif would show that reading went on after the failure.
  static std::vector<uint8_t> TwoEntries() {
    GrassDataBlock block;
    for (const char* path : {"Landscape\\Grass\\Missing.nif", "Landscape\\Grass\\Fern.nif"}) {
      GrassDataBlock::Entry entry;
      entry.m_path = path;
      entry.m_formID = 0x800;
      block.m_entries.push_back(entry);
    }
    return block.Write(false);
  }

  bool m_hadManager = false;
  VLTGrassManager* m_grass = nullptr;
  QRNObjectCELL m_cell;
};

TEST_F(GrassManagerTest, RecordGrassServesOnceAndAModelThatCannotLoadStopsTheReading) {
  ReportCapture reports;
  SetRecordGrass(TwoEntries());
  // While disabled, the call gives the cell no grass and also leaves the buffer alone, so the same
  // data is still there for the later calls.
  m_grass->SetEnabled(false);
  m_grass->CreateGrassForCell(&m_cell, nullptr);
  EXPECT_FALSE(m_grass->HasCellGrass(&m_cell));
  EXPECT_TRUE(m_cell.HasGrassIDBuffer());
  m_grass->SetEnabled(true);
  // A cancel flag that is already set ends the call without grass; the next call passes no flag
  // and does load.
  const bool cancel = true;
  m_grass->CreateGrassForCell(&m_cell, &cancel);
  EXPECT_FALSE(m_grass->HasCellGrass(&m_cell));
  m_grass->CreateGrassForCell(&m_cell, nullptr);
  EXPECT_TRUE(m_grass->HasCellGrass(&m_cell));
  // The buffer is used up by the load that went through, even though its first model failed and no
  // geometry came of it.
  EXPECT_FALSE(m_cell.HasGrassIDBuffer());
  const int models = int(WarningCategory::Models);
  EXPECT_EQ(reports.Count("Could not load grass nif Landscape\\Grass\\Missing.nif", models), 1);
  EXPECT_EQ(reports.Count("Fern.nif"), 0);
  EXPECT_EQ(m_grass->GetGeometryCount(), 0u);
  m_grass->RemoveGrassForCell(&m_cell);
  EXPECT_FALSE(m_grass->HasCellGrass(&m_cell));
}

TEST_F(GrassManagerTest, DamagedRecordGrassIsReportedAndAnEmptyOneCountsAsLoaded) {
  ReportCapture reports;
  std::vector<uint8_t> bytes = TwoEntries();
  // The length follows the block's first four bytes, low byte first: 0x05 + 0x01 * 256 = 261.
  bytes[4] = 0x05;  // the first path length becomes 261
  bytes[5] = 0x01;
  SetRecordGrass(bytes);
  m_grass->CreateGrassForCell(&m_cell, nullptr);
  EXPECT_EQ(reports.Count("Grass data of cell 'Wilderness' (3, -4) is damaged at entry 0; the rest is not read.",
                          int(WarningCategory::Models)),
            1);
  // The damage stops the reading before a model is asked for, yet the cell counts as loaded.
  EXPECT_EQ(reports.Count("Could not load grass nif"), 0);
  EXPECT_TRUE(m_grass->HasCellGrass(&m_cell));
  // Clears the state left by the damaged block, so that the next HasCellGrass speaks for the empty
  // block alone.
  m_grass->RemoveGrassForCell(&m_cell);
  // Four zero bytes make a block without entries, which loads with no report: the damage count
  // stays at 1.
  SetRecordGrass(std::vector<uint8_t>(4, 0));
  m_grass->CreateGrassForCell(&m_cell, nullptr);
  EXPECT_TRUE(m_grass->HasCellGrass(&m_cell));
  EXPECT_EQ(reports.Count("damaged"), 1);
}

// Runs on the resource test system, which comes up before the grass manager and goes down after
// it.
class GrassCacheFileTest : public ResourceTest::ResourceSystemTest {
 protected:
  void SetUp() override {
    ResourceSystemTest::SetUp();
    m_hadManager = VLTGrassManager::GetSingleton() != nullptr;
    VLTGrassManager::Destroy();
    m_grass = VLTGrassManager::Create();
  }
  void TearDown() override {
    m_cell.GetExtraDataList().RemoveCellGrassData();
    VLTGrassManager::Destroy();
    if (m_hadManager) VLTGrassManager::Create();
    ResourceSystemTest::TearDown();
  }
  bool m_hadManager = false;
  VLTGrassManager* m_grass = nullptr;
  QRNObjectCELL m_cell;
};

TEST_F(GrassCacheFileTest, ACellsGrassIsWrittenToBothCacheFilesInTheirByteOrders) {
  m_cell.SetGridCoordinates(3, -4);
  NiPointer<NiTriShapeData> data = new NiTriShapeData;
  std::vector<NiPoint3> vertices(3);
  data->SetData(3, vertices.data(), nullptr, nullptr, nullptr, 0);
  const uint16_t triangle[3] = {0, 1, 2};
  data->SetTriangles(1, triangle);
  NiPointer<QXMultiStreamInstanceTriShape> shape = new QXMultiStreamInstanceTriShape(data);
  NiPointer<QXGrassShaderProperty> shader = new QXGrassShaderProperty();
  shader->SetWindSpeedFactor(2.5f);
  shader->SetFlag(44, true);
  shape->SetShaderProperty(shader);
  QXMultiStreamInstanceTriShape::GroupRecord record;
  record.m_kCenter = NiPoint3(10.0f, 20.0f, 30.0f);
  record.m_kHalfExtents = NiPoint3(1.0f, 2.0f, 3.0f);
  record.m_uiTriangleCount = 2;
  record.m_uiInstanceCount = 2;
  record.m_uiStride = GrassDataBlock::kHalvesPerInstance;
  // Two instances of kHalvesPerInstance values each, matching the count and stride in the record.
  // AddGroupFromMemory gets a bare pointer, so these sizes must agree.
  std::vector<uint16_t> halves(2 * GrassDataBlock::kHalvesPerInstance);
  // Each value differs from its neighbours, so one that is lost, moved or left in the wrong byte
  // order shows up in the comparison.
  for (size_t index = 0; index < halves.size(); ++index) halves[index] = uint16_t(0x3C00 + index);
  auto entry = std::make_unique<CellGrassEntry>();
  entry->m_key.m_formID = 0x123;
  // The leading meshes folder does not reach the file: the path read back starts at Landscape.
  entry->m_modelPath = "meshes\\Landscape\\Grass\\Blade.nif";
  entry->m_geometry = shape;
  entry->m_groupIndices.Add(shape->AddGroupFromMemory(record, halves.data()));
  m_cell.GetExtraDataList().GetCellGrassData(true)->AddEntry(std::move(entry));

  m_grass->WriteCellGrassFiles(&m_cell);
  // Each coordinate takes four characters with the sign included, so 3 becomes 0003 and -4 becomes
  // -004.
  const std::string little = ReadAll("Grass\\x0003y-004.gid");
  const std::string big = ReadAll("GrassConsole\\x0003y-004.gid");
  ASSERT_FALSE(little.empty());
  EXPECT_EQ(big.size(), little.size());
  // Each file is read with its own swap setting and must give the same entry, so the two differ in
  // byte order and not in content.
  for (bool swapped : {false, true}) {
    const std::string& bytes = swapped ? big : little;
    GrassDataBlock block;
    ASSERT_EQ(block.Read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), swapped),
              GrassDataBlock::ReadResult::kComplete);
    ASSERT_EQ(block.m_entries.size(), 1u);
    const GrassDataBlock::Entry& read = block.m_entries[0];
    EXPECT_EQ(read.m_path, "Landscape\\Grass\\Blade.nif");
    // This is the wind speed factor of 2.5 set on the shader above.
    EXPECT_EQ(read.m_wavePeriod, 2.5f);
    EXPECT_EQ(read.m_formID, 0x123u);
    EXPECT_EQ(read.m_fitToSlope, 1);
    EXPECT_EQ(read.m_uniformScaling, 0);
    ASSERT_EQ(read.m_groups.size(), 1u);
    EXPECT_EQ(read.m_groups[0].m_centre, NiPoint3(10.0f, 20.0f, 30.0f));
    EXPECT_EQ(read.m_groups[0].m_triangles, 2u);
    EXPECT_EQ(read.m_groups[0].m_halves, halves);
  }
}

}  // namespace
