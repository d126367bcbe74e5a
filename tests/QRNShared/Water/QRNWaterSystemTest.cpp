/*
 * Drives the water system singleton from outside and checks what it leaves behind: water objects,
 * reference counts, reflection counts and the renderer's under-water values. The fixture gives
 * each test a new system, one reference that plays the water and the handle of another that is
 * reflected in it. A surface is a triangle shape; adding it to the system makes a water object,
 * which is then found again by that same shape. Reflections start from the water reference and
 * reach the water objects through the shapes in its 3D, so a test must set that 3D too.
 */
#include "QRNShared/Water/QRNWaterSystem.h"

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QXShader/QXDeferredRelease.h"
#include "QXShader/Shaders/QXWaterShaderProperty.h"
#include "QRNShared/FormsTestSupport.h"
#include "QXCore/AssertionCapture.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWaterForm.h"
#include "QXShader/QXShaderManager.h"

#include <gtest/gtest.h>

#include <cfloat>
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
    // The reference lets go of its 3D while the system still exists; the fixture's members are
    // destroyed only after TearDown returns.
    m_water.Set3D(nullptr, false);
    QRNWaterSystem::DestroySingleton();
  }
  // A water surface: a triangle shape with a water shader property.
  static NiPointer<NiTriShape> Surface() {
    // The returned pointer holds the shape's only counted reference, the base for the exact counts
    // the tests expect.
    NiPointer<NiTriShape> shape = new NiTriShape();
    shape->SetShaderProperty(new QXWaterShaderProperty());
    return shape;
  }

  // Declared before the references, so it is built before them and destroyed after them.
  DataHandlerScope m_handler{0x800};
  QRNWaterSystem* m_system = nullptr;
  QRNObjectREFR m_water;
  QRNObjectREFR m_reflected;
  QXPointerHandle<QRNObjectREFR> m_handle;
};

}  // namespace

TEST_F(QRNWaterSystemTest, TheSingletonIsMadeOnceAndAskingBeforeItExistsIsReported) {
  EXPECT_EQ(QRNWaterSystem::GetSingleton(), m_system);
  EXPECT_EQ(QRNWaterSystem::CreateSingleton(), m_system);
  QRNWaterSystem::DestroySingleton();
  {
    AssertionCapture capture;
    EXPECT_EQ(QRNWaterSystem::GetSingletonOrNull(), nullptr);
    EXPECT_EQ(capture.Count("QXTSingletonSDMBase isn't initialized yet."), 0);
    EXPECT_EQ(QRNWaterSystem::GetSingleton(), nullptr);
    EXPECT_EQ(capture.Count("QXTSingletonSDMBase isn't initialized yet."), 1);
    // Destroying with no system present must be quiet: the report count below stays at the one
    // that GetSingleton made.
    QRNWaterSystem::DestroySingleton();
    EXPECT_TRUE(capture.Reports().size() == 1u);
  }
  // The old pointer died with the first system, so the member is set again before anything else
  // uses it.
  m_system = QRNWaterSystem::CreateSingleton();
  ASSERT_NE(m_system, nullptr);
  // A new system: named, disabled, water not shown, camera height 0, empty
  // arrays and its own "WaterRoot" (no world manager here to hang it under).
  EXPECT_STREQ(m_system->GetName(), "WATER");
  EXPECT_FALSE(m_system->IsEnabled());
  EXPECT_FALSE(m_system->IsWaterShown());
  EXPECT_FALSE(m_system->IsCameraUnderWater());
  EXPECT_EQ(m_system->GetCameraWaterHeight(), 0.0f);
  EXPECT_EQ(m_system->GetCameraWaterType(), nullptr);
  EXPECT_EQ(m_system->GetWaterObjectCount() + m_system->GetReflectionsCount() + m_system->GetNormalsCount(), 0u);
  ASSERT_NE(m_system->GetWaterRoot(), nullptr);
  EXPECT_STREQ(m_system->GetWaterRoot()->GetName(), "WaterRoot");
  // Both bits of the mask, 0x800000 and 0x200000, have to be set; other flags are ignored.
  EXPECT_EQ(m_system->GetWaterRoot()->GetFlags() & 0xA00000u, 0xA00000u);
  EXPECT_EQ(m_system->GetWaterRoot()->GetParent(), nullptr);
}

