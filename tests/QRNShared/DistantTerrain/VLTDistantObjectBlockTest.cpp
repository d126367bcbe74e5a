// Distant object blocks: the block file's layout, the database's requests
// and loads, the one-time shape set-up (alpha, snow, names), attaching and
// detaching, segment hiding under loaded cells and the block dump.

#include <gtest/gtest.h>

#include <cmath>

#include "Gamebryo/CoreLibs/NiMain/QXSegmentedTriShape.h"
#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "QRNShared/DistantTerrain/DistantLODFixture.h"
#include "QRNShared/DistantTerrain/VLTDistantObjectBlock.h"
#include "QRNShared/DistantTerrain/VLTObjectBlockFile.h"
#include "QRNShared/DistantTerrain/VLTTerrainChunk.h"
#include "QRNShared/DistantTerrain/VLTTerrainManager.h"
#include "QRNShared/DistantTerrain/VLTTerrainNode.h"
#include "QRNShared/DistantTerrain/VLTZtoDB.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Gameplay/VLTMaterialObject.h"
#include "QXMain/QXMultiBound.h"
#include "QXMain/QXMultiBoundAABB.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXShader/Shaders/QXLightingShaderMaterial.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QXShader/Shaders/QXShaderTextureSet.h"

namespace {

using File = VLTObjectBlockFile;

// One quad per cell of a dimension x dimension block at height, segment i * dimension + j the cell (i, j).
File::ShapeSource Cells(const char* name, uint32_t dimension, float height) {
  File::ShapeSource source;
  source.name = name;
  for (uint32_t i = 0; i < dimension; ++i) {
    for (uint32_t j = 0; j < dimension; ++j) {
      // Taken before the cell's four corners are pushed, so the indices below can be offset from
      // it. With four vertices per cell, cell (1, 1) of a 4 x 4 block starts at vertex 20.
      const auto first = static_cast<uint16_t>(source.positions.size());
      // The quad covers only the middle of its cell, 1024 to 3072 of 4096 units. The geometry of a
      // 4 x 4 block therefore runs from 1024 to 15360, and the layout test relies on that margin
      // when it checks the bounding box.
      const float x0 = i * 4096.0f + 1024.0f, y0 = j * 4096.0f + 1024.0f;
      for (const NiPoint3& p : {NiPoint3(x0, y0, height), NiPoint3(x0 + 2048, y0, height), NiPoint3(x0, y0 + 2048, height),
                                NiPoint3(x0 + 2048, y0 + 2048, height)}) {
        source.positions.push_back(p);
        source.normals.push_back({0, 0, 1});
        source.tangents.push_back({1, 0, 0});
        source.bitangents.push_back({0, 1, 0});
        source.uvs.push_back({0.5f, 0.5f});
        // Each shape is given vertex colours, yet the layout test expects to read them back on
        // "objsnowHD" and not on "obj".
        source.colors.push_back({1, 0, 0, 1});
      }
      // Triangles 0-1-3 and 0-3-2 both run counter-clockwise seen from above, which agrees with
      // the +z normals.
      for (uint16_t k : {0, 1, 3, 0, 3, 2}) source.indices.push_back(uint16_t(first + k));
      // The start counts indices and the length counts triangles. This must follow the index
      // pushes, because size() - 6 steps back to the first index just added: after the sixth cell
      // that is 36 - 6 = 30.
      source.segments.push_back({uint32_t(source.indices.size() - 6), 2});
    }
  }
  source.diffuse = "Textures\\Terrain\\TestWorld\\Objects\\TestWorld.Objects.DDS";
  source.normalMap = "Textures\\Terrain\\TestWorld\\Objects\\TestWorld.Objects_n.DDS";
  return source;
}

// Adds block files and snow materials to the LOD fixture. The snow objects live in a singleton
// that outlasts a test, so they are saved before each test and put back after it.
class DistantObjectBlockTest : public DistantLOD::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    // Read after the base set-up, so that TearDown puts back what the fixture left and not what
    // was there before it.
    m_oldSnow = VLTDefaultObjectManager::GetSingleton()->GetDefaultObject(296);
    m_oldSnowHD = VLTDefaultObjectManager::GetSingleton()->GetDefaultObject(297);
  }
  void TearDown() override {
    // Put back before the base tear-down; otherwise the material of one test would stay in the
    // singleton for the next.
    VLTDefaultObjectManager::GetSingleton()->SetDefaultObject(296, m_oldSnow);
    VLTDefaultObjectManager::GetSingleton()->SetDefaultObject(297, m_oldSnowHD);
    Fixture::TearDown();
  }
  // A block file of the shapes named at cell (x, y).
  void WriteBlock(uint32_t dimension, int x, int y, std::initializer_list<const char*> names) {
    NiPointer<NiNode> root = File::MakeRoot();
    // The shapes have the same cells at the same height, so two shapes of one block differ by name
    // alone. The tests use the "snow" and "HD" parts of the name to get different treatment at
    // attach.
    for (const char* name : names) File::AddShape(root, x, y, dimension, Cells(name, dimension, 10.0f));
    MakeFolder("Meshes/Terrain/TestWorld/Objects");
    ASSERT_TRUE(File::Write(root, "TestWorld", x, y, dimension));
  }
  // Two frames: the request and the attach.
  void TwoFrames(VLTTerrainManager& manager, const NiPoint3& camera) {
    manager.Update(camera, 1);
    manager.Update(camera, 1);
  }
  // Makes a form whose data words hold three snow numbers and a colour. When the block is
  // prepared, v1 and v2 reach the shader as they are and v3 as its reciprocal, so 4 arrives as
  // 0.25.
  VLTMaterialObject* Material(float v1, float v2, float v3, float r, float g, float b) {
    auto* material = new VLTMaterialObject();
    uint32_t words[12] = {};
    // The snow numbers sit in words 0 to 2 and the colour in words 8 to 10, the places
    // SnowParameters reads.
    const float values[12] = {v1, v2, v3, 0, 0, 0, 0, 0, r, g, b, 0};
    // The words hold the bit patterns of the floats. Assigning the values instead would convert
    // them, and 0.5 would become 0.
    std::memcpy(words, values, sizeof words);
    material->SetDataWords(words);
    (*m_handler)->AddForm(material);
    return material;
  }

  // Default objects 296 and 297 as SetUp found them, kept only to be put back.
  QRNForm* m_oldSnow = nullptr;
  QRNForm* m_oldSnowHD = nullptr;
};

