// The combined model of a static collection: the placed statics' strips
// merged into one strip per shader (statics with the same textures share a
// batch, strips joined by degenerate triangles, one more repetition after
// an odd strip), each placement's collision cloned at its scale under
// "Havok%i" with the "QXX" physics bit, a batch full at 65534 vertices
// continued as "%s%03i_%i", the LOD model without collision, and the written
// file loading back through the model stream.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriStrips.h"
#include "Platform/Gamebryo/NiTriStripsData.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Objects/VLTStaticCollection.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxWorld.h"
#include "QXMain/QXStream.h"
#include "QXMain/QXXFlags.h"
#include "QXResource/QXResourceLocationList.h"
#include "QXResource/QXResourceLooseFileLocation.h"
#include "QXResource/QXResourceSystem.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderSDM.h"
#include "QXShader/Shaders/QXLightingShaderMaterial.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QXShader/Shaders/QXShaderTextureSet.h"
#include "tools/SampleData/SamplePhysics.h"

namespace {

constexpr uint32_t kRuinsID = 0x900;
constexpr uint32_t kRockID = 0x901;
constexpr uint32_t kTreeID = 0x902;
constexpr uint32_t kBushID = 0x903;
constexpr float kHalfPi = 1.57079637f;

// A strip model: a fade node holding one strip of count vertices along x
// (vertex i at (i, 0, 0)) whose lighting shader names texture.
void WriteStripModel(const std::string& file, const char* texture, uint16_t count,
                     phxCollisionObject* collision = nullptr) {
  std::vector<NiPoint3> vertices;
  std::vector<NiPoint3> normals(count, NiPoint3(0.0f, 0.0f, 1.0f));
  std::vector<uint16_t> strip;
  for (uint16_t i = 0; i < count; ++i) {
    vertices.emplace_back(float(i), 0.0f, 0.0f);
    strip.push_back(i);
  }
  NiPointer<NiTriStripsData> data = new NiTriStripsData;
  data->SetData(count, vertices.data(), normals.data(), nullptr, nullptr, 0);
  data->SetStrips(1, &count, strip.data());
  NiPointer<NiTriStrips> geometry = new NiTriStrips(data);
  geometry->SetName("Strip");
  QXShaderSDM::Startup();
  NiPointer<QXLightingShaderProperty> property = new QXLightingShaderProperty;
  QXLightingShaderMaterial material;
  NiPointer<QXShaderTextureSet> set = QXShaderTextureSet::Create();
  set->SetTexturePath(0, texture);
  material.SetTextureSet(set);
  property->SetMaterial(&material, true);
  geometry->SetShaderProperty(property);
  NiPointer<NiNode> root = new QXFadeNode;
  root->SetName("Model");
  root->AttachChild(geometry);
  if (collision != nullptr) root->SetCollisionObject(collision);
  QXStream stream;
  stream.InsertObject(root);
  std::string path = "Data/Meshes/" + file;
  for (char& c : path) c = c == '\\' ? '/' : c;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  ASSERT_TRUE(stream.SaveToFile(path.c_str()));
}

// Counts warnings on the thread as the program's handler does, which the build's final warning looks at.
class CountingCapture : public ReportCapture {
 public:
  int Warning(const char* text) override {
    SetWarningCount(GetWarningCount() + 1);
    return ReportCapture::Warning(text);
  }
};

std::string Placement(FixtureBuilder& b, float x, float rotationZ, float scale) {
  return b.Sub().U32(b.Bits(x)).U32(0).U32(0).U32(0).U32(0).U32(b.Bits(rotationZ)).U32(b.Bits(scale)).Get();
}

std::string StaticRecord(FixtureBuilder& b, uint32_t id, const char* name, const char* model) {
  return b.Record("STAT", id,
                  b.Text("EDID", name) + b.Sub().Chunk("OBND", std::string(12, '\0')).Get() + b.Text("MODL", model) +
                      b.Sub().Chunk("DNAM", b.Sub().U32(b.Bits(90.0f)).U32(0).Get()).Get());
}

NiPointer<NiNode> LoadWritten(const char* file) {
  QXStream stream;
  if (!stream.LoadFromFile(file) || stream.GetObjectCount() == 0) return nullptr;
  return NiPointer<NiNode>(NiDynamicCast<NiNode>(stream.GetObjectAt(0)));
}

NiTriStrips* FindStrips(NiNode* root, const char* name) {
  for (uint32_t i = 0; i < root->GetArrayCount(); ++i) {
    auto* strips = NiDynamicCast<NiTriStrips>(root->GetAt(i));
    if (strips != nullptr && std::string(strips->GetName().c_str()) == name) return strips;
  }
  return nullptr;
}

std::vector<uint16_t> StripOf(NiTriStrips* strips) {
  auto* data = NiDynamicCast<NiTriStripsData>(strips->GetModelData());
  return std::vector<uint16_t>(data->GetStripLists(), data->GetStripLists() + data->GetStripLengthSum());
}

class StaticCollectionModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QXShaderManager::RegisterClasses();
    QXStream::RegisterBlockTypes();
    phxWorld::InitPhysics();
    QXResource::Initialize();
    m_location = new QXResource::LooseFileLocation((std::filesystem::current_path() / "Data").string().c_str());
    QXResource::GetLocationList()->AddLocation(m_location, 0);
  }
  void TearDown() override {
    QXResource::GetLocationList()->RemoveLocation(m_location);
    QXResource::Shutdown();
    delete m_location;
  }
  // Loads a plugin whose collection "Ruins" places the statics as body says.
  VLTStaticCollection* LoadRuins(const std::string& placements, const std::string& statics) {
    FixtureBuilder b(false);
    m_data.WriteFile("Ruins.qdp", b.File(b.Group(0, CodeOf("STAT"), statics) +
                                         b.Group(0, CodeOf("SCOL"),
                                                 b.Record("SCOL", kRuinsID,
                                                          b.Text("EDID", "Ruins") +
                                                              b.Sub().Chunk("OBND", std::string(12, '\0')).Get() +
                                                              placements))));
    m_data.Select({}, "Ruins.qdp");
    EXPECT_TRUE(m_data->LoadFiles(false));
    return dynamic_cast<VLTStaticCollection*>(QRNForm::LookupByID(kRuinsID));
  }

  DataFolderScope m_data;
  QXResource::LooseFileLocation* m_location = nullptr;
};

}  // namespace

