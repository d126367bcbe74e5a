// Object LOD blocks built from the statics of a square of cells: which
// references count, the shapes and segments made, the limits and their
// warnings, and the file read back through the block file's reader.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "QRNShared/DistantTerrain/TerrainChunkBuildTestSupport.h"
#include "QRNShared/DistantTerrain/VLTObjectBlockFile.h"
#include "QRNShared/DistantTerrain/VLTTerrainObjectBlockBuilder.h"
#include "QRNShared/QRNForms/Gameplay/VLTMaterialObject.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/Objects/QRNObjectTREE.h"
#include "QXMain/QXTextureAtlasList.h"
#include "QXShader/Shaders/QXLightingShaderMaterial.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"

namespace {

using TerrainChunkBuild::kCell;
// The atlas list is keyed by the TGA source path, while the meshes below name
// textures\lod\rock.dds. The atlas coordinates expected in the first test come out only if the
// builder turns the one name into the other.
constexpr const char* kRock = "..\\Source\\TGATextures\\lod\\rock.tga";

// Runs the block builder over a small world made by the base fixture. A test lays land, writes a
// LOD mesh, places references to statics that use it, calls Build, and then checks the builder's
// warnings and error report and the block file decoded from disk. The triangle and vertex counters
// are static, so they outlive a builder and add up over builds. That is why they are cleared
// around each test.
class ObjectBlockBuildTest : public TerrainChunkBuild::ChunkBuildFixture {
 protected:
  void SetUp() override {
    ChunkBuildFixture::SetUp();
    // Tests compare the counters with absolute numbers, such as 2 accepted triangles, so counts
    // left by an earlier test would break them.
    VLTTerrainObjectBlockBuilder::ResetObjectLODStatistics();
  }
  void TearDown() override {
    // Called on the class, not on a builder, because the builders of the test are already gone
    // here. The builder's static state is dropped before the base fixture takes its own state
    // down.
    VLTTerrainObjectBlockBuilder::ReleaseTestedLand();
    VLTTerrainObjectBlockBuilder::ResetObjectLODStatistics();
    ChunkBuildFixture::TearDown();
  }
  // Flat land at height 0 over the cells x0 .. x0 + n - 1, y0 .. y0 + n - 1.
  void FlatLand(int x0, int y0, int n) {
    // A failed ASSERT returns from this helper only, so the calling test still runs on.
    // FlatLand(4, 4, 4) covers cells 4 to 7 on both axes, the same square as a block built with
    // (4, 4, 4).
    for (int x = x0; x < x0 + n; ++x)
      for (int y = y0; y < y0 + n; ++y) ASSERT_NE(ShapeLand(x, y, [](float, float) { return 0.0f; }), nullptr);
  }
  // A LOD mesh of `vertices` vertices on a 10-unit grid at height 100 and
  // `triangles` triangles (0, 1, 2), with rock.dds and its normal map.
  void WriteMesh(const std::string& relative, uint32_t vertices, uint32_t triangles, NiPoint2 uv = {0.5f, 0.5f},
                 const std::vector<uint16_t>& extra = {}) {
    NiPointer<NiNode> root = VLTObjectBlockFile::MakeRoot();
    VLTObjectBlockFile::ShapeSource source;
    source.name = "Rock";
    for (uint32_t i = 0; i < vertices; ++i) {
      // Odd vertices are shifted by 5 in y so that corners 0, 1 and 2 lie at (0, 0), (10, 5) and
      // (20, 0). On a straight line the triangle would have no area. Vertex 100 starts the next
      // row at y 10.
      source.positions.push_back({float(i % 100) * 10.0f, float(i / 100) * 10.0f + (i % 2) * 5.0f, 100.0f});
      source.uvs.push_back(uv);
    }
    // All triangles use the same three corners, so the index count can grow without more vertices,
    // and vertices past the third belong to no triangle unless extra names them.
    for (uint32_t t = 0; t < triangles; ++t)
      for (uint16_t k : {0, 1, 2}) source.indices.push_back(k);
    source.indices.insert(source.indices.end(), extra.begin(), extra.end());
    // One segment must span the whole index list, extra corners included. With one triangle and
    // extra {0, 1, 1, 2, 2, 0} the count is 1 + 6 / 3 = 3, so extra has to hold whole triangles.
    source.segments = {{0, triangles + uint32_t(extra.size() / 3)}};
    source.diffuse = "textures\\lod\\rock.dds";
    source.normalMap = "textures\\lod\\rock_n.dds";
    VLTObjectBlockFile::AddShape(root, 0, 0, 1, source);
    // The file goes below Meshes, but a static names it relative to that folder and with
    // backslashes: "lod/rock.nif" here is "lod\rock.nif" in LODStatic.
    WriteModelRoot("Meshes/" + relative, root);
  }
  // A static with distant LOD using mesh at every level, with its reference at (x, y) + offset.
  QRNObjectSTAT* LODStatic(const char* id, const char* mesh, uint32_t flags = 0) {
    QRNObjectSTAT* base = MakeStatic(id, "");
    // The distant LOD flag is what makes a reference count for a block; the "NoLOD" static in a
    // later test lacks it and is passed over. The other flags are kept by or-ing.
    base->SetFlags(base->GetFlags() | QRNObjectSTAT::kFlagHasDistantLOD | flags);
    // The block size selects the level (4 cells use level 0, 8 cells level 1), so filling all four
    // lets one static serve blocks of every size used here.
    for (uint32_t level = 0; level < 4; ++level) base->SetLODModelPath(level, mesh);
    return base;
  }
  QRNObjectREFR* PlaceAt(int x, int y, QRNForm* base) { return Place(Cell(x, y), base); }
  NiPointer<NiNode> ReadBlock(int x, int y, uint32_t d) {
    char path[VLTTerrainUtils::kPathSize];
    VLTTerrainUtils::ObjectBlockName(path, sizeof path, "TestWorld", x, y, int(d));
    const std::string bytes = FileBytes(Slashed(path).c_str());
    // A null result stands for "no block was written", which lets a test check that a build left
    // no file. A top object that is not a node gives null as well, through the cast below.
    if (bytes.empty()) return nullptr;
    NiPointer<NiObject> top = VLTObjectBlockFile::Decode(bytes);
    return NiPointer<NiNode>(NiDynamicCast<NiNode>(static_cast<NiObject*>(top)));
  }
  // Each child of the root is a node that holds the shape as its first child, so the shape sits
  // two levels down. The returned pointer is plain: the caller must keep root alive while using
  // it.
  static QXSegmentedTriShape* ShapeOf(NiNode* root, uint32_t i) {
    auto* bound = NiDynamicCast<NiNode>(root->GetAt(i));
    return bound != nullptr ? NiDynamicCast<QXSegmentedTriShape>(bound->GetAt(0)) : nullptr;
  }
  // Matches any part of a warning, so a test can leave out the tail of a long text. Each
  // comparison adds 0 or 1.
  static int CountWarnings(const VLTTerrainObjectBlockBuilder& builder, const std::string& text) {
    int count = 0;
    for (const std::string& warning : builder.GetWarnings()) count += warning.find(text) != std::string::npos;
    return count;
  }
};

TEST_F(ObjectBlockBuildTest, ABlockReadsBackWithItsNamesPlaceScaleBoxAndAtlasCoordinates) {
  FlatLand(4, 4, 4);
  WriteMesh("lod/rock.nif", 4, 2, {0.25f, 0.75f});
  QRNObjectREFR* reference = PlaceAt(5, 6, LODStatic("Rock", "lod\\rock.nif"));
  QXTextureAtlasList atlas;
  QXTextureAtlasList::Entry& entry = atlas.AddEntry(kRock, INT32_MAX);
  // The rectangle is the upper half in u and the lower half in v, so the two axes cannot be mixed
  // up unnoticed: u 0.25 becomes 0.5 + 0.25 * 0.5 = 0.625 and v 0.75 becomes 0 + 0.75 * 0.5 =
  // 0.375.
  entry.uMinimum = 0.5f, entry.uMaximum = 1.0f, entry.vMinimum = 0.0f, entry.vMaximum = 0.5f;
  VLTTerrainObjectBlockBuilder builder(m_worldSpace, 4, 4, 4, true);
  builder.Build(&atlas);
  ASSERT_TRUE(builder.IsBuilt());
  EXPECT_EQ(builder.GetErrorReport(), nullptr);

  NiPointer<NiNode> root = ReadBlock(4, 4, 4);
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->GetName().c_str(), "obj");
  ASSERT_EQ(root->GetArrayCount(), 1u);
  QXSegmentedTriShape* shape = ShapeOf(root, 0);
  ASSERT_NE(shape, nullptr);
  EXPECT_STREQ(shape->GetName().c_str(), "obj");
  // The shape carries the block's corner in world units and a scale equal to the block's side in
  // cells. Its vertices are therefore stored relative to that corner and divided by 4, which the
  // checks below undo.
  EXPECT_EQ(shape->GetTranslate(), NiPoint3(4 * kCell, 4 * kCell, 0));
  EXPECT_EQ(shape->GetScale(), 4.0f);
  // Cell (5, 6) is index (5 - 4) * 4 + (6 - 4) = 6: seven segments, only the last holds triangles.
  ASSERT_EQ(shape->GetSegmentCount(), 7u);
  for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(shape->GetSegment(k)->m_uiCount, 0u) << k;
  EXPECT_EQ(shape->GetSegment(6)->m_uiCount, 2u);
  const NiGeometryData* data = shape->GetModelData();
  // Three vertices used (the fourth is in no triangle); position = (reference - origin + local) / 4.
  ASSERT_EQ(data->GetVertexCount(), 3u);
  const QRNPoint3& at = reference->GetPosition();
  // Vertex 1 is at local x 10. Height has no origin to subtract because the shape's translation
  // has z 0.
  EXPECT_NEAR(data->GetVertices()[1].x, (at.x - 4 * kCell + 10.0f) / 4, 1e-3);
  EXPECT_NEAR(data->GetVertices()[1].z, (at.z + 100.0f) / 4, 1e-3);
  for (uint32_t i = 0; i < data->GetVertexCount(); ++i) {
    EXPECT_GE(data->GetVertices()[i].x, 0.0f);
    EXPECT_LT(data->GetVertices()[i].x, 4096.0f);
    // (0.25, 0.75) in the rectangle u 0.5-1, v 0-0.5.
    EXPECT_NEAR(shape->GetModelData()->GetTextureSet(0)[i].x, 0.625f, 1e-6);
    EXPECT_NEAR(shape->GetModelData()->GetTextureSet(0)[i].y, 0.375f, 1e-6);
  }
  EXPECT_EQ(data->GetColors(), nullptr);
  // The mesh has no normals: the default frame, unturned.
  ASSERT_NE(data->GetNormals(), nullptr);
  EXPECT_EQ(data->GetNormals()[0], NiPoint3(0, 0, 1));
  NiPoint3 low, high;
  // The box on the bound node is in world units, unlike the vertices, so it is compared with the
  // reference's position without dividing by 4.
  TerrainChunkBuild::NodeBox(root->GetAt(0), low, high);
  EXPECT_NEAR(low.x, at.x, 1e-2);
  EXPECT_NEAR(high.x, at.x + 20.0f, 1e-2);  // vertices at x 0, 10 and 20
  EXPECT_NEAR(low.z, 100.0f, 1e-2);
  auto* property = NiDynamicCast<QXLightingShaderProperty>(shape->GetShaderProperty());
  ASSERT_NE(property, nullptr);
  EXPECT_TRUE(property->GetFlag(VLTObjectBlockFile::kFlagPlain));
  EXPECT_FALSE(property->GetFlag(VLTObjectBlockFile::kFlagHD));
  EXPECT_FALSE(property->GetFlag(0));
  // The static_cast is unchecked and relies on the lighting property, confirmed just above,
  // holding a lighting material.
  const auto* material = static_cast<const QXLightingShaderMaterial*>(property->GetMaterial());
  // With an atlas the address mode has to be clamp: repeating would wrap round the whole atlas,
  // not round the one texture's rectangle.
  EXPECT_EQ(material->m_uiClampMode, VLTObjectBlockFile::kAddressClamp);
  EXPECT_STREQ(material->GetTextureSet()->GetTexturePath(0), "Data\\Textures\\Terrain\\TestWorld\\Objects\\TestWorld.Objects.DDS");