// Encoding the decoded scene must give the same bytes, which shows that the reader drops nothing
// the writer put out. The fields are checked one by one as well, since a value that is wrong in
// the same way on both sides would still round-trip.
TEST_F(DistantObjectBlockTest, TheBlockFileLayoutRoundTripsByteForByte) {
  NiPointer<NiNode> root = File::MakeRoot();
  File::AddShape(root, 4, 8, 4, Cells("obj", 4, 10.0f));
  File::AddShape(root, 4, 8, 4, Cells("objsnowHD", 4, 20.0f));
  // Normals with tangents and bitangents, data flags 0x1000, in the scene the builder saves.
  auto* built = static_cast<QXSegmentedTriShape*>(static_cast<NiNode*>(root->GetAt(0))->GetAt(0));
  EXPECT_TRUE(built->GetModelData()->HasTangentSpace());
  EXPECT_EQ(built->GetModelData()->GetDataFlags(), 0x1000);
  const std::string bytes = File::Encode(root);
  ASSERT_FALSE(bytes.empty());
  NiPointer<NiObject> top = File::Decode(bytes);
  ASSERT_NE(top, nullptr);
  EXPECT_FALSE(File::IsOutOfDate(top));
  auto* read = NiDynamicCast<NiNode>(static_cast<NiObject*>(top));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(File::Encode(read), bytes);
  EXPECT_STREQ(read->GetName(), "obj");
  ASSERT_EQ(read->GetChildCount(), 2u);
  // What each shape must come back with: flag is an index for GetFlag, address the material's
  // clamp mode, and colors covers both the vertex colours and shader flag 37.
  struct Expect {
    const char* name;
    uint32_t flag;
    uint32_t address;
    bool colors;
  } expects[] = {{"obj", 34, 0, false}, {"objsnowHD", 63, 3, true}};
  for (uint32_t i = 0; i < 2; ++i) {
    auto* bound = NiDynamicCast<QXMultiBoundNode>(static_cast<NiObject*>(read->GetAt(i)));
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->GetCullingMode(), 1);
    ASSERT_NE(bound->GetMultiBound(), nullptr);
    auto* box = NiDynamicCast<QXMultiBoundAABB>(static_cast<NiObject*>(bound->GetMultiBound()->GetShape()));
    ASSERT_NE(box, nullptr);
    // The centre is the corner of cell 4 plus half the block: 16384 + 8192 = 24576. The half
    // extent is 8192 less the 1024 margin left by Cells, 7168, so the box fits the vertices and
    // not the whole block.
    EXPECT_FLOAT_EQ(box->GetCenter().x, 4 * 4096.0f + 8192.0f);
    EXPECT_FLOAT_EQ(box->GetHalfExtents().x, 8192.0f - 1024.0f);
    ASSERT_EQ(bound->GetChildCount(), 1u);
    auto* shape = NiDynamicCast<QXSegmentedTriShape>(static_cast<NiObject*>(bound->GetAt(0)));
    ASSERT_NE(shape, nullptr);
    EXPECT_STREQ(shape->GetName(), expects[i].name);
    // The block's corner is held in the shape's translation, here 16384 and 32768, and the
    // vertices are counted from it.
    EXPECT_EQ(shape->GetTranslate().x, 4 * 4096.0f);
    EXPECT_EQ(shape->GetTranslate().y, 8 * 4096.0f);
    EXPECT_EQ(shape->GetScale(), 4.0f);
    NiGeometryData* data = shape->GetModelData();
    // Positions are stored divided by the dimension and the shape's scale brings them back: 3072
    // is stored as 768, and 768 * 4 = 3072.
    EXPECT_EQ(data->GetVertices()[1].x, (1024.0f + 2048.0f) / 4.0f);
    ASSERT_NE(data->GetNormals(), nullptr);
    EXPECT_EQ(data->GetNormals()[0].z, 1.0f);
    EXPECT_EQ(data->GetTextureSets(), 1u);
    EXPECT_EQ(data->GetColors() != nullptr, expects[i].colors);
    ASSERT_EQ(shape->GetSegmentCount(), 16u);
    // Segment 5 is cell (1, 1). Five cells of six indices come before it, so it starts at index
    // 30.
    EXPECT_EQ(shape->GetSegment(5)->m_uiStart, 30u);
    EXPECT_EQ(shape->GetSegment(5)->m_uiCount, 2u);
    auto* lighting = NiDynamicCast<QXLightingShaderProperty>(static_cast<NiObject*>(shape->GetShaderProperty()));
    ASSERT_NE(lighting, nullptr);
    EXPECT_TRUE(lighting->GetFlag(expects[i].flag));
    EXPECT_EQ(lighting->GetFlag(37), expects[i].colors);
    ASSERT_NE(lighting->GetLightingMaterial(), nullptr);
    EXPECT_EQ(lighting->GetLightingMaterial()->m_uiClampMode, expects[i].address);
    QXShaderTextureSet* textures = lighting->GetLightingMaterial()->GetTextureSet();
    ASSERT_NE(textures, nullptr);
    EXPECT_STREQ(textures->GetTexturePath(0), "Textures\\Terrain\\TestWorld\\Objects\\TestWorld.Objects.DDS");
  }
}

