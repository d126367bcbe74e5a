// Ragdoll poses taken from and put on a reference's 3D: a fixture graph of
// bone nodes carrying rigid bodies whose collision filter words name their
// parts.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/RagDollData.h"
#include "QXHavok/phxAttachmentCollisionObject.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXShader/QXFadeNode.h"

namespace {

NiNode* BoneNode(const char* name, uint8_t part, float x) {
  NiPointer<phxBoxShape> shape = new phxBoxShape({0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
  hkpRigidBodyCinfo info;
  info.m_shape = shape->GetShape();
  info.m_motionType = hkpMotionType::MOTION_KEYFRAMED;
  info.m_mass = 1.0f;
  info.m_collisionFilterInfo = uint32_t(part) << 8 | 0xE000 | 8;  // other bits stay out of the part
  auto* node = new NiNode();
  node->SetName(name);
  node->SetTranslate(NiPoint3(x, 0.0f, 0.0f));
  node->SetCollisionObject(new phxCollisionObject(new phxRigidBody(info)));
  return node;
}

float Value(const RagDollData::Entry& entry, uint32_t index) {
  float value;
  std::memcpy(&value, &entry.m_values[index], 4);
  return value;
}

// root (fade) -> pelvis (part 1) -> spine (part 2); pelvis -> hand (an
// attachment, not a bone); root -> a fade node with physics, whose branch
// (a part-5 bone) is not walked.
struct RagdollFixture {
  RagdollFixture() {
    root = new QXFadeNode();
    pelvis = BoneNode("ZqRagPelvis", 1, 10.0f);
    spine = BoneNode("ZqRagSpine", 2, 20.0f);
    auto* hand = new NiNode();
    hand->SetCollisionObject(new phxAttachmentCollisionObject());
    auto* fade = new QXFadeNode();
    fade->SetCollisionObject(new phxCollisionObject(nullptr));
    fade->AttachChild(BoneNode("ZqRagHidden", 5, 0.0f));
    root->AttachChild(pelvis);
    pelvis->AttachChild(spine);
    pelvis->AttachChild(hand);
    root->AttachChild(fade);
    reference.Set3D(root, false);
  }
  ~RagdollFixture() { reference.Set3D(nullptr, false); }

  QRNObjectREFR reference;
  NiPointer<QXFadeNode> root;
  NiNode* pelvis = nullptr;
  NiNode* spine = nullptr;
};

TEST(RagDollDataTest, ACapturedPoseComesBackOnTheModel) {
  RagdollFixture fixture;
  RagDollData pose;
  ASSERT_TRUE(pose.Capture(&fixture.reference));
  ASSERT_EQ(pose.GetEntries().size(), 2u);
  // Parts in walk order, padding zero.
  EXPECT_EQ(pose.GetEntries()[0].m_fileWord, 1u);
  EXPECT_EQ(pose.GetEntries()[1].m_fileWord, 2u);
  EXPECT_EQ(Value(pose.GetEntries()[1], 0), 20.0f);

  // The user bends the spine; the pose follows.
  NiMatrix3 bent;
  bent.FromEulerAnglesXYZ(0.0f, 0.0f, 0.5f);
  fixture.spine->SetRotate(bent);
  fixture.spine->SetTranslate(NiPoint3(25.0f, 1.0f, 0.0f));
  ASSERT_TRUE(pose.Update(&fixture.reference));
  EXPECT_EQ(Value(pose.GetEntries()[1], 0), 25.0f);
  EXPECT_NEAR(Value(pose.GetEntries()[1], 5), 0.5f, 1e-5f);

  // A fresh model takes the pose.
  RagdollFixture fresh;
  EXPECT_TRUE(pose.Apply(&fresh.reference));
  EXPECT_EQ(fresh.spine->GetTranslate(), NiPoint3(25.0f, 1.0f, 0.0f));
  float x, y, z;
  fresh.spine->GetRotate().ToEulerAnglesXYZ(x, y, z);
  EXPECT_NEAR(z, 0.5f, 1e-5f);
  EXPECT_EQ(fresh.pelvis->GetTranslate(), NiPoint3(10.0f, 0.0f, 0.0f));

  // Parts that no longer match, or more bones than the model has, fail.
  RagDollData mismatched;
  mismatched.CopyFrom(pose);
  mismatched.GetEntries()[0].m_fileWord = 3;
  EXPECT_FALSE(mismatched.Apply(&fresh.reference));
  RagDollData longer;
  longer.CopyFrom(pose);
  longer.GetEntries().push_back(pose.GetEntries()[1]);
  EXPECT_FALSE(longer.Apply(&fresh.reference));
  // Update captures again when the parts do not match.
  EXPECT_TRUE(mismatched.Update(&fresh.reference));
  EXPECT_EQ(mismatched.GetEntries()[0].m_fileWord, 1u);

  QRNObjectREFR empty;
  EXPECT_FALSE(pose.Apply(&empty));
  EXPECT_FALSE(pose.Capture(&empty));
  EXPECT_TRUE(pose.GetEntries().empty());
}

TEST(RagDollDataTest, CaptureKeepsAtMost255Bones) {
  QRNObjectREFR reference;
  NiPointer<QXFadeNode> root = new QXFadeNode();
  for (int i = 0; i < 300; ++i) root->AttachChild(BoneNode("ZqRagMany", 1, float(i)));
  reference.Set3D(root, false);
  RagDollData pose;
  EXPECT_TRUE(pose.Capture(&reference));
  EXPECT_EQ(pose.GetEntries().size(), 255u);
  EXPECT_EQ(Value(pose.GetEntries()[254], 0), 254.0f);
  reference.Set3D(nullptr, false);
}

}  // namespace

TEST(RagDollDataTest, AReferenceKeepsItsPoseInItsExtraDataAndRefreshesItThere) {
  RagdollFixture fixture;
  fixture.reference.StoreRagDollPose();
  const RagDollData* stored = fixture.reference.GetExtraDataList().GetRagDollData();
  ASSERT_NE(stored, nullptr);
  ASSERT_EQ(stored->GetEntries().size(), 2u);
  EXPECT_EQ(Value(stored->GetEntries()[1], 0), 20.0f);
  // Moved again (as the simulation moves it): the same record takes the new pose.
  fixture.spine->SetTranslate(NiPoint3(30.0f, 2.0f, 0.0f));
  fixture.reference.StoreRagDollPose();
  EXPECT_EQ(fixture.reference.GetExtraDataList().GetRagDollData(), stored);
  EXPECT_EQ(Value(stored->GetEntries()[1], 0), 30.0f);
  // Without 3D nothing is stored.
  QRNObjectREFR empty;
  empty.StoreRagDollPose();
  EXPECT_EQ(empty.GetExtraDataList().GetRagDollData(), nullptr);
}
