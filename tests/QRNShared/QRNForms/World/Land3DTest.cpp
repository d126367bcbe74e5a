// A land's 3D: its quad meshes in an attached cell, their shader set-up,
// the collision the physics world finds under them, the cell-border outline
// and the texture coordinates of the tiling setting.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/QRNForms/World/LoadedCellFixture.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXHavok/CellMopp.h"
#include "QXHavok/PhysicsTestSupport.h"
#include "QXHavok/phxWorldM.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"
#include "QXShader/QXShaderUtil.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"

namespace {

// A slope: the height at a world point of the cell at grid (1, 0).
float Slope(float x, float y) { return 100.0f + 0.25f * (x - 4096.0f) - 0.125f * y; }

// Every vertex of the land at the slope's height.
void ShapeLand(QRNObjectLAND& land) {
  // A land has four quads of 17 x 17 = 289 vertices. Vertices on a border shared by two quads get
  // the same height, because the slope depends only on the world position.
  for (int quad = 0; quad < 4; ++quad) {
    for (int vertex = 0; vertex < 289; ++vertex) {
      // Vertex positions are relative to the land's centre, so the centre is added to get the
      // world point that Slope expects.
      const QRNPoint3 local = land.GetVertexPosition(quad, vertex);
      const QRNPoint3 centre = land.GetCenter();
      land.SetVertexHeight(false, quad, vertex, Slope(centre.x + local.x, centre.y + local.y));
    }
  }
}

Setting* Find(const char* name) { return INISettingCollection::GetSingleton()->Find(name); }

}  // namespace

TEST(Land3D, AnAttachedCellsLandHangsFourMeshesAtItsHeightsAndTheWorldHitsItThere) {
  ReportCapture capture;
  ExteriorPhysicsScope physics;
  phxWorldM* world = QRNObjectCELL::GetExteriorPhysicsWorld();
  // The origin moves to the corner of the cell at grid (1, 0), whose x runs from 4096 to 8192.
  world->ShiftOrigin(NiPoint3(4096.0f, 0.0f, 0.0f));
  QRNObjectCELL cell;
  cell.SetGridCoordinates(1, 0);
  cell.AttachCell(nullptr);
  QRNObjectLAND* land = cell.GetOrCreateLand();
  // Loading with both arguments false creates the data without meshes. The heights can thus be set
  // before the second LoadData builds the meshes and the collision from them.
  ASSERT_TRUE(land->LoadData(false, false));
  ShapeLand(*land);
  EXPECT_EQ(land->GetQuadMesh(0), nullptr);
  ASSERT_TRUE(land->LoadData(true, true));
  NiNode* landNode = cell.GetCellChildNode(QRNObjectCELL::kLandNode);
  const QRNPoint3 centre = land->GetCenter();
  for (int quad = 0; quad < 4; ++quad) {
    NiTriShape* mesh = land->GetQuadMesh(quad);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(std::string(mesh->GetName().c_str()), "Block (" + std::to_string(quad) + ", 0)");
    EXPECT_EQ(land->GetQuadNode(quad), landNode->GetAt(uint32_t(quad)));
    EXPECT_EQ(land->GetQuadNode(quad)->GetAt(0), mesh);
    EXPECT_EQ(mesh->GetTranslate(), NiPoint3(centre.x, centre.y, centre.z));
    // A quad has 16 x 16 squares of two triangles each, which makes 512.
    EXPECT_EQ(mesh->GetTriangleCount(), 512);
    const NiPoint3* vertices = mesh->GetModelData()->GetVertices();
    ASSERT_NE(vertices, nullptr);
    // These are the first vertex, the first of the second row, the middle one (8 * 17 + 8 = 144)
    // and the last. An error in row or column order would put some of them off the slope.
    for (int vertex : {0, 17, 144, 288}) {
      const NiPoint3 at = vertices[vertex] + mesh->GetTranslate();
      EXPECT_NEAR(at.z, Slope(at.x, at.y), 0.01f) << quad << " " << vertex;
    }
    EXPECT_FALSE(land->GetQuadNode(quad)->GetAppCulled());
  }
  // The collision: a ray down meets the land at its height, away from the vertices too.
  for (const NiPoint3& at : {NiPoint3(4160.0f, 70.0f, 0.0f), NiPoint3(6000.5f, 3000.25f, 0.0f),
                             NiPoint3(8100.0f, 4000.0f, 0.0f)}) {
    NiPoint3 hit;
    // The ray runs straight down through the land. At (4160, 70), for example, the slope gives 100
    // + 16 - 8.75 = 107.25.
    ASSERT_TRUE(world->CastRay(NiPoint3(at.x, at.y, 5000.0f), NiPoint3(at.x, at.y, -5000.0f), hit));
    float height = 0.0f;
    ASSERT_TRUE(land->GetHeightAt(at.x, at.y, height));
    // The height fields sit the kit's margin below the land.
    EXPECT_NEAR(hit.z + CellMopp::kHeightOffsetBelowBase, height, 0.5f);
    EXPECT_NEAR(hit.z + CellMopp::kHeightOffsetBelowBase, Slope(at.x, at.y), 0.5f);
  }
  // Detached, the collision is gone; unloaded, the meshes leave their nodes.
  cell.DetachCell(true);
  EXPECT_EQ(world->GetWorld()->getNumEntities(), 0u);
  NiPoint3 hit;
  EXPECT_FALSE(world->CastRay(NiPoint3(6000.0f, 2000.0f, 5000.0f), NiPoint3(6000.0f, 2000.0f, -5000.0f), hit));
  // The quad nodes themselves stay under the land node, as the next check still reaches them; only
  // their children go.
  land->UnloadData();
  for (int quad = 0; quad < 4; ++quad) EXPECT_EQ(static_cast<NiNode*>(landNode->GetAt(uint32_t(quad)))->GetChildCount(), 0u);
  EXPECT_EQ(cell.GetCollisionTree()->GetRigidBodyCount(), 0u);
  cell.ClearLoadedState();
}

