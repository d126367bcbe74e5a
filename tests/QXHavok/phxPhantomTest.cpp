// Phantoms of one shape swept through a world: every body met is collected
// in path order, the collector's reset, the world-unit box, the live counts
// of the phantom classes and a phantom outliving its world.

#include "QXHavok/phxSimpleShapePhantom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Platform/Havok/hkpAllCdPointCollector.h"
#include "Platform/Havok/hkpBvTreeShape.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxWorld.h"
#include "QXHavok/phxWorldM.h"

namespace {

// A fixed box of world-unit half extents whose centre is at the world point.
NiPointer<phxCollisionObject> FixedBox(phxWorld* world, const NiPoint3& halfExtents, const NiPoint3& centre) {
  // The half extents go to phxBoxShape in world units, which it scales to physics units itself,
  // while the position has to be converted by the world on the way in.
  NiPointer<phxBoxShape> shape = new phxBoxShape(halfExtents);
  hkpRigidBodyCinfo info;
  info.m_shape = shape->GetShape();
  info.m_position = world->ToWorldPosition(centre);
  NiPointer<phxCollisionObject> object = new phxCollisionObject(new phxRigidBody(info));
  world->AddObject(object);
  return object;
}

// The centre lies away from the scene's origin, so the tests place their bodies around (1000,
// 2000, 0) and convert positions through ToWorldPosition and FromWorldPosition rather than by a
// plain scale.
phxWorldPtr MakeWorld() {
  hkpWorldCinfo info;
  info.m_broadPhaseWorldSize = 4000.0f;
  phxWorldPtr world = new phxWorld(info);
  world->CenterAt(NiPoint3(1000.0f, 2000.0f, 0.0f));
  return world;
}

}  // namespace

// Low's top lies at -50 + 50 = 0 and high's at 200 + 100 = 300, both under the sweep at x 1000.
// Aside spans x 2950 to 3050, well clear of the swept box's 936 to 1064.
TEST(phxPhantom, ABoxSweptDownCollectsEveryBodyUnderItNearestFirst) {
  phxWorldPtr world = MakeWorld();
  NiPointer<phxCollisionObject> low = FixedBox(world, NiPoint3(500.0f, 500.0f, 50.0f), NiPoint3(1000.0f, 2000.0f, -50.0f));
  NiPointer<phxCollisionObject> high = FixedBox(world, NiPoint3(100.0f, 100.0f, 100.0f), NiPoint3(1000.0f, 2000.0f, 200.0f));
  NiPointer<phxCollisionObject> aside = FixedBox(world, NiPoint3(50.0f, 50.0f, 50.0f), NiPoint3(3000.0f, 2000.0f, 500.0f));
  NiPointer<phxBoxShape> shape = new phxBoxShape(NiPoint3(64.0f, 64.0f, 128.0f));
  phxSimpleShapePhantomPtr phantom = new phxSimpleShapePhantom(shape->GetShape());
  world->AddPhantom(phantom);
  EXPECT_EQ(phantom->GetWorld(), world);
  hkpAllCdPointCollector collector;
  // The path runs on to -1000, below low's top, so a cast that stopped at the first body would
  // miss low and fail the test.
  phantom->LinearCast(NiPoint3(1000.0f, 2000.0f, 10000.0f), NiPoint3(1000.0f, 2000.0f, -1000.0f), collector);
  // The count is a lower bound because one body may give several points. That is also why the loop
  // below searches all later points for low instead of expecting it at index 1.
  ASSERT_GE(collector.getNumHits(), 2u);
  // Reading the hits by index relies on this sort; the order in which points were added is not
  // assumed.
  collector.sortHits();
  // This refers to an entry in the collector's own list, so it must not be read after the reset
  // further down.
  const hkpRootCdPoint& first = collector.getHits()[0];
  EXPECT_EQ(first.m_rootCollidable, high->GetRigidBody()->GetBody());
  EXPECT_NEAR(world->FromWorldPosition(first.m_contact).z, 300.0f, 1.0f);
  // The box's bottom reaches the top at 300 after (10000 - 128 - 300) of 11000 units.
  EXPECT_NEAR(first.m_distance, (10000.0f - 128.0f - 300.0f) / 11000.0f, 1e-3f);
  bool lowFound = false;
  for (uint32_t i = 1; i < collector.getNumHits(); ++i) {
    // Low should follow at (10000 - 128 - 0) / 11000, about 0.897, after high's 0.870.
    EXPECT_GE(collector.getHits()[i].m_distance, collector.getHits()[i - 1].m_distance);
    EXPECT_NE(collector.getHits()[i].m_rootCollidable, aside->GetRigidBody()->GetBody());
    if (collector.getHits()[i].m_rootCollidable == low->GetRigidBody()->GetBody()) {
      lowFound = true;
      EXPECT_NEAR(world->FromWorldPosition(collector.getHits()[i].m_contact).z, 0.0f, 1.0f);
    }
  }
  EXPECT_TRUE(lowFound);
  // A sweep that misses everything, and one outside a world, collect nothing.
  collector.reset();
  // At x -2000 the box spans -2064 to -1936, while the widest body, low, starts at x 500. The
  // reset beforehand matters, as hits left from the first sweep would make hasHit true.
  phantom->LinearCast(NiPoint3(-2000.0f, 2000.0f, 10000.0f), NiPoint3(-2000.0f, 2000.0f, -1000.0f), collector);
  EXPECT_FALSE(collector.hasHit());
  world->RemovePhantom(phantom);
  EXPECT_EQ(phantom->GetWorld(), nullptr);
  // This is the path that met two bodies before, so the empty result comes from the phantom having
  // left the world. The collector is still empty from the sweep before and needs no second reset.
  phantom->LinearCast(NiPoint3(1000.0f, 2000.0f, 10000.0f), NiPoint3(1000.0f, 2000.0f, -1000.0f), collector);
  EXPECT_FALSE(collector.hasHit());
}

