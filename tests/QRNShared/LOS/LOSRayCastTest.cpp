// Line-of-sight rays through a cell's physics world: hits on a wall, the
// first-hit collector against the closest-hit one, the strip cache chosen
// for a ray, caches destroyed twice, a ray leaving the cached area, and the
// references whose collision a run takes out (a door that is not a load door).

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Platform/Havok/hkpAllRayHitCollector.h"
#include "Platform/Havok/hkpBroadPhaseAabbCache.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/TeleportData.h"
#include "QRNShared/LOS/VLTLOSGenHavok.h"
#include "QRNShared/LOS/VLTLOSGenParallelTaskDispatcher.h"
#include "QRNShared/QRNForms/Objects/QRNObjectDOOR.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/LoadedCellFixture.h"
#include "QRNShared/WorldTestSupport.h"
#include "QRNShared/LOS/LOSTestSupport.h"
#include "QXCore/AssertionCapture.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxWorld.h"

namespace {

class LOSRayCastWorld : public ::testing::Test {
 protected:
  void SetUp() override { m_world = new phxWorld(hkpWorldCinfo()); }
  void TearDown() override {
    m_world->LockForWrite();
    for (const NiPointer<phxRigidBody>& body : m_bodies) m_world->GetWorld()->removeEntity(body->GetBody());
    m_world->UnlockWrite();
    m_bodies.clear();
    m_world = nullptr;
  }
  void AddWall(const NiPoint3& centre) {
    // A wall 70 units thick (x), 1400 wide and high.
    m_bodies.push_back(LOSTest::FixedBox(*m_world, centre, {0.5f * PhysicsGlue::kGameUnitsPerMetre, 700, 700}));
    m_world->LockForWrite();
    m_world->GetWorld()->addEntity(m_bodies.back()->GetBody());
    m_world->UnlockWrite();
  }
  phxWorldPtr m_world;
  std::vector<NiPointer<phxRigidBody>> m_bodies;
};

constexpr float kHalfThickness = 0.5f * PhysicsGlue::kGameUnitsPerMetre;

}  // namespace

TEST_F(LOSRayCastWorld, ARayHitsTheWallAndMissesBesideIt) {
  AddWall({1000, 0, 0});
  VLTLOSGenHavok havok;
  havok.SetWorld(m_world);
  const int32_t low[3] = {-200, -1000, -1000}, high[3] = {2000, 1000, 1000};
  havok.CreateBroadphaseCaches(low, high);
  AssertionCapture capture;
  EXPECT_TRUE(havok.CastRay({0, 0, 0}, {1500, 0, 0}));
  NiPoint3 point;
  ASSERT_TRUE(havok.CastRayClosestHit({0, 0, 0}, {1500, 0, 0}, point));
  EXPECT_NEAR(point.x, 1000 - kHalfThickness, 0.5f);
  EXPECT_NEAR(point.y, 0, 0.01f);
  ASSERT_TRUE(havok.CastRayHitPoint({1500, 10, 20}, {0, 10, 20}, point));
  EXPECT_NEAR(point.x, 1000 + kHalfThickness, 0.5f);
  // Short of the wall, and above it.
  EXPECT_FALSE(havok.CastRay({0, 0, 0}, {900, 0, 0}));
  EXPECT_FALSE(havok.CastRayClosestHit({0, 0, 0}, {900, 0, 0}, point));
  EXPECT_FALSE(havok.CastRay({0, 0, 800}, {1500, 0, 800}));
  hkpAllRayHitCollector all;
  EXPECT_EQ(havok.CastRayAllHits({0, 0, 0}, {1500, 0, 0}, all), 1u);
  EXPECT_TRUE(capture.Reports().empty());
  havok.DestroyCaches();
}