TEST(Land3D, EachQuadGetsALightingPropertyWithLandFlagsLayerWeightsAndItsHiddenState) {
  ReportCapture capture;
  ExteriorPhysicsScope physics;
  QRNObjectCELL cell;
  cell.SetGridCoordinates(0, 0);
  cell.AttachCell(nullptr);
  // The bit is set before the geometry exists, so quad 2 has to be culled from the moment its mesh
  // is made.
  cell.SetLandHideBit(2, true);
  QRNObjectLAND* land = cell.GetOrCreateLand();
  ASSERT_TRUE(land->LoadData(false, false));
  // The arguments are the quad, the layer, the vertex and the opacity. Two vertices with different
  // values show that the weights go to the right vertex.
  land->SetLayerOpacity(1, 5, 0, 0.5f);
  land->SetLayerOpacity(1, 5, 5, 0.25f);
  // The load above made no meshes, so this call creates them, with the opacities already in the
  // data.
  land->UpdateGeometry(false, false);
  for (int quad = 0; quad < 4; ++quad) {
    NiTriShape* mesh = land->GetQuadMesh(quad);
    ASSERT_NE(mesh, nullptr);
    auto* property = NiDynamicCast<QXLightingShaderProperty>(mesh->GetShaderProperty());
    ASSERT_NE(property, nullptr);
    for (uint32_t flag : {8u, 14u, 37u}) EXPECT_TRUE(property->GetFlag(flag)) << flag;
    EXPECT_FALSE(property->GetFlag(46));
    EXPECT_EQ(land->GetQuadNode(quad)->GetAppCulled(), quad == 2);
  }
  EXPECT_FLOAT_EQ(QXShaderUtil::GetLandscapeLayerWeight(land->GetQuadMesh(1), 5, 0), 0.5f);
  EXPECT_FLOAT_EQ(QXShaderUtil::GetLandscapeLayerWeight(land->GetQuadMesh(1), 5, 5), 0.25f);
  // The same layer and vertex in another quad stay at 0: the opacity belongs to quad 1 alone.
  EXPECT_FLOAT_EQ(QXShaderUtil::GetLandscapeLayerWeight(land->GetQuadMesh(0), 5, 0), 0.0f);
  // Without vertex colours every colour is white with zero alpha.
  EXPECT_EQ(land->GetVertexColour(0, 0).a, 0.0f);
  // Hiding the landscape kind hides every quad.
  QRN::SetHiddenNodeTypeMask(QRNObjectCELL::GetHiddenKindBit(QRNObjectCELL::kLandNode));
  // Quad 2 loses its own hide bit while the mask still hides everything. Once the mask is cleared,
  // no quad has a reason left to stay culled.
  cell.SetLandHideBit(2, false);
  land->UpdateQuadVisibility();
  for (int quad = 0; quad < 4; ++quad) EXPECT_TRUE(land->GetQuadNode(quad)->GetAppCulled());
  // The mask is static and would outlast this test, so it goes back to 0 here.
  QRN::SetHiddenNodeTypeMask(0);
  land->UpdateQuadVisibility();
  for (int quad = 0; quad < 4; ++quad) EXPECT_FALSE(land->GetQuadNode(quad)->GetAppCulled());
  cell.DetachCell(true);
  land->UnloadData();
  cell.ClearLoadedState();
}

