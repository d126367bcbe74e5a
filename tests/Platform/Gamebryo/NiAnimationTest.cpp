// The kit's animation layer: keys, quaternions, interpolators, blend
// weights, controller time, a sequence's text keys in the stream, and the
// animation library's registrations.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Platform/Gamebryo/NiAnimationLibrary.h"
#include "Platform/Gamebryo/NiBlendInterpolator.h"
#include "Platform/Gamebryo/NiBoolData.h"
#include "Platform/Gamebryo/NiBoolInterpolator.h"
#include "Platform/Gamebryo/NiControllerSequence.h"
#include "Platform/Gamebryo/NiFloatInterpolator.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiQuatTransform.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiTimeController.h"
#include "Platform/Gamebryo/NiTransformInterpolator.h"
#include "Platform/NiStreamTestSupport.h"

namespace {

constexpr float kPi = 3.14159265f;

// Saves one root object and returns the bytes, so that two saves can be compared directly.
// SaveToBuffer allocates the buffer and the caller must release it with NiFree, which is why the
// bytes are copied out first. The check is an EXPECT because ASSERT macros cannot be used in a
// function that returns a value.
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

// The caller supplies the stream because the loaded objects and the error message are read from it
// afterwards.
bool LoadBytes(NiStream& stream, const std::vector<uint8_t>& bytes) {
  return stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
}

// Takes degrees and converts to the radians that FromAngleAxis expects. For 90 degrees, w and z
// both come out at about 0.7071, while x and y are 0.
NiQuaternion RotationZ(float degrees) {
  NiQuaternion q;
  q.FromAngleAxis(degrees * kPi / 180.0f, NiPoint3::UNIT_Z);
  return q;
}

// A blend interpolator with nothing of its own, to test the kit base.
class TestBlendInterpolator : public NiBlendInterpolator {
 public:
  TestBlendInterpolator() : NiBlendInterpolator(false, 0.0f) {}
};

// Update does nothing, so the tests call the base class's time and skip logic directly.
class TestController : public NiTimeController {
 public:
  void Update(float) override {}
};

TEST(NiAnimationKeyTest, FloatKeysInterpolateLinearlyAndStepAndClampAtTheEnds) {
  const NiFloatKey keys[] = {{0.0f, 0.0f}, {1.0f, 10.0f}, {3.0f, 30.0f}};
  struct Case {
    float time;
    NiAnimationKey::KeyType type;
    float expected;
  } cases[] = {
      {-1.0f, NiAnimationKey::LINKEY, 0.0f},  {0.5f, NiAnimationKey::LINKEY, 5.0f},
      {2.0f, NiAnimationKey::LINKEY, 20.0f},  {9.0f, NiAnimationKey::LINKEY, 30.0f},
      {0.5f, NiAnimationKey::STEPKEY, 0.0f},  {2.5f, NiAnimationKey::STEPKEY, 10.0f},
      {3.0f, NiAnimationKey::STEPKEY, 30.0f},
  };
  for (const Case& c : cases) {
    // Index 2 is the last key, so for earlier times the lookup has to go back rather than search
    // onward from the cached position.
    uint32_t lastIndex = 2;  // a stale cache must not matter
    EXPECT_FLOAT_EQ(NiEvaluateFloatKeys(c.time, keys, c.type, 3, lastIndex), c.expected) << c.time;
  }
  uint32_t lastIndex = 0;
  // With no keys the result is 0 and the null array must not be read.
  EXPECT_EQ(NiEvaluateFloatKeys(1.0f, nullptr, NiAnimationKey::LINKEY, 0, lastIndex), 0.0f);
}

TEST(NiQuaternionTest, ProductsComposeRotationsAndSlerpHitsBothEnds) {
  // Both turns are about z, so the angles add up to 90. Such turns commute, so this does not pin
  // down the order in which a product applies its factors.
  NiQuaternion q = RotationZ(30.0f) * RotationZ(60.0f);
  NiQuaternion expected = RotationZ(90.0f);
  EXPECT_NEAR(q.m_fW, expected.m_fW, 1e-6f);
  EXPECT_NEAR(q.m_fZ, expected.m_fZ, 1e-6f);

  NiQuaternion a = RotationZ(10.0f);
  NiQuaternion b = RotationZ(70.0f);
  NiQuaternion mid = NiQuaternion::Slerp(0.5f, a, b);
  EXPECT_NEAR(mid.m_fZ, RotationZ(40.0f).m_fZ, 1e-5f);
  EXPECT_NEAR(NiQuaternion::Slerp(0.0f, a, b).m_fZ, a.m_fZ, 1e-6f);
  EXPECT_NEAR(NiQuaternion::Slerp(1.0f, a, b).m_fZ, b.m_fZ, 1e-6f);
}

TEST(NiQuaternionTest, MatrixConversionRoundTrips) {
  // The four squares add up to 1, so this is a unit quaternion, a turn of 120 degrees with all
  // three axis parts in use.
  NiQuaternion q(0.5f, 0.5f, -0.5f, 0.5f);
  NiMatrix3 m;
  q.ToRotation(m);
  NiQuaternion back;
  back.FromRotation(m);
  // q and -q describe the same rotation, and a matrix cannot tell which one it came from. The
  // signs are aligned before the components are compared.
  if (back.m_fW * q.m_fW < 0.0f) back = -back;
  EXPECT_NEAR(back.m_fW, q.m_fW, 1e-6f);
  EXPECT_NEAR(back.m_fX, q.m_fX, 1e-6f);
  EXPECT_NEAR(back.m_fY, q.m_fY, 1e-6f);
  EXPECT_NEAR(back.m_fZ, q.m_fZ, 1e-6f);
  // 90 degrees about z takes x to y.
  RotationZ(90.0f).ToRotation(m);
  // A transposed matrix would turn x to -y, so the sign of y fixes the handedness and the
  // matrix-times-column order.
  NiPoint3 turned = m * NiPoint3::UNIT_X;
  EXPECT_NEAR(turned.y, 1.0f, 1e-6f);
}

TEST(NiQuatTransformTest, ANewValueHasEveryComponentAbsentAndTheSetterIgnoresNonFiniteRotations) {
  NiQuatTransform value;
  EXPECT_TRUE(value.IsTransformInvalid());
  // The most negative finite float marks a component as absent, so it can never serve as a real
  // translation or scale.
  EXPECT_EQ(value.m_kTranslate.x, -3.4028235e38f);
  EXPECT_EQ(value.m_fScale, -3.4028235e38f);
  value.SetRotate(NiQuaternion(1.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_TRUE(value.IsRotateValid());
  EXPECT_FALSE(value.IsTranslateValid());
  // The NaN rotation is dropped and the identity set before it stays.
  value.SetRotate(NiQuaternion(NAN, 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(value.GetRotate(), NiQuaternion::IDENTITY);
}

TEST(NiTransformInterpolatorTest, KeysGiveTheValueBetweenThemAndAPoseNeedsNoKeys) {
  NiPointer<NiTransformData> data = new NiTransformData;
  NiPosKey positions[] = {{0.0f, {0, 0, 0}}, {2.0f, {4, 0, 0}}};
  data->ReplacePosAnim(positions, 2, NiAnimationKey::LINKEY);
  NiPointer<NiTransformInterpolator> interpolator = new NiTransformInterpolator(data);
  EXPECT_FALSE(interpolator->GetPose());
  NiQuatTransform value;
  // Time 0.5 is a quarter of the way from key 0 to key 2, so x is 0.25 * 4 = 1. There are no
  // rotation keys, so the rotation must stay marked absent instead of becoming an identity.
  ASSERT_TRUE(interpolator->Update(0.5f, nullptr, value));
  EXPECT_FLOAT_EQ(value.GetTranslate().x, 1.0f);
  EXPECT_FALSE(value.IsRotateValid());

  NiPointer<NiTransformInterpolator> empty = new NiTransformInterpolator;
  // With neither keys nor a pose there is nothing to give, and Update reports that by returning
  // false.
  EXPECT_FALSE(empty->Update(1.0f, nullptr, value));
  NiPointer<NiTransformInterpolator> posed =
      new NiTransformInterpolator(NiQuatTransform(NiPoint3(1, 2, 3), NiQuaternion::IDENTITY, 2.0f));
  EXPECT_TRUE(posed->GetPose());
  // A pose does not depend on time, so any time, here 7, returns the stored value.
  ASSERT_TRUE(posed->Update(7.0f, nullptr, value));
  EXPECT_EQ(value.GetScale(), 2.0f);
}

TEST(NiTransformInterpolatorTest, AnInterpolatorWithKeyDataRoundTripsThroughTheStream) {
  NiPointer<NiTransformData> data = new NiTransformData;
  NiRotKey rotations[] = {{0.0f, RotationZ(0.0f)}, {1.0f, RotationZ(90.0f)}};
  NiFloatKey scales[] = {{0.0f, 1.0f}, {1.0f, 2.0f}};
  // Rotation and scale use different key types, so the stream has to keep a type for each channel.
  // The position channel stays empty and must come back empty too.
  data->ReplaceRotAnim(rotations, 2, NiAnimationKey::LINKEY);
  data->ReplaceScaleAnim(scales, 2, NiAnimationKey::STEPKEY);
  NiPointer<NiTransformInterpolator> interpolator = new NiTransformInterpolator(data);

  std::vector<uint8_t> bytes = SaveRoot(interpolator);
  NiStream stream;
  ASSERT_TRUE(LoadBytes(stream, bytes)) << stream.GetLastErrorMessage();
  // The count covers root objects only; the key data is reached through the interpolator.
  ASSERT_EQ(stream.GetObjectCount(), 1u);
  EXPECT_TRUE(interpolator->IsEqual(stream.GetObjectAt(0)));
  // Saving the loaded copy must give the same bytes, which also catches differences that IsEqual
  // does not look at.
  EXPECT_EQ(SaveRoot(stream.GetObjectAt(0)), bytes);
}

TEST(NiTransformInterpolatorTest, KeyDataOfATypeTheLayerCannotEvaluateIsACorruptFile) {
  using namespace NiStreamTest;
  Bytes data;
  data.U32(1).U32(NiAnimationKey::TCBKEY).F32(0.0f).F32(1.0f);  // one TCB float key
  Bytes file = File({"NiFloatData"}, {Block{0, data}}, {0});
  NiStream stream;
  EXPECT_FALSE(stream.LoadFromBuffer(reinterpret_cast<const char*>(file.Data().data()),
                                     static_cast<uint32_t>(file.Size())));
  EXPECT_EQ(stream.GetLastError(), NiStream::CORRUPT_FILE);
}

TEST(NiControllerSequenceTest, TextKeysRoundTripThroughTheStream) {
  NiPointer<NiControllerSequence> sequence = new NiControllerSequence("Wave");
  sequence->SetKeyTimes(0.5f, 1.5f);
  sequence->AddTextKey(0.5f, "start");
  sequence->AddTextKey(1.25f, "SoundPlay: Hit");
  // A key may have a time but no text. It must load as a string that does not exist, not as an
  // empty one.
  sequence->AddTextKey(1.5f, NiFixedString());
  const std::vector<uint8_t> bytes = SaveRoot(sequence);
  NiStream stream;
  ASSERT_TRUE(LoadBytes(stream, bytes)) << stream.GetLastErrorMessage();
  auto* loaded = NiDynamicCast<NiControllerSequence>(stream.GetObjectAt(0));
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->GetTextKeys().size(), 3u);
  EXPECT_FLOAT_EQ(loaded->GetTextKeys()[1].m_fTime, 1.25f);
  EXPECT_STREQ(loaded->GetTextKeys()[1].m_kText, "SoundPlay: Hit");
  EXPECT_FALSE(loaded->GetTextKeys()[2].m_kText.Exists());
  EXPECT_TRUE(sequence->IsEqual(loaded));
  EXPECT_EQ(SaveRoot(loaded), bytes);
  // A key of another text makes another sequence.
  NiPointer<NiControllerSequence> other = new NiControllerSequence("Wave");
  other->SetKeyTimes(0.5f, 1.5f);
  // Only this text differs from the first sequence; name, times and the other two keys match, so
  // IsEqual has to compare the key texts.
  other->AddTextKey(0.5f, "end");
  other->AddTextKey(1.25f, "SoundPlay: Hit");
  other->AddTextKey(1.5f, NiFixedString());
  EXPECT_FALSE(sequence->IsEqual(other));
}

TEST(NiControllerSequenceTest, ATextKeyCountPastTheBlockIsACorruptFile) {
  using namespace NiStreamTest;
  struct Case {
    // A key takes 8 bytes, a time and a string index. Only 32 bytes follow the count, the one real
    // key included, so 5 keys would need 40 and run past the block. The largest count would also
    // overflow a 32-bit size calculation, so the count must be checked before memory is reserved
    // for it.
    uint32_t stated;  // one key follows in the block
    bool loads;
  } cases[] = {{1, true}, {5, false}, {0xFFFFFFFFu, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stated);
    Bytes data;
    data.U32(0xFFFFFFFFu).U32(0).F32(1.0f);        // no name, no blocks, weight
    data.U32(c.stated).F32(0.25f).U32(0);          // the key "hit"
    data.U32(0).F32(1.0f).F32(0.0f).F32(1.0f);     // cycle type, frequency, key times
    data.I32(-1).U32(0xFFFFFFFFu);                 // no manager, no accumulation root
    // Strings are stored as indexes into the file's table: the key's 0 picks "hit", while
    // 0xFFFFFFFF stands for no string.
    const Bytes file = File({"NiControllerSequence"}, {Block{0, data}}, {0}, {"hit"});
    NiStream stream;
    const bool loaded =
        stream.LoadFromBuffer(reinterpret_cast<const char*>(file.Data().data()), static_cast<uint32_t>(file.Size()));
    ASSERT_EQ(loaded, c.loads) << stream.GetLastErrorMessage();
    if (!loaded) continue;
    auto* sequence = NiDynamicCast<NiControllerSequence>(stream.GetObjectAt(0));
    ASSERT_NE(sequence, nullptr);
    ASSERT_EQ(sequence->GetTextKeys().size(), 1u);
    EXPECT_STREQ(sequence->GetTextKeys()[0].m_kText, "hit");
  }
}

TEST(NiFloatInterpolatorTest, FloatAndBoolInterpolatorsReadTheirKeys) {
  NiPointer<NiFloatData> floats = new NiFloatData;
  NiFloatKey keys[] = {{0.0f, 0.0f}, {1.0f, 1.0f}};
  floats->ReplaceAnim(keys, 2, NiAnimationKey::LINKEY);
  NiPointer<NiFloatInterpolator> interpolator = new NiFloatInterpolator(floats);
  float value = 0.0f;
  ASSERT_TRUE(interpolator->Update(0.25f, nullptr, value));
  EXPECT_FLOAT_EQ(value, 0.25f);
  // A float interpolator has a single key channel, index 0. An index past it gives NUMKEYCONTENTS
  // and a null array, so callers can loop until they meet either.
  EXPECT_EQ(interpolator->GetKeyContent(0), NiAnimationKey::FLOATKEY);
  EXPECT_EQ(interpolator->GetKeyContent(1), NiAnimationKey::NUMKEYCONTENTS);
  EXPECT_EQ(interpolator->GetKeyArray(1), nullptr);

  NiPointer<NiBoolData> bools = new NiBoolData;
  NiBoolKey flips[] = {{0.0f, false}, {1.0f, true}};
  bools->ReplaceAnim(flips, 2, NiAnimationKey::STEPKEY);
  NiPointer<NiBoolInterpolator> visible = new NiBoolInterpolator(bools);
  // Starts as true so that the false expected below can only come from Update. Bool keys step: at
  // 0.9 the key at 0 still holds, and at 1.5 the last key does.
  bool on = true;
  ASSERT_TRUE(visible->Update(0.9f, nullptr, on));
  EXPECT_FALSE(on);
  ASSERT_TRUE(visible->Update(1.5f, nullptr, on));
  EXPECT_TRUE(on);
}

TEST(NiBlendInterpolatorTest, WeightsOfTheHighestPriorityAreNormalised) {
  NiPointer<TestBlendInterpolator> blend = new TestBlendInterpolator;
  uint8_t a = blend->AddInterpInfo(new NiFloatInterpolator(1.0f), 1.0f, 0);
  EXPECT_EQ(blend->GetSingleInterpolator(), blend->GetInterpolator(a));
  uint8_t b = blend->AddInterpInfo(new NiFloatInterpolator(2.0f), 3.0f, 0);
  // This entry has the largest weight but a lower priority, to show that priority is decided
  // before weight.
  uint8_t low = blend->AddInterpInfo(new NiFloatInterpolator(3.0f), 5.0f, -1);
  EXPECT_EQ(blend->GetInterpCount(), 3);
  EXPECT_EQ(blend->GetSingleInterpolator(), nullptr);
  blend->ComputeNormalizedWeights();
  // Only the two entries of priority 0 share the total: 1 / (1 + 3) = 0.25 and 3 / (1 + 3) = 0.75.
  // The lower one gets 0 despite its weight of 5.
  EXPECT_FLOAT_EQ(blend->GetNormalizedWeight(a), 0.25f);
  EXPECT_FLOAT_EQ(blend->GetNormalizedWeight(b), 0.75f);
  EXPECT_EQ(blend->GetNormalizedWeight(low), 0.0f);
  blend->RemoveInterpInfo(b);
  blend->RemoveInterpInfo(low);
  // Removing entries does not move the others: a keeps its index and becomes the single
  // interpolator again.
  EXPECT_EQ(blend->GetSingleIndex(), a);
  EXPECT_EQ(blend->AddInterpInfo(nullptr, 1.0f), NiBlendInterpolator::INVALID_INDEX);
}

// The key range is 0 to 2. LOOP wraps 2.5 to 0.5 but leaves 2.0 at the end instead of jumping to
// 0. REVERSE runs back after the end, so 2.5 gives 2 - 0.5 = 1.5, and a full there-and-back takes
// 4, so 4.5 gives 0.5.
TEST(NiTimeControllerTest, ScaledTimeFollowsTheCycleType) {
  NiPointer<TestController> controller = new TestController;
  controller->m_fLoKeyTime = 0.0f;
  controller->m_fHiKeyTime = 2.0f;
  struct Case {
    NiTimeController::CycleType cycle;
    float time;
    float expected;
  } cases[] = {
      {NiTimeController::LOOP, 2.5f, 0.5f},    {NiTimeController::LOOP, 2.0f, 2.0f},
      {NiTimeController::CLAMP, 2.5f, 2.0f},   {NiTimeController::CLAMP, -1.0f, 0.0f},
      {NiTimeController::REVERSE, 2.5f, 1.5f}, {NiTimeController::REVERSE, 4.5f, 0.5f},
  };
  for (const Case& c : cases) {
    controller->SetCycleType(c.cycle);
    EXPECT_FLOAT_EQ(controller->ComputeScaledTime(c.time), c.expected) << c.cycle << " " << c.time;
  }
}

TEST(NiTimeControllerTest, AnUpdateIsSkippedWhenInactiveOrAtTheSameTime) {
  NiPointer<TestController> controller = new TestController;
  // With a range up to 10 and CLAMP, time 1 passes through unchanged, so the scaled time can be
  // checked directly.
  controller->m_fHiKeyTime = 10.0f;
  controller->SetCycleType(NiTimeController::CLAMP);
  // The order of the calls matters. A new controller is inactive and skips; once active, the first
  // call goes through and stores the time; a repeat at the same time is skipped; the force flag
  // lets it through again.
  EXPECT_TRUE(controller->DontDoUpdate(1.0f));
  controller->SetActive(true);
  EXPECT_FALSE(controller->DontDoUpdate(1.0f));
  EXPECT_EQ(controller->GetScaledTime(), 1.0f);
  EXPECT_TRUE(controller->DontDoUpdate(1.0f));
  controller->SetForceUpdate(true);
  EXPECT_FALSE(controller->DontDoUpdate(1.0f));
}

// --- Animation library ---------------------------------------------------------

class NiAnimationLibraryTest : public ::testing::Test {
 protected:
  // The registrations are shared by the whole process, so a test that shuts the library down would
  // affect later ones. Startup does nothing if the library is still running.
  void TearDown() override { NiAnimationLibrary::Startup(); }
};

TEST_F(NiAnimationLibraryTest, StartupRegistersTheKitNamesAndVisDataAsBoolData) {
  // The fixture starts nothing itself, so the library must already be running when this test
  // begins.
  ASSERT_TRUE(NiAnimationLibrary::IsStarted());
  EXPECT_NE(NiStream::GetLoader("NiTransformInterpolator"), nullptr);
  EXPECT_NE(NiStream::GetLoader("NiFloatData"), nullptr);
  EXPECT_EQ(NiStream::GetLoader("NiVisData"), NiStream::GetLoader("NiBoolData"));
  EXPECT_STREQ(NiAnimationLibrary::GetStartTextKey(), "start");
  EXPECT_STREQ(NiAnimationLibrary::GetEndTextKey(), "end");
}

TEST_F(NiAnimationLibraryTest, ShutdownRemovesEveryNameAndAStartAfterItRegistersThemAgain) {
  // The test adds this name itself, and Shutdown has to remove it along with the names that
  // Startup registers.
  NiStream::RegisterLoader("NiAlphaController", &NiNode::CreateObject);
  NiAnimationLibrary::Shutdown();
  EXPECT_FALSE(NiAnimationLibrary::IsStarted());
  for (const char* name : {"NiFloatInterpolator", "NiBoolInterpolator", "NiTransformInterpolator", "NiFloatData",
                           "NiBoolData", "NiTransformData", "NiVisData", "NiAlphaController"}) {
    EXPECT_EQ(NiStream::GetLoader(name), nullptr) << name;
  }
  EXPECT_FALSE(NiAnimationLibrary::GetStartTextKey().Exists());
  NiAnimationLibrary::Shutdown();  // a second shutdown does nothing
  NiAnimationLibrary::Startup();
  EXPECT_NE(NiStream::GetLoader("NiVisData"), nullptr);
}

// A separate function whose address differs from the kit's own loader, so a comparison shows which
// one is registered.
NiObject* CreateReplacement() { return new NiNode; }

TEST_F(NiAnimationLibraryTest, ASecondStartupRegistersNothing) {
  NiStream::RegisterLoader("NiFloatData", &CreateReplacement);
  NiAnimationLibrary::Startup();
  EXPECT_EQ(NiStream::GetLoader("NiFloatData"), &CreateReplacement);
  // Needed because Startup ignores a running library: without this, TearDown would leave the
  // replacement loader in place for later tests.
  NiAnimationLibrary::Shutdown();
}

}  // namespace