  const VLTTerrainObjectBlockBuilder::Statistics statistics = VLTTerrainObjectBlockBuilder::GetObjectLODStatistics();
  // Both triangles share corners 0, 1 and 2, so two triangles are accepted but only three vertices
  // are written.
  EXPECT_EQ(statistics.acceptedTriangles, 2u);
  EXPECT_EQ(statistics.emittedVertices, 3u);
}

TEST_F(ObjectBlockBuildTest, OnlyTreesWaterDeletedAndUnmarkedReferencesWriteNoFile) {
  FlatLand(0, 0, 4);
  WriteMesh("lod/rock.nif", 4, 2);
  // This static is the same kind that gives a shape in other tests, so only the deleted flag on
  // the reference can keep it out.
  QRNObjectREFR* deleted = PlaceAt(0, 0, LODStatic("Gone", "lod\\rock.nif"));
  deleted->SetFlags(deleted->GetFlags() | QRNForm::kFlagDeleted);
  PlaceAt(1, 1, MakeStatic("NoLOD", "lod\\rock.nif"));
  // A tree and an activator that carries water, both with distant LOD.
  auto* tree = new QRNObjectTREE();
  tree->SetEditorID("Pine");
  tree->SetFlags(tree->GetFlags() | QRNObjectSTAT::kFlagHasDistantLOD);
  (*m_handler)->AddForm(tree);
  PlaceAt(2, 2, tree);
  auto* pond = new QRNObjectACTI();
  pond->SetEditorID("Pond");
  pond->SetFlags(pond->GetFlags() | QRNObjectSTAT::kFlagHasDistantLOD);
  (*m_handler)->AddForm(pond);
  pond->SetWaterForm(tree);  // any form: the activator now carries water
  PlaceAt(3, 3, pond);
  VLTTerrainObjectBlockBuilder builder(m_worldSpace, 0, 0, 4, true);
  builder.Build(nullptr);
  EXPECT_FALSE(builder.IsBuilt());
  EXPECT_EQ(ReadBlock(0, 0, 4), nullptr);
  // Trees and water carriers are passed over silently. The lever in the next test is also an
  // activator with distant LOD but has no water, and it is reported, so these exclusions must be
  // decided before the check for statics.
  EXPECT_EQ(builder.GetErrorReport(), nullptr);
}