// A water object dropped by the system keeps its geometry alive while anything else holds it.
TEST_F(QRNWaterSystemTest, AWaterObjectKeepsItsGeometryUntilItsOwnLastReferenceGoes) {
  NiPointer<NiTriShape> surface = Surface();
  ASSERT_TRUE(m_system->AddWaterObject(surface));
  // This counted pointer is taken before the removal, so the water object outlives its place in
  // the system.
  NiPointer<QRNWaterObject> held = m_system->FindWaterObject(surface);
  held->SetFlag(QRNWaterObject::kFlagLowDetail, true);
  held->SetPlane(NiPlane(NiPoint3(0.0f, 0.0f, 1.0f), 25.0f));
  EXPECT_TRUE(m_system->RemoveWaterObject(surface));
  // Releases put off by the removal are carried out here, so that the count read below is final.
  FlushDeferredReleases();
  NiTriShape* raw = surface;
  surface = nullptr;
  // The test's own pointer is gone and raw does not count, so the one reference left is the water
  // object's.
  EXPECT_EQ(raw->GetRefCount(), 1u);
  EXPECT_EQ(held->GetGeometry(), raw);
  EXPECT_EQ(held->GetFlags(), QRNWaterObject::kFlagLowDetail);
  EXPECT_EQ(held->GetPlane().GetConstant(), 25.0f);
  EXPECT_EQ(held->GetReflections(), nullptr);
  EXPECT_EQ(held->GetNormals(), nullptr);
}

TEST_F(QRNWaterSystemTest, AGeometryHasAtMostOneWaterObjectAndKeepsACountWhileItHasOne) {
  NiPointer<NiTriShape> surface = Surface();
  // Nothing to add is passed over; a second add of one geometry is asserted about and adds nothing.
  EXPECT_TRUE(m_system->AddWaterObject(nullptr));
  EXPECT_EQ(m_system->GetWaterObjectCount(), 0u);
  EXPECT_TRUE(m_system->AddWaterObject(surface));
  {
    AssertionCapture capture;
    // A duplicate returns true just as a new geometry or null does, so only the object count shows
    // that nothing was added.
    EXPECT_TRUE(m_system->AddWaterObject(surface));
    EXPECT_EQ(capture.Count("Water object already in the array! This will eventually cause a crash. Fix this asap!"), 1);
  }
  EXPECT_EQ(m_system->GetWaterObjectCount(), 1u);
  // One reference is the test's pointer and one belongs to the water object; after removal and
  // flush only the first is left.
  EXPECT_EQ(surface->GetRefCount(), 2u);
  ASSERT_NE(m_system->FindWaterObject(surface), nullptr);
  EXPECT_TRUE(m_system->RemoveWaterObject(surface));
  EXPECT_FALSE(m_system->RemoveWaterObject(surface));
  EXPECT_EQ(m_system->FindWaterObject(surface), nullptr);
  FlushDeferredReleases();
  EXPECT_EQ(surface->GetRefCount(), 1u);
}

// The two surfaces hang at different depths, one under a nested group and one directly under the
// root, so the update has to search the whole tree.
TEST_F(QRNWaterSystemTest, AReflectionIsCountedByEveryWaterObjectInTheWatersTree) {
  NiPointer<NiNode> root = new NiNode();
  NiPointer<NiNode> group = new NiNode();
  NiPointer<NiTriShape> first = Surface();
  NiPointer<NiTriShape> second = Surface();
  root->AttachChild(group);
  group->AttachChild(first);
  root->AttachChild(second);
  m_water.Set3D(root, false);
  m_system->AddWaterObject(first);
  m_system->AddWaterObject(second);

  m_system->UpdateReflectedRefs(&m_water, m_handle, true);
  // The same handle added again raises its count to 2 instead of being ignored, so it takes as
  // many removals to clear it.
  m_system->UpdateReflectedRefs(&m_water, m_handle, true);
  EXPECT_EQ(m_system->FindWaterObject(first)->GetReflectionCount(m_handle.GetValue()), 2u);
  EXPECT_EQ(m_system->FindWaterObject(second)->GetReflectionCount(m_handle.GetValue()), 2u);
  m_system->UpdateReflectedRefs(&m_water, m_handle, false);
  EXPECT_EQ(m_system->FindWaterObject(first)->GetReflectionCount(m_handle.GetValue()), 1u);
  m_system->UpdateReflectedRefs(&m_water, m_handle, false);
  // One removal more than there were adds: the count goes 2, 1, 0 and this call must neither wrap
  // below zero nor leave an entry.
  m_system->UpdateReflectedRefs(&m_water, m_handle, false);
  EXPECT_EQ(m_system->FindWaterObject(first)->GetReflectedCount(), 0u);
}