TEST(phxPhantom, TheCollectorsResetTakesTheLargestDistanceAndLaterPointsBeyondItAreDropped) {
  hkpAllCdPointCollector collector;
  uint32_t bits = 0;
  const float distance = collector.getEarlyOutDistance();
  // Copying the bits makes the check exact: a distance one representable step away would fail.
  std::memcpy(&bits, &distance, sizeof(bits));
  EXPECT_EQ(bits, 0x7F7FFFEEu);
  hkpRootCdPoint point;
  // The distances come out of order on purpose. A collector that narrowed its limit to the nearest
  // point so far would drop 0.5 after 0.25, and the count of 3 would fail. One point object is
  // reused, so the collector has to store copies.
  for (float d : {0.75f, 0.25f, 0.5f}) {
    point.m_distance = d;
    collector.addCdPoint(point);
  }
  collector.sortHits();
  ASSERT_EQ(collector.getNumHits(), 3u);
  EXPECT_FLOAT_EQ(collector.getHits()[0].m_distance, 0.25f);
  EXPECT_FLOAT_EQ(collector.getHits()[2].m_distance, 0.75f);
  collector.reset();
  EXPECT_FALSE(collector.hasHit());
}

TEST(phxPhantom, TheBoxTakesWorldUnitsAndEachPhantomClassCountsItsLiveInstances) {
  NiPointer<phxBoxShape> shape = new phxBoxShape(NiPoint3(64.0f, 64.0f, 128.0f));
  // 64 / 69.99125 is about 0.9144 and 128 / 69.99125 about 1.8288 in physics units.
  EXPECT_FLOAT_EQ(shape->GetShape()->getHalfExtents().x, 64.0f / 69.99125f);
  EXPECT_FLOAT_EQ(shape->GetShape()->getHalfExtents().z, 128.0f / 69.99125f);
  EXPECT_FLOAT_EQ(shape->GetShape()->getRadius(), 0.0f);
  // The counters are static, so the test compares against their values at this moment instead of
  // assuming zero. The shape already exists here and plays no part in the differences.
  const uint32_t before[4] = {phxWorldObject::GetLiveCount(), phxPhantom::GetLiveCount(),
                              phxShapePhantom::GetLiveCount(), phxSimpleShapePhantom::GetLiveCount()};
  {
    phxWorldPtr world = MakeWorld();
    phxSimpleShapePhantomPtr phantom = new phxSimpleShapePhantom(shape->GetShape());
    // One phantom raises the count of its own class and of the three classes above it. The world
    // was also created after the counts were read, so a rise of exactly one shows that it is not
    // counted as a phxWorldObject.
    EXPECT_EQ(phxWorldObject::GetLiveCount(), before[0] + 1);
    EXPECT_EQ(phxPhantom::GetLiveCount(), before[1] + 1);
    EXPECT_EQ(phxShapePhantom::GetLiveCount(), before[2] + 1);
    EXPECT_EQ(phxSimpleShapePhantom::GetLiveCount(), before[3] + 1);
    // The rotation comes out in the scene graph's order.
    phantom->SetRotation(NiQuaternion(0.5f, 0.5f, -0.5f, 0.5f));
    // Y is the one negative component, so an order shifted by one place would put -0.5 somewhere
    // else and fail the check on GetY.
    NiQuaternion rotation;
    phantom->GetRotation(rotation);
    EXPECT_FLOAT_EQ(rotation.GetW(), 0.5f);
    EXPECT_FLOAT_EQ(rotation.GetY(), -0.5f);
    // A world that goes first lets go of its phantom.
    world->AddPhantom(phantom);
    EXPECT_EQ(world->GetPhantomCount(), 1u);
    // Dropping the last reference destroys the world while the phantom is alive. Left to the end
    // of the block, the phantom would go first, being declared later, and this case would not be
    // reached.
    world = nullptr;
    EXPECT_EQ(phantom->GetWorld(), nullptr);
  }
  EXPECT_EQ(phxWorldObject::GetLiveCount(), before[0]);
  EXPECT_EQ(phxSimpleShapePhantom::GetLiveCount(), before[3]);
}