TEST(Land3D, TheBoundLinesOfAFlatLandRunAroundTheCellFiveUnitsAboveItAndABoxRestsOnIt) {
  ExteriorPhysicsScope physics;
  QRNObjectCELL cell;
  cell.SetGridCoordinates(-1, 2);
  cell.AttachCell(nullptr);
  QRNObjectLAND* land = cell.GetOrCreateLand();
  ASSERT_TRUE(land->LoadData(false, false));
  for (int quad = 0; quad < 4; ++quad) {
    for (int vertex = 0; vertex < 289; ++vertex) land->SetVertexHeight(false, quad, vertex, 0.0f);
  }
  struct Case {
    uint32_t colour;
    NiColorA odd;
  };
  // Colour 0 selects the default, yellow. Otherwise red is the lowest byte and alpha the highest:
  // 0x80FF0000 is blue with an alpha of 128 / 255.
  for (const Case& test : {Case{0, NiColorA(1.0f, 1.0f, 0.0f, 1.0f)}, Case{0x80FF0000u, NiColorA(0.0f, 0.0f, 1.0f, 128.0f / 255.0f)}}) {
    land->ShowBoundLines(true, test.colour);
    NiLines* lines = land->GetBoundLines();
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(std::string(lines->GetName().c_str()), "land (-1, 2) bound");
    EXPECT_EQ(lines->GetParent(), cell.Get3D());
    // The outline starts at the cell's corner, grid (-1, 2) times 4096, and its vertices are
    // relative to that point.
    EXPECT_EQ(lines->GetTranslate(), NiPoint3(-4096.0f, 8192.0f, 0.0f));
    const NiGeometryData* data = lines->GetModelData();
    // Each side of 4096 units has 32 steps of 128, so four sides make 128 vertices. The corners
    // fall on 0, 32, 64 and 96, and the last vertex stops one step before the first instead of
    // repeating it.
    ASSERT_EQ(data->GetVertexCount(), 128);
    for (int i = 0; i < 128; ++i) EXPECT_FLOAT_EQ(data->GetVertices()[i].z, 5.0f);
    EXPECT_EQ(data->GetVertices()[1], NiPoint3(128.0f, 0.0f, 5.0f));
    EXPECT_EQ(data->GetVertices()[32], NiPoint3(4096.0f, 0.0f, 5.0f));
    EXPECT_EQ(data->GetVertices()[64], NiPoint3(4096.0f, 4096.0f, 5.0f));
    EXPECT_EQ(data->GetVertices()[96], NiPoint3(0.0f, 4096.0f, 5.0f));
    EXPECT_EQ(data->GetVertices()[127], NiPoint3(0.0f, 128.0f, 5.0f));
    // The colour passed in shows on vertex 1, while vertex 0 is opaque black for both colours
    // tested.
    const NiColorA even = data->GetColors()[0];
    EXPECT_EQ(even.r + even.g + even.b, 0.0f);
    EXPECT_EQ(even.a, 1.0f);
    const NiColorA odd = data->GetColors()[1];
    EXPECT_FLOAT_EQ(odd.r, test.odd.r);
    EXPECT_FLOAT_EQ(odd.g, test.odd.g);
    EXPECT_FLOAT_EQ(odd.b, test.odd.b);
    EXPECT_FLOAT_EQ(odd.a, test.odd.a);
  }
  // The land was built after the attach: a box dropped on it rests at its height.
  ASSERT_TRUE(land->LoadData(true, true));
  cell.FinishAttach(true);
  phxWorldM* world = QRNObjectCELL::GetExteriorPhysicsWorld();
  // The point lies inside the cell, whose x runs from -4096 to 0 and y from 8192 to 12288, and 300
  // units above the flat land.
  NiPointer<phxRigidBody> box = PhysicsTest::DropBox(world, NiPoint3(-3000.0f, 9000.0f, 300.0f));
  EXPECT_NEAR(PhysicsTest::BottomAfter(world, box, 3.0f), 0.0f, 4.0f);
  world->GetWorld()->removeEntity(box->GetBody());
  // Showing again replaced the first outline; hiding removes it.
  EXPECT_EQ(cell.Get3D()->GetChildCount(), uint32_t(QRNObjectCELL::kChildNodeCount) + 1);
  land->ShowBoundLines(false, 0);
  EXPECT_EQ(land->GetBoundLines(), nullptr);
  EXPECT_EQ(cell.Get3D()->GetChildCount(), uint32_t(QRNObjectCELL::kChildNodeCount));
  cell.DetachCell(true);
  land->UnloadData();
  cell.ClearLoadedState();
}