namespace {

// Rays cast by the pool's workers, one per item: even items at the wall's
// height, odd ones above it.
struct RayOwner : VLTLOSGenParallelTaskOwner {
  void Body() {
    for (int32_t item = ClaimWorkItem(*this); item < int32_t(m_hits.size()); item = ClaimWorkItem(*this)) {
      const float y = float(item) * 5.0f - 500.0f, z = item % 2 == 0 ? 0.0f : 800.0f;
      NiPoint3 point;
      m_hits[size_t(item)] = m_havok->CastRayClosestHit({0, y, z}, {1500, y, z}, point) ? 1 : 0;
      m_points[size_t(item)] = point;
    }
  }
  const VLTLOSGenHavok* m_havok = nullptr;
  std::vector<uint8_t> m_hits;
  std::vector<NiPoint3> m_points;
};

}  // namespace

TEST_F(LOSRayCastWorld, TheWorkersCastThroughTheCachesAtOnce) {
  AddWall({1000, 0, 0});
  VLTLOSGenHavok havok;
  havok.SetWorld(m_world);
  const int32_t low[3] = {-200, -1000, -1000}, high[3] = {2000, 1000, 1000};
  havok.CreateBroadphaseCaches(low, high);
  VLTLOSGenParallelTaskDispatcher dispatcher;
  RayOwner owner;
  owner.m_dispatcher = &dispatcher;
  owner.m_havok = &havok;
  owner.m_hits.assign(200, 2);
  owner.m_points.resize(200);
  AssertionCapture capture;
  RunOwnedTask(&owner, &RayOwner::Body);
  for (size_t i = 0; i < owner.m_hits.size(); ++i) {
    ASSERT_EQ(owner.m_hits[i], i % 2 == 0 ? 1 : 0) << "ray " << i;
    if (i % 2 == 0) ASSERT_NEAR(owner.m_points[i].x, 1000 - kHalfThickness, 0.5f) << "ray " << i;
  }
  EXPECT_TRUE(capture.Reports().empty());
}

TEST_F(LOSRayCastWorld, TheFirstHitEndsTheCastWhereTheClosestHitLooksOn) {
  // The far wall is the first object of the cache, so a cast meets it first.
  AddWall({1000, 0, 0});
  AddWall({1500, 0, 0});
  VLTLOSGenHavok havok;
  havok.SetWorld(m_world);
  const int32_t low[3] = {-200, -200, -200}, high[3] = {2000, 200, 200};
  havok.CreateBroadphaseCaches(low, high);
  const hkpBroadPhaseAabbCache* cache = havok.FindBroadphaseCache({0, 0, 0}, {1800, 0, 0});
  ASSERT_NE(cache, nullptr);
  ASSERT_EQ(cache->getNumObjects(), 2u);
  ASSERT_EQ(cache->getBody(0), m_bodies[1]->GetBody());
  NiPoint3 first, closest;
  ASSERT_TRUE(havok.CastRayHitPoint({0, 0, 0}, {1800, 0, 0}, first));
  ASSERT_TRUE(havok.CastRayClosestHit({0, 0, 0}, {1800, 0, 0}, closest));
  EXPECT_NEAR(closest.x, 1000 - kHalfThickness, 0.5f);
  EXPECT_NEAR(first.x, 1500 - kHalfThickness, 0.5f);
  hkpAllRayHitCollector all;
  ASSERT_EQ(havok.CastRayAllHits({0, 0, 0}, {1800, 0, 0}, all), 2u);
  EXPECT_LT(all.getHits()[0].m_fraction, all.getHits()[1].m_fraction);
}