TEST_F(ObjectBlockBuildTest, ANonStaticStopsItsPassButTheEarlierCellsStillGiveAShape) {
  FlatLand(0, 0, 4);
  WriteMesh("lod/rock.nif", 4, 2);
  PlaceAt(0, 0, LODStatic("Rock", "lod\\rock.nif"));
  auto* lever = new QRNObjectACTI();
  lever->SetEditorID("LeverLOD");
  lever->SetFlags(lever->GetFlags() | QRNObjectSTAT::kFlagHasDistantLOD);
  (*m_handler)->AddForm(lever);
  PlaceAt(1, 1, lever);
  // Cells are walked in index order x * 4 + y: the rock is in cell 0, the lever in cell 5 and this
  // one in cell 10, behind the lever that ends the pass.
  PlaceAt(2, 2, LODStatic("Later", "lod\\rock.nif"));
  VLTTerrainObjectBlockBuilder builder(m_worldSpace, 0, 0, 4, true);
  builder.Build(nullptr);
  EXPECT_TRUE(builder.IsBuilt());
  char text[200];
  // The form ID is only known once the form was added, so the expected line is formatted at run
  // time.
  std::snprintf(text, sizeof text, "Object LOD only supported for statics.  LeverLOD (0x%08X) is not a static.\n",
                lever->GetFormID());
  // Must be an ASSERT: building a std::string from a null report on the next line would be
  // undefined behaviour.
  ASSERT_NE(builder.GetErrorReport(), nullptr);
  EXPECT_EQ(std::string(builder.GetErrorReport()), text);
  NiPointer<NiNode> root = ReadBlock(0, 0, 4);
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->GetArrayCount(), 1u);
  // Only cell 0's geometry: the later cell was never reached.
  EXPECT_EQ(ShapeOf(root, 0)->GetSegmentCount(), 1u);
}

