// Tread animation: phase advance, blending of phases, placing the targets,
// and the blocks in the model stream.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Gamebryo/CoreLibs/NiAnimation/QXBlendTreadTransfInterpolator.h"
#include "Gamebryo/CoreLibs/NiAnimation/QXMultiTargetTreadTransfController.h"
#include "Gamebryo/CoreLibs/NiAnimation/QXTreadTransfInterpolator.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/NiStreamTestSupport.h"

namespace {

using NiStreamTest::Block;
using NiStreamTest::Bytes;
using NiStreamTest::File;

constexpr float kPi = 3.14159265f;

// Phase keys 0 -> 1 over one second.
NiPointer<QXTreadTransfInterpolator> MakeTread(uint32_t poses = 0) {
  // The two linear keys make the phase equal to the time between 0 and 1 second: Update(0.9f)
  // reads phase 0.9, so the tests can take expected values straight from the times they pass.
  // Without an argument the pose count is 0, which is enough for tests that look at the phase
  // alone.
  NiPointer<NiFloatData> data = new NiFloatData;
  NiFloatKey keys[] = {{0.0f, 0.0f}, {1.0f, 1.0f}};
  data->ReplaceAnim(keys, 2, NiAnimationKey::LINKEY);
  NiPointer<QXTreadTransfInterpolator> tread = new QXTreadTransfInterpolator;
  tread->SetFloatData(data);
  tread->SetPoseCount(poses);
  return tread;
}

// Takes degrees and converts them to the radians that FromAngleAxis expects, so 90 becomes about
// 1.5708.
NiQuaternion RotationZ(float degrees) {
  NiQuaternion q;
  q.FromAngleAxis(degrees * kPi / 180.0f, NiPoint3::UNIT_Z);
  return q;
}

// SaveToBuffer hands back a buffer that the caller has to release with NiFree, so the bytes are
// copied into the vector first. A failed save is reported by EXPECT_TRUE but does not stop the
// function.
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

// The stream belongs to the caller, because the tests read the loaded objects and the last error
// from it after this returns.
bool LoadBytes(NiStream& stream, const std::vector<uint8_t>& bytes) {
  return stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
}

// Going from 0.9 to 0.1 is a raw step of -0.8. One whole turn is added, which gives 0.2, the
// distance through the wrap point. The step from 0.1 to 0.4 needs no correction and stays 0.3.
TEST(QXTreadTransfInterpolatorTest, AWrapAroundCountsTheWayForward) {
  NiPointer<QXTreadTransfInterpolator> tread = MakeTread();
  NiQuatTransform value;
  ASSERT_TRUE(tread->Update(0.9f, nullptr, value));
  EXPECT_FLOAT_EQ(tread->GetLastValue(), 0.9f);
  ASSERT_TRUE(tread->Update(0.1f, nullptr, value));
  EXPECT_NEAR(tread->GetPhaseDelta(), 0.2f, 1e-6f);
  ASSERT_TRUE(tread->Update(0.4f, nullptr, value));
  EXPECT_NEAR(tread->GetPhaseDelta(), 0.3f, 1e-6f);
  EXPECT_TRUE(value.IsTransformInvalid());  // never written
}

// An interpolator without float data still answers true and records the time, but its phase delta
// stays 0. A caller can't tell missing keys from the return value; NUMKEYCONTENTS is the answer
// for a channel without key content.
TEST(QXTreadTransfInterpolatorTest, WithoutKeysOnlyTheTimeMoves) {
  NiPointer<QXTreadTransfInterpolator> tread = new QXTreadTransfInterpolator;
  NiQuatTransform value;
  EXPECT_TRUE(tread->Update(0.7f, nullptr, value));
  EXPECT_EQ(tread->GetLastTime(), 0.7f);
  EXPECT_EQ(tread->GetPhaseDelta(), 0.0f);
  EXPECT_EQ(tread->GetKeyCount(0), 0u);
  EXPECT_EQ(tread->GetKeyContent(1), NiAnimationKey::NUMKEYCONTENTS);
}

// The blend adds the source's delta to its current lerp and brings the sum back into range: 0.95 +
// 0.1 = 1.05 becomes 0.05, and 0.05 - 0.1 = -0.05 becomes 0.95. Counting the second step forward
// as 0.9 lands on the same 0.95, so the case holds for either sign of the delta.
TEST(QXBlendTreadTransfInterpolatorTest, ThePhaseWrapsIntoZeroToOne) {
  struct Case {
    float start;
    float from;
    float to;
    float expected;
  } cases[] = {
      {0.95f, 0.0f, 0.1f, 0.05f},  // 0.95 + 0.1
      {0.05f, 0.1f, 0.0f, 0.95f},  // 0.05 - 0.1
      {0.5f, 0.2f, 0.4f, 0.7f},
  };
  for (const Case& c : cases) {
    NiPointer<NiFloatData> data = new NiFloatData;
    NiFloatKey keys[] = {{0.0f, c.from}, {1.0f, c.to}};
    data->ReplaceAnim(keys, 2, NiAnimationKey::LINKEY);
    NiPointer<QXTreadTransfInterpolator> tread = new QXTreadTransfInterpolator;
    tread->SetFloatData(data);
    NiQuatTransform value;
    // Without this first update the delta at time 1 would be measured from the interpolator's
    // initial value and not from c.from.
    ASSERT_TRUE(tread->Update(0.0f, nullptr, value));  // sets the last value to the first key

    NiPointer<QXBlendTreadTransfInterpolator> blend = new QXBlendTreadTransfInterpolator;
    blend->AddInterpInfo(tread, 1.0f);
    blend->SetCurrLerp(c.start);
    ASSERT_TRUE(blend->Update(1.0f, nullptr, value));
    EXPECT_NEAR(blend->GetCurrLerp(), c.expected, 1e-5f) << c.start;
  }
}

// The deltas are averaged by weight: (0.1 * 1 + 0.2 * 3) / 4 = 0.175. Dropping the division by the
// total weight would give 0.7. The blend starts from phase 0, so the result equals the averaged
// delta.
TEST(QXBlendTreadTransfInterpolatorTest, TwoWeightedSequencesAdvanceByTheirWeightedDeltas) {
  auto makeSource = [](float delta) {
    NiPointer<NiFloatData> data = new NiFloatData;
    NiFloatKey keys[] = {{0.0f, 0.0f}, {1.0f, delta}};
    data->ReplaceAnim(keys, 2, NiAnimationKey::LINKEY);
    NiPointer<QXTreadTransfInterpolator> tread = new QXTreadTransfInterpolator;
    tread->SetFloatData(data);
    NiQuatTransform value;
    EXPECT_TRUE(tread->Update(0.0f, nullptr, value));
    return tread;
  };
  NiPointer<QXBlendTreadTransfInterpolator> blend = new QXBlendTreadTransfInterpolator;
  blend->AddInterpInfo(makeSource(0.1f), 1.0f);
  blend->AddInterpInfo(makeSource(0.2f), 3.0f);
  NiQuatTransform value;
  ASSERT_TRUE(blend->Update(1.0f, nullptr, value));
  EXPECT_NEAR(blend->GetCurrLerp(), 0.175f, 1e-6f);
  EXPECT_TRUE(value.IsTransformInvalid());
  EXPECT_EQ(blend->GetLastTime(), 1.0f);
}

// A manager-controlled blend takes its time from SetTime for each interpolator index, not from the
// time passed to Update. Until index 0 has been given one, Update fails even though an
// interpolator is present.
TEST(QXBlendTreadTransfInterpolatorTest, AManagerControlledBlendWithoutATimeAnswersFalse) {
  NiPointer<QXBlendTreadTransfInterpolator> blend = new QXBlendTreadTransfInterpolator;
  NiQuatTransform value;
  EXPECT_FALSE(blend->Update(1.0f, nullptr, value));  // no interpolators
  blend->SetManagerControlled(true);
  blend->AddInterpInfo(MakeTread(), 1.0f);
  // The value starts out valid, so finding it invalid afterwards shows that the failing Update
  // reset it and didn't just leave it untouched.
  value = NiQuatTransform(NiPoint3(1, 2, 3), NiQuaternion::IDENTITY, 1.0f);
  EXPECT_FALSE(blend->Update(1.0f, nullptr, value));
  EXPECT_TRUE(value.IsTransformInvalid());
  blend->SetTime(0.5f, 0);
  EXPECT_TRUE(blend->Update(1.0f, nullptr, value));
}

// Three nodes share one tread interpolator, each bound to its own pose pair, and one controller
// drives them through a single blend interpolator. Members are destroyed in reverse order, so the
// controller goes before the nodes and the tread whose poses it was given.
class TreadControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_tread = MakeTread(3);
    for (uint32_t i = 0; i < 3; ++i) {
      QXTreadPose* pose = m_tread->GetPose(i);
      // With these two poses phase p places a node at x = 10p, turned by 90p degrees about Z, so a
      // test can work out its expected values from the phase.
      pose->m_kPoseA = NiQuatTransform(NiPoint3(0, 0, 0), RotationZ(0.0f), 1.0f);
      pose->m_kPoseB = NiQuatTransform(NiPoint3(10, 0, 0), RotationZ(90.0f), 1.0f);
      m_nodes[i] = new NiNode;
      // SetFlags replaces the whole flag word. It has to come before AddTarget, since the tread
      // target flag is expected on the node after binding and would be wiped by a later call.
      m_nodes[i]->SetFlags(NiAVObject::SELECTIVE_UPDATE_MASK);
    }
    // One blend interpolator and three target slots. AddTarget below fills the slots in order and
    // answers the index it used.
    m_controller = new QXMultiTargetTreadTransfController(1, 3);
    m_controller->SetActive(true);
    for (uint32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(m_controller->AddTarget(m_nodes[i], 0, m_tread->GetPose(i)), i);
    }
    m_controller->GetBlendInterpolator(0)->AddInterpInfo(m_tread, 1.0f);
  }

  NiPointer<QXTreadTransfInterpolator> m_tread;
  NiNodePtr m_nodes[3];
  QXMultiTargetTreadTransfControllerPtr m_controller;
};

