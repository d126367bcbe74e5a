// The rotation-accumulating interpolator, the camera field-of-view
// controller, and the studio's block types in the animation library.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Gamebryo/CoreLibs/NiAnimation/QXAnimNote.h"
#include "Gamebryo/CoreLibs/NiAnimation/QXFrustumFOVController.h"
#include "Gamebryo/CoreLibs/NiAnimation/QXRotAccumTransfInterpolator.h"
#include "Gamebryo/CoreLibs/NiAnimation/QXTreadTransfInterpolator.h"
#include "Platform/Gamebryo/NiAnimationLibrary.h"
#include "Platform/Gamebryo/NiBoolData.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiFloatInterpolator.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/NiStreamTestSupport.h"

namespace {

using NiStreamTest::Block;
using NiStreamTest::Bytes;
using NiStreamTest::File;

// Checks values that are easy to work out by hand: turns about z in whole degrees, a frustum width
// that follows 1 + time, and a table of block names. The interpolator tests pass a wheel's
// rotation in and read the new one back, since Update returns a value and leaves the wheel alone.
// The controller tests attach to a camera and read its frustum after Update. SaveRoot and
// LoadBytes carry both kinds through a stream. The registration tests change the loader table
// shared by the whole process, so their fixture restores it.
constexpr float kPi = 3.14159265f;

// FromAngleAxis takes radians, so 90 degrees goes in as about 1.5708.
NiQuaternion RotationZ(float degrees) {
  NiQuaternion q;
  q.FromAngleAxis(degrees * kPi / 180.0f, NiPoint3::UNIT_Z);
  return q;
}

// The angle about z (degrees) of a rotation matrix.
float AngleZ(const NiMatrix3& m) { return std::atan2(m.GetEntry(1, 0), m.GetEntry(0, 0)) * 180.0f / kPi; }

// SaveToBuffer hands over a buffer that has to go back through NiFree; the copy in the vector
// frees callers from that duty.
std::vector<uint8_t> SaveRoot(NiObject* root) {
  NiStream stream;
  stream.InsertObject(root);
  char* buffer = nullptr;
  uint32_t size = 0;
  EXPECT_TRUE(stream.SaveToBuffer(buffer, size));
  std::vector<uint8_t> bytes(buffer, buffer + size);
  NiFree(buffer);
  return bytes;
}

bool LoadBytes(NiStream& stream, const std::vector<uint8_t>& bytes) {
  return stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
}

// Rotation keys turning 10 degrees about z per second.
NiPointer<NiTransformData> SpinData() {
  NiPointer<NiTransformData> data = new NiTransformData;
  NiRotKey keys[] = {{0.0f, RotationZ(0.0f)}, {1.0f, RotationZ(10.0f)}, {2.0f, RotationZ(20.0f)}};
  data->ReplaceRotAnim(keys, 3, NiAnimationKey::LINKEY);
  return data;
}

TEST(QXRotAccumTransfInterpolatorTest, TheKeyedTurnAddsToWhatOtherCodeTurned) {
  NiPointer<QXRotAccumTransfInterpolator> interpolator = new QXRotAccumTransfInterpolator(SpinData());
  NiNodePtr wheel = new NiNode;
  NiMatrix3 turned;
  RotationZ(90.0f).ToRotation(turned);
  wheel->SetRotate(turned);
  NiQuatTransform value;
  // Update adds the change in the keyed rotation since the previous call to the rotation the
  // target has now: 90 + (10 - 0) = 100 degrees. All turns share the z axis, so the order in which
  // they are multiplied does not show here.
  ASSERT_TRUE(interpolator->Update(1.0f, wheel, value));
  NiMatrix3 result;
  value.GetRotate().ToRotation(result);
  EXPECT_NEAR(AngleZ(result), 100.0f, 1e-3f);

  // The same time again applies nothing more.
  wheel->SetRotate(result);
  // The keyed rotation remembered from the last call is already 10 degrees, so the change is zero
  // and the wheel keeps its 100.
  ASSERT_TRUE(interpolator->Update(1.0f, wheel, value));
  value.GetRotate().ToRotation(result);
  EXPECT_NEAR(AngleZ(result), 100.0f, 1e-3f);
  // From 10 to 20 degrees the keys turn 10 more, and 100 + 10 = 110. Adding the whole keyed angle
  // instead of the change would give 120.
  ASSERT_TRUE(interpolator->Update(2.0f, wheel, value));
  value.GetRotate().ToRotation(result);
  EXPECT_NEAR(AngleZ(result), 110.0f, 1e-3f);
}

TEST(QXRotAccumTransfInterpolatorTest, WithoutATargetTheKeyedRotationIsTheValue) {
  NiPointer<QXRotAccumTransfInterpolator> interpolator = new QXRotAccumTransfInterpolator(SpinData());
  NiQuatTransform value;
  // With no target there is nothing to add to, so the keyed 20 degrees come back as they are. The
  // call still records them as the previous key rotation.
  ASSERT_TRUE(interpolator->Update(2.0f, nullptr, value));
  NiMatrix3 result;
  value.GetRotate().ToRotation(result);
  EXPECT_NEAR(AngleZ(result), 20.0f, 1e-3f);
  EXPECT_NEAR(interpolator->GetPreviousKeyRotation().m_fZ, RotationZ(20.0f).m_fZ, 1e-6f);
}

TEST(QXRotAccumTransfInterpolatorTest, NoKeyDataAndNoValueAnswersFalse) {
  NiPointer<QXRotAccumTransfInterpolator> interpolator =
      static_cast<QXRotAccumTransfInterpolator*>(QXRotAccumTransfInterpolator::CreateObject());
  NiQuatTransform value;
  // An interpolator made without data has neither keys nor a value to offer. It reports this by
  // its result and leaves the remembered rotation at the identity.
  EXPECT_FALSE(interpolator->Update(1.0f, nullptr, value));
  EXPECT_EQ(interpolator->GetPreviousKeyRotation(), NiQuaternion::IDENTITY);
}

TEST(QXRotAccumTransfInterpolatorTest, ALoadedInterpolatorStartsAtItsFirstRotationKey) {
  NiPointer<NiTransformData> data = new NiTransformData;
  // The first key is 45 degrees, not 0, so that starting at the first key can be told from
  // starting at the identity. From the identity, the first update at time 0 would add 45 degrees
  // to the target that no key had turned.
  NiRotKey keys[] = {{0.0f, RotationZ(45.0f)}, {1.0f, RotationZ(90.0f)}};
  data->ReplaceRotAnim(keys, 2, NiAnimationKey::LINKEY);
  NiPointer<QXRotAccumTransfInterpolator> interpolator = new QXRotAccumTransfInterpolator(data);
  std::vector<uint8_t> saved = SaveRoot(interpolator);
  NiStream stream;
  ASSERT_TRUE(LoadBytes(stream, saved)) << stream.GetLastErrorMessage();
  auto* loaded = NiDynamicCast<QXRotAccumTransfInterpolator>(stream.GetObjectAt(0));
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(loaded->IsEqual(interpolator));
  EXPECT_EQ(loaded->GetPreviousKeyRotation(), RotationZ(45.0f));
  EXPECT_FALSE(loaded->GetPose());
}

class FOVControllerTest : public ::testing::Test {
 protected:
  // The keys run from 1 to 2 over one second, so the value at time t is 1 + t. The camera starts
  // with a half width of 0.5, which no key gives, so any write by the controller is visible.
  void SetUp() override {
    m_camera = new NiCamera;
    m_camera->SetViewFrustum(NiFrustum(-0.5f, 0.5f, 0.5f, -0.5f, 2.0f, 500.0f, false));
    m_controller = static_cast<QXFrustumFOVController*>(QXFrustumFOVController::CreateObject());
    // Attaching also makes the camera the controller's target, which Update needs in order to find
    // a frustum.
    m_camera->PrependController(m_controller);
    m_controller->SetActive(true);
    m_controller->SetCycleType(NiTimeController::CLAMP);
    m_controller->m_fHiKeyTime = 1.0f;
    NiPointer<NiFloatData> data = new NiFloatData;
    NiFloatKey keys[] = {{0.0f, 1.0f}, {1.0f, 2.0f}};
    data->ReplaceAnim(keys, 2, NiAnimationKey::LINKEY);
    m_controller->SetInterpolator(new NiFloatInterpolator(data));
  }