TEST(Land3D, TextureCoordinatesFollowTheTilingSettingAndAZeroTilingIsReplaced) {
  // The texture coordinates are expected to follow a changed setting only when no land is alive,
  // so the test insists on starting from none.
  ASSERT_EQ(QRNObjectLAND::GetLiveLandCount(), 0u);
  ReportCapture capture;
  Setting* tiling = Find("fLandTextureTilingMult:Landscape");
  ASSERT_NE(tiling, nullptr);
  EXPECT_FLOAT_EQ(tiling->GetFloat(), 3.0f);
  struct Case {
    float setting;
    float last;  // the coordinate of vertex 288 on both axes
    int warned;
  };
  // The last coordinate is four times the tiling: 3 gives 12 and 4 gives 16. A setting of 0 ends
  // in 64, what a tiling of 16 would give. The capture spans all rounds, so the warning count is a
  // running total and the 0 comes last.
  for (const Case& test : {Case{3.0f, 12.0f, 0}, Case{4.0f, 16.0f, 0}, Case{0.0f, 64.0f, 1}}) {
    tiling->SetFloat(test.setting);
    {
      // The inner block ends the land's life before the next round changes the setting, which the
      // live count after it confirms.
      QRNObjectLAND land;
      ASSERT_TRUE(land.AllocateData());
      NiTriShape* mesh = land.CreateQuadMesh(3);
      ASSERT_NE(mesh, nullptr);
      const NiPoint2* coordinates = mesh->GetModelData()->GetTextureSet(0);
      ASSERT_NE(coordinates, nullptr);
      EXPECT_FLOAT_EQ(coordinates[288].x, test.last);
      EXPECT_FLOAT_EQ(coordinates[288].y, test.last);
      // Vertex 1 is one column along x and vertex 17 one row along y, each a sixteenth of the way:
      // 12 / 16 = 0.75 at a tiling of 3.
      EXPECT_FLOAT_EQ(coordinates[1].x, test.last / 16.0f);
      EXPECT_FLOAT_EQ(coordinates[17].y, test.last / 16.0f);
      EXPECT_EQ(capture.Count("INI setting fLandTextureTilingMult cannot be 0."), test.warned);
    }
    EXPECT_EQ(QRNObjectLAND::GetLiveLandCount(), 0u);
  }
  // The setting belongs to the shared collection, so later tests need the value of 3 back.
  tiling->SetFloat(3.0f);
}

TEST(Land3D, ARefreshedGeometryShowsTheBoundLinesWhileTheLandBorderDisplayIsOn) {
  ReportCapture capture;
  ExteriorPhysicsScope physics;
  // The border display is switched on the world manager's singleton, which has to exist before the
  // loop below uses it.
  QRN::Create();
  QRNObjectCELL cell;
  cell.SetGridCoordinates(0, 0);
  cell.AttachCell(nullptr);
  QRNObjectLAND* land = cell.GetOrCreateLand();
  ASSERT_TRUE(land->LoadData(true, false));
  // The cases run in order on one land and each builds on the state before it. Switching the
  // display changes nothing by itself; only an update with refresh shows or hides the lines, so
  // the third case still has them with the display off.
  const struct {
    uint8_t display;
    bool refresh;
    bool shown;
  } cases[] = {{1, false, false}, {1, true, true}, {0, false, true}, {0, true, false}};
  for (const auto& c : cases) {
    QRN::GetSingleton()->SetLandBordersShown(c.display != 0);
    land->UpdateGeometry(c.refresh, false);
    EXPECT_EQ(land->GetBoundLines() != nullptr, c.shown) << int(c.display) << c.refresh;
  }
  cell.DetachCell(true);
  land->UnloadData();
  cell.ClearLoadedState();
  QRN::Destroy();
}

TEST(Land3D, TheDefaultLandTextureTakesTheDefaultLandscapeMaterial) {
  // The shared resources are released first so that the creation below runs afresh and sees the
  // default texture set here.
  QRNObjectLAND::ReleaseShared3DResources();
  QRNLandTexture* previous = QRNLandTexture::GetDefault();
  QRNLandTexture texture;
  QRNLandTexture::SetDefault(&texture);
  QRNLandTexture material;
  // Only the pointer is compared later, so another land texture can stand in as the material.
  VLTDefaultObjectManager::GetSingleton()->SetDefaultObject(28, &material);
  QRNObjectLAND::CreateShared3DResources();
  EXPECT_EQ(texture.GetMaterialType(), &material);
  ASSERT_NE(texture.GetTextureSetForm(), nullptr);
  // The default object manager still points to a local form, so it is destroyed before that form
  // goes out of scope.
  VLTDefaultObjectManager::DestroySingleton();
  // The order matters: the shared resources go while the local texture is still alive, then the
  // previous default returns, and only then are they made again for the tests that follow.
  QRNObjectLAND::ReleaseShared3DResources();
  QRNLandTexture::SetDefault(previous);
  QRNObjectLAND::CreateShared3DResources();
}