// The update at 0 sets the starting phase, and the later ones add 0.25 and 0.75. A different node
// is checked at each step, so together the checks cover the three slots.
TEST_F(TreadControllerTest, TargetsMoveFromPoseAToPoseBWithThePhase) {
  m_controller->Update(0.0f);
  EXPECT_EQ(m_nodes[0]->GetTranslate(), NiPoint3(0, 0, 0));
  EXPECT_NEAR(m_nodes[0]->GetRotate().GetEntry(0, 0), 1.0f, 1e-6f);

  m_controller->Update(0.25f);
  EXPECT_NEAR(m_nodes[1]->GetTranslate().x, 2.5f, 1e-5f);
  NiMatrix3 expected;
  // A quarter of the way from 0 to 90 degrees is 22.5, and entry (1, 0) of a turn about Z is the
  // sine of the angle, about 0.383.
  RotationZ(22.5f).ToRotation(expected);
  EXPECT_NEAR(m_nodes[1]->GetRotate().GetEntry(1, 0), expected.GetEntry(1, 0), 1e-5f);

  // 0.25 + 0.75 reaches 1: pose B.
  m_controller->Update(1.0f);
  // A phase of exactly 1 must stay 1. Wrapped to 0 it would put the node back at pose A, with x =
  // 0 and not 10.
  EXPECT_NEAR(m_nodes[2]->GetTranslate().x, 10.0f, 1e-5f);
  EXPECT_NEAR(m_nodes[2]->GetRotate().GetEntry(1, 0), 1.0f, 1e-5f);
  EXPECT_EQ(m_nodes[2]->GetScale(), 1.0f);
}

