// The water collision: buoyancy and damping of one body, bodies entering and
// leaving a cell water's box by their layer, the camera sphere leaving, a
// reference in two waters, a placed water's current pushing a body, and rays
// meeting a placed water's box.

#include "QRNShared/Water/VLTWaterCollisionManager.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

#include "Platform/Havok/hkpAllRayHitCollector.h"
#include "Platform/Havok/hkpConstraintData.h"
#include "Platform/Havok/hkpSimpleShapePhantom.h"
#include "Platform/Havok/hkpConstraintInstance.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/Gameplay/VLTMaterialType.h"
#include "QRNShared/QRNForms/World/LoadedCellFixture.h"
#include "QRNShared/Water/QRNWaterSystem.h"
#include "QRNShared/Water/phxAutoWater.h"
#include "QRNShared/Water/phxPlaceableWater.h"
#include "QXCore/AssertionCapture.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxPlaceableWater.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxWorld.h"
#include "QXMain/QXCurrent.h"

namespace {

namespace Water = VLTWaterCollisionManager;

constexpr uint32_t kFloatingMaterial = 0x7A3E01u;
constexpr float kStep = 0.1f;

class WaterCollisionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    phxWorld::InitPhysics();
    m_material.SetBuoyancy(1.0f);
    VLTMaterialType::Register(&m_material);
    m_loaded = std::make_unique<LoadedCell>();
    m_physics = m_loaded->cell.GetPhysicsWorld();
    ASSERT_NE(m_physics, nullptr);
    m_kit = m_physics->GetWorld();
  }
  void TearDown() override {
    for (auto& [reference, collision] : m_bodies) {
      m_physics->RemoveObject(collision);
      reference->Set3D(nullptr, false);
      QRNObjectREFR::Release(reference);
    }
    m_bodies.clear();
    m_loaded.reset();
    VLTMaterialType::Unregister(&m_material);
    EXPECT_EQ(Water::GetUpdateICount(), 0u);
  }

  // A reference whose 3D carries a box body of the half extents (kit units),
  // centred at the point, on the layer, in the cell's world.
  phxRigidBody* AddBody(const hkVector4& half, const hkVector4& at, uint32_t layer,
                        hkpMotionType motion = hkpMotionType::MOTION_DYNAMIC, QRNObjectREFR** owner = nullptr) {
    NiPointer<phxBoxShape> shape = new phxBoxShape(half, 0.0f);
    shape->SetMaterial(kFloatingMaterial);
    hkpRigidBodyCinfo info;
    info.m_shape = shape->GetShape();
    info.m_motionType = motion;
    info.m_mass = 10.0f;
    info.m_position = at;
    info.m_collisionFilterInfo = layer;
    auto* body = new phxRigidBody(info);
    body->SetShapeWrapper(shape);
    auto* reference = new QRNObjectREFR();
    NiPointer<QXFadeNode> model = new QXFadeNode();
    NiPointer<phxCollisionObject> collision = new phxCollisionObject(body);
    model->SetCollisionObject(collision);
    reference->Set3D(model, false);
    m_physics->AddObject(collision);
    m_bodies.push_back({reference, collision});
    if (owner != nullptr) *owner = reference;
    return body;
  }
  // A cell water's box (kit units) in the cell's world.
  NiPointer<Water::phxAutoWater> AddCellWater(float bottom, float top) {
    hkAabb box;
    box.m_min = {-10.0f, -10.0f, bottom, 0.0f};
    box.m_max = {10.0f, 10.0f, top, 0.0f};
    NiPointer<Water::phxAutoWater> water = new Water::phxAutoWater(box);
    m_physics->AddPhantom(water);
    return water;
  }

  VLTMaterialType m_material{kFloatingMaterial, "WaterCollisionFloats"};
  std::unique_ptr<LoadedCell> m_loaded;
  phxWorld* m_physics = nullptr;
  hkpWorld* m_kit = nullptr;
  std::vector<std::pair<QRNObjectREFR*, NiPointer<phxCollisionObject>>> m_bodies;
};

