// The water collision as the world manager runs it: a placed water built
// with its reference's collision, and a simulated crate above it that falls
// in and floats at the water line.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>

#include "Platform/Gamebryo/NiTriShape.h"
#include "QRNShared/QRNForms/Gameplay/VLTMaterialType.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/LoadedCellFixture.h"
#include "QRNShared/WorldTestSupport.h"
#include "QRNShared/Water/VLTWaterCollisionManager.h"
#include "QRNShared/Water/phxPlaceableWater.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/PhysicsTestSupport.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxPlaceableWater.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxSPCollisionObject.h"
#include "tools/SampleData/SampleBox.h"

namespace {

constexpr uint32_t kCrateMaterial = 0x7A3E02u;
uint32_t g_crateHandle = 0;

bool IsTheCrate(uint32_t handle) { return handle == g_crateHandle; }

class WaterActivator : public QRNObjectACTI {
 public:
  bool HasWaterType() const override { return true; }
};

class WaterCollisionWorldTest : public WorldTest::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    m_world = StartWorld();
    QRNObjectREFR::InstallPhysicsCallbacks();
    QRNObjectREFR::SetSimulatedReferenceQuery(&IsTheCrate);
    m_material.SetBuoyancy(1.0f);
    VLTMaterialType::Register(&m_material);
    m_loaded = std::make_unique<LoadedCell>();
    m_physics = m_loaded->cell.GetPhysicsWorld();
  }
  void TearDown() override {
    m_world->SetCurrentInteriorCell(nullptr);
    m_loaded.reset();
    EXPECT_EQ(VLTWaterCollisionManager::GetUpdateICount(), 0u);
    VLTMaterialType::Unregister(&m_material);
    QRNObjectREFR::SetSimulatedReferenceQuery(nullptr);
    phxWorld::SetDataUpdateCallback(nullptr);
    phxWorld::SetAddFilter(nullptr);
    m_world->SetWorldFrozen(true);
    g_crateHandle = 0;
    WorldFixture::TearDown();
  }

  QRN* m_world = nullptr;
  std::unique_ptr<LoadedCell> m_loaded;
  phxWorld* m_physics = nullptr;
  VLTMaterialType m_material{kCrateMaterial, "WaterWorldCrateWood"};
  WaterActivator m_pool;
  QRNPlaceholderForm m_clutter{kFormTypeMISC};
};

TEST_F(WaterCollisionWorldTest, ASimulatedCrateFallsIntoAPlacedWaterAndFloatsAtTheWaterLine) {
  // The water, its surface at the reference's height (world units).
  constexpr float kSurface = 40.0f;
  auto* pool = new QRNObjectREFR();
  pool->SetBaseObject(&m_pool);
  NiPointer<QXFadeNode> water = new QXFadeNode();
  water->AttachChild(new NiTriShape(SampleData::BuildBoxData(200.0f)));
  pool->Set3D(water, false);
  pool->SetPosition({0.0f, 0.0f, kSurface});
  m_loaded->cell.AddReference(pool);
  NiAVObject* node = water->GetObjectByName(QRNObjectREFR::kWaterfallCollisionNodeName);
  ASSERT_NE(node, nullptr);
  auto* phantom = NiDynamicCast<phxPlaceableWater>(NiDynamicCast<phxSPCollisionObject>(node->GetCollisionObject())->GetSimplePhantom());
  ASSERT_NE(phantom, nullptr);
  auto* volume = dynamic_cast<VLTWaterCollisionManager::phxPlaceableWater*>(phantom->GetWaterVolume());
  ASSERT_NE(volume, nullptr);
  EXPECT_EQ(volume->GetParentPhantom(), phantom);
  EXPECT_EQ(VLTWaterCollisionManager::GetUpdateICount(), 1u);
  // A crate of half size 0.25 (physics units) of a wood that floats, above the water.
  auto* crate = new QRNObjectREFR();
  crate->SetBaseObject(&m_clutter);
  QXPointerHandle<QRNObjectREFR> handle;
  crate->GetHandle(handle);
  g_crateHandle = handle.GetValue();
  NiPointer<phxBoxShape> shape = new phxBoxShape({0.25f, 0.25f, 0.25f, 0.0f}, 0.0f);
  shape->SetMaterial(kCrateMaterial);
  hkpRigidBodyCinfo info;
  info.m_shape = shape->GetShape();
  info.m_motionType = hkpMotionType::MOTION_DYNAMIC;
  info.m_mass = 10.0f;
  info.m_collisionFilterInfo = VLTWaterCollisionManager::kLayerClutter;
  auto* body = new phxRigidBody(info);
  body->SetShapeWrapper(shape);
  NiPointer<QXFadeNode> model = new QXFadeNode();
  model->SetCollisionObject(new phxCollisionObject(body));
  crate->Set3D(model, false);
  crate->SetPosition({0.0f, 0.0f, kSurface + 80.0f});
  m_world->SetWorldFrozen(false);
  m_loaded->cell.AddReference(crate);
  m_loaded->cell.SetLoadState(QRNObjectCELL::kLoadStateActive);
  m_world->SetCurrentInteriorCell(&m_loaded->cell);
  // Three seconds of frames of the world manager.
  PhysicsTest::ScopedSetting step("fMaxTime:HAVOK", phxWorld::kFrameSeconds);
  QRN::SetFrameTimeMilliseconds(16);
  for (int frame = 0; frame < 190; ++frame) m_world->UpdateFrame(0.0f);
  // The crate floats: it bobs slower than 1 m/s about a water line between
  // a quarter of its height (below which it is out of the water and falls)
  // and a little above its middle (above which the lift pushes it up), so
  // its centre stays within 0.4 of its height of the surface.
  const float height = PhysicsGlue::ToWorld(0.5f);
  EXPECT_NEAR(crate->GetPosition().z, kSurface, 0.4f * height);
  EXPECT_LT(std::fabs(body->GetBody()->getLinearVelocity().z), 1.0f);
  EXPECT_TRUE(crate->IsInWater());
  EXPECT_FLOAT_EQ(crate->GetInWaterHeight(), kSurface);
  ASSERT_EQ(volume->GetRecords().size(), 1u);
  // The water's 3D going takes the crate out of water.
  pool->Set3D(nullptr, false);
  EXPECT_FALSE(crate->IsInWater());
  EXPECT_EQ(crate->GetInWaterHeight(), -FLT_MAX);
  m_world->SetWorldFrozen(true);
}

}  // namespace