TEST_F(DistantObjectBlockTest, TheSameRequestTwiceAnswersZeroWithOneEntry) {
  WriteSettings(0, 0, 4, 4, 4);
  WriteBlock(4, 0, 0, {"obj"});
  VLTTerrainManager& manager = MakeManager();
  QXEntryHandle first, second;
  // The database is shared and its counters may already have moved, so the test compares
  // differences and not totals.
  const uint32_t found = VLTZtoDB::GetSingleton()->GetFoundRequestCount();
  const uint32_t made = VLTZtoDB::GetSingleton()->GetNewRequestCount();
  EXPECT_EQ(VLTZtoDB::RequestObjectBlock(first, manager.GetRoot(), "TestWorld", 4, 0, 0), 6u);
  // The queues have not been processed yet, so this request meets an entry that is still waiting.
  // It answers 0 and shares that entry instead of making a second one.
  EXPECT_EQ(VLTZtoDB::RequestObjectBlock(second, manager.GetRoot(), "TestWorld", 4, 0, 0), 0u);
  EXPECT_EQ(VLTZtoDB::GetSingleton()->GetFoundRequestCount(), found + 1);
  EXPECT_EQ(VLTZtoDB::GetSingleton()->GetNewRequestCount(), made + 1);
  EXPECT_EQ(first.Get(), second.Get());
  EXPECT_EQ(first.Get()->GetRefCount(), 2u);
  // An answer of 6 means only that the request was accepted. The block is there to be fetched once
  // the queues have been processed.
  VLTZtoDB::GetSingleton()->ProcessQueues(nullptr);
  ASSERT_NE(VLTZtoDB::GetBlock(first), nullptr);
  EXPECT_TRUE(VLTZtoDB::GetBlock(first)->IsLoaded());
  // A missing file leaves the entry without a block.
  QXEntryHandle missing;
  // A missing file is not noticed at the request, which answers 6 as for a good one. It shows
  // after processing as a null block, so a caller has to test GetBlock's result.
  EXPECT_EQ(VLTZtoDB::RequestObjectBlock(missing, manager.GetRoot(), "TestWorld", 4, 40, 40), 6u);
  VLTZtoDB::GetSingleton()->ProcessQueues(nullptr);
  EXPECT_EQ(VLTZtoDB::GetBlock(missing), nullptr);
}