// No update at 0 goes first: the phase starts at 0, so one update at 0.5 advances it by 0.5 and
// gives x = 5. Node 1 is skipped without ending the loop, as node 2 still moves.
TEST_F(TreadControllerTest, ATargetWithoutSelectiveUpdateKeepsItsTransform) {
  m_nodes[1]->SetFlags(0);
  m_controller->Update(0.5f);
  EXPECT_NEAR(m_nodes[0]->GetTranslate().x, 5.0f, 1e-5f);
  EXPECT_EQ(m_nodes[1]->GetTranslate(), NiPoint3(0, 0, 0));
  EXPECT_NEAR(m_nodes[2]->GetTranslate().x, 5.0f, 1e-5f);
}

// The same update moves node 0 to x = 5 when the controller is active, so staying at the origin
// shows that nothing was applied.
TEST_F(TreadControllerTest, AnInactiveControllerMovesNothing) {
  m_controller->SetActive(false);
  m_controller->Update(0.5f);
  EXPECT_EQ(m_nodes[0]->GetTranslate(), NiPoint3(0, 0, 0));
}

TEST_F(TreadControllerTest, SlotsAreFoundByTargetAndByName) {
  // The name is given after the node was bound, so the lookups below depend on the target's
  // present name and not on one taken at binding time.
  m_nodes[1]->SetName("Link01");
  EXPECT_TRUE(m_nodes[1]->GetFlags() & QXMultiTargetTreadTransfController::TREAD_TARGET_FLAG);
  EXPECT_EQ(m_controller->FindTarget(m_nodes[2]), 2);
  EXPECT_EQ(m_controller->GetInterpolatorIndex("Link01"), 1);
  EXPECT_EQ(m_controller->GetInterpolatorIndex(NiFixedString("Link01")), 1);
  // The cast picks the const char* overload, since a bare nullptr would not say which one is
  // meant. A null name answers 0xFFFF, the value for "no slot".
  EXPECT_EQ(m_controller->GetInterpolatorIndex(static_cast<const char*>(nullptr)), 0xFFFF);
  EXPECT_STREQ(m_controller->GetInterpolatorID(1), "Link01");
  NiNodePtr other = new NiNode;
  EXPECT_EQ(m_controller->AddTarget(other, 0, nullptr), 0xFFFF);  // every slot taken
  EXPECT_EQ(m_controller->FindTarget(other), 0xFFFF);
  // AddTarget looks for a free slot, while SetTarget writes to the slot it is told, taken or not.
  // That is why it succeeds here after AddTarget has failed.
  m_controller->SetTarget(0, other, 0, m_tread->GetPose(0));  // overwritten by a later binding
  EXPECT_EQ(m_controller->FindTarget(other), 0);
  // The indices found by name count target slots, 0 to 2 here, while this count is of
  // interpolators. Three targets share one, so an index from GetInterpolatorIndex must not be used
  // as an interpolator index.
  EXPECT_EQ(m_controller->GetInterpolatorCount(), 1);
  EXPECT_EQ(m_controller->GetInterpolator(0), m_controller->GetBlendInterpolator(0));
  EXPECT_EQ(m_controller->CreatePoseInterpolator(0), nullptr);
}

