// The automatic water of cells with water: made by the world manager's grid
// load from the default procedural water model, once per cell, and the
// water system's "WaterRoot" under the world manager's object root.

#include "QRNShared/Water/VLTAutoWater.h"

#include "QRNShared/WorldTestSupport.h"

#include "QXMain/QXMultiBoundNode.h"
#include "QXShader/QXFadeNode.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWaterForm.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/Water/QRNWaterSystem.h"

#include <gtest/gtest.h>

#include "QRNShared/Water/phxAutoWater.h"
#include "QXHavok/phxWorld.h"

#include <string>
#include <vector>

namespace {

class VLTAutoWaterTest : public WorldTest::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    WriteModel("Meshes/Water/DefaultProceduralWater.NIF", "Surface", "SurfaceChild");
  }
  // Centres the world on the position and loads its grid.
  void CentreAt(QRN* world, float x, float y) {
    world->SetWorldSpace(m_worldSpace, true);
    const float position[2] = {x, y};
    world->SetExteriorCentre(position, false);
  }
  // The cell's automatic water references.
  static std::vector<QRNObjectREFR*> AutoWater(const QRNObjectCELL* cell) {
    std::vector<QRNObjectREFR*> found;
    for (uint32_t index = 0; index < cell->GetReferenceCount(); ++index) {
      QRNObjectREFR* reference = cell->GetReferenceAt(index);
      if (reference != nullptr && reference->IsTemporary() && reference->GetBaseObject() != nullptr &&
          std::string(reference->GetBaseObject()->GetFormEditorID()) == "ProceduralWater") {
        found.push_back(reference);
      }
    }
    return found;
  }
};

}  // namespace

TEST_F(VLTAutoWaterTest, ACellWithWaterGetsOneNamedSurfaceAtItsCentreAndACellWithoutNone) {
  // The exterior physics world of start-up, for the water's volume.
  struct PhysicsScope {
    PhysicsScope() { QRNObjectCELL::InitWorldPhysics(); }
    ~PhysicsScope() { QRNObjectCELL::ReleaseWorldPhysics(); }
  } physics;
  QRN* world = StartWorld();
  QRNObjectCELL* foo = Cell(3, -2);
  ASSERT_NE(foo, nullptr);
  foo->SetEditorID("Foo");
  foo->SetCellFlag(QRNObjectCELL::kCellFlagHasWater, true);
  foo->SetWaterHeight(37.5f);
  auto* lake = new QRNWaterForm();
  (*m_handler)->AddForm(lake);
  foo->SetWaterType(lake);
  QRNObjectCELL* dry = Cell(4, -2);
  dry->SetWaterHeight(37.5f);  // a height alone makes no water
  foo->SetAltered(false);
  CentreAt(world, 3 * 4096.0f + 100.0f, -2 * 4096.0f + 100.0f);
  ASSERT_NE(VLTAutoWater::GetSingleton(), nullptr);
  ASSERT_NE(VLTAutoWater::GetSingleton()->GetDefaultWaterModel(), nullptr);
  ASSERT_EQ(foo->GetLoadState(), QRNObjectCELL::kLoadStateActive);
  EXPECT_TRUE(AutoWater(dry).empty());
  EXPECT_EQ(VLTAutoWater::GetSingleton()->GenerateCellWater(dry), nullptr);
  EXPECT_EQ(VLTAutoWater::GetSingleton()->GenerateCellWater(nullptr), nullptr);
  // Without any water type (no default here) there is no activator to place.
  dry->SetCellFlag(QRNObjectCELL::kCellFlagHasWater, true);
  EXPECT_EQ(VLTAutoWater::GetSingleton()->GenerateCellWater(dry), nullptr);
  EXPECT_TRUE(AutoWater(dry).empty());

  std::vector<QRNObjectREFR*> water = AutoWater(foo);
  ASSERT_EQ(water.size(), 1u);
  QRNObjectREFR* reference = water[0];
  EXPECT_EQ(reference->GetBaseObject(), lake->GetProceduralWaterActivator());
  // Its water volume: a box over the cell up to the surface, in the cell's physics world.
  VLTWaterCollisionManager::phxAutoWater* volume = reference->GetExtraDataList().GetAutoWater();
  ASSERT_NE(volume, nullptr);
  ASSERT_NE(volume->GetAutoWater(), nullptr);
  ASSERT_NE(volume->GetWorldOrPending(), nullptr);
  const hkAabb& box = volume->GetAutoWater()->getAabb();
  EXPECT_NEAR(volume->GetWorldOrPending()->FromWorldPosition(box.m_max).z, 37.5f, 0.01f);
  EXPECT_NEAR(volume->GetWorldOrPending()->FromWorldPosition(box.m_min).x, 3 * 4096.0f, 0.1f);
  EXPECT_EQ(reference->GetPosition().x, 14336.0f);
  EXPECT_EQ(reference->GetPosition().y, -6144.0f);
  EXPECT_EQ(reference->GetPosition().z, 37.5f);
  auto* fade = NiDynamicCast<QXFadeNode>(reference->Get3D());
  ASSERT_NE(fade, nullptr);
  EXPECT_TRUE(fade->GetIgnoreFade());
  EXPECT_EQ(fade->GetCurrentFade(), 1.0f);
  EXPECT_EQ(fade->GetWorldTranslate().x, 14336.0f);
  ASSERT_EQ(fade->GetArrayCount(), 1u);
  auto* bound = NiDynamicCast<QXMultiBoundNode>(fade->GetAt(0));
  ASSERT_NE(bound, nullptr);
  ASSERT_EQ(bound->GetArrayCount(), 1u);
  NiAVObject* model = bound->GetAt(0);
  EXPECT_STREQ(model->GetName(), "AutoWater: Foo (3, -2)");
  EXPECT_NE(model->GetFlags() & VLTAutoWater::kModelFlag, 0u);
  EXPECT_NE(model, VLTAutoWater::GetSingleton()->GetDefaultWaterModel());
  EXPECT_FALSE(foo->IsAltered());

  // Left and attached again, the cell keeps its one surface.
  CentreAt(world, 20 * 4096.0f + 100.0f, 20 * 4096.0f + 100.0f);
  EXPECT_NE(foo->GetLoadState(), QRNObjectCELL::kLoadStateActive);
  CentreAt(world, 3 * 4096.0f + 100.0f, -2 * 4096.0f + 100.0f);
  ASSERT_EQ(foo->GetLoadState(), QRNObjectCELL::kLoadStateActive);
  EXPECT_EQ(AutoWater(foo).size(), 1u);
}

TEST_F(VLTAutoWaterTest, TheWorldManagerMakesTheWaterSystemThenTheAutoWaterAndDestroysBoth) {
  QRN* world = StartWorld();
  QRNWaterSystem* system = QRNWaterSystem::GetSingleton();
  ASSERT_NE(system, nullptr);
  EXPECT_TRUE(VLTAutoWater::HasSingleton());
  NiPointer<NiNode> root = system->GetWaterRoot();
  EXPECT_EQ(root->GetParent(), world->GetObjectRoot());
  QRN::Destroy();
  EXPECT_FALSE(QRNWaterSystem::HasSingleton());
  EXPECT_FALSE(VLTAutoWater::HasSingleton());
  EXPECT_EQ(root->GetParent(), nullptr);
}