TEST_F(ObjectBlockBuildTest, TrianglesMoreThanSixtyFourUnitsUnderTheLandOrOutsideEveryCellCountAsUnder) {
  FlatLand(0, 0, 1);
  const NiPoint3 origin(0, 0, 0);
  // The three corners share one height over land at 0, so z is directly the distance to the land.
  // The limit itself still passes: -64 is not under, -65 is.
  auto under = [&](float z) {
    return VLTTerrainObjectBlockBuilder::IsTriangleUnderLandscape(m_worldSpace, origin, {100, 100, z}, {200, 100, z},
                                                                   {100, 200, z});
  };
  EXPECT_FALSE(under(-64.0f));
  EXPECT_TRUE(under(-65.0f));
  EXPECT_FALSE(under(10.0f));
  // Cell (5, 5) does not exist: every vertex there counts as under.
  EXPECT_TRUE(VLTTerrainObjectBlockBuilder::IsTriangleUnderLandscape(m_worldSpace, NiPoint3(5 * kCell, 5 * kCell, 0),
                                                                     {1, 1, 0}, {2, 1, 0}, {1, 2, 0}));
}

TEST_F(ObjectBlockBuildTest, TextureCoordinatesAreClampedIntoTheAtlasAndFarOnesWarn) {
  QXTextureAtlasList atlas;
  QXTextureAtlasList::Entry& entry = atlas.AddEntry(kRock, INT32_MAX);
  entry.uMinimum = 0.0f, entry.uMaximum = 0.5f, entry.vMinimum = 0.5f, entry.vMaximum = 1.0f;
  VLTTerrainObjectBlockBuilder builder(m_worldSpace, 0, 0, 8, false);
  // Without an atlas nothing changes and nothing warns.
  EXPECT_EQ(builder.MapToAtlas(1.3f, -0.5f, kRock, "g").x, 1.3f);
  EXPECT_TRUE(builder.GetWarnings().empty());
  // From here on the builder has an atlas, so the same MapToAtlas calls now clamp, map and warn.
  // The order matters: the unchanged 1.3 above was only possible before this call.
  builder.Build(&atlas);  // nothing to build; the atlas stays with the builder
  // u 1.1 is clamped to 1 and gives 0 + 1 * 0.5 = 0.5, the right edge of the rectangle. v 0.5
  // gives 0.5 + 0.5 * 0.5 = 0.75.
  NiPoint2 uv = builder.MapToAtlas(1.1f, 0.5f, kRock, "g");
  EXPECT_FLOAT_EQ(uv.x, 0.5f);
  EXPECT_FLOAT_EQ(uv.y, 0.75f);
  // Being 0.1 outside the range is clamped without a word; 0.3 outside, tried next, is clamped to
  // the same edge but warns.
  EXPECT_TRUE(builder.GetWarnings().empty());
  uv = builder.MapToAtlas(1.3f, 0.5f, kRock, "g");
  EXPECT_FLOAT_EQ(uv.x, 0.5f);
  ASSERT_EQ(builder.GetWarnings().size(), 1u);
  EXPECT_EQ(builder.GetWarnings()[0],
            "Wrapping: A vertex in geom 'g' has a texture coordinate well outside of the (0,1) range.  Wrapping is NOT "
            "supported in LOD.\n");
  // The text names the geometry but not the coordinate, so a value far out on the other side
  // produces an identical warning, which is not added again.
  builder.MapToAtlas(-0.3f, 0.5f, kRock, "g");
  EXPECT_EQ(builder.GetWarnings().size(), 1u);  // the same text once
  // A map missing from the atlas keeps its clamped own coordinates.
  uv = builder.MapToAtlas(1.1f, 0.25f, "other.tga", "g");
  // Clamping happens with or without an atlas entry: 1.1 ends at 1, and 0.25 stays since there is
  // no rectangle to map it into.
  EXPECT_FLOAT_EQ(uv.x, 1.0f);
  EXPECT_FLOAT_EQ(uv.y, 0.25f);
}