TEST_F(DistantObjectBlockTest, AnOutOfDateFileWarnsAndAttachesNothing) {
  DistantLOD::FlowCapture capture;
  WriteSettings(0, 0, 4, 4, 4);
  // The top object is itself a multibound node without children, whereas MakeRoot's tree has a
  // root node with one multibound node per shape below it.
  NiPointer<QXMultiBoundNode> old = new QXMultiBoundNode();
  old->SetName("obj");
  MakeFolder("Meshes/Terrain/TestWorld/Objects");
  m_folder.Write("Meshes/Terrain/TestWorld/Objects/TestWorld.4.0.0.ZTO", TerrainChunkFiles::Stream(old));
  VLTTerrainManager::SetShowLOD(true);
  VLTTerrainManager& manager = MakeManager();
  TwoFrames(manager, NiPoint3(0, 0, 0));
  EXPECT_EQ(capture.Count("LOD object block 0,0 (level 4) is out of date.  Delete the file and rebuild it.",
                              int(WarningCategory::Models)),
            1);
  // An out-of-date file still yields a block, but one without a root. It therefore stays
  // unattached and the scene's object root stays empty.
  VLTDistantObjectBlock* block = manager.GetRoot()->GetBlock();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->GetRoot(), nullptr);
  EXPECT_FALSE(block->IsAttached());
  EXPECT_EQ(DistantTerrainRoots::Get(DistantTerrainRoots::kLODObjects)->GetChildCount(), 0u);
  // An unreadable file is reported in CELLS.
  m_folder.Write("Meshes/Terrain/TestWorld/Objects/TestWorld.4.4.0.ZTO", "not a model");
  QXEntryHandle handle;
  // The manager's root node stands for the block at (0, 0), so the one at (4, 0) is requested by
  // hand.
  VLTZtoDB::RequestObjectBlock(handle, manager.GetRoot(), "TestWorld", 4, 4, 0);
  VLTZtoDB::GetSingleton()->ProcessQueues(nullptr);
  EXPECT_EQ(capture.Count("Couldn't load VLTDistantObjectBlock model Meshes\\Terrain\\TestWorld\\Objects\\TestWorld.4.4.0.ZTO",
                              int(WarningCategory::Cells)),
            1);
}