TEST(QXTreadTransfInterpolatorTest, PosesSaveByteExactAndLoadBack) {
  NiPointer<QXTreadTransfInterpolator> tread = MakeTread(1);
  QXTreadPose* pose = tread->GetPose(0);
  pose->m_kTargetName = "Link01";
  pose->m_kPoseA = NiQuatTransform(NiPoint3(1, 2, 3), NiQuaternion(1, 0, 0, 0), 1.0f);

  // The block is the pose count, then for each pose a string table index, pose A and pose B, and
  // last the link to the key data in block 1. A transform is translation, rotation with w first,
  // and scale. Building it by hand pins the layout: a change made alike to saving and loading
  // would pass a round trip but fail here.
  Bytes interpolator;
  interpolator.U32(1).U32(0);
  interpolator.F32(1).F32(2).F32(3).F32(1).F32(0).F32(0).F32(0).F32(1);
  const float marker = -3.4028235e38f;
  // Pose B was not set, and an invalid transform is written as this marker in all eight floats. It
  // must load back as invalid, not as a pose with huge values.
  for (int i = 0; i < 8; ++i) interpolator.F32(marker);
  interpolator.I32(1);
  Bytes data;
  data.U32(2).U32(NiAnimationKey::LINKEY).F32(0).F32(0).F32(1).F32(1);
  Bytes expected = File({"QXTreadTransfInterpolator", "NiFloatData"}, {Block{0, interpolator}, Block{1, data}},
                        {0}, {"Link01"});
  std::vector<uint8_t> saved = SaveRoot(tread);
  EXPECT_EQ(saved, expected.Data());

  NiStream stream;
  ASSERT_TRUE(LoadBytes(stream, saved)) << stream.GetLastErrorMessage();
  auto* loaded = NiDynamicCast<QXTreadTransfInterpolator>(stream.GetObjectAt(0));
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->GetPoseCount(), 1u);
  EXPECT_STREQ(loaded->GetPose(0)->m_kTargetName, "Link01");
  EXPECT_EQ(loaded->GetPose(0)->m_kPoseA, pose->m_kPoseA);
  EXPECT_TRUE(loaded->GetPose(0)->m_kPoseB.IsTransformInvalid());
  ASSERT_NE(loaded->GetFloatData(), nullptr);
  EXPECT_TRUE(loaded->GetFloatData()->IsEqual(tread->GetFloatData()));
}