TEST_F(ObjectBlockBuildTest, VertexLimitsWarnAndTheMinimumDropsSmallGeometry) {
  FlatLand(0, 0, 16);
  struct Case {
    uint32_t d;
    uint32_t vertices;
    bool built;
    std::string warning;  // "" for none
  };
  // The cases sit right at the edges: 1025 is one over the limit of 1024, 2049 is one over twice
  // the limit and turns the warning into a PRIORITY one, and at 16 cells a geometry of 25 vertices
  // is kept while one of 24 is dropped, which leaves nothing to build.
  const Case cases[] = {
      {8, 1025, true, "Vertex count: The LOD object named 'Rock' is too complex for level 1 (1025 vertices; limit is 1024)."},
      {8, 2049, true,
       "PRIORITY: Vertex count: The LOD object named 'Rock' is MUCH too complex for level 1 (2049 vertices; limit is 1024)."},
      {16, 25, true, ""},
      {16, 24, false, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vertices);
    const std::string mesh = "lod/m" + std::to_string(n) + ".nif";
    // With a single triangle just three vertices are ever used, so the limits must look at the
    // mesh's own vertex count, not at the vertices that would be written.
    WriteMesh(mesh, c.vertices, 1);
    // The warnings still say 'Rock', not 'Rock0' or 'Rock1': the name in them is the geometry's,
    // set in WriteMesh, not the static's editor ID.
    const std::string id = "Rock" + std::to_string(n);
    QRNObjectREFR* reference = PlaceAt(0, 0, LODStatic(id.c_str(), ("lod\\m" + std::to_string(n) + ".nif").c_str()));
    VLTTerrainObjectBlockBuilder builder(m_worldSpace, 0, 0, c.d, false);
    builder.Build(nullptr);
    EXPECT_EQ(builder.IsBuilt(), c.built);
    if (c.warning.empty()) {
      EXPECT_TRUE(builder.GetWarnings().empty());
    } else {
      ASSERT_EQ(builder.GetWarnings().size(), 1u);
      // rfind with position 0 tests for a prefix, so the rest of the warning is left open.
      EXPECT_EQ(builder.GetWarnings()[0].rfind(c.warning, 0), 0u) << builder.GetWarnings()[0];
      EXPECT_EQ(builder.GetWarnings()[0].find("PRIORITY") == 0, c.warning.find("PRIORITY") == 0);
    }
    // All cases use cell (0, 0) of blocks that start there. A reference left behind would put its
    // mesh, with its warning, into the next case's block.
    Cell(0, 0)->RemoveReference(reference);
    ++n;
  }
}

