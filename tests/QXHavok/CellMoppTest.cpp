// A cell's collision tree over the physics kit: the land body built from the
// four quad meshes, boxes resting on it, the tree leaving its world, worlds
// centred and shifted with their bodies keeping their place, and the unit
// conversions.

#include "QXHavok/CellMopp.h"

#include <gtest/gtest.h>

#include "QXHavok/PhysicsTestSupport.h"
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

}  // namespace

TEST(CellMopp, ABoxDroppedOnTheLandComesToRestAtTheLandHeightAndFallsThroughOnceTheTreeLeaves) {
  NiPointer<phxWorld> world = MakeWorld();
  // Quads 1 and 3 (the east half) rise by 256 units above the flat west half.
  NiPointer<NiTriShape> quads[4] = {QuadMesh([](int, int) { return 0.0f; }), QuadMesh([](int, int) { return 256.0f; }),
                                    QuadMesh([](int, int) { return 0.0f; }), QuadMesh([](int, int) { return 256.0f; })};
  NiGeometry* meshes[4] = {quads[0], quads[1], quads[2], quads[3]};
  CellMoppLandscapeInfo land;
  land.m_meshes = meshes;
  land.m_meshCount = 4;
  land.m_baseHeight = 100.0f;
  land.m_friction = 2.5f;
  NiPointer<CellMopp> tree = new CellMopp();
  ASSERT_TRUE(tree->Build(land));
  EXPECT_EQ(tree->GetTriangleCount(), 4u * 512u);
  ASSERT_EQ(tree->GetRigidBodyCount(), 1u);
  EXPECT_EQ(tree->GetRigidBody(0)->GetMotionType(), hkpMotionType::MOTION_FIXED);
  EXPECT_EQ(tree->GetRigidBody(0)->GetBody()->getCollisionFilterInfo(), 0x10011u);
  EXPECT_FLOAT_EQ(tree->GetRigidBody(0)->GetBody()->getFriction(), 2.5f);
  // The cell (1, 0): its centre at (6144, 2048).
  tree->AddToWorld(world, NiPoint3(6144.0f, 2048.0f, 0.0f));
  EXPECT_EQ(tree->GetWorld(), world.operator->());
  NiPointer<phxRigidBody> west = DropBox(world, NiPoint3(6144.0f - 1000.0f, 2048.0f, 600.0f));
  NiPointer<phxRigidBody> east = DropBox(world, NiPoint3(6144.0f + 1000.0f, 2048.0f, 900.0f));
  EXPECT_NEAR(BottomAfter(world, west, 3.0f), 100.0f, 4.0f);
  EXPECT_NEAR(BottomAfter(world, east, 0.0f), 356.0f, 4.0f);
  // Without the tree nothing holds the boxes.
  tree->RemoveFromWorld();
  EXPECT_EQ(tree->GetWorld(), nullptr);
  EXPECT_LT(BottomAfter(world, west, 1.0f), 0.0f);
}

TEST(CellMopp, ARebuildWhileAddedPutsTheNewBodyIntoTheSameWorldAndBadMeshesAddNothing) {
  NiPointer<phxWorld> world = MakeWorld();
  NiPointer<CellMopp> tree = new CellMopp();
  tree->AddToWorld(world, NiPoint3(2048.0f, 2048.0f, 0.0f));
  EXPECT_EQ(world->GetWorld()->getNumEntities(), 0u);
  NiPointer<NiTriShape> flat = QuadMesh([](int, int) { return 0.0f; });
  NiPointer<NiTriShape> empty = new NiTriShape(new NiTriShapeData());
  // A missing mesh and one without its 289 vertices add no triangles.
  NiGeometry* meshes[4] = {flat, nullptr, empty, flat};
  CellMoppLandscapeInfo land;
  land.m_meshes = meshes;
  land.m_meshCount = 4;
  ASSERT_TRUE(tree->Build(land));
  EXPECT_EQ(tree->GetTriangleCount(), 2u * 512u);
  EXPECT_EQ(world->GetWorld()->getNumEntities(), 1u);
  ASSERT_TRUE(tree->Build(land));  // the old body leaves first
  EXPECT_EQ(world->GetWorld()->getNumEntities(), 1u);
  NiGeometry* none[4] = {nullptr, nullptr, empty, nullptr};
  land.m_meshes = none;
  EXPECT_FALSE(tree->Build(land));
  EXPECT_EQ(tree->GetRigidBodyCount(), 0u);
  EXPECT_EQ(world->GetWorld()->getNumEntities(), 0u);
  land.m_meshes = meshes;
  land.m_vertexCount = 1;
  EXPECT_FALSE(tree->Build(land));
}

TEST(CellMopp, ShiftingTheExteriorWorldKeepsEveryBodyWhereItIsInTheScene) {
  hkpWorldCinfo info;
  info.m_broadPhaseWorldSize = 2000.0f;
  NiPointer<phxWorldM> world = new phxWorldM(info, {1.0f, 2.0f, 3.0f, 0.0f}, {4.0f, 5.0f, 6.0f, 0.0f});
  EXPECT_FLOAT_EQ(world->GetFirstExtent().y, 2.0f);
  EXPECT_FLOAT_EQ(world->GetSecondExtent().z, 6.0f);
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
}