// A crate spanning heights 0 to 1 with water at 0.2 gets nothing; at 0.5
// gravity is cancelled; at 0.9 it is lifted by its buoyancy. A flat one
// under water counts as covered.
TEST_F(WaterCollisionTest, TheDepthRatioDecidesTheLiftOfACrate) {
  const float g = -m_kit->getGravity().z;
  struct Case {
    float halfHeight;
    float water;
    uint32_t first;
    float velocityZ;  // after one update from rest
  };
  const std::vector<Case> cases = {
      {0.5f, 0.2f, Water::kOutOfWater, 0.0f},
      {0.5f, 0.5f, Water::kEnteredWater, g * kStep},         // k = 0: gravity cancelled
      {0.5f, 0.9f, Water::kEnteredWater, 2.0f * g * kStep},  // k = f = 1
      {0.0f, 0.5f, Water::kEnteredWater, 2.0f * g * kStep},  // span 0: r = 1
      {0.5f, -0.1f, Water::kOutOfWater, 0.0f},               // below the bottom
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.halfHeight << " " << c.water);
    phxRigidBody* crate = AddBody({0.5f, 0.5f, c.halfHeight, 0.0f}, {0.0f, 0.0f, 0.5f, 0.0f}, Water::kLayerClutter);
    hkAabb box;
    crate->GetBody()->getShape()->getAabb(crate->GetBody()->getTransform(), 0.0f, box);
    ASSERT_NEAR(box.m_max.z - box.m_min.z, 2.0f * c.halfHeight, 1e-5f);
    EXPECT_EQ(Water::ApplyWaterForces(crate->GetBody(), kStep, c.water), c.first);
    const hkVector4 v = crate->GetBody()->getLinearVelocity();
    EXPECT_NEAR(v.z, c.velocityZ, 1e-4f);
    EXPECT_TRUE(std::isfinite(v.z));
    EXPECT_EQ(crate->GetUseCount(), c.first == Water::kOutOfWater ? 0u : 1u);
    EXPECT_EQ(crate->GetWaterUpdateStamp(), c.first == Water::kOutOfWater && c.water > 0.0f ? 0u : Water::GetUpdateStamp());
    if (c.first == Water::kEnteredWater) {
      EXPECT_EQ(Water::ApplyWaterForces(crate->GetBody(), kStep, c.water), Water::kStayedInWater);
      EXPECT_EQ(Water::ApplyWaterForces(crate->GetBody(), kStep, -5.0f), Water::kLeftWater);
      EXPECT_EQ(crate->GetUseCount(), 1u);
    }
  }
}

// Slow bodies keep their horizontal speed; fast ones are slowed by
// e^(-2 dt) an update; spin always decays by e^(-0.75 dt).
TEST_F(WaterCollisionTest, HorizontalSpeedAboveTheLimitAndSpinAreDamped) {
  for (float speed : {1.5f, 3.0f}) {
    SCOPED_TRACE(speed);
    phxRigidBody* crate = AddBody({0.5f, 0.5f, 0.5f, 0.0f}, {0.0f, 0.0f, 0.5f, 0.0f}, Water::kLayerClutter);
    crate->GetBody()->setLinearVelocity({speed, 0.0f, 0.0f, 0.0f});
    crate->GetBody()->setAngularVelocity({0.0f, 0.0f, 2.0f, 0.0f});
    Water::ApplyWaterForces(crate->GetBody(), kStep, 0.5f);
    const float expected = speed > 2.0f ? speed * std::exp(-2.0f * kStep) : speed;
    EXPECT_NEAR(crate->GetBody()->getLinearVelocity().x, expected, 1e-4f);
    EXPECT_NEAR(crate->GetBody()->getAngularVelocity().z, 2.0f * std::exp(-0.75f * kStep), 1e-4f);
  }
}