TEST_F(ObjectBlockBuildTest, OverflowingIndicesStartASecondShapeAndAGeometryThatNeverFitsIsSkipped) {
  FlatLand(0, 0, 4);
  // 12000 triangles are 36000 indices. One such geometry fits in a shape, but two make 72000 and
  // do not. The huge mesh has 90000 indices, too many even for an empty shape.
  WriteMesh("lod/big.nif", 3, 12000);
  WriteMesh("lod/huge.nif", 3, 30000);
  // Visited last to first: huge (cell 0), then big twice (cells 0 and 5).
  PlaceAt(0, 0, LODStatic("Big", "lod\\big.nif"));
  PlaceAt(0, 0, LODStatic("Huge", "lod\\huge.nif"));
  PlaceAt(1, 1, LODStatic("Big2", "lod\\big.nif"));
  VLTTerrainObjectBlockBuilder builder(m_worldSpace, 0, 0, 4, true);
  builder.Build(nullptr);
  ASSERT_TRUE(builder.IsBuilt());
  EXPECT_EQ(CountWarnings(builder, "PRIORITY: Index count in block from (0, 0) to (3, 3) - LOD level 0 - overflowed."), 1);
  NiPointer<NiNode> root = ReadBlock(0, 0, 4);
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->GetArrayCount(), 2u);
  QXSegmentedTriShape* first = ShapeOf(root, 0);
  QXSegmentedTriShape* second = ShapeOf(root, 1);
  EXPECT_STREQ(first->GetName().c_str(), "obj");
  EXPECT_STREQ(second->GetName().c_str(), "obj");
  // Cells 0 and 5: six segments in both shapes, 1-4 empty; each cell's geometry lies in one shape.
  ASSERT_EQ(first->GetSegmentCount(), 6u);
  // A shape started by an overflow keeps the numbering by cell, so the second one also has six
  // segments although only its last is filled.
  ASSERT_EQ(second->GetSegmentCount(), 6u);
  for (uint32_t k = 1; k < 5; ++k) EXPECT_EQ(first->GetSegment(k)->m_uiCount + second->GetSegment(k)->m_uiCount, 0u);
  // Exactly 12000 in each filled segment also shows that none of the huge mesh's 30000 triangles
  // got in.
  EXPECT_EQ(first->GetSegment(0)->m_uiCount, 12000u);
  EXPECT_EQ(first->GetSegment(5)->m_uiCount, 0u);
  EXPECT_EQ(second->GetSegment(0)->m_uiCount, 0u);
  EXPECT_EQ(second->GetSegment(5)->m_uiCount, 12000u);
}

TEST_F(ObjectBlockBuildTest, AnHDStaticWithADirectionalMaterialIsSnowAtEightCellsAndHDSnowAtFour) {
  FlatLand(0, 0, 8);
  WriteMesh("lod/rock.nif", 4, 2);
  auto* snow = new VLTMaterialObject();
  snow->SetEditorID("Snow");
  (*m_handler)->AddForm(snow);
  QRNObjectSTAT* base = LODStatic("RockHD", "lod\\rock.nif", QRNObjectSTAT::kFlagHDLODMaterial);
  // The material makes the shape snow and the flag makes it HD. The flag takes effect only in the
  // 4-cell block, so the same static is "objsnow" at 8 cells and "objsnowHD" at 4.
  base->SetMaterial(snow);
  PlaceAt(1, 1, base);
  m_worldSpace->GetHighDetailLODTexture(0).SetPath("Terrain\\HD\\rock.dds");
  m_worldSpace->GetHighDetailLODTexture(1).SetPath("Terrain\\HD\\rock_n.dds");
  struct Case {
    uint32_t d;
    const char* name;
    uint32_t flag;
    uint32_t address;
  };
  // Plain geometry draws from the atlas and is clamped, while HD geometry has the worldspace's own
  // textures and can tile.
  const Case cases[] = {{8, "objsnow", VLTObjectBlockFile::kFlagPlain, VLTObjectBlockFile::kAddressClamp},
                        {4, "objsnowHD", VLTObjectBlockFile::kFlagHD, VLTObjectBlockFile::kAddressTile}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VLTTerrainObjectBlockBuilder builder(m_worldSpace, 0, 0, c.d, c.d == 4);
    builder.Build(nullptr);
    ASSERT_TRUE(builder.IsBuilt());
    NiPointer<NiNode> root = ReadBlock(0, 0, c.d);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetArrayCount(), 1u);
    QXSegmentedTriShape* shape = ShapeOf(root, 0);
    EXPECT_STREQ(shape->GetName().c_str(), c.name);
    auto* property = NiDynamicCast<QXLightingShaderProperty>(shape->GetShaderProperty());
    ASSERT_NE(property, nullptr);
    EXPECT_TRUE(property->GetFlag(c.flag));
    const auto* material = static_cast<const QXLightingShaderMaterial*>(property->GetMaterial());
    EXPECT_EQ(material->m_uiClampMode, c.address);
    if (c.d == 4) {
      // HD keeps its colours ((1, 1, 1, 1) without any) and draws with the worldspace's HD textures.
      ASSERT_NE(shape->GetModelData()->GetColors(), nullptr);
      EXPECT_EQ(shape->GetModelData()->GetColors()[0], NiColorA(1, 1, 1, 1));
      EXPECT_TRUE(property->GetFlag(VLTObjectBlockFile::kFlagVertexColors));
      EXPECT_STREQ(material->GetTextureSet()->GetTexturePath(0), "Terrain\\HD\\rock.dds");
    }
  }
}