// A pose takes 68 bytes, 4 for the name index and 32 for each transform, so 1000 poses would need
// 68000 bytes where 4 are left. The load has to fail with CORRUPT_FILE.
TEST(QXTreadTransfInterpolatorTest, APoseCountLargerThanTheBlockIsACorruptFile) {
  Bytes interpolator;
  interpolator.U32(1000).I32(-1);
  Bytes file = File({"QXTreadTransfInterpolator"}, {Block{0, interpolator}}, {0});
  NiStream stream;
  EXPECT_FALSE(LoadBytes(stream, file.Data()));
  EXPECT_EQ(stream.GetLastError(), NiStream::CORRUPT_FILE);
}

// Poses are per instance, so editing a clone's pose leaves the source alone, but the key data is
// the same object in both. The last value comes along too, so the clone's next delta is measured
// from 0.5.
TEST(QXTreadTransfInterpolatorTest, ACloneCopiesThePosesAndSharesTheKeys) {
  NiPointer<QXTreadTransfInterpolator> tread = MakeTread(2);
  tread->GetPose(1)->m_kTargetName = "Link02";
  NiQuatTransform value;
  ASSERT_TRUE(tread->Update(0.5f, nullptr, value));
  NiPointer<NiObject> copy = tread->CloneWithDefaultProcess();
  auto* clone = NiDynamicCast<QXTreadTransfInterpolator>(static_cast<NiObject*>(copy));
  ASSERT_NE(clone, nullptr);
  EXPECT_NE(clone->GetPose(1), tread->GetPose(1));
  EXPECT_EQ(clone->GetPose(1)->m_kTargetName, tread->GetPose(1)->m_kTargetName);
  EXPECT_EQ(clone->GetFloatData(), tread->GetFloatData());
  EXPECT_EQ(clone->GetLastValue(), 0.5f);
}

// The slots and blend interpolators made by the constructor, 2 and 4 here, are neither saved nor
// cloned: both copies come back empty and have to be bound again before they can move anything.
// Base fields such as the frequency survive.
TEST(QXMultiTargetTreadTransfControllerTest, AControllerBlockLoadsWithNoTargets) {
  QXMultiTargetTreadTransfControllerPtr controller = new QXMultiTargetTreadTransfController(2, 4);
  controller->m_fFrequency = 2.0f;
  NiNodePtr root = new NiNode;
  root->PrependController(controller);
  std::vector<uint8_t> saved = SaveRoot(root);

  NiStream stream;
  ASSERT_TRUE(LoadBytes(stream, saved)) << stream.GetLastErrorMessage();
  auto* node = NiDynamicCast<NiNode>(stream.GetObjectAt(0));
  ASSERT_NE(node, nullptr);
  auto* loaded = NiDynamicCast<QXMultiTargetTreadTransfController>(node->GetControllers());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetBlendInterpolatorCount(), 0);
  EXPECT_EQ(loaded->GetTargetSlotCount(), 0);
  EXPECT_EQ(loaded->GetTarget(), node);
  // This holds although the slot counts differ, so IsEqual says nothing about whether the targets
  // are bound.
  EXPECT_TRUE(loaded->IsEqual(controller));

  NiPointer<NiObject> clone = controller->CloneWithDefaultProcess();
  auto* cloned = NiDynamicCast<QXMultiTargetTreadTransfController>(static_cast<NiObject*>(clone));
  ASSERT_NE(cloned, nullptr);
  EXPECT_EQ(cloned->GetBlendInterpolatorCount(), 0);
  EXPECT_EQ(cloned->m_fFrequency, 2.0f);
}

}  // namespace