  NiPointer<NiCamera> m_camera;
  NiPointer<QXFrustumFOVController> m_controller;
};

TEST_F(FOVControllerTest, TheValueRewritesTheFrustumAtFourToThree) {
  // The value becomes the half width and three quarters of it the half height: 1 gives 0.75, and
  // 1.5 at time 0.5 gives 1.125. The square shape of the old frustum is not kept, but its near and
  // far distances of 2 and 500 are.
  m_controller->Update(0.0f);
  const NiFrustum& frustum = m_camera->GetViewFrustum();
  EXPECT_EQ(frustum, NiFrustum(-1.0f, 1.0f, 0.75f, -0.75f, 2.0f, 500.0f, false));
  m_controller->Update(0.5f);
  EXPECT_FLOAT_EQ(m_camera->GetViewFrustum().m_fRight, 1.5f);
  EXPECT_FLOAT_EQ(m_camera->GetViewFrustum().m_fBottom, -1.125f);
}

TEST_F(FOVControllerTest, AnInactiveControllerChangesNothingAndAManagedOneUsesTheInterpolatorsTime) {
  m_controller->SetActive(false);
  m_controller->Update(0.5f);
  EXPECT_EQ(m_camera->GetViewFrustum().m_fRight, 0.5f);
  // SetActive(true) is not called again, so the next update shows that a managed controller runs
  // without it. The time passed in is not used: 0.5 would give 1.5, but the frustum gets 1, and
  // the scaled time stays at the invalid marker.
  m_controller->SetManagerControlled(true);
  m_controller->Update(0.5f);
  EXPECT_EQ(m_controller->GetScaledTime(), NiQuatTransform::INVALID);
  EXPECT_EQ(m_camera->GetViewFrustum().m_fRight, 1.0f);  // the first key
}

TEST_F(FOVControllerTest, OnlyCamerasAreTargetsAndAPoseKeepsTheCameraAsItIs) {
  EXPECT_TRUE(m_controller->TargetIsRequiredType());
  // The pose value is the camera's current half width, so playing it writes back the width it
  // already has.
  NiPointer<NiInterpolator> pose = m_controller->CreatePoseInterpolator(0);
  float value = 0.0f;
  ASSERT_TRUE(pose->Update(0.0f, m_camera, value));
  EXPECT_EQ(value, 0.5f);
  NiNodePtr node = new NiNode;
  NiPointer<QXFrustumFOVController> other = new QXFrustumFOVController;
  node->PrependController(other);
  EXPECT_FALSE(other->TargetIsRequiredType());
  other->SetActive(true);
  // The constant value makes sure that the update has something to apply, leaving the node target
  // as the only reason to do nothing. Treating the node as a camera would write a frustum into an
  // object that has none.
  other->SetInterpolator(new NiFloatInterpolator(2.0f));
  other->Update(1.0f);  // a node target is left alone
}

TEST_F(FOVControllerTest, AControllerRoundTripsWithItsInterpolatorAndComparesByIt) {
  // Saving from the camera takes the controller and its interpolator along, as both are reached
  // through it.
  std::vector<uint8_t> saved = SaveRoot(m_camera);
  NiStream stream;
  ASSERT_TRUE(LoadBytes(stream, saved)) << stream.GetLastErrorMessage();
  auto* camera = NiDynamicCast<NiCamera>(stream.GetObjectAt(0));
  ASSERT_NE(camera, nullptr);
  auto* loaded = NiDynamicCast<QXFrustumFOVController>(camera->GetControllers());
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(loaded->IsEqual(m_controller));
  // A controller without an interpolator must differ from one that has it, or the equality above
  // would prove little.
  NiPointer<QXFrustumFOVController> bare = new QXFrustumFOVController;
  EXPECT_FALSE(bare->IsEqual(m_controller));

  NiViewerStringsArray strings;
  m_controller->GetViewerStrings(&strings);
  ASSERT_FALSE(strings.empty());
  // back() needs a non-empty array, hence the assertion before it. The class's own name comes
  // last.
  EXPECT_EQ(strings.back(), "QXFrustumFOVController");
}

// --- Registration ----------------------------------------------------------------

const char* const kStudioNames[] = {
    "QXAnimNotes",          "QXGrabIKNote",          "QXLookIKNote",
    "QXRotAccumTransfInterpolator", "QXTreadTransfInterpolator", "QXBlendTreadTransfInterpolator",
    "QXMultiTargetTreadTransfController", "QXFrustumFOVController",
};

class StudioAnimationBlockTypesTest : public ::testing::Test {
 protected:
  // Runs after every test of the fixture, even a failed one, so later tests find the loaders
  // registered. It also runs when nothing was shut down, so Startup has to bear being called
  // twice.
  void TearDown() override { NiAnimationLibrary::Startup(); }
};

TEST_F(StudioAnimationBlockTypesTest, EveryStudioNameCreatesItsClass) {
  for (const char* name : kStudioNames) {
    NiPointer<NiObject> object = NiStream::CreateObjectByType(name);
    // Stops here on null, since the type record is read through the object next.
    ASSERT_NE(object, nullptr) << name;
    const char* className = object->GetRTTI()->GetName();
    // The notes list is the only name that differs from nothing: every name is its class.
    EXPECT_STREQ(className, name);
  }
  // A block name need not match its class: NiVisData blocks are made as NiBoolData.
  EXPECT_EQ(NiStream::GetLoader("NiVisData"), &NiBoolData::CreateObject);
}

TEST_F(StudioAnimationBlockTypesTest, AStreamLoadsATreadInterpolatorUntilTheLibraryShutsDown) {
  Bytes interpolator;
  interpolator.U32(0).I32(-1);
  Bytes file = File({"QXTreadTransfInterpolator"}, {Block{0, interpolator}}, {0});
  NiStream stream;
  // Loading once while the library runs proves the bytes are good, so the later failure of the
  // same bytes comes from the missing loader.
  ASSERT_TRUE(LoadBytes(stream, file.Data())) << stream.GetLastErrorMessage();
  EXPECT_NE(NiDynamicCast<QXTreadTransfInterpolator>(stream.GetObjectAt(0)), nullptr);

  // Shutdown takes the names out of the loader table, and a stream naming one of them then fails
  // with NO_CREATE_FUNCTION instead of skipping the block.
  NiAnimationLibrary::Shutdown();
  for (const char* name : kStudioNames) EXPECT_EQ(NiStream::GetLoader(name), nullptr) << name;
  NiStream after;
  EXPECT_FALSE(LoadBytes(after, file.Data()));
  EXPECT_EQ(after.GetLastError(), NiStream::NO_CREATE_FUNCTION);

  // Registration has to work again within the same process, not just once.
  NiAnimationLibrary::Startup();
  for (const char* name : kStudioNames) EXPECT_NE(NiStream::GetLoader(name), nullptr) << name;
}

TEST_F(StudioAnimationBlockTypesTest, QXAnimNoteHasATypeRecordButNoBlockType) {
  EXPECT_STREQ(QXAnimNote::ms_RTTI.GetName(), "QXAnimNote");
  // The class can be named and compared at run time, but a stream cannot create it by that name.
  EXPECT_EQ(NiStream::GetLoader("QXAnimNote"), nullptr);
}

}  // namespace