TEST_F(QRNWaterSystemTest, AWaterWithoutAWaterObjectInIts3DChangesNothing) {
  // Registered but never part of the water reference's 3D, so a reflection that went astray would
  // show up in its count.
  NiPointer<NiTriShape> elsewhere = Surface();
  m_system->AddWaterObject(elsewhere);
  m_system->UpdateReflectedRefs(&m_water, m_handle, true);  // no 3D
  m_water.Set3D(new NiNode(), false);
  m_system->UpdateReflectedRefs(&m_water, m_handle, true);  // 3D without water
  m_system->UpdateReflectedRefs(nullptr, m_handle, true);
  m_system->UpdateReflectedRefs(&m_water, QXPointerHandle<QRNObjectREFR>(), true);  // no list of its own
  EXPECT_EQ(m_system->FindWaterObject(elsewhere)->GetReflectedCount(), 0u);
}

TEST_F(QRNWaterSystemTest, ATakenWaterObjectComesBackWithItsReflectionsAndState) {
  NiPointer<NiTriShape> surface = Surface();
  // The 3D is the shape itself with no node above it, so the search has to accept a bare geometry
  // as the root.
  m_water.Set3D(surface, false);
  ASSERT_TRUE(m_system->AddWaterObject(surface));
  m_system->UpdateReflectedRefs(&m_water, m_handle, true);
  m_system->FindWaterObject(surface)->SetDisabled(true);

  EXPECT_EQ(m_system->TakeWaterObject(nullptr), nullptr);
  NiPointer<QRNWaterObject> taken = m_system->TakeWaterObject(surface);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(m_system->FindWaterObject(surface), nullptr);
  EXPECT_EQ(m_system->TakeWaterObject(surface), nullptr);
  // While it is out, the reflections go nowhere.
  m_system->UpdateReflectedRefs(&m_water, m_handle, true);
  EXPECT_EQ(taken->GetReflectionCount(m_handle.GetValue()), 1u);

  // The move below empties the smart pointer; the raw one is kept to prove that the very same
  // object comes back.
  QRNWaterObject* object = taken;
  EXPECT_TRUE(m_system->PutWaterObject(std::move(taken)));
  EXPECT_EQ(m_system->FindWaterObject(surface), object);
  EXPECT_EQ(object->GetReflectionCount(m_handle.GetValue()), 1u);
  EXPECT_TRUE(object->IsDisabled());
  EXPECT_EQ(m_system->GetWaterObjectCount(), 1u);
  // A geometry registered again meanwhile keeps its own object; the one handed back is dropped.
  NiPointer<QRNWaterObject> again = m_system->TakeWaterObject(surface);
  ASSERT_TRUE(m_system->AddWaterObject(surface));
  EXPECT_FALSE(m_system->PutWaterObject(std::move(again)));
  EXPECT_FALSE(m_system->PutWaterObject(nullptr));
  EXPECT_EQ(m_system->GetWaterObjectCount(), 1u);
  // The object handed back had a reflection count of 1, so 0 here proves that the newly registered
  // one stayed in place.
  EXPECT_EQ(m_system->FindWaterObject(surface)->GetReflectionCount(m_handle.GetValue()), 0u);
}

// The renderer follows the camera's under-water state and the height of the
// surface above it; the audio hears only the changes of the state.
TEST_F(QRNWaterSystemTest, TheRendererFollowsTheCameraUnderWaterAndTheSurfaceHeight) {
  QRNWaterForm lake;
  struct Case {
    bool under;
    float height;
  };
  // Each state comes twice in a row with another height, such as under water at 600 and then at
  // -200, so the renderer must take a new height even when the state does not change.
  for (const Case& c : {Case{true, 600.0f}, Case{true, -200.0f}, Case{false, 50.0f}, Case{false, -FLT_MAX}}) {
    m_system->SetCameraWaterHeight(c.height);
    m_system->SetCameraWaterType(c.under ? &lake : nullptr);
    m_system->SetUnderwater(c.under);
    EXPECT_EQ(m_system->IsCameraUnderWater(), c.under) << c.height;
    EXPECT_EQ(m_system->GetCameraWaterHeight(), c.height);
    EXPECT_EQ(m_system->GetCameraWaterType(), c.under ? &lake : nullptr);
    EXPECT_EQ(QXShaderManager::IsUnderwater(), c.under) << c.height;
    EXPECT_EQ(QXShaderManager::GetUnderwaterHeight(), c.height) << c.height;
  }
  // Gone, the system leaves the renderer above water.
  m_system->SetUnderwater(true);
  // Destroyed while still under water, so the renderer's flag can only be cleared by the system's
  // own teardown.
  QRNWaterSystem::DestroySingleton();
  EXPECT_FALSE(QXShaderManager::IsUnderwater());
  m_system = QRNWaterSystem::CreateSingleton();
}