TEST_F(LOSRayCastWorld, ARayTakesTheNarrowestStripAndTiesTakeRows) {
  VLTLOSGenHavok havok;
  havok.SetWorld(m_world);
  // Origin (-512, -512, -512); the area is 2048 + 1024 by 1024 + 1024: 12 columns, 8 rows.
  const int32_t low[3] = {0, 0, 0}, high[3] = {2048, 1024, 512};
  havok.CreateBroadphaseCaches(low, high);
  EXPECT_EQ(havok.GetColumnCount(), 12u);
  EXPECT_EQ(havok.GetRowCount(), 8u);
  EXPECT_EQ(havok.GetStripCellSize(), 256u);
  EXPECT_EQ(havok.GetCacheCount(), 12u * 13u / 2u + 8u * 9u / 2u);
  struct Case {
    NiPoint3 start, end;
    bool column;
    uint32_t first, length;
  };
  const Case cases[] = {
      {{10, 10, 0}, {20, 20, 0}, false, 2, 1},        // one column and one row: the row strip
      {{10, 10, 0}, {20, 900, 0}, true, 2, 1},        // one column, rows 2 to 5
      {{900, 10, 0}, {10, 300, 0}, false, 2, 2},      // columns 2 to 5, rows 2 and 3
      {{10, 10, 0}, {300, 300, 0}, false, 2, 2},      // two and two: rows
      {{-500, 1500, 0}, {2500, 1500, 0}, false, 7, 1},  // the far row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start.x);
    bool column = !c.column;
    uint32_t first = 99, length = 99;
    EXPECT_NE(havok.FindBroadphaseCache(c.start, c.end, &column, &first, &length), nullptr);
    EXPECT_EQ(column, c.column);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(length, c.length);
  }
}

TEST_F(LOSRayCastWorld, DestroyingCachesTwiceLeavesEverythingZero) {
  VLTLOSGenHavok havok;
  havok.SetWorld(m_world);
  const int32_t low[3] = {0, 0, 0}, high[3] = {512, 512, 512};
  havok.CreateBroadphaseCaches(low, high);
  ASSERT_TRUE(havok.HasCaches());
  for (int round = 0; round < 2; ++round) {
    havok.DestroyCaches();
    EXPECT_FALSE(havok.HasCaches());
    EXPECT_EQ(havok.GetColumnCount(), 0u);
    EXPECT_EQ(havok.GetRowCount(), 0u);
    EXPECT_EQ(havok.GetStripCellSize(), 0u);
    EXPECT_EQ(havok.GetCacheCount(), 0u);
    for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(havok.GetOrigin()[axis], 0);
  }
  // Made again after that, and once more without destroying: reported, rebuilt.
  AssertionCapture capture;
  havok.CreateBroadphaseCaches(low, high);
  havok.CreateBroadphaseCaches(low, high);
  EXPECT_EQ(capture.Count("Broadphase cache already exists in CreateBroadphaseCaches"), 1);
  EXPECT_EQ(havok.GetCacheCount(), 6u * 7u);  // 1536 units: 6 columns and 6 rows
}

TEST_F(LOSRayCastWorld, ARayOutsideTheCachedAreaIsReportedAndCastWithoutACache) {
  AddWall({1000, 0, 0});
  VLTLOSGenHavok havok;
  havok.SetWorld(m_world);
  AssertionCapture capture;
  // Before any cache: reported, and the ray still meets the wall.
  EXPECT_TRUE(havok.CastRay({0, 0, 0}, {1500, 0, 0}));
  EXPECT_EQ(capture.Count("FindBroadphaseCache is being called before the caches have been created"), 1);
  const int32_t low[3] = {0, -100, -100}, high[3] = {100, 100, 100};
  havok.CreateBroadphaseCaches(low, high);  // up to x 612: the wall is outside
  capture.Clear();
  EXPECT_EQ(havok.FindBroadphaseCache({0, 0, 0}, {1500, 0, 0}), nullptr);
  EXPECT_TRUE(havok.CastRay({0, 0, 0}, {1500, 0, 0}));
  EXPECT_EQ(capture.Count("Trying to find broadphase cache for point that is out of bounds"), 2);
  // No world: nothing to build.
  VLTLOSGenHavok empty;
  empty.CreateBroadphaseCaches(low, high);
  EXPECT_EQ(capture.Count("No world is set in CreateBroadphaseCaches"), 1);
  EXPECT_FALSE(empty.HasCaches());
  EXPECT_FALSE(empty.CastRay({0, 0, 0}, {1500, 0, 0}));
}