TEST_F(DistantObjectBlockTest, TheFirstAttachPreparesTheShapesOnceWithAlphaSnowAndNames) {
  VLTMaterialObject* snowHD = Material(0.5f, 0.25f, 4.0f, 0.9f, 0.8f, 0.7f);
  // Only 297 is given a material and 296 is null. "objsnowHD" thus gets snow parameters, while
  // "objsnow" ends up named "(no snow)" despite its file name.
  VLTDefaultObjectManager::GetSingleton()->SetDefaultObject(297, snowHD);
  VLTDefaultObjectManager::GetSingleton()->SetDefaultObject(296, nullptr);
  WriteSettings(0, 0, 4, 4, 4);
  WriteBlock(4, 0, 0, {"objsnow", "objsnowHD", "objHD"});
  VLTTerrainManager::SetShowLOD(true);
  VLTTerrainManager& manager = MakeManager();
  TwoFrames(manager, NiPoint3(-50000, -50000, 0));
  VLTDistantObjectBlock* block = manager.GetRoot()->GetBlock();
  ASSERT_NE(block, nullptr);
  ASSERT_TRUE(block->IsAttached());
  EXPECT_EQ(block->GetRoot()->GetParent(), DistantTerrainRoots::Get(DistantTerrainRoots::kLODObjects));
  EXPECT_EQ(block->GetPrepareCount(), 1u);
  // The names are rebuilt from the cell, the level, whether snow parameters were set and whether
  // the shape is HD. The first keeps the two spaces that come before "(hd)" in the others, so it
  // must match to the last blank.
  const char* names[3] = {"0, 0  level=4  (no snow)  ", "0, 0  level=4  (snow)  (hd)", "0, 0  level=4  (no snow)  (hd)"};
  for (uint32_t i = 0; i < 3; ++i) {
    QXSegmentedTriShape* shape = block->GetShape(i);
    ASSERT_NE(shape, nullptr);
    EXPECT_STREQ(shape->GetName(), names[i]);
    EXPECT_STREQ(block->GetBoundNode(i)->GetName(), names[i]);
    auto* alpha = static_cast<NiAlphaProperty*>(shape->GetProperty(NiProperty::ALPHA));
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->GetFlags(), 0x12EC);
    EXPECT_EQ(alpha->GetTestRef(), 128);
    auto* lighting = NiDynamicCast<QXLightingShaderProperty>(static_cast<NiObject*>(shape->GetShaderProperty()));
    ASSERT_NE(lighting, nullptr);
    EXPECT_EQ(lighting->HasLODSnowParameters(), i == 1);
  }
  EXPECT_STREQ(block->GetRoot()->GetName(), "0, 0  level=4  (hd)");
  auto* hd = NiDynamicCast<QXLightingShaderProperty>(static_cast<NiObject*>(block->GetShape(1)->GetShaderProperty()));
  EXPECT_FLOAT_EQ(hd->GetLODSnowVector()[0], 0.5f);
  // Elements 1 and 2 are both 0.25 for different reasons: this one is v2 unchanged, the next is 1
  // / v3 with v3 = 4.
  EXPECT_FLOAT_EQ(hd->GetLODSnowVector()[1], 0.25f);
  EXPECT_FLOAT_EQ(hd->GetLODSnowVector()[2], 0.25f);
  // 0.0523 is the cosine of 87 degrees, the angle the next test passes in itself.
  EXPECT_NEAR(hd->GetLODSnowVector()[3], 0.0523f, 1e-4f);
  EXPECT_FLOAT_EQ(hd->GetLODSnowColor()[0], 0.9f);
  EXPECT_FLOAT_EQ(hd->GetLODSnowColor()[2], 0.7f);
  EXPECT_FLOAT_EQ(hd->GetLODSnowColor()[3], 1.0f);
  // Attaching twice changes nothing; detaching and attaching again does not prepare again.
  block->Attach();
  block->Detach();
  EXPECT_EQ(block->GetRoot()->GetParent(), nullptr);
  block->Attach();
  EXPECT_TRUE(block->IsAttached());
  EXPECT_EQ(block->GetPrepareCount(), 1u);
}

