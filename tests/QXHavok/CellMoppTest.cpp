// A cell's collision tree over the physics kit: the land's four welded
// height-field bodies, boxes resting on it, the tree leaving its world, worlds
// centred and shifted with their bodies keeping their place, and the unit
// conversions.

#include "QXHavok/CellMopp.h"

#include <gtest/gtest.h>

#include "Platform/Havok/hkpSampledHeightFieldShape.h"
#include "QXHavok/PhysicsTestSupport.h"
#include "QXMain/MessageHandler.h"
#include "QXHavok/phxWorldM.h"

namespace {

using PhysicsTest::BottomAfter;
using PhysicsTest::DropBox;
using PhysicsTest::QuadMesh;

NiPointer<phxWorld> MakeWorld() {
  hkpWorldCinfo info;
  info.m_broadPhaseWorldSize = 2000.0f;
  return new phxWorld(info);
}

class CellMoppWarnings : public MessageHandler {
 public:
  int Warning(const char* text) override {
    m_warnings.push_back(text != nullptr ? text : "");
    return 0;
  }
  std::vector<std::string> m_warnings;
};

class CellMoppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitMessageHandler(true, false, true, true, nullptr);
    m_initial = GetMessageHandler();
    m_warnings = new CellMoppWarnings;
  }
  void TearDown() override {
    delete m_warnings;
    delete m_initial;
    EXPECT_EQ(CellMopp::GetLiveCount(), 0u);
  }
  MessageHandler* m_initial = nullptr;
  CellMoppWarnings* m_warnings = nullptr;
};

// The land of count quadrant meshes (null entries kept).
CellMopp::CreateData LandOf(NiGeometry** meshes, uint32_t count) {
  CellMopp::CreateData land;
  land.m_geometries = meshes;
  land.m_geometryCount = count;
  return land;
}

const hkpTriSampledHeightFieldBvTreeShape* FieldOf(const CellMopp& tree, uint32_t index) {
  return dynamic_cast<const hkpTriSampledHeightFieldBvTreeShape*>(tree.GetRigidBody(index)->GetBody()->getShape());
}

}  // namespace

TEST_F(CellMoppTest, FourQuadrantsBecomeFourWeldedHeightFieldsThatHoldABoxAndARayWhereTheLandIs) {
  NiPointer<phxWorld> world = MakeWorld();
  // Quads 1 and 3 (the east half) rise by 256 units above the flat west half;
  // quad 2 (north-west) slopes up to the north.
  NiPointer<NiTriShape> quads[4] = {QuadMesh([](int, int) { return 0.0f; }), QuadMesh([](int, int) { return 256.0f; }),
                                    QuadMesh([](int, int row) { return 8.0f * float(row); }),
                                    QuadMesh([](int, int) { return 256.0f; })};
  NiGeometry* meshes[4] = {quads[0], quads[1], quads[2], quads[3]};
  CellMopp::CreateData land = LandOf(meshes, 4);
  land.m_baseHeight = 100.0f;
  land.m_friction = 2.5f;
  NiPointer<CellMopp> tree = new CellMopp();
  ASSERT_TRUE(tree->Create(land));
  EXPECT_NE(tree->GetTaskletGroup(), nullptr);
  EXPECT_TRUE(m_warnings->m_warnings.empty());
  ASSERT_EQ(tree->GetRigidBodyCount(), 4u);
  for (uint32_t i = 0; i < 4; ++i) {
    const phxRigidBody* body = tree->GetRigidBody(i);
    EXPECT_EQ(body->GetMotionType(), hkpMotionType::MOTION_FIXED);
    EXPECT_EQ(body->GetBody()->getCollisionFilterInfo(), 0x10011u);
    EXPECT_FLOAT_EQ(body->GetBody()->getFriction(), 2.5f);
    ASSERT_NE(FieldOf(*tree, i), nullptr);
    EXPECT_EQ(FieldOf(*tree, i)->getShapeCollection()->getNumTriangles(), 512);
  }
  // A second Create while bodies exist changes nothing.
  EXPECT_FALSE(tree->Create(land));
  EXPECT_EQ(tree->GetRigidBodyCount(), 4u);
  // The cell (1, 0): its centre at (6144, 2048); quadrants of 2048 units.
  const float quadrant[2] = {2048.0f, 2048.0f};
  EXPECT_FALSE(tree->AddToWorld(world, NiPoint3(6144.0f, 2048.0f, 0.0f), quadrant));
  EXPECT_EQ(tree->GetWorld(), world.operator->());
  EXPECT_EQ(world->GetWorld()->getNumEntities(), 4u);
  // The welding tasklets ended before the bodies went in.
  for (uint32_t i = 0; i < 4; ++i) EXPECT_NE(FieldOf(*tree, i)->getWeldingInfo(), nullptr);
  // Rays meet each quadrant at its height (the fields sit the kit's margin lower).
  const float below = CellMopp::kHeightOffsetBelowBase;
  const struct {
    float x, y, height;
  } rays[] = {{6144.0f - 1000.0f, 1000.0f, 100.0f},
              {6144.0f + 1000.0f, 1000.0f, 356.0f},
              {6144.0f - 1000.0f, 2048.0f + 1024.0f, 100.0f + 8.0f * 8.0f},
              {6144.0f - 500.0f, 2048.0f + 1536.0f, 100.0f + 8.0f * 12.0f},
              {6144.0f + 1000.0f, 3000.0f, 356.0f}};
  for (const auto& ray : rays) {
    NiPoint3 hit;
    ASSERT_TRUE(world->CastRay(NiPoint3(ray.x, ray.y, 5000.0f), NiPoint3(ray.x, ray.y, -5000.0f), hit));
    EXPECT_NEAR(hit.z, ray.height - below, 0.05f) << ray.x << " " << ray.y;
  }
  NiPointer<phxRigidBody> west = DropBox(world, NiPoint3(6144.0f - 1000.0f, 1000.0f, 600.0f));
  NiPointer<phxRigidBody> east = DropBox(world, NiPoint3(6144.0f + 1000.0f, 1000.0f, 900.0f));
  EXPECT_NEAR(BottomAfter(world, west, 3.0f), 100.0f, 4.0f);
  EXPECT_NEAR(BottomAfter(world, east, 0.0f), 356.0f, 4.0f);
  // Added again where it is, the tree only moves its bodies.
  tree->AddToWorld(world, NiPoint3(6144.0f, 2048.0f, 0.0f), quadrant);
  EXPECT_EQ(world->GetWorld()->getNumEntities(), 6u);
  // Without the tree nothing holds the boxes.
  tree->RemoveFromWorld();
  EXPECT_EQ(tree->GetWorld(), nullptr);
  EXPECT_LT(BottomAfter(world, west, 1.0f), 0.0f);
}