TEST_F(StaticCollectionModelTest, ThePlacedStaticsMergeIntoSharedStripsWithTheirCollisionAndLoadBack) {
  CountingCapture reports;
  WriteStripModel("Ruins\\Rock.nif", "textures\\stone.dds", 3, SampleData::SampleRockCollision());
  WriteStripModel("Ruins\\Tree.nif", "Textures\\Stone.dds", 3);  // the same textures as the rock
  WriteStripModel("Ruins\\Bush.nif", "textures\\bush.dds", 4);
  FixtureBuilder b(false);
  VLTStaticCollection* ruins = LoadRuins(
      b.Sub()
          .Chunk("ONAM", b.Sub().U32(kRockID).Get())
          .Chunk("DATA", Placement(b, 100.0f, 0.0f, 1.0f) + Placement(b, -50.0f, kHalfPi, 2.0f))
          .Chunk("ONAM", b.Sub().U32(kTreeID).Get())
          .Chunk("DATA", Placement(b, 0.0f, 0.0f, 1.0f))
          .Chunk("ONAM", b.Sub().U32(kBushID).Get())
          .Chunk("DATA", Placement(b, 0.0f, 0.0f, 1.0f))
          .Get(),
      StaticRecord(b, kRockID, "Rock", "Ruins\\Rock.nif") + StaticRecord(b, kTreeID, "Tree", "Ruins\\Tree.nif") +
          StaticRecord(b, kBushID, "Bush", "Ruins\\Bush.nif"));
  ASSERT_NE(ruins, nullptr);
  reports.m_reports.clear();
  EXPECT_EQ(ruins->AllStaticsHaveLODMeshes(), 0);
  ASSERT_TRUE(ruins->BuildCollectionModel(false));
  EXPECT_STREQ(ruins->GetModelPathText(), "SCOL\\Ruins.NIF");
  // (The test's textures are not there, so the build does warn: about them only.)
  EXPECT_EQ(reports.Count("Unsupported"), 0);
  EXPECT_EQ(reports.Count("no shader property"), 0);
  EXPECT_EQ(reports.Count("Failed to load 3D"), 0);

  NiPointer<NiNode> root = LoadWritten("Data/Meshes/SCOL/Ruins.NIF");
  ASSERT_NE(root, nullptr);
  EXPECT_NE(NiDynamicCast<QXFadeNode>(static_cast<NiNode*>(root)), nullptr);
  NiTriStrips* stone = FindStrips(root, "Rock001");
  NiTriStrips* bush = FindStrips(root, "Bush001");
  ASSERT_NE(stone, nullptr);
  ASSERT_NE(bush, nullptr);
  EXPECT_EQ(FindStrips(root, "Tree001"), nullptr);  // the tree shares the rock's batch
  // Two rocks and the tree, each strip of three joined after an odd strip with one more repetition.
  EXPECT_EQ(StripOf(stone), (std::vector<uint16_t>{0, 1, 2, 2, 2, 3, 3, 4, 5, 5, 5, 6, 6, 7, 8}));
  EXPECT_EQ(StripOf(bush), (std::vector<uint16_t>{0, 1, 2, 3}));
  const NiPoint3* vertices = stone->GetModelData()->GetVertices();
  ASSERT_EQ(stone->GetModelData()->GetVertexCount(), 9u);
  EXPECT_FLOAT_EQ(vertices[1].x, 101.0f);  // the first rock at x = 100
  // The second rock turned a quarter about z and doubled: (1, 0, 0) goes to (0, -2, 0) at x = -50.
  EXPECT_NEAR(vertices[4].x, -50.0f, 1e-4f);
  EXPECT_NEAR(vertices[4].y, -2.0f, 1e-4f);
  ASSERT_NE(stone->GetShaderProperty(), nullptr);
  // Each rock's collision under "Havok%i", the last placement first, with the physics bit on the root.
  auto* flags = NiDynamicCast<QXXFlags>(root->FindExtraData("QXX"));
  ASSERT_NE(flags, nullptr);
  EXPECT_EQ(flags->GetFlags() & QXXFlags::HAVOK, uint32_t(QXXFlags::HAVOK));
  NiNode* first = nullptr;
  NiNode* second = nullptr;
  for (uint32_t i = 0; i < root->GetArrayCount(); ++i) {
    auto* node = NiDynamicCast<NiNode>(root->GetAt(i));
    if (node != nullptr && std::string(node->GetName().c_str()) == "Havok0") first = node;
    if (node != nullptr && std::string(node->GetName().c_str()) == "Havok1") second = node;
  }
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(NiDynamicCast<phxCollisionObject>(first->GetCollisionObject()), nullptr);
  EXPECT_NE(NiDynamicCast<phxCollisionObject>(second->GetCollisionObject()), nullptr);
  EXPECT_FLOAT_EQ(first->GetTranslate().x, -50.0f);
  EXPECT_FLOAT_EQ(first->GetScale(), 2.0f);
  EXPECT_FLOAT_EQ(second->GetTranslate().x, 100.0f);

  // The LOD model: only statics with an LOD mesh, and no collision.
  WriteStripModel("Ruins\\Rock_lod.NIF", "textures\\stone.dds", 3, SampleData::SampleRockCollision());
  EXPECT_EQ(ruins->AllStaticsHaveLODMeshes(), -1);
  ASSERT_TRUE(ruins->BuildCollectionModel(true));
  EXPECT_STREQ(ruins->GetModelPathText(), "SCOL\\Ruins.NIF");
  NiPointer<NiNode> lod = LoadWritten("Data/Meshes/SCOL/Ruins_lod.NIF");
  ASSERT_NE(lod, nullptr);
  EXPECT_EQ(lod->GetArrayCount(), 1u);
  EXPECT_NE(FindStrips(lod, "Rock001"), nullptr);
  EXPECT_EQ(lod->FindExtraData("QXX"), nullptr);
  SetForceNextWarningBox(false);  // the capture showed no box to clear it
}