// A long body (extents 3, 0.5, 0.5) with its water line 60 % up takes the
// lift off its centre by the lever (0, -0.6, 0), which turns it about x.
TEST_F(WaterCollisionTest, ALongBodyHalfInWaterTipsOntoItsSide) {
  phxRigidBody* plank = AddBody({1.5f, 0.25f, 0.25f, 0.0f}, {0.0f, 0.0f, 0.25f, 0.0f}, Water::kLayerProps);
  EXPECT_EQ(Water::ApplyWaterForces(plank->GetBody(), kStep, 0.3f), Water::kEnteredWater);
  // r = 0.583: k = (r - 0.5) 4 = 1/3; the lift k m g at (0, -0.6, 0) turns it about -x.
  const hkVector4 spin = plank->GetBody()->getAngularVelocity();
  EXPECT_LT(spin.x, -0.1f);
  EXPECT_NEAR(spin.y, 0.0f, 1e-5f);
  EXPECT_NEAR(spin.z, 0.0f, 1e-5f);
  const float g = -m_kit->getGravity().z;
  EXPECT_NEAR(plank->GetBody()->getLinearVelocity().z, (1.0f + (0.025f / 0.3f) * 4.0f) * g * kStep, 1e-3f);
  // Held by a constraint, the same plank takes the lift at its centre.
  phxRigidBody* held = AddBody({1.5f, 0.25f, 0.25f, 0.0f}, {0.0f, 5.0f, 0.25f, 0.0f}, Water::kLayerProps);
  auto* data = new hkpBallAndSocketConstraintData();
  data->m_pivots.m_translationB = {0.0f, 5.0f, 0.25f, 0.0f};
  auto* joint = new hkpConstraintInstance(held->GetBody(), m_kit->getFixedRigidBody(), data);
  data->removeReference();
  m_physics->LockForWrite();
  ASSERT_TRUE(m_kit->addConstraint(joint));
  m_physics->UnlockWrite();
  Water::ApplyWaterForces(held->GetBody(), kStep, 0.3f);
  EXPECT_NEAR(held->GetBody()->getAngularVelocity().x, 0.0f, 1e-5f);
  EXPECT_NEAR(held->GetBody()->getLinearVelocity().z, plank->GetBody()->getLinearVelocity().z, 1e-4f);
  m_physics->LockForWrite();
  m_kit->removeConstraint(joint);
  m_physics->UnlockWrite();
  joint->removeReference();
  // Level and square, the same lift does not turn it.
  phxRigidBody* crate = AddBody({0.25f, 0.25f, 0.25f, 0.0f}, {5.0f, 0.0f, 0.25f, 0.0f}, Water::kLayerProps);
  Water::ApplyWaterForces(crate->GetBody(), kStep, 0.3f);
  EXPECT_NEAR(crate->GetBody()->getAngularVelocity().x, 0.0f, 1e-5f);
}

// Bodies that move on the floating layers, and character controllers, join
// the cell water as they enter its box; fixed bodies and other layers do not.
// Leaving takes the record away and the reference out of water.
TEST_F(WaterCollisionTest, BodiesEnterAndLeaveACellWaterByTheirLayer) {
  NiPointer<Water::phxAutoWater> water = AddCellWater(-5.0f, 1.0f);
  Water::qxhkAutoWater* volume = water->GetAutoWater();
  ASSERT_NE(volume, nullptr);
  EXPECT_EQ(volume->getCollisionFilterInfo(), 0x2000Bu);
  EXPECT_TRUE(volume->IsActive());
  struct Case {
    uint32_t layer;
    hkpMotionType motion;
    bool joins;
    bool character;
  };
  const std::vector<Case> cases = {
      {Water::kLayerClutter, hkpMotionType::MOTION_DYNAMIC, true, false},
      {Water::kLayerBiped, hkpMotionType::MOTION_KEYFRAMED, true, false},
      {Water::kLayerClutter, hkpMotionType::MOTION_FIXED, false, false},
      {Water::kLayerCharController, hkpMotionType::MOTION_KEYFRAMED, true, true},
      {1u, hkpMotionType::MOTION_DYNAMIC, false, false},
      {Water::kLayerWater, hkpMotionType::MOTION_DYNAMIC, false, false},
  };
  std::vector<QRNObjectREFR*> owners;
  float x = -8.0f;
  for (const Case& c : cases) {
    QRNObjectREFR* owner = nullptr;
    AddBody({0.25f, 0.25f, 0.25f, 0.0f}, {x, 0.0f, 0.0f, 0.0f}, c.layer, c.motion, &owner);
    owners.push_back(owner);
    x += 3.0f;
  }
  m_kit->updatePhantomOverlaps();
  uint32_t joined = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    QXPointerHandle<QRNObjectREFR> handle;
    owners[i]->GetHandle(handle);
    Water::RefInWater* record = volume->FindRecord(handle);
    EXPECT_EQ(record != nullptr, cases[i].joins);
    if (record != nullptr) {
      ++joined;
      EXPECT_EQ(record->isCharacter, cases[i].character);
      EXPECT_EQ(record->collidables.size(), 1u);
    }
  }
  EXPECT_EQ(volume->GetRecords().size(), joined);
  // An update counts the dynamic crate in water at the water's height.
  Water::UpdateAll(kStep);
  EXPECT_TRUE(owners[0]->IsInWater());
  EXPECT_FLOAT_EQ(owners[0]->GetInWaterHeight(), 1.0f * Water::GetHavokToGameUnits());
  EXPECT_EQ(owners[0]->GetInWaterType(), nullptr);
  // Lifted out of the box, it leaves: no record, out of water, no water data.
  m_bodies[0].second->GetRigidBody()->GetBody()->setPosition({-8.0f, 0.0f, 20.0f, 0.0f});
  m_kit->updatePhantomOverlaps();
  QXPointerHandle<QRNObjectREFR> first;
  owners[0]->GetHandle(first);
  EXPECT_EQ(volume->FindRecord(first), nullptr);
  EXPECT_FALSE(owners[0]->IsInWater());
  EXPECT_EQ(owners[0]->GetInWaterHeight(), -FLT_MAX);
  EXPECT_EQ(m_bodies[0].second->GetRigidBody()->GetUseCount(), 0u);
  // Disabled, it stays out of the updates; the water leaves its world whole.
  Water::SetAllEnabled(false);
  EXPECT_FALSE(volume->IsActive());
  Water::SetAllEnabled(true);
  m_physics->RemovePhantom(water);
  EXPECT_TRUE(volume->GetRecords().empty());
  EXPECT_FALSE(volume->IsActive());
}