TEST_F(ObjectBlockBuildTest, RepeatedCornersAreDegenerateAndAMeshWithCornersPastItsVerticesIsNotUsed) {
  FlatLand(0, 0, 4);
  // The extra corners form the triangles (0, 1, 1) and (2, 2, 0). Each repeats a corner and is
  // counted as degenerate, which leaves only the one triangle of the regular mesh.
  WriteMesh("lod/bad.nif", 3, 1, {0.5f, 0.5f}, {0, 1, 1, 2, 2, 0});
  PlaceAt(0, 0, LODStatic("Bad", "lod\\bad.nif"));
  {
    VLTTerrainObjectBlockBuilder builder(m_worldSpace, 0, 0, 4, true);
    builder.Build(nullptr);
    EXPECT_TRUE(builder.IsBuilt());
  }
  // Read before the second build, which visits the same static again and would add to these
  // counts.
  const VLTTerrainObjectBlockBuilder::Statistics statistics = VLTTerrainObjectBlockBuilder::GetObjectLODStatistics();
  EXPECT_EQ(statistics.degenerateTriangles, 2u);
  EXPECT_EQ(statistics.acceptedTriangles, 1u);
  EXPECT_EQ(statistics.emittedVertices, 3u);
  // A corner past the vertex array: the model does not load, the same failure as a missing mesh.
  WriteMesh("lod/past.nif", 3, 1, {0.5f, 0.5f}, {0, 1, 7});
  PlaceAt(1, 1, LODStatic("Past", "lod\\past.nif"));
  VLTTerrainObjectBlockBuilder builder(m_worldSpace, 0, 0, 4, true);
  builder.Build(nullptr);
  ASSERT_NE(builder.GetErrorReport(), nullptr);
  // The error report holds only the path; the sentence about the missing mesh goes to the log.
  EXPECT_EQ(std::string(builder.GetErrorReport()), "Data\\Meshes\\lod\\past.nif\n");
  EXPECT_EQ(m_log->CountText("LOD Mesh 'Data\\Meshes\\lod\\past.nif' could not be found."), 1);
}

TEST_F(ObjectBlockBuildTest, FourBuildersAtOnceCountEveryTriangleOnce) {
  FlatLand(0, 0, 8);
  WriteMesh("lod/rock.nif", 4, 2);
  QRNObjectSTAT* base = LODStatic("Rock", "lod\\rock.nif");
  for (int x = 0; x < 8; x += 4)
    for (int y = 0; y < 8; y += 4) PlaceAt(x + 1, y + 2, base);
  std::vector<std::thread> threads;
  // Each thread writes just its own element, so the array needs no lock, and it is read only after
  // the joins.
  bool built[4] = {};
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([this, i, &built] {
      // i runs through the four blocks of the 8 by 8 square: 0 is (0, 0), 1 is (0, 4), 2 is (4, 0)
      // and 3 is (4, 4). Each holds one reference.
      VLTTerrainObjectBlockBuilder builder(m_worldSpace, int16_t((i / 2) * 4), int16_t((i % 2) * 4), 4, true);
      builder.Build(nullptr);
      built[i] = builder.IsBuilt();
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (bool b : built) EXPECT_TRUE(b);
  const VLTTerrainObjectBlockBuilder::Statistics statistics = VLTTerrainObjectBlockBuilder::GetObjectLODStatistics();
  // Four blocks of 2 triangles and 3 vertices each give 8 and 12. An update lost between threads
  // would leave a smaller number.
  EXPECT_EQ(statistics.acceptedTriangles, 8u);
  EXPECT_EQ(statistics.emittedVertices, 12u);
  EXPECT_EQ(statistics.degenerateTriangles, 0u);
  EXPECT_EQ(statistics.trianglesUnderLandscape, 0u);
}

}  // namespace

namespace {

// Segments per cell belong to blocks of 4 cells only: a segmented block of
// another size, or a 4-cell block without segments, is reported (and still
// built, with one segment per cell or one for all).
TEST_F(ObjectBlockBuildTest, SegmentsOutsideFourCellBlocksOrMissingOnThemAreReported) {
  FlatLand(0, 0, 8);
  WriteMesh("lod/seg.nif", 3, 1);
  QRNObjectREFR* reference = PlaceAt(1, 1, LODStatic("Seg", "lod\\seg.nif"));
  struct Case {
    uint32_t d;
    bool segmented;
    const char* report;  // null for none
    uint32_t segments;
  };
  // The reference is in cell (1, 1), and segments reach up to the last cell with geometry. At 4
  // cells its index is 1 * 4 + 1 = 5, so six segments; at 8 cells it is 1 * 8 + 1 = 9, so ten.
  // Without segments there is one for all.
  const Case cases[] = {
      {4, true, nullptr, 6},
      {8, true, "segments only needed on dim 4", 10},
      {4, false, "segments needed on dim 4", 1},
      {8, false, nullptr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.d) + (c.segmented ? " segmented" : " whole"));
    // The capture keeps its messages over the whole loop, so the general count is compared with
    // its value before the build. The full texts can be expected exactly once because only one
    // case raises each.
    const int before = m_capture->Count("segments", -1);
    VLTTerrainObjectBlockBuilder builder(m_worldSpace, 0, 0, c.d, c.segmented);
    builder.Build(nullptr);
    ASSERT_TRUE(builder.IsBuilt());
    if (c.report != nullptr) {
      EXPECT_EQ(m_capture->Count(c.report, -1), 1);
      EXPECT_EQ(m_capture->Count("segments", -1), before + 1);
    } else {
      EXPECT_EQ(m_capture->Count("segments", -1), before);
    }
    NiPointer<NiNode> root = ReadBlock(0, 0, c.d);
    ASSERT_NE(root, nullptr);
    QXSegmentedTriShape* shape = ShapeOf(root, 0);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetSegmentCount(), c.segments);
    EXPECT_EQ(shape->GetSegment(c.segments - 1)->m_uiCount, 1u);
  }
  Cell(1, 1)->RemoveReference(reference);
}

}  // namespace