TEST(phxPhantom, ARayDownMeetsTheNearestBodyAtItsTop) {
  phxWorldPtr world = MakeWorld();
  NiPointer<phxCollisionObject> box = FixedBox(world, NiPoint3(100.0f, 100.0f, 100.0f), NiPoint3(1200.0f, 2000.0f, 200.0f));
  NiPoint3 hit;
  NiPoint3 normal;
  // The ray runs 50 units off the box's centre but inside its x range of 1100 to 1300, and meets
  // the top at 200 + 100 = 300. The normal is an optional output, left out in the call that
  // misses.
  ASSERT_TRUE(world->CastRay(NiPoint3(1250.0f, 2000.0f, 5000.0f), NiPoint3(1250.0f, 2000.0f, -5000.0f), hit, &normal));
  EXPECT_NEAR(hit.x, 1250.0f, 0.01f);
  EXPECT_NEAR(hit.z, 300.0f, 0.05f);
  EXPECT_NEAR(normal.z, 1.0f, 1e-4f);
  EXPECT_FALSE(world->CastRay(NiPoint3(0.0f, 0.0f, 5000.0f), NiPoint3(0.0f, 0.0f, -5000.0f), hit));
}

// Rays that collect every hit: through two stacked boxes nearest first, and
// from inside one box both up and down meeting it.
TEST(phxPhantom, ARayInTheCellWorldGivesEveryCollidableItMeetsNearestFirst) {
  phxWorldPtr world = MakeWorld();
  NiPointer<phxCollisionObject> low = FixedBox(world, NiPoint3(100.0f, 100.0f, 100.0f), NiPoint3(1200.0f, 2000.0f, 200.0f));
  NiPointer<phxCollisionObject> high = FixedBox(world, NiPoint3(100.0f, 100.0f, 100.0f), NiPoint3(1200.0f, 2000.0f, 800.0f));
  std::vector<phxCollisionObject*> hits;
  // The ray goes upwards, so low, spanning z 100 to 300, comes before high, spanning 700 to 900.
  world->CastRayInCellWorld(NiPoint3(1250.0f, 2000.0f, -1000.0f), NiPoint3(1250.0f, 2000.0f, 5000.0f), 0x30024, true,
                            hits);
  ASSERT_GE(hits.size(), 2u);
  EXPECT_EQ(hits.front(), static_cast<phxCollisionObject*>(low));
  EXPECT_EQ(hits.back(), static_cast<phxCollisionObject*>(high));
  // From inside a closed mesh (a water volume's kind of shape): up and down both meet its faces.
  hkpTriangleMeshCinfo mesh;
  // Bit 0 of the corner number picks the sign of x, bit 1 of y and bit 2 of z, so corner 5 is (1,
  // -1, 1). These vertices are in physics units, making the volume about 140 world units across.
  for (int corner = 0; corner < 8; ++corner)
    mesh.m_vertices.push_back({corner & 1 ? 1.0f : -1.0f, corner & 2 ? 1.0f : -1.0f, corner & 4 ? 1.0f : -1.0f, 0.0f});
  // Twelve triangles, two to a side, refer to those corner numbers: 0, 1, 3 and 0, 3, 2 form the
  // bottom. They are wound so that their right-hand normals point into the volume, so changing the
  // order of a triple turns its face round.
  for (uint32_t index : {0u, 1u, 3u, 0u, 3u, 2u, 4u, 7u, 5u, 4u, 6u, 7u, 0u, 5u, 1u, 0u, 4u, 5u,
                         2u, 3u, 7u, 2u, 7u, 6u, 0u, 2u, 6u, 0u, 6u, 4u, 1u, 7u, 3u, 1u, 5u, 7u})
    mesh.m_indices.push_back(index);
  hkpRigidBodyCinfo info;
  info.m_shape = std::make_shared<hkpBvTreeShape>(mesh);
  info.m_position = world->ToWorldPosition(NiPoint3(2000.0f, 2000.0f, 0.0f));
  NiPointer<phxCollisionObject> volume = new phxCollisionObject(new phxRigidBody(info));
  world->AddObject(volume);
  for (float end : {10000.0f, -10000.0f}) {
    // The start is the volume's centre, so the ray meets a face on its way out, at the top for one
    // end and at the bottom for the other.
    world->CastRayInCellWorld(NiPoint3(2000.0f, 2000.0f, 0.0f), NiPoint3(2000.0f, 2000.0f, end), 0x30024, true, hits);
    EXPECT_NE(std::find(hits.begin(), hits.end(), static_cast<phxCollisionObject*>(volume)), hits.end()) << end;
  }
  // A ray beside everything meets nothing.
  world->CastRayInCellWorld(NiPoint3(0.0f, 0.0f, 5000.0f), NiPoint3(0.0f, 0.0f, -5000.0f), 0, false, hits);
  // The vector still held the volume from the previous cast, so an empty result also shows that
  // the call clears its output first.
  EXPECT_TRUE(hits.empty());
}

