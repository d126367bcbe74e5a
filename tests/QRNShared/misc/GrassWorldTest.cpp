// Grass grown from a cell's painted land with a real grass model: generated,
// written to both cache files, taken away and read back from the file; only
// the grass folder's models grow grass.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>

#include "QRNShared/ExtraData/ExtraCellGrassData.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/Objects/QRNGrass.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/misc/VLTGrassManager.h"
#include "QXAudio/QXGameSound.h"
#include "QXAudio/QXNullImplAudio.h"
#include "QXResource/QXResourceID.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QXMain/QXModelDB.h"
#include "QXMain/QXMultiStreamInstanceTriShape.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderSDM.h"
#include "QXShader/Shaders/QXGrassShaderProperty.h"
#include "tests/QRNShared/GrassTestSupport.h"
#include "tests/QRNShared/RecordsTestSupport.h"
#include "tests/QRNShared/WorldTestSupport.h"

namespace {

class GrassWorldTest : public WorldTest::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    QXShaderSDM::Startup();
    QXShaderManager::RegisterClasses();
    WriteModelRoot("meshes/Landscape/Grass/Blade.nif", GrassTest::MakeBladeModel());
    m_hadManager = VLTGrassManager::GetSingleton() != nullptr;
    VLTGrassManager::Destroy();
  }
  void TearDown() override {
    VLTGrassManager::Destroy();
    if (m_hadManager) VLTGrassManager::Create();
    WorldFixture::TearDown();
  }
  // A grass form of model at full density, and cell (0, 0)'s land painted
  // in quadrant 0 with a texture that grows it.
  bool PaintGrass(const char* model) {
    m_blade = new QRNGrass();
    m_blade->SetModelPath(model);
    m_blade->SetDensity(100);
    m_blade->SetPositionRange(32.0f);
    m_blade->SetWaterMode(6);  // no water test
    (*m_handler)->AddForm(m_blade);
    m_meadow = std::make_unique<QRNLandTexture>();
    m_meadow->AddGrass(m_blade);
    QRNObjectLAND* land = Cell(0, 0)->GetOrCreateLand();
    if (land == nullptr) return false;
    land->AllocateData();
    land->SetBaseTexture(0, m_meadow.get());
    land->SetLandFlags(land->GetLandFlags() | QRNObjectLAND::kFlagDataLoaded);
    return true;
  }
  void Unpaint() {
    if (QRNObjectLAND* land = Cell(0, 0)->GetOrCreateLand()) land->SetBaseTexture(0, nullptr);
    if (m_meadow != nullptr) m_meadow->RemoveGrass(m_blade);
    m_meadow.reset();
  }
  bool m_hadManager = false;
  std::unique_ptr<QRNLandTexture> m_meadow;
  QRNGrass* m_blade = nullptr;
};

uint32_t InstanceCount(const ExtraCellGrassData* data) {
  uint32_t count = 0;
  for (uint32_t index = 0; data != nullptr && index < data->GetCount(); ++index) {
    const CellGrassEntry* entry = data->GetEntry(index);
    QXMultiStreamInstanceTriShape* shape = entry->m_geometry;
    for (uint32_t group = 0; group < entry->m_groupIndices.GetSize(); ++group) {
      if (QXMultiStreamInstanceGroup* found = shape->GetGroup(entry->m_groupIndices[group])) {
        count += found->GetInstanceCount();
      }
    }
  }
  return count;
}