TEST_F(CellMoppTest, FiveGeometriesWarnAndWeldAsTheyAreMadeAndMissingGeometriesMakeNoBody) {
  NiPointer<NiTriShape> flat = QuadMesh([](int, int) { return 0.0f; });
  NiPointer<NiTriShape> empty = new NiTriShape(new NiTriShapeData());
  NiGeometry* five[5] = {flat, flat, flat, flat, flat};
  CellMopp::CreateData land = LandOf(five, 5);
  {
    NiPointer<CellMopp> tree = new CellMopp();
    ASSERT_TRUE(tree->Create(land));
    ASSERT_EQ(m_warnings->m_warnings.size(), 1u);
    EXPECT_EQ(m_warnings->m_warnings[0].rfind("CELLMOPP: Geometry count passed in create data is greater than", 0), 0u);
    EXPECT_EQ(tree->GetTaskletGroup(), nullptr);
    ASSERT_EQ(tree->GetRigidBodyCount(), 5u);
    for (uint32_t i = 0; i < 5; ++i) EXPECT_NE(FieldOf(*tree, i)->getWeldingInfo(), nullptr);
    EXPECT_EQ(CellMopp::GetLiveCount(), 1u);
  }
  // A null entry and one without its 289 vertices make no body; the bodies
  // that exist take the first places and are welded before they go in.
  NiPointer<phxWorld> world = MakeWorld();
  NiGeometry* some[4] = {nullptr, flat, empty, flat};
  land.m_geometries = some;
  land.m_geometryCount = 4;
  NiPointer<CellMopp> tree = new CellMopp();
  const float quadrant[2] = {2048.0f, 2048.0f};
  tree->AddToWorld(world, NiPoint3(2048.0f, 2048.0f, 0.0f), quadrant);
  EXPECT_EQ(world->GetWorld()->getNumEntities(), 0u);
  ASSERT_TRUE(tree->Create(land));
  ASSERT_EQ(tree->GetRigidBodyCount(), 2u);
  EXPECT_EQ(world->GetWorld()->getNumEntities(), 2u);
  for (uint32_t i = 0; i < 2; ++i) EXPECT_NE(FieldOf(*tree, i)->getWeldingInfo(), nullptr);
  // Cleared, the tree stays added; no geometry at all still answers true.
  tree->Clear();
  EXPECT_EQ(world->GetWorld()->getNumEntities(), 0u);
  EXPECT_EQ(tree->GetWorld(), world.operator->());
  land.m_geometries = nullptr;
  EXPECT_TRUE(tree->Create(land));
  EXPECT_EQ(tree->GetRigidBodyCount(), 0u);
  EXPECT_EQ(m_warnings->m_warnings.size(), 1u);
}