TEST(phxPhantom, PhantomsInABatchWaitForItsEndAndOneRemovedWhileWaitingNeverGoesIn) {
  NiPointer<phxBoxShape> shape = new phxBoxShape(NiPoint3(10.0f, 10.0f, 10.0f));
  phxWorldPtr world = MakeWorld();
  phxSimpleShapePhantomPtr kept = new phxSimpleShapePhantom(shape->GetShape());
  phxSimpleShapePhantomPtr dropped = new phxSimpleShapePhantom(shape->GetShape());
  // Batches nest: two are opened here, and the phantoms go in when the second EndAddBatch brings
  // the depth back to zero.
  world->BeginAddBatch();
  world->BeginAddBatch();
  world->AddPhantom(kept);
  world->AddPhantom(kept);  // waits once
  world->AddPhantom(dropped);
  EXPECT_EQ(world->GetPendingPhantomAddCount(), 2u);
  EXPECT_EQ(world->GetPhantomCount(), 0u);
  EXPECT_EQ(kept->GetWorld(), nullptr);
  // While waiting, GetWorld stays null and GetWorldOrPending already names the world, so code that
  // needs the phantom to be in the simulation has to ask the former.
  EXPECT_EQ(kept->GetWorldOrPending(), world);
  EXPECT_EQ(kept->GetPendingFlags(), phxPhantom::kPendingAdd);
  // Removing a phantom whose add is still waiting withdraws the add, so closing the batches brings
  // in kept alone.
  world->RemovePhantom(dropped);
  world->EndAddBatch();  // the inner batch: still waiting
  EXPECT_EQ(world->GetPhantomCount(), 0u);
  world->EndAddBatch(true);
  EXPECT_EQ(world->GetPhantomCount(), 1u);
  EXPECT_EQ(kept->GetWorld(), world);
  EXPECT_EQ(kept->GetPendingFlags(), 0u);
  EXPECT_EQ(dropped->GetWorld(), nullptr);
  EXPECT_EQ(dropped->GetWorldOrPending(), nullptr);

  // A removal in a batch leaves the phantom in until the batch closes.
  world->BeginRemoveBatch();
  world->RemovePhantom(kept);
  world->RemovePhantom(kept);
  EXPECT_EQ(world->GetPendingPhantomRemoveCount(), 1u);
  // Unlike a withdrawn add, a queued removal changes nothing yet: the phantom still reports its
  // world until EndRemoveBatch.
  EXPECT_EQ(kept->GetWorld(), world);
  world->EndRemoveBatch(true);
  EXPECT_EQ(world->GetPhantomCount(), 0u);
  EXPECT_EQ(kept->GetWorld(), nullptr);

  // A world destroyed with phantoms still waiting lets go of them unadded.
  world->BeginAddBatch();
  world->AddPhantom(kept);
  // The add batch is still open here, so the destructor has to clear the waiting phantom's world
  // and flags itself.
  world = nullptr;
  EXPECT_EQ(kept->GetWorldOrPending(), nullptr);
  EXPECT_EQ(kept->GetPendingFlags(), 0u);
}