namespace {

// A collected reference is held through a handle reference: released by its
// owner while the block is still being collected (the next reference's
// missing mesh is reported meanwhile), it lives until the build lets go of
// it, its geometry is in the block, and then it goes.
TEST_F(ObjectBlockBuildTest, AReferenceReleasedWhileItsBlockIsBuiltLivesUntilTheBuildLetsGoOfIt) {
  FlatLand(0, 0, 4);
  WriteMesh("lod/held.nif", 3, 1);
  // A cell's references are visited last to first, so this one, placed first, is reported as
  // missing only after the held one was collected.
  PlaceAt(0, 0, LODStatic("Missing", "lod\\missing.nif"));
  QRNObjectREFR* held = PlaceAt(0, 0, LODStatic("Held", "lod\\held.nif"));  // visited first
  // Copied now, because the reference is gone by the time the vertices are checked.
  const QRNPoint3 at = held->GetPosition();
  ASSERT_EQ(Cell(0, 0)->GetReferenceCount(), 2u);
  bool released = false;
  // Runs inside Build, at the moment the missing mesh is logged. The released flag keeps a further
  // warning from releasing the reference a second time.
  m_log->onWarning = [&](const char* text) {
    if (released || std::string(text).find("could not be found") == std::string::npos) return;
    released = true;
    QRNObjectREFR::Release(held);
    // Still placed: the build holds it.
    EXPECT_EQ(Cell(0, 0)->GetReferenceCount(), 2u);
  };
  VLTTerrainObjectBlockBuilder builder(m_worldSpace, 0, 0, 4, true);
  builder.Build(nullptr);
  // The hook refers to local variables, so it is taken off before any ASSERT below can leave the
  // test.
  m_log->onWarning = nullptr;
  // Without this check the test could go on although the hook never fired and nothing was released
  // during the build.
  ASSERT_TRUE(released);
  // The builder is still in scope here, so the reference is let go by the end of Build and not by
  // the builder's destructor.
  EXPECT_EQ(Cell(0, 0)->GetReferenceCount(), 1u);  // gone once the build let go of it
  NiPointer<NiNode> root = ReadBlock(0, 0, 4);
  ASSERT_NE(root, nullptr);
  QXSegmentedTriShape* shape = ShapeOf(root, 0);
  ASSERT_NE(shape, nullptr);
  const NiGeometryData* data = shape->GetModelData();
  ASSERT_EQ(data->GetVertexCount(), 3u);
  // Multiplying by 4 undoes the block scale. The block starts at cell (0, 0), so there is no
  // origin to add back.
  EXPECT_NEAR(data->GetVertices()[0].x * 4.0f, at.x, 1e-2);
  EXPECT_NEAR(data->GetVertices()[0].z * 4.0f, at.z + 100.0f, 1e-2);
}

}  // namespace