// The fields are built on the tasklets from the heights Create saw: a land
// edit right after Create (the cell's thread goes on meanwhile) changes
// nothing of this tree, and a tree added before its bodies exist gets them.
TEST_F(CellMoppTest, TheFieldsHoldTheHeightsCreateSawAndJoinTheWorldTheTreeWasAddedTo) {
  NiPointer<phxWorld> world = MakeWorld();
  NiPointer<NiTriShape> quads[4];
  NiGeometry* meshes[4] = {};
  for (int i = 0; i < 4; ++i) {
    quads[i] = QuadMesh([](int, int) { return 0.0f; });
    meshes[i] = quads[i];
  }
  CellMopp::CreateData land = LandOf(meshes, 4);
  land.m_baseHeight = 100.0f;
  NiPointer<CellMopp> tree = new CellMopp();
  ASSERT_TRUE(tree->Create(land));
  EXPECT_EQ(tree->GetFieldCount(), 4u);
  // The land rises by 500 units at once.
  for (NiPointer<NiTriShape>& quad : quads) {
    NiPoint3* vertices = quad->GetModelData()->GetVertices();
    for (uint32_t v = 0; v < quad->GetVertexCount(); ++v) vertices[v].z += 500.0f;
  }
  const float quadrant[2] = {2048.0f, 2048.0f};
  tree->AddToWorld(world, NiPoint3(2048.0f, 2048.0f, 0.0f), quadrant);
  EXPECT_EQ(world->GetWorld()->getNumEntities(), 4u);
  EXPECT_EQ(tree->GetRigidBodyCount(), 4u);
  NiPoint3 hit;
  ASSERT_TRUE(world->CastRay(NiPoint3(1000.0f, 1000.0f, 5000.0f), NiPoint3(1000.0f, 1000.0f, -5000.0f), hit));
  EXPECT_NEAR(hit.z, 100.0f - CellMopp::kHeightOffsetBelowBase, 0.05f);
  // Cleared and made again, the tree takes the new heights.
  tree->Clear();
  ASSERT_TRUE(tree->Create(land));
  EXPECT_EQ(world->GetWorld()->getNumEntities(), 4u);
  ASSERT_TRUE(world->CastRay(NiPoint3(1000.0f, 1000.0f, 5000.0f), NiPoint3(1000.0f, 1000.0f, -5000.0f), hit));
  EXPECT_NEAR(hit.z, 600.0f - CellMopp::kHeightOffsetBelowBase, 0.05f);
}

TEST_F(CellMoppTest, ABoxSlidingAcrossTheSeamsOfAWeldedFieldKeepsItsCourse) {
  // A sloping quadrant: a box sliding down it crosses many triangle edges.
  NiPointer<phxWorld> world = MakeWorld();
  NiPointer<NiTriShape> slope = QuadMesh([](int column, int) { return 40.0f * float(16 - column); });
  NiGeometry* meshes[1] = {slope};
  CellMopp::CreateData land = LandOf(meshes, 1);
  land.m_friction = 0.0f;
  NiPointer<CellMopp> tree = new CellMopp();
  ASSERT_TRUE(tree->Create(land));
  const float quadrant[2] = {2048.0f, 2048.0f};
  tree->AddToWorld(world, NiPoint3(2048.0f, 0.0f, 0.0f), quadrant);
  ASSERT_NE(FieldOf(*tree, 0)->getWeldingInfo(), nullptr);
  NiPointer<phxRigidBody> box = DropBox(world, NiPoint3(300.0f, -1024.0f, 700.0f));
  BottomAfter(world, box, 1.5f);
  // The box went down the slope (east) and did not jump sideways at a seam.
  const NiPoint3 at = world->FromWorldPosition(box->GetBody()->getPosition());
  EXPECT_GT(at.x, 400.0f);
  EXPECT_NEAR(at.y, -1024.0f, 40.0f);
}

