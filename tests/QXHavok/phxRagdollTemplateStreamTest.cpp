// Ragdoll templates and pose arrays in model files: parts keep their names,
// values and constraint records through a save and a reload, pose arrays
// answer for skeletons by bone name, and counts that pass the end of a
// block refuse it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Havok/hkError.h"
#include "Platform/Havok/hkaSkeleton.h"
#include "Platform/Havok/hkpConstraintData.h"
#include "QXHavok/phxLimitedHingeConstraint.h"
#include "QXHavok/phxMalleableConstraint.h"
#include "QXHavok/phxPoseArray.h"
#include "QXHavok/phxRagdollConstraint.h"
#include "QXHavok/phxRagdollTemplate.h"
#include "QXHavok/phxWorld.h"

namespace {

// SaveToBuffer leaves the buffer to the caller, so it is copied and then released with NiFree. A
// failed save is recorded by EXPECT, because gtest's ASSERT cannot be used in a function that
// returns a value.
std::vector<char> SaveRoot(NiObject* root) {
  NiStream stream;
  stream.InsertObject(root);
  char* buffer = nullptr;
  uint32_t size = 0;
  EXPECT_TRUE(stream.SaveToBuffer(buffer, size)) << stream.GetLastErrorMessage();
  std::vector<char> bytes(buffer, buffer + size);
  NiFree(buffer);
  return bytes;
}

// Silences the kit's warnings of the refused blocks.
class QuietKit : public hkError {
 public:
  // Other kinds of message are dropped, so the size of m_warnings is the number of warnings. A
  // null text is kept as an empty string, since building a std::string from null is undefined.
  int message(int kind, int32_t, const char* text, const char*, int) override {
    if (kind == kWarning) m_warnings.push_back(text != nullptr ? text : "");
    return 1;
  }
  void setEnabled(int32_t, bool) override {}
  bool isEnabled(int32_t) override { return true; }
  void enableAll() override {}
  std::vector<std::string> m_warnings;
};

class phxRagdollTemplateStream : public ::testing::Test {
 protected:
  void SetUp() override { phxWorld::InitPhysics(); }
};

NiPointer<phxRagdollTemplateData> Part(const char* name, uint32_t constraints) {
  NiPointer<phxRagdollTemplateData> part = new phxRagdollTemplateData();
  part->SetName(name);
  part->GetValues() = {1, 0xFFFFFFFFu, 3, 0x3F800000u, 5};
  for (uint32_t i = 0; i < constraints; ++i) {
    auto info = std::make_unique<phxRagdollConstraintCinfo>();
    // Data() is dereferenced on the next lines, so EnsureData has to run first.
    info->EnsureData();
    info->Data()->m_coneLimit.m_maxAngle = 0.25f * float(i + 1);
    info->Data()->m_angFriction.m_maxFrictionTorque = 1.0f;
    EXPECT_TRUE(part->AddConstraint(7, std::move(info)));
  }
  return part;
}

TEST_F(phxRagdollTemplateStream, ATemplateLinksTheSamePartsInTheSameOrderAfterAReload) {
  NiPointer<phxRagdollTemplate> ragdoll = new phxRagdollTemplate();
  ragdoll->SetName("Ragdoll");
  ragdoll->AddPart(Part("Pelvis", 0));
  ragdoll->AddPart(Part("Spine", 2));
  const std::vector<char> bytes = SaveRoot(ragdoll);
  NiStream stream;
  ASSERT_TRUE(stream.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()))) << stream.GetLastErrorMessage();
  // loaded is a plain pointer that holds no reference, so it is used while the stream that made
  // the object is still in scope.
  auto* loaded = NiDynamicCast<phxRagdollTemplate>(stream.GetObjectAt(0));
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->GetPartCount(), 2u);
  EXPECT_STREQ(loaded->GetPart(0)->GetName().c_str(), "Pelvis");
  EXPECT_STREQ(loaded->GetPart(1)->GetName().c_str(), "Spine");
  EXPECT_EQ(loaded->GetPart(0)->GetConstraintCount(), 0u);
  EXPECT_EQ(loaded->GetPart(1)->GetValues()[3], 0x3F800000u);
  ASSERT_EQ(loaded->GetPart(1)->GetConstraintCount(), 2u);
  EXPECT_EQ(loaded->GetPart(1)->GetConstraintType(1), 7u);
  const auto* second = static_cast<hkpRagdollConstraintData*>(loaded->GetPart(1)->GetConstraintCinfo(1)->GetData());
  // 0.25 x 2 is exact in a float, so the angle is compared without a tolerance.
  EXPECT_EQ(second->m_coneLimit.m_maxAngle, 0.5f);
  // Saving what was loaded must give the first bytes again, which also covers the fields not
  // looked at one by one, such as the friction torque.
  EXPECT_EQ(SaveRoot(loaded), bytes);
}

