#include "QRNShared/Water/QRNWaterSystem.h"

#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class QRNWaterSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_system = QRNWaterSystem::CreateSingleton();
    m_water.SetFormID(0xC00, false);
    m_reflected.SetFormID(0xC01, false);
    m_reflected.GetHandle(m_handle);
  }
  void TearDown() override {
    m_water.Set3D(nullptr, false);
    QRNWaterSystem::DestroySingleton();
  }

  DataHandlerScope m_handler{0x800};
  QRNWaterSystem* m_system = nullptr;
  QRNObjectREFR m_water;
  QRNObjectREFR m_reflected;
  QXPointerHandle<QRNObjectREFR> m_handle;
};

}  // namespace

TEST_F(QRNWaterSystemTest, TheSingletonIsMadeOnceAndGoneAfterDestruction) {
  EXPECT_EQ(QRNWaterSystem::GetSingleton(), m_system);
  EXPECT_EQ(QRNWaterSystem::CreateSingleton(), m_system);
  QRNWaterSystem::DestroySingleton();
  EXPECT_EQ(QRNWaterSystem::GetSingleton(), nullptr);
  m_system = QRNWaterSystem::CreateSingleton();
  EXPECT_NE(m_system, nullptr);
}

TEST_F(QRNWaterSystemTest, AGeometryHasAtMostOneWaterObjectAndKeepsACountWhileItHasOne) {
  NiPointer<NiNode> surface = new NiNode();
  EXPECT_FALSE(m_system->AddWaterObject(nullptr));
  EXPECT_TRUE(m_system->AddWaterObject(surface));
  EXPECT_FALSE(m_system->AddWaterObject(surface));
  EXPECT_EQ(m_system->GetWaterObjectCount(), 1u);
  EXPECT_EQ(surface->GetRefCount(), 2u);
  ASSERT_NE(m_system->FindWaterObject(surface), nullptr);
  EXPECT_TRUE(m_system->RemoveWaterObject(surface));
  EXPECT_FALSE(m_system->RemoveWaterObject(surface));
  EXPECT_EQ(m_system->FindWaterObject(surface), nullptr);
  EXPECT_EQ(surface->GetRefCount(), 1u);
}

TEST_F(QRNWaterSystemTest, AReflectionIsCountedByEveryWaterObjectInTheWatersTree) {
  NiPointer<NiNode> root = new NiNode();
  NiPointer<NiNode> group = new NiNode();
  NiPointer<NiNode> first = new NiNode();
  NiPointer<NiNode> second = new NiNode();
  root->AttachChild(group);
  group->AttachChild(first);
  root->AttachChild(second);
  m_water.Set3D(root, false);
  m_system->AddWaterObject(first);
  m_system->AddWaterObject(second);

  m_system->AddReflection(&m_water, m_handle, true);
  m_system->AddReflection(&m_water, m_handle, true);
  EXPECT_EQ(m_system->FindWaterObject(first)->GetReflectionCount(m_handle.GetValue()), 2u);
  EXPECT_EQ(m_system->FindWaterObject(second)->GetReflectionCount(m_handle.GetValue()), 2u);
  m_system->AddReflection(&m_water, m_handle, false);
  EXPECT_EQ(m_system->FindWaterObject(first)->GetReflectionCount(m_handle.GetValue()), 1u);
  m_system->AddReflection(&m_water, m_handle, false);
  m_system->AddReflection(&m_water, m_handle, false);
  EXPECT_EQ(m_system->FindWaterObject(first)->GetReflectedCount(), 0u);
}

TEST_F(QRNWaterSystemTest, AWaterWithoutAWaterObjectInIts3DChangesNothing) {
  NiPointer<NiNode> elsewhere = new NiNode();
  m_system->AddWaterObject(elsewhere);
  m_system->AddReflection(&m_water, m_handle, true);  // no 3D
  m_water.Set3D(new NiNode(), false);
  m_system->AddReflection(&m_water, m_handle, true);  // 3D without water
  m_system->AddReflection(nullptr, m_handle, true);
  m_system->AddReflection(&m_water, QXPointerHandle<QRNObjectREFR>(), true);
  EXPECT_EQ(m_system->FindWaterObject(elsewhere)->GetReflectedCount(), 0u);
}

TEST_F(QRNWaterSystemTest, ATakenWaterObjectComesBackWithItsReflectionsAndState) {
  NiPointer<NiNode> surface = new NiNode();
  m_water.Set3D(surface, false);
  ASSERT_TRUE(m_system->AddWaterObject(surface));
  m_system->AddReflection(&m_water, m_handle, true);
  m_system->FindWaterObject(surface)->SetDisabled(true);

  EXPECT_EQ(m_system->TakeWaterObject(nullptr), nullptr);
  std::unique_ptr<QRNWaterSystem::WaterObject> taken = m_system->TakeWaterObject(surface);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(m_system->FindWaterObject(surface), nullptr);
  EXPECT_EQ(m_system->TakeWaterObject(surface), nullptr);
  // While it is out, the reflections go nowhere.
  m_system->AddReflection(&m_water, m_handle, true);
  EXPECT_EQ(taken->GetReflectionCount(m_handle.GetValue()), 1u);

  QRNWaterSystem::WaterObject* object = taken.get();
  EXPECT_TRUE(m_system->PutWaterObject(std::move(taken)));
  EXPECT_EQ(m_system->FindWaterObject(surface), object);
  EXPECT_EQ(object->GetReflectionCount(m_handle.GetValue()), 1u);
  EXPECT_TRUE(object->IsDisabled());
  EXPECT_EQ(m_system->GetWaterObjectCount(), 1u);
  // A geometry registered again meanwhile keeps its own object; the one handed back is dropped.
  std::unique_ptr<QRNWaterSystem::WaterObject> again = m_system->TakeWaterObject(surface);
  ASSERT_TRUE(m_system->AddWaterObject(surface));
  EXPECT_FALSE(m_system->PutWaterObject(std::move(again)));
  EXPECT_FALSE(m_system->PutWaterObject(nullptr));
  EXPECT_EQ(m_system->GetWaterObjectCount(), 1u);
  EXPECT_EQ(m_system->FindWaterObject(surface)->GetReflectionCount(m_handle.GetValue()), 0u);
}