TEST(phxPhantom, RemoveFromWorldTakesItOutOfItsWorldOrOutOfAWaitingAdd) {
  phxWorldPtr world = MakeWorld();
  NiPointer<phxBoxShape> shape = new phxBoxShape(NiPoint3(64.0f, 64.0f, 64.0f));
  phxSimpleShapePhantomPtr phantom = new phxSimpleShapePhantom(shape->GetShape());
  // With neither a world nor a waiting add there is nothing to leave, and the call reports false.
  EXPECT_FALSE(phantom->RemoveFromWorld());
  world->AddPhantom(phantom);
  ASSERT_EQ(phantom->GetWorld(), world);
  EXPECT_TRUE(phantom->RemoveFromWorld());
  EXPECT_EQ(phantom->GetWorld(), nullptr);
  // The wrapped Havok phantom has to be out of its world too, not just the wrapper's own pointer
  // cleared.
  EXPECT_EQ(phantom->GetPhantom()->getWorld(), nullptr);
  EXPECT_EQ(world->GetPhantomCount(), 0u);
  // Waiting in an open batch, it never goes in.
  world->BeginAddBatch();
  world->AddPhantom(phantom);
  EXPECT_EQ(phantom->GetWorldOrPending(), world);
  EXPECT_TRUE(phantom->RemoveFromWorld());
  // Closing the batch is the real check: a leftover entry in the waiting list would be added now
  // and raise the count.
  world->EndAddBatch();
  EXPECT_EQ(phantom->GetWorld(), nullptr);
  EXPECT_EQ(world->GetPhantomCount(), 0u);
}

TEST(phxPhantom, TheExteriorWorldsDebugTextStartsWithTheWorldsOwnLines) {
  phxWorldMPtr world = new phxWorldM(hkpWorldCinfo(), {100.0f, 100.0f, 100.0f, 0.0f}, {10.0f, 10.0f, 10.0f, 0.0f});
  NiViewerStringsArray strings;
  world->GetViewerStrings(&strings);
  // The first line names the object's own class.
  ASSERT_FALSE(strings.empty());
  EXPECT_EQ(strings.front(), "phxWorldM");
  const auto base = std::find(strings.begin(), strings.end(), "phxSerializable");
  ASSERT_NE(base, strings.end());
  const auto header = base + 1;
  // The size checks are ASSERTs because the lines after them index past the iterator, and a
  // shorter list would be read beyond its end.
  ASSERT_GE(strings.end() - header, 2);
  EXPECT_EQ(header[0], "phxWorld");
  EXPECT_EQ(header[1], "Enabled = true");
  // The search starts at header because "phxWorldM" is also the very first string; from the
  // beginning it would find the class name instead of the section.
  const auto at = std::find(header, strings.end(), "phxWorldM");
  ASSERT_NE(at, strings.end());
  ASSERT_GE(strings.end() - at, 3);
  EXPECT_EQ(at[1], NiGetViewerString("WorldTotalSize", NiPoint3(PhysicsGlue::ToWorld(100.0f), PhysicsGlue::ToWorld(100.0f),
                                                                 PhysicsGlue::ToWorld(100.0f))));
  // rfind with position 0 tests for a prefix, so the border's value is left unchecked.
  EXPECT_EQ(at[2].rfind("BorderSize = ", 0), 0u);
}