TEST_F(phxRagdollTemplateStream, APartWithoutConstraintsIsNameValuesAndAZeroCount) {
  NiPointer<phxRagdollTemplateData> part = Part("Head", 0);
  const std::vector<char> bytes = SaveRoot(part);
  // The block is the last thing before the top-level list (u32 1, u32 link 0).
  const size_t blockEnd = bytes.size() - 8;
  // Seven little-endian words, 28 bytes: one for the name, which is a number here and not the
  // text, five for the values and one for the constraint count. The value 0x3F800000 thus lies as
  // 0, 0, 0x80, 0x3F.
  const uint8_t expected[] = {0, 0, 0, 0,  1, 0, 0, 0,  0xFF, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0,
                              0, 0, 0x80, 0x3F, 5, 0, 0, 0, 0, 0, 0, 0};
  // The subtraction below is unsigned, so with fewer than 28 bytes before the list it would wrap
  // and memcmp would read outside the buffer.
  ASSERT_GE(blockEnd, sizeof(expected));
  EXPECT_EQ(std::memcmp(bytes.data() + blockEnd - sizeof(expected), expected, sizeof(expected)), 0);
}

TEST_F(phxRagdollTemplateStream, LimitedHingeAndMalleablePartsLoadAndSaveBackByteForByte) {
  NiPointer<phxRagdollTemplateData> part = Part("Forearm", 0);
  auto hinge = std::make_unique<phxLimitedHingeConstraintCinfo>();
  hinge->EnsureData();
  hinge->Data()->m_angLimit = {-0.5f, 1.25f};
  hinge->Data()->setMaxFrictionTorque(0.5f);
  ASSERT_TRUE(part->AddConstraint(2, std::move(hinge)));
  auto malleable = std::make_unique<phxMalleableConstraintCinfo>();
  malleable->EnsureData();
  auto* inner = new hkpBallAndSocketConstraintData();
  inner->m_pivots.m_translationA = {0, 0, 2, 0};
  // The malleable constraint takes its own reference to inner, after which the test gives up the
  // one it got from new. Releasing first would destroy inner before anything else holds it.
  malleable->Data()->setWrappedConstraintData(inner);
  inner->removeReference();
  malleable->Data()->setStrength(0.75f);
  ASSERT_TRUE(part->AddConstraint(13, std::move(malleable)));
  NiPointer<phxRagdollTemplate> ragdoll = new phxRagdollTemplate();
  ragdoll->SetName("Ragdoll");
  ragdoll->AddPart(part);
  ragdoll->AddPart(Part("Hand", 1));
  const std::vector<char> bytes = SaveRoot(ragdoll);

  NiStream stream;
  ASSERT_TRUE(stream.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()))) << stream.GetLastErrorMessage();
  auto* loaded = NiDynamicCast<phxRagdollTemplate>(stream.GetObjectAt(0));
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->GetPartCount(), 2u);
  const phxRagdollTemplateData* arm = loaded->GetPart(0);
  ASSERT_EQ(arm->GetConstraintCount(), 2u);
  EXPECT_EQ(arm->GetConstraintType(0), 2u);
  EXPECT_EQ(arm->GetConstraintType(1), 13u);
  const auto* loadedHinge = static_cast<hkpLimitedHingeConstraintData*>(arm->GetConstraintCinfo(0)->GetData());
  ASSERT_NE(loadedHinge, nullptr);
  EXPECT_EQ(loadedHinge->m_angLimit.m_maxAngle, 1.25f);
  EXPECT_EQ(loadedHinge->getMaxFrictionTorque(), 0.5f);
  const auto* loadedMalleable = static_cast<hkpMalleableConstraintData*>(arm->GetConstraintCinfo(1)->GetData());
  ASSERT_NE(loadedMalleable, nullptr);
  EXPECT_EQ(loadedMalleable->getStrength(), 0.75f);
  ASSERT_NE(loadedMalleable->getWrappedConstraintData(), nullptr);
  // The kind of the inner constraint is all that is looked at here. Its pivot (0, 0, 2) is covered
  // by the byte comparison at the end.
  EXPECT_EQ(loadedMalleable->getWrappedConstraintData()->getType(), hkpConstraintData::CONSTRAINT_TYPE_BALLANDSOCKET);
  // The part after them still reads from the right place.
  EXPECT_STREQ(loaded->GetPart(1)->GetName().c_str(), "Hand");
  EXPECT_EQ(loaded->GetPart(1)->GetConstraintType(0), 7u);
  EXPECT_EQ(SaveRoot(loaded), bytes);
}