TEST_F(GrassWorldTest, PaintedLandGrowsGrassThatIsWrittenAndReadBack) {
  WorldTest::SettingScope create("bAllowCreateGrass:Grass", 1);
  WorldTest::SettingScope write("bGenerateGrassDataFiles:Grass", 1);
  VLTGrassManager* grass = VLTGrassManager::Create();
  StartWorld();
  ASSERT_TRUE(PaintGrass("Landscape\\Grass\\Blade.nif"));
  QRNObjectCELL* cell = Cell(0, 0);

  grass->CreateGrassForCell(cell, nullptr);
  ASSERT_TRUE(grass->HasCellGrass(cell));
  ASSERT_EQ(grass->GetGeometryCount(), 1u);
  const uint32_t grown = InstanceCount(cell->GetExtraDataList().GetCellGrassData());
  // The converted model is kept apart: the file's plain model is untouched.
  NiPointer<NiNode> plain;
  ASSERT_EQ(QXModelDB::Demand("Landscape\\Grass\\Blade.nif", plain, QXModelDB::Parameters()), 0u);
  EXPECT_NE(NiDynamicCast<NiTriShape>(plain->GetAt(0)), nullptr);
  EXPECT_EQ(NiDynamicCast<QXMultiStreamInstanceTriShape>(plain->GetAt(0)), nullptr);
  // Quadrant 0 only: 64 sample blocks of 8 x 8 points at full density.
  EXPECT_EQ(grown, 64u * 8u * 8u);
  const std::string little = ReadAll("Grass\\TestWorldx0000y0000.gid");
  const std::string big = ReadAll("GrassConsole\\TestWorldx0000y0000.gid");
  ASSERT_FALSE(little.empty());
  EXPECT_EQ(big.size(), little.size());

  grass->RemoveGrassForCell(cell);
  EXPECT_FALSE(grass->HasCellGrass(cell));
  EXPECT_EQ(grass->GetGeometryCount(), 0u);
  {
    WorldTest::SettingScope noCreate("bAllowCreateGrass:Grass", 0);
    grass->CreateGrassForCell(cell, nullptr);
  }
  EXPECT_EQ(grass->GetGeometryCount(), 1u);
  EXPECT_EQ(InstanceCount(cell->GetExtraDataList().GetCellGrassData()), grown);
  grass->RemoveGrassForCell(cell);
  Unpaint();
}

// Grass models are those of the grass folder when the manager starts: a
// model elsewhere, or written later, grows nothing and is named.
TEST_F(GrassWorldTest, AGrassModelOutsideTheGrassFolderGrowsNothing) {
  WriteModelRoot("meshes/Clutter/Tuft.nif", GrassTest::MakeBladeModel());
  WorldTest::SettingScope create("bAllowCreateGrass:Grass", 1);
  VLTGrassManager* grass = VLTGrassManager::Create();
  WriteModelRoot("meshes/Landscape/Grass/Late.nif", GrassTest::MakeBladeModel());
  StartWorld();
  ReportCapture reports;
  for (const char* model : {"Clutter\\Tuft.nif", "Landscape\\Grass\\Late.nif"}) {
    ASSERT_TRUE(PaintGrass(model));
    QRNObjectCELL* cell = Cell(0, 0);
    grass->CreateGrassForCell(cell, nullptr);
    EXPECT_EQ(grass->GetGeometryCount(), 0u) << model;
    EXPECT_GE(reports.Count((std::string("Could not load grass nif ") + model).c_str()), 1) << model;
    grass->RemoveGrassForCell(cell);
    Unpaint();
  }
}

// A cell's grass comes from its own sequence, seeded from the cell: the same
// grass grows while sounds with a frequency variance draw from the shared
// generator on another thread.
TEST_F(GrassWorldTest, ACellGrowsTheSameGrassWhileSoundsDrawRandomNumbers) {
  WorldTest::SettingScope create("bAllowCreateGrass:Grass", 1);
  WorldTest::SettingScope write("bGenerateGrassDataFiles:Grass", 1);
  VLTGrassManager* grass = VLTGrassManager::Create();
  StartWorld();
  ASSERT_TRUE(PaintGrass("Landscape\\Grass\\Blade.nif"));
  QRNObjectCELL* cell = Cell(0, 0);
  const char* file = "Grass\\TestWorldx0000y0000.gid";
  const auto grow = [&] {
    std::filesystem::remove(std::filesystem::path(m_folder.Path()) / "Grass" / "TestWorldx0000y0000.gid");
    std::filesystem::remove(std::filesystem::path(m_folder.Path()) / "GrassConsole" / "TestWorldx0000y0000.gid");
    EXPECT_TRUE(ReadAll(file).empty());
    grass->CreateGrassForCell(cell, nullptr);
    std::string grown = ReadAll(file);
    grass->RemoveGrassForCell(cell);
    return grown;
  };
  const std::string alone = grow();
  ASSERT_FALSE(alone.empty());

  QXNullImplAudio audio;
  std::unique_ptr<QXGameSound> sound(audio.CreateGameSound(QXResource::ID("sound\\tone.wav")));
  ASSERT_NE(sound, nullptr);
  sound->SetFrequencyVariance(50);
  std::atomic<bool> done{false};
  std::atomic<uint32_t> draws{0};
  std::thread sounds([&] {
    while (!done.load()) {
      sound->ComputeFrequencyRatio();
      draws.fetch_add(1);
    }
  });
  while (draws.load() == 0) std::this_thread::yield();
  const std::string meanwhile = grow();
  done.store(true);
  sounds.join();
  EXPECT_EQ(meanwhile, alone);
  Unpaint();
}

}  // namespace