namespace {

class LOSTransparentCollision : public WorldTest::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    m_manager = StartWorld();
    QRNObjectREFR::InstallPhysicsCallbacks();
    m_loaded = std::make_unique<LoadedCell>();
    m_physics = m_loaded->cell.GetPhysicsWorld();
    ASSERT_NE(m_physics, nullptr);
  }
  void TearDown() override {
    m_loaded.reset();
    m_manager->SetWorldFrozen(true);
    WorldFixture::TearDown();
  }
  // A reference of base whose 3D carries a wall body of the motion type at the point.
  QRNObjectREFR* PlaceWall(QRNForm* base, const QRNPoint3& at, hkpMotionType motion, uint32_t flags = 0) {
    auto* reference = new QRNObjectREFR();
    reference->SetBaseObject(base);
    reference->SetFlags(reference->GetFlags() | flags);
    NiPointer<phxBoxShape> shape = new phxBoxShape({0.5f, 10.0f, 10.0f, 0.0f}, 0.0f);
    hkpRigidBodyCinfo info;
    info.m_shape = shape->GetShape();
    info.m_motionType = motion;
    info.m_mass = 10.0f;
    NiPointer<QXFadeNode> model = new QXFadeNode();
    model->SetCollisionObject(new phxCollisionObject(new phxRigidBody(info)));
    reference->Set3D(model, false);
    reference->SetPosition(at);
    m_loaded->cell.AddReference(reference);
    reference->Get3D()->Update(0.0f);
    return reference;
  }
  QRN* m_manager = nullptr;
  // The bases outlive the cell's references (the cell goes in TearDown).
  QRNObjectDOOR m_door;
  QRNPlaceholderForm m_statics{kFormTypeSTAT};
  std::unique_ptr<LoadedCell> m_loaded;
  phxWorld* m_physics = nullptr;
};

}  // namespace

TEST_F(LOSTransparentCollision, DoorsThatAreNotLoadDoorsAndMovingBodiesStopBlockingForARun) {
  struct Case {
    const char* what;
    QRNForm* base;
    hkpMotionType motion;
    uint32_t flags;
    bool teleport;
    bool transparent;
  };
  const Case cases[] = {
      {"plain door", &m_door, hkpMotionType::MOTION_FIXED, 0, false, true},
      {"load door", &m_door, hkpMotionType::MOTION_FIXED, 0, true, false},
      {"door with flag 0x100", &m_door, hkpMotionType::MOTION_FIXED, 0x100, false, false},
      {"fixed wall", &m_statics, hkpMotionType::MOTION_FIXED, 0, false, false},
      {"moving wall", &m_statics, hkpMotionType::MOTION_DYNAMIC, 0, false, true},
  };
  float x = 500;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QRNObjectREFR* reference = PlaceWall(c.base, {x, 0, 0}, c.motion, c.flags);
    if (c.teleport) reference->GetOrCreateTeleportData();
    // The cell keyframes what moves while the simulation stands; a run meets it moving.
    auto* collision = static_cast<phxCollisionObject*>(reference->Get3D()->GetCollisionObject());
    if (c.motion != hkpMotionType::MOTION_FIXED) collision->GetRigidBody()->SetMotionType(c.motion);
    EXPECT_EQ(VLTLOSGenHavok::IsTransparent(*reference), c.transparent);
    x += 300;
  }
  VLTLOSGenHavok havok;
  havok.SetWorld(m_physics);
  QXTArray<QRNObjectCELL*> cells;
  cells.Add(&m_loaded->cell);
  AssertionCapture capture;
  // Each wall stands alone on its own ray's way (rays from just before each).
  const auto blocks = [&](uint32_t i) {
    const float at = 500 + 300 * float(i);
    return havok.CastRay({at - 100, 0, 0}, {at + 100, 0, 0});
  };
  for (uint32_t i = 0; i < 5; ++i) EXPECT_TRUE(blocks(i)) << cases[i].what;
  havok.RemoveTransparentCollision(cells);
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(blocks(i), !cases[i].transparent) << cases[i].what;
  havok.RestoreTransparentCollision(cells);
  for (uint32_t i = 0; i < 5; ++i) EXPECT_TRUE(blocks(i)) << cases[i].what;
}