// The camera sphere leaving takes the water system out of the under-water
// state while a crate stays in the water.
TEST_F(WaterCollisionTest, TheCameraSphereLeavingEndsTheUnderWaterState) {
  QRNWaterSystem* system = QRNWaterSystem::CreateSingleton();
  NiPointer<Water::phxAutoWater> water = AddCellWater(-5.0f, 1.0f);
  Water::qxhkAutoWater* volume = water->GetAutoWater();
  phxRigidBody* crate = AddBody({0.25f, 0.25f, 0.25f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, Water::kLayerClutter);
  phxRigidBody* camera = AddBody({0.25f, 0.25f, 0.25f, 0.0f}, {3.0f, 0.0f, 0.0f, 0.0f}, Water::kLayerCameraSphere,
                                 hkpMotionType::MOTION_KEYFRAMED);
  m_kit->updatePhantomOverlaps();
  system->SetUnderwater(true);
  camera->GetBody()->setPosition({3.0f, 0.0f, 20.0f, 0.0f});
  m_kit->updatePhantomOverlaps();
  EXPECT_FALSE(system->IsCameraUnderWater());
  EXPECT_EQ(volume->GetRecords().size(), 1u);
  EXPECT_TRUE(volume->isOverlappingCollidableAdded(crate->GetBody()));
  m_physics->RemovePhantom(water);
  QRNWaterSystem::DestroySingleton();
}

// Two overlapping waters: every reference is reset before any water updates,
// so the crate ends with the higher surface whichever water comes first.
TEST_F(WaterCollisionTest, AReferenceInTwoWatersTakesTheHigherSurface) {
  NiPointer<Water::phxAutoWater> low = AddCellWater(-5.0f, 0.6f);
  NiPointer<Water::phxAutoWater> high = AddCellWater(-5.0f, 0.9f);
  QRNObjectREFR* owner = nullptr;
  AddBody({0.5f, 0.5f, 0.5f, 0.0f}, {0.0f, 0.0f, 0.5f, 0.0f}, Water::kLayerClutter, hkpMotionType::MOTION_DYNAMIC,
          &owner);
  m_kit->updatePhantomOverlaps();
  for (int i = 0; i < 2; ++i) {
    Water::UpdateAll(kStep);
    EXPECT_FLOAT_EQ(owner->GetInWaterHeight(), 0.9f * Water::GetHavokToGameUnits());
  }
  EXPECT_TRUE(owner->IsInWater());
  // A second registration warns and changes nothing.
  AssertionCapture capture;
  const uint32_t count = Water::GetUpdateICount();
  Water::AddUpdateI(high->GetAutoWater());
  EXPECT_EQ(Water::GetUpdateICount(), count);
  m_physics->RemovePhantom(low);
  m_physics->RemovePhantom(high);
}

// A placed water with a uniform current: a crate floating in it drifts with
// the flow as the world runs.
TEST_F(WaterCollisionTest, APlacedWatersCurrentPushesAFloatingBody) {
  NiPointer<phxBoxShape> box = new phxBoxShape({10.0f, 10.0f, 10.0f, 0.0f}, 0.0f);
  phxSimpleShapePhantomCinfo record;
  record.m_transform.m_translation = {0.0f, 0.0f, 1.0f, 0.0f};
  NiPointer<phxPlaceableWater> phantom = new phxPlaceableWater(record, box);
  phantom->SetCollisionFilterInfo(5u);
  QXCurrent current;
  ASSERT_NE(current.AddUniformAction({1.0f, 0.0f, 0.0f, 0.0f}, {}), nullptr);
  auto volume = std::make_unique<Water::phxPlaceableWater>();
  Water::phxPlaceableWater* water = volume.get();
  water->SetParentPhantom(phantom);
  water->current = &current;
  phantom->SetWaterVolume(std::move(volume));
  m_physics->AddPhantom(phantom);
  QRNObjectREFR* owner = nullptr;
  phxRigidBody* crate = AddBody({0.5f, 0.5f, 0.5f, 0.0f}, {0.0f, 0.0f, 0.6f, 0.0f}, Water::kLayerClutter,
                                hkpMotionType::MOTION_DYNAMIC, &owner);
  m_kit->updatePhantomOverlaps();
  ASSERT_EQ(water->GetRecords().size(), 1u);
  EXPECT_FLOAT_EQ(water->GetWaterHeight(), 1.0f);
  for (int i = 0; i < 30; ++i) {
    Water::UpdateAll(kStep);
    m_kit->markForWrite();
    m_kit->stepFixed(kStep);
    m_kit->unmarkForWrite();
  }
  EXPECT_GT(crate->GetBody()->getLinearVelocity().x, 0.5f);
  EXPECT_GT(crate->GetBody()->getPosition().x, 0.5f);
  EXPECT_TRUE(owner->IsInWater());
  // Without a parent phantom the height is asserted and lies below everything.
  AssertionCapture capture;
  Water::phxPlaceableWater orphan;
  EXPECT_EQ(orphan.GetWaterHeight(), -FLT_MAX);
  EXPECT_FALSE(orphan.IsActive());
  m_physics->RemovePhantom(phantom);
  EXPECT_TRUE(water->GetRecords().empty());
  EXPECT_FALSE(owner->IsInWater());
}

// Rays that ask for phantoms meet a placed water where they meet its box
// (half size 10 about the water line at 1): from above at its top, from below
// at its bottom; a ray beside it, one ending short of it and one starting
// inside it meet nothing, nor does a ray that does not ask for phantoms.
TEST_F(WaterCollisionTest, ARayMeetsAPlacedWatersBoxFromOutsideOnly) {
  NiPointer<phxBoxShape> box = new phxBoxShape({10.0f, 10.0f, 10.0f, 0.0f}, 0.0f);
  phxSimpleShapePhantomCinfo record;
  record.m_transform.m_translation = {0.0f, 0.0f, 1.0f, 0.0f};
  NiPointer<phxPlaceableWater> phantom = new phxPlaceableWater(record, box);
  phantom->SetCollisionFilterInfo(5u);
  auto volume = std::make_unique<Water::phxPlaceableWater>();
  volume->SetParentPhantom(phantom);
  phantom->SetWaterVolume(std::move(volume));
  m_physics->AddPhantom(phantom);
  ASSERT_NE(phantom->GetPhantom()->getWorld(), nullptr);
  struct Case {
    hkVector4 from, to;
    bool hit;
    float z, normalZ, fraction;
  };
  const Case cases[] = {
      {{0, 0, 50, 0}, {0, 0, -50, 0}, true, 11.0f, 1.0f, 0.39f},
      {{2, 3, -50, 0}, {2, 3, 50, 0}, true, -9.0f, -1.0f, 0.41f},
      {{30, 0, 50, 0}, {30, 0, -50, 0}, false, 0, 0, 0},
      {{0, 0, 50, 0}, {0, 0, 20, 0}, false, 0, 0, 0},
      {{0, 0, 0, 0}, {0, 0, 50, 0}, false, 0, 0, 0},
      {{0, 0, 0, 0}, {0, 0, -50, 0}, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from.x << " " << c.from.z << " -> " << c.to.z);
    hkpAllRayHitCollector collector;
    m_kit->castRayWithPhantoms(c.from, c.to, 0x30024u, collector);
    ASSERT_EQ(collector.getHits().size(), c.hit ? 1u : 0u);
    if (!c.hit) continue;
    const hkpWorld::RayHit& hit = collector.getHits().front();
    EXPECT_EQ(hit.m_phantom, phantom->GetPhantom());
    EXPECT_EQ(hit.m_entity, nullptr);
    EXPECT_NEAR(hit.m_point.z, c.z, 1e-3f);
    EXPECT_NEAR(hit.m_normal.z, c.normalZ, 1e-3f);
    EXPECT_NEAR(hit.m_fraction, c.fraction, 1e-4f);
    hkpAllRayHitCollector plain;
    m_kit->castRay(c.from, c.to, 0x30024u, plain);
    EXPECT_TRUE(plain.getHits().empty());
  }
  m_physics->RemovePhantom(phantom);
}

}  // namespace