TEST_F(DistantObjectBlockTest, TheSnowCosineFollowsTheAngle) {
  const float values[12] = {1, 2, 4, 0, 0, 0, 0, 0, 0.1f, 0.2f, 0.3f, 0};
  uint32_t words[12];
  std::memcpy(words, values, sizeof words);
  float vector[4], colour[4];
  // The function works on plain words and arrays, so the angle can be varied without a block or a
  // material form.
  VLTDistantObjectBlock::SnowParameters(words, 87.0f, vector, colour);
  EXPECT_NEAR(vector[3], 0.0523f, 1e-4f);
  VLTDistantObjectBlock::SnowParameters(words, 90.0f, vector, colour);
  // The cosine of 90 degrees need not come out as exactly zero in floating point, so a tolerance
  // is used. 1 / 4 is exact and can be compared directly.
  EXPECT_NEAR(vector[3], 0.0f, 1e-6f);
  EXPECT_EQ(vector[2], 0.25f);
  EXPECT_FLOAT_EQ(colour[1], 0.2f);
  // The fourth colour component is set to 1; it does not come from word 11, which is 0 here.
  EXPECT_EQ(colour[3], 1.0f);
}

TEST_F(DistantObjectBlockTest, SegmentsUnderActiveCellsHideAtLevelFour) {
  WriteSettings(0, 0, 4, 4, 4);
  WriteBlock(4, 0, 0, {"obj"});
  // The block covers cells 0 to 3. Going on to 5 also supplies neighbours on the far side of the
  // centre cell (3, 3).
  for (int x = 0; x <= 5; ++x)
    for (int y = 0; y <= 5; ++y) ASSERT_NE(Cell(x, y), nullptr);
  const float centre[2] = {3 * 4096.0f + 2048.0f, 3 * 4096.0f + 2048.0f};
  m_world->SetExteriorCentre(centre, false);
  m_world->FinishGridLoad();
  VLTTerrainManager::SetShowLOD(true);
  VLTTerrainManager& manager = MakeManager();
  const NiPoint3 camera(centre[0], centre[1], 500.0f);
  TwoFrames(manager, camera);
  // The first two updates request and attach the block; this third one runs with the block already
  // in place and the cells loaded.
  manager.Update(camera, 1);
  VLTDistantObjectBlock* block = manager.GetRoot()->GetBlock();
  ASSERT_NE(block, nullptr);
  ASSERT_TRUE(block->IsAttached());
  QXSegmentedTriShape* shape = block->GetShape(0);
  ASSERT_NE(shape, nullptr);
  ASSERT_EQ(shape->GetSegmentCount(), 16u);
  int hidden = 0;
  for (uint32_t k = 0; k < 16; ++k) {
    // Undoes the numbering used by Cells, i * dimension + j: segment 13 is cell (3, 1).
    const int x = int(k / 4), y = int(k % 4);
    const QRNObjectCELL* cell = m_worldSpace->GetCellAt(QRNWorldSpace::PackCoordinates(x, y));
    const bool active = cell != nullptr && cell->Get3D() != nullptr && cell->GetLoadState() == QRNObjectCELL::kLoadStateActive;
    EXPECT_EQ(shape->GetSegment(k)->m_bShown, !active) << x << ", " << y;
    hidden += active;
  }
  // If no cell were active, every segment would rightly be shown and the loop would pass without
  // testing any hiding.
  EXPECT_GT(hidden, 0);
}