TEST_F(phxRagdollTemplateStream, ATemplateTypeWithoutInfoOrACountPastTheBlockIsRefused) {
  // A part whose one constraint is of type 3 (no template kind), and a pose array claiming a million bones.
  std::vector<char> bytes = SaveRoot(Part("Arm", 1));
  // The constraint count 1 followed by the first constraint's type 7. The value 1 in Part's list
  // does not match, as 0xFFFFFFFF comes after it.
  const uint8_t ragdollType[] = {1, 0, 0, 0, 7, 0, 0, 0};
  auto at = std::search(bytes.begin(), bytes.end(), std::begin(ragdollType), std::end(ragdollType));
  ASSERT_NE(at, bytes.end());
  // Byte 4 of the match is the low byte of the type, so the type turns from 7 into 3 while the
  // count and the length of the block stay as they were.
  at[4] = 3;
  auto* sink = new QuietKit();
  hkError::replaceInstance(sink);
  NiStream stream;
  EXPECT_FALSE(stream.LoadFromBuffer(bytes.data(), uint32_t(bytes.size())));
  EXPECT_NE(std::string(stream.GetLastErrorMessage()).find("phxRagdollTemplateData: the template constraint type 3 cannot be read."),
            std::string::npos);
  // The sink is read before it is replaced, because replaceInstance may let go of it and the test
  // holds no reference of its own.
  EXPECT_EQ(sink->m_warnings.size(), 1u);
  hkError::replaceInstance(nullptr);

  NiPointer<phxPoseArray> poses = new phxPoseArray();
  std::vector<char> poseBytes = SaveRoot(poses);
  // The empty pose array block is two zero counts just before the top-level list.
  const size_t boneCount = poseBytes.size() - 8 - 8;
  // The third byte of the little-endian count becomes 0x0F, which makes it 0x000F0000, or 983040
  // bones in a block that holds no more than its two counts.
  poseBytes[boneCount + 2] = 0x0F;
  NiStream poseStream;
  EXPECT_FALSE(poseStream.LoadFromBuffer(poseBytes.data(), uint32_t(poseBytes.size())));
  EXPECT_NE(std::string(poseStream.GetLastErrorMessage()).find("the bone count passes the end of the block."),
            std::string::npos);
}

TEST_F(phxRagdollTemplateStream, APoseArrayAnswersForASkeletonByBoneNameAndReloadsItsPoses) {
  NiPointer<phxPoseArray> poses = new phxPoseArray();
  poses->GetBoneNames() = {NiFixedString("A"), NiFixedString("B")};
  hkQsTransform a, b;
  a.m_translation = {1, 0, 0, 0};
  b.m_translation = {0, 2, 0, 0};
  b.m_rotation = {0, 0, 0.70710677f, 0.70710677f};
  poses->GetPoses().push_back({a, b});
  hkaSkeleton skeleton;
  // B is bone 1 of the pose array and C is not in it. The lookup goes by name, so skeleton bone 0
  // takes pose entry 1, and one missing bone is enough for ContainsAllBones to answer false.
  skeleton.m_bones = {{"B"}, {"C"}};
  EXPECT_FALSE(poses->ContainsAllBones(skeleton));
  hkQsTransform out[2];
  // A marker in the entry of C: CopyPose must leave bones it does not find as they were.
  out[1].m_translation = {9, 9, 9, 0};
  poses->CopyPose(out, skeleton, 0);
  EXPECT_EQ(out[0].m_translation.y, 2.0f);
  EXPECT_EQ(out[0].m_rotation.z, 0.70710677f);
  EXPECT_EQ(out[1].m_translation.x, 9.0f);
  skeleton.m_bones = {{"B"}, {"A"}};
  EXPECT_TRUE(poses->ContainsAllBones(skeleton));
  EXPECT_FALSE(phxPoseArray().ContainsAllBones(skeleton));

  const std::vector<char> bytes = SaveRoot(poses);
  NiStream stream;
  ASSERT_TRUE(stream.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()))) << stream.GetLastErrorMessage();
  auto* loaded = NiDynamicCast<phxPoseArray>(stream.GetObjectAt(0));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetBoneCount(), 2u);
  ASSERT_EQ(loaded->GetPoseCount(), 1u);
  EXPECT_EQ(loaded->GetPoses()[0][1].m_translation.y, 2.0f);
  EXPECT_EQ(SaveRoot(loaded), bytes);
}

}  // namespace