TEST_F(StaticCollectionModelTest, AFullBatchContinuesUnderTheOverflowNameAndFailuresAreReported) {
  CountingCapture reports;
  WriteStripModel("Big.nif", "textures\\big.dds", 40000);
  FixtureBuilder b(false);
  VLTStaticCollection* ruins =
      LoadRuins(b.Sub()
                    .Chunk("ONAM", b.Sub().U32(kRockID).Get())
                    .Chunk("DATA", Placement(b, 0.0f, 0.0f, 1.0f) + Placement(b, 10.0f, 0.0f, 1.0f))
                    .Chunk("ONAM", b.Sub().U32(kTreeID).Get())
                    .Chunk("DATA", Placement(b, 0.0f, 0.0f, 1.0f))
                    .Get(),
                StaticRecord(b, kRockID, "Big", "Big.nif") + StaticRecord(b, kTreeID, "Gone", "Missing.nif"));
  ASSERT_NE(ruins, nullptr);
  ASSERT_TRUE(ruins->BuildCollectionModel(false));
  EXPECT_EQ(reports.Count("Failed to load 3D for object 'Gone' (00000902).", int(WarningCategory::Models)), 1);
  EXPECT_EQ(reports.Count("Warnings were encountered creating file 'SCOL\\Ruins.NIF'. Check warnings file for more info."), 1);
  NiPointer<NiNode> root = LoadWritten("Data/Meshes/SCOL/Ruins.NIF");
  ASSERT_NE(root, nullptr);
  NiTriStrips* first = FindStrips(root, "Big001");
  NiTriStrips* overflow = FindStrips(root, "Big001_1");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(overflow, nullptr);
  EXPECT_EQ(first->GetModelData()->GetVertexCount(), 40000u);
  EXPECT_EQ(overflow->GetModelData()->GetVertexCount(), 40000u);
  EXPECT_FLOAT_EQ(overflow->GetModelData()->GetVertices()[0].x, 10.0f);
  EXPECT_EQ(root->FindExtraData("QXX"), nullptr);  // no collision, no flags
  SetForceNextWarningBox(false);  // the capture showed no box to clear it
}