// The debug views' names: each available chunk's scene node as
// "lod_land_x,y:level" and each geometry of an available object block as
// "lod_obj_x,y:level"; a node with nothing loaded names nothing.
TEST_F(DistantObjectBlockTest, TheDebugNamesGiveEveryLoadedChunkAndBlockGeometry) {
  WriteSettings(8, -4, 4, 4, 4);
  // Land and objects are both written for cell (8, -4), so the names must also carry a negative
  // coordinate.
  m_folder.Write(TerrainChunkFiles::ChunkPath("TestWorld", 4, 8, -4),
                 TerrainChunkFiles::Stream(TerrainChunkFiles::Chunk("TestWorld", 4, 8, -4, 0.0f, false, "chunk")));
  WriteBlock(4, 8, -4, {"obj", "objHD"});
  VLTTerrainManager::SetShowLOD(true);
  VLTTerrainManager& manager = MakeManager();
  NiPointer<ShadowSceneNode> scene = new ShadowSceneNode(0, 0, 0, 0, 0, 0);
  // Nothing loaded yet: no names.
  manager.AddDebugGeometryNames(scene);
  EXPECT_EQ(scene->GetNamedDebugGeometryCount(), 0u);
  TwoFrames(manager, NiPoint3(-50000, -50000, 0));
  VLTTerrainChunk* chunk = manager.GetRoot()->GetChunk();
  VLTDistantObjectBlock* block = manager.GetRoot()->GetBlock();
  ASSERT_NE(chunk, nullptr);
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(block->GetShapeCount(), 2u);
  manager.AddDebugGeometryNames(scene);
  EXPECT_EQ(scene->FindNamedDebugGeometry("lod_land_8,-4:4"), chunk->GetRoot());
  // Both shapes of the block are registered under this one name, and the look-up gives the first.
  EXPECT_EQ(scene->FindNamedDebugGeometry("lod_obj_8,-4:4"), block->GetShape(0));
  // One land node and two object shapes.
  EXPECT_EQ(scene->GetNamedDebugGeometryCount(), 3u);
  // LOD switched off unloads both: a fresh list names nothing.
  VLTTerrainManager::SetShowLOD(false);
  // The list keeps earlier entries, so it is emptied first; the zero below then speaks for the new
  // call alone.
  scene->ClearNamedDebugGeometry();
  manager.AddDebugGeometryNames(scene);
  EXPECT_EQ(scene->GetNamedDebugGeometryCount(), 0u);
}

TEST_F(DistantObjectBlockTest, DumpBlocksTellsWhetherTheManagerStillHasBlocks) {
  DistantLOD::FlowCapture capture;
  WriteSettings(0, 0, 4, 4, 4);
  VLTTerrainManager& manager = MakeManager();
  // Without blocks the answer is false and not even the heading is printed.
  EXPECT_FALSE(VLTZtoDB::DumpBlocks(&manager));
  EXPECT_TRUE(capture.m_flow.empty());
  WriteBlock(4, 0, 0, {"obj", "objHD"});
  VLTTerrainManager::SetShowLOD(true);
  TwoFrames(manager, NiPoint3(-50000, -50000, 0));
  ASSERT_NE(manager.GetRoot()->GetBlock(), nullptr);
  EXPECT_TRUE(VLTZtoDB::DumpBlocks(&manager));
  EXPECT_TRUE(capture.SawFlow("Dumping loaded block information..."));
  // Two shapes of 16 cells with four vertices each give 128.
  EXPECT_TRUE(capture.SawFlow("--- 1 total blocks at level 4   (128 vertices)"));
  EXPECT_TRUE(capture.SawFlow("--- 0 total blocks at level (map level)   (0 vertices)"));
  EXPECT_TRUE(capture.SawFlow("完成."));
  // A pointer value follows here and changes from run to run, so only the start of the line is
  // looked for.
  EXPECT_TRUE(capture.SawFlow("Block 0, 0 (0x"));
  VLTTerrainManager::SetShowLOD(false);
  EXPECT_FALSE(VLTZtoDB::DumpBlocks(&manager));
}

}  // namespace