TEST(CellMopp, ShiftingTheExteriorWorldKeepsEveryBodyWhereItIsInTheScene) {
  hkpWorldCinfo info;
  info.m_broadPhaseWorldSize = 2000.0f;
  NiPointer<phxWorldM> world = new phxWorldM(info, {1.0f, 2.0f, 3.0f, 0.0f}, {4.0f, 5.0f, 6.0f, 0.0f});
  EXPECT_FLOAT_EQ(world->GetWorldTotalSize().y, 2.0f);
  EXPECT_FLOAT_EQ(world->GetBorderSize().z, 6.0f);
  world->SetSimulationActive(false);
  NiPointer<phxRigidBody> box = DropBox(world, NiPoint3(50000.0f, -7000.0f, 300.0f));
  world->ShiftOrigin(NiPoint3(49152.0f, -8192.0f, 0.0f));
  EXPECT_EQ(world->GetCenter(), NiPoint3(49152.0f, -8192.0f, 0.0f));
  const NiPoint3 at = world->FromWorldPosition(box->GetBody()->getPosition());
  EXPECT_NEAR(at.x, 50000.0f, 0.05f);
  EXPECT_NEAR(at.y, -7000.0f, 0.05f);
  EXPECT_NEAR(at.z, 300.0f, 0.05f);
  // In the kit's units the body now lies near the new origin.
  EXPECT_NEAR(box->GetBody()->getPosition().x, PhysicsGlue::ToPhysics(848.0f), 1e-3f);
}

TEST(PhysicsGlue, UnitsAndTransformsConvertInOnePlace) {
  NiPoint3 world;
  ConvertPhysicsToWorldUnits(world, {1.0f, -2.0f, 0.5f, 9.0f});
  EXPECT_FLOAT_EQ(world.x, 69.99125f);
  EXPECT_FLOAT_EQ(world.y, -2.0f * 69.99125f);
  EXPECT_FLOAT_EQ(world.z, 0.5f * 69.99125f);
  NiTransform transform;
  transform.m_Rotate.SetEntry(0, 1, 2.0f);
  transform.m_Rotate.SetEntry(2, 0, 3.0f);
  transform.m_Translate = NiPoint3(69.99125f, 0.0f, -139.9825f);
  transform.m_fScale = 4.0f;  // not used
  hkTransform out;
  ConvertTransformToPhysics(out, transform);
  // The same matrix: column 0 (1, 0, 3) stays column 0, column 1 (2, 1, 0) column 1;
  // fourth components 0.
  EXPECT_FLOAT_EQ(out.m_rotation.m_col0.z, 3.0f);
  EXPECT_FLOAT_EQ(out.m_rotation.m_col1.x, 2.0f);
  EXPECT_FLOAT_EQ(out.m_rotation.m_col0.y, 0.0f);
  EXPECT_FLOAT_EQ(out.m_rotation.m_col1.y, 1.0f);
  EXPECT_FLOAT_EQ(out.m_rotation.m_col0.w, 0.0f);
  EXPECT_FLOAT_EQ(out.m_translation.x, 1.0f);
  EXPECT_FLOAT_EQ(out.m_translation.z, -2.0f);
  EXPECT_FLOAT_EQ(out.m_translation.w, 0.0f);
  // And back: the kit's identity at (1, 0, 0) is the identity at 69.99125 units; the scale stays.
  hkTransform kit;
  kit.m_translation = {1.0f, 0.0f, 0.0f, 0.0f};
  NiTransform back = transform;
  KitTransformToTransform(back, kit);
  EXPECT_EQ(back.m_Rotate, NiMatrix3::IDENTITY);
  EXPECT_FLOAT_EQ(back.m_Translate.x, 69.99125f);
  EXPECT_FLOAT_EQ(back.m_Translate.y, 0.0f);
  EXPECT_FLOAT_EQ(back.m_fScale, 4.0f);
  // A kit rotation's columns become the matrix's columns: a quarter turn about z.
  hkRotation quarter;
  quarter.m_col0 = {0.0f, 1.0f, 0.0f, 7.0f};
  quarter.m_col1 = {-1.0f, 0.0f, 0.0f, 7.0f};
  KitRotationToMatrix(back.m_Rotate, quarter);
  EXPECT_EQ(back.m_Rotate.GetEntry(1, 0), 1.0f);
  EXPECT_EQ(back.m_Rotate.GetEntry(0, 1), -1.0f);
  EXPECT_EQ(back.m_Rotate.GetEntry(2, 2), 1.0f);
  EXPECT_EQ(back.m_Rotate.GetEntry(0, 0), 0.0f);
}
