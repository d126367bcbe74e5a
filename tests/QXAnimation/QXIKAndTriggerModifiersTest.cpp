// The studio's IK, look-at, direct-at, trigger, tweener and contact
// listener modifiers: loading their members and running them on a small
// character (limb IK through a test cast interface, contacts in a Bullet
// world).

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

#include "Platform/Havok/hkRootLevelContainer.h"
#include "Platform/Havok/hkaIkPoseMath.h"
#include "Platform/Havok/hkaPose.h"
#include "Platform/Havok/hkaRagdollInstance.h"
#include "Platform/Havok/hkbBehaviorGraph.h"
#include "Platform/Havok/hkbCharacter.h"
#include "Platform/Havok/hkbContext.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "QXAnimation/QXBehaviorNodeRegistration.h"
#include "QXAnimation/QXDirectAtModifier.h"
#include "QXAnimation/QXDistTriggerModifier.h"
#include "QXAnimation/QXILimbIKModifierSingleton.h"
#include "QXAnimation/QXIPassByTargetTriggerModifierSingleton.h"
#include "QXAnimation/QXLimbIKModifier.h"
#include "QXAnimation/QXLookAtModifier.h"
#include "QXAnimation/QXPassByTargetTriggerModifier.h"
#include "QXAnimation/QXRagdollContactListenerModifier.h"
#include "QXAnimation/QXTweenerModifier.h"
#include "tests/QXAnimation/BehaviorCharacterTestSupport.h"
#include "tools/Hkx/HkxBehaviorClasses.h"
#include "tools/Hkx/HkxWriter.h"

namespace {

// Runs each studio modifier directly through the calls a behavior graph would make: Activate, then
// Update with a time step, then Modify on an output pose. The tests check the pose, the modifier's
// own state and the character's event queue. A four-bone chain character supplies context and
// reference pose; each frame starts from a fresh output, so what carries over between frames lives
// in the modifier. The limb IK and pass-by tests also install a stack object as a process-wide
// provider, which they must clear before returning. The contact test gets its events from stepping
// a physics world between updates.
constexpr float kIkPi = 3.14159265f;

// A character whose bones form one chain up the Y axis: bone i sits 10
// units along Y from its parent.
struct IkTestCharacter {
  // Bone 0 keeps the default transform, so with four bones the last one sits at (0, 30, 0) in
  // model space. The look-at test places its targets around that point.
  explicit IkTestCharacter(int boneCount = 4) {
    std::vector<hkQsTransform> pose(static_cast<size_t>(boneCount));
    for (size_t i = 1; i < pose.size(); ++i) pose[i].m_translation = {0, 10, 0, 0};
    character = BehaviorCharacterTest::MakeChainCharacter(pose, false);
  }
  ~IkTestCharacter() { character->removeReference(); }
  // The destructor drops one reference, so a copy would release the same character twice.
  IkTestCharacter(const IkTestCharacter&) = delete;
  IkTestCharacter& operator=(const IkTestCharacter&) = delete;

  hkbContext Context(hkpWorld* world = nullptr) { return hkbContext(character, world); }
  // The reference pose in an output of every track.
  hkbGeneratorOutput Output() const {
    const hkaSkeleton& skeleton = *character->GetSetup()->GetAnimationSkeleton();
    hkbGeneratorOutput output(skeleton.getNumBones(), 0, 0, 0);
    output.SetDefaults();
    // The copied transforms are local to the parent bone, so a turn of bone 1 swings bones 2 and 3
    // along without changing their entries.
    for (int i = 0; i < skeleton.getNumBones(); ++i) output.m_pose[size_t(i)] = skeleton.m_referencePose[size_t(i)];
    output.m_boneCount = skeleton.getNumBones();
    output.m_onFraction = 1;
    return output;
  }
  // Counting empties the queue, so each call reports just the events raised since the previous
  // call.
  int QueuedEvents() {
    int count = 0;
    while (!character->m_eventQueue.IsEmpty()) {
      character->m_eventQueue.Dequeue();
      ++count;
    }
    return count;
  }
  hkbCharacter* character = nullptr;
};

// The angle (radians) of a local rotation.
float RotationAngle(const hkQsTransform& t) { return hkQuatAngle(t.m_rotation); }

// Makes a full round trip: text description to packfile bytes, bytes to packfile, packfile to live
// objects. The first step that fails ends it with false and passes its reason through error.
bool LoadStudioObjects(const std::string& objects, hkRootLevelContainer& container, std::string& error) {
  std::vector<uint8_t> bytes;
  // The class descriptions go in front of the objects, which name those classes and their members.
  if (!Hkx::HkxWriter::WriteDescription(
          Hkx::BehaviorClassDescriptions() + Hkx::StudioBehaviorClassDescriptions() + objects, bytes, &error))
    return false;
  hkx::Packfile packfile;
  if (!packfile.Read(bytes.data(), bytes.size(), &error)) return false;
  return container.Build(packfile, &error);
}

// A cast interface whose every ray hits the ground at height groundZ.
class FlatGroundLimbCaster : public QXILimbIKModifierSingleton {
 public:
  float GetPhysicsToWorldScale() override { return 1.0f; }
  bool CreateCastInfo(QXLimbIKModifierCastInfo*& castInfo, const hkbContext& /*context*/, const hkVector4& /*boxMin*/,
                      const hkVector4& /*boxMax*/) override {
    // The info is allocated and counted even when m_answer is false. Nothing here deletes it, so
    // the modifier has to take ownership in both cases.
    castInfo = new QXLimbIKModifierCastInfo();
    ++m_castInfos;
    return m_answer;
  }
  bool CastRay(QXLimbIKModifierCastInfo* /*castInfo*/, const hkVector4& start, const hkVector4& end, float& hitFraction,
               hkVector4& normal) override {
    ++m_casts;
    // Only a ray that starts at or above the ground and ends at or below it can hit. Rays wholly
    // on one side and rays going up through the ground miss.
    if (start.z < m_groundZ || end.z > m_groundZ) return false;
    // The fraction runs from 0 at start to 1 at end: from z 5 to z -1 with ground at 3 it is (5 -
    // 3) / (5 + 1), a third of the way.
    hitFraction = (start.z - m_groundZ) / (start.z - end.z);
    normal = {0, 0, 1, 0};
    return true;
  }
  float m_groundZ = 0;
  bool m_answer = true;
  int m_castInfos = 0, m_casts = 0;
};

}  // namespace

// Besides members given in the text, this checks some the text leaves out, such as the user data
// bits and m_targetPassed, so it also pins the state a loaded modifier starts in.
TEST(QXIKModifiersTest, TheSevenModifiersLoadWithTheirMembers) {
  QXBehaviorNodeRegistration::Register();
  const std::string objects = R"(object limb QXLimbIKModifier
  name "Limb"
  enable true
  limitAngleDegrees 45
  startBoneIndex 1
  endBoneIndex 3
  gain 0.25
  boneRadius 0.5
  castOffset 2
end
object look QXLookAtModifier
  name "Look"
  lookAtTarget true
  bones [{2 {0 1 0 0} 30 0.1 0.2 true} {3 {1 0 0 0} 60 0.3 0.4 false}]
  eyeBones [{1 {0 0 1 0} 10 0.5 0.6 true}]
  limitAngleDegrees 70
  targetOutOfLimitEvent 4
  useBoneGains true
end
object direct QXDirectAtModifier
  startBoneIndex 1
  endBoneIndex 2
  limitHeadingDegrees 45
  userInfo 7
end
object dist QXDistTriggerModifier
  targetPosition {1 2 3 0}
  distanceTrigger 50
  triggerEvent 2
end
object pass QXPassByTargetTriggerModifier
  radius 20
  triggerEvent 3
end
object indices hkbBoneIndexArray
  boneIndices [0 2]
end
object contact QXRagdollContactListenerModifier
  contactEvent 5
  bones @indices
end
object tween QXTweenerModifier
  tweenPosition true
  useTweenDuration true
  tweenDuration 2
  targetRotation {0 0 1 0}
end
root "a" @limb
root "b" @look
root "c" @direct
root "d" @dist
root "e" @pass
root "f" @contact
root "g" @tween
)";
  hkRootLevelContainer container;
  std::string error;
  ASSERT_TRUE(LoadStudioObjects(objects, container, error)) << error;
  const auto& made = container.GetObjects();
  // The argument matters only for its type, which is why callers pass a typed null pointer. The
  // result is the first object of that type, or null if there is none.
  auto find = [&](auto* typed) {
    for (hkReferencedObject* object : made)
      if (auto* match = dynamic_cast<decltype(typed)>(object)) return match;
    return decltype(typed)(nullptr);
  };
  auto* limb = find((QXLimbIKModifier*)nullptr);
  ASSERT_NE(limb, nullptr);
  EXPECT_EQ(limb->m_startBoneIndex, 1);
  EXPECT_EQ(limb->m_endBoneIndex, 3);
  EXPECT_FLOAT_EQ(limb->m_gain, 0.25f);
  EXPECT_FLOAT_EQ(limb->m_castOffset, 2.0f);
  auto* look = find((QXLookAtModifier*)nullptr);
  ASSERT_NE(look, nullptr);
  ASSERT_EQ(look->m_bones.size(), 2u);
  EXPECT_EQ(look->m_bones[1].m_index, 3);
  EXPECT_FLOAT_EQ(look->m_bones[1].m_fwdAxisLS.x, 1.0f);
  EXPECT_FLOAT_EQ(look->m_bones[1].m_currentFwdAxisLS.x, 1.0f) << "reset to the forward axis";
  EXPECT_FALSE(look->m_bones[1].m_enabled);
  EXPECT_FLOAT_EQ(look->m_bones[0].m_offGain, 0.2f);
  ASSERT_EQ(look->m_eyeBones.size(), 1u);
  EXPECT_EQ(look->m_targetOutOfLimitEvent.m_id, 4);
  EXPECT_EQ(look->m_userData, 0u);
  auto* direct = find((QXDirectAtModifier*)nullptr);
  ASSERT_NE(direct, nullptr);
  EXPECT_EQ(direct->m_userInfo, 7u);
  EXPECT_FLOAT_EQ(direct->m_limitHeadingDegrees, 45.0f);
  auto* dist = find((QXDistTriggerModifier*)nullptr);
  ASSERT_NE(dist, nullptr);
  EXPECT_FLOAT_EQ(dist->m_targetPosition.z, 3.0f);
  // The text sets no user data on this object, so the low bit has to come from the modifier
  // itself. The contact listener's second bit below is the same.
  EXPECT_EQ(dist->m_userData & 1u, 1u);
  auto* pass = find((QXPassByTargetTriggerModifier*)nullptr);
  ASSERT_NE(pass, nullptr);
  EXPECT_TRUE(pass->m_targetPassed);
  auto* contact = find((QXRagdollContactListenerModifier*)nullptr);
  ASSERT_NE(contact, nullptr);
  ASSERT_NE(contact->GetBones(), nullptr);
  // The text gives only the reference @indices, so this shows that the link between two loaded
  // objects was resolved.
  EXPECT_EQ(contact->GetBones()->m_boneIndices, (std::vector<int16_t>{0, 2}));
  EXPECT_EQ(contact->m_userData & 2u, 2u);
  auto* tween = find((QXTweenerModifier*)nullptr);
  ASSERT_NE(tween, nullptr);
  EXPECT_FLOAT_EQ(tween->m_tweenDuration, 2.0f);
  EXPECT_FLOAT_EQ(tween->m_targetRotation.z, 1.0f);
}

// Follows one angle through its life: it closes in on the limit while the ground buries the limb,
// fades when the rays miss, and stays 0 when casting is refused.
TEST(QXIKModifiersTest, LimbIkFollowsTheGainWithinItsLimitAndRelaxes) {
  IkTestCharacter test;
  FlatGroundLimbCaster caster;
  // The singleton keeps a pointer to this local object, so it must be set back to null before the
  // test ends. The checks in between are EXPECTs, which don't return early and so can't skip that.
  QXILimbIKModifierSingleton::Set(&caster);
  QXLimbIKModifier limb;
  limb.m_startBoneIndex = 1;
  limb.m_endBoneIndex = 3;
  limb.m_castOffset = 5;
  limb.m_boneRadius = 1;
  limb.m_limitAngleDegrees = 10;
  limb.m_gain = 0.5f;
  hkbContext context = test.Context();
  limb.Activate(context);
  // Modify takes no time step. This single Update supplies the 1/30 s that the later Modify calls
  // work with.
  limb.Update(context, 1.0f / 30.0f);
  // The limb lies along Y at z 0; ground at z 3 buries bone 3 deepest (all alike: the first wins).
  caster.m_groundZ = 3;
  float previous = 0;
  const float limit = 10 * 0.017453292f;
  // At gain 0.5 each frame covers half of what is left. The limit is about 0.1745 rad, so the
  // first frame gives 0.0873, and after twelve the gap is about 0.00004, well within the tolerance
  // used below.
  for (int frame = 0; frame < 12; ++frame) {
    hkbGeneratorOutput output = test.Output();
    limb.Modify(context, output);
    EXPECT_GT(limb.m_currentAngle, previous);
    EXPECT_LE(limb.m_currentAngle, limit + 1e-6f);
    if (frame == 0) {
      EXPECT_NEAR(limb.m_currentAngle, 0.5f * limit, 1e-4f) << "half of the way at gain 0.5, 1/30 s";
    }
    // The whole correction goes into the start bone's local rotation; the bones after it move only
    // because they hang from it.
    EXPECT_NEAR(RotationAngle(output.m_pose[1]), limb.m_currentAngle, 1e-4f) << "the first bone turns";
    EXPECT_NEAR(RotationAngle(output.m_pose[2]), 0.0f, 1e-5f) << "the rest of the limb keeps its local pose";
    previous = limb.m_currentAngle;
  }
  EXPECT_NEAR(limb.m_currentAngle, limit, 1e-3f);
  // No hit: the angle decays at the gain's rate, then snaps to 0.
  caster.m_groundZ = -100;
  int frames = 0;
  // The frame cap keeps a decay that never snaps to 0 from hanging the test.
  while (limb.m_currentAngle != 0.0f && frames < 20) {
    hkbGeneratorOutput output = test.Output();
    limb.Modify(context, output);
    ++frames;
  }
  EXPECT_EQ(limb.m_currentAngle, 0.0f);
  // Rules out a reset in one go: halving from 0.1745 rad still leaves about 0.022 after three
  // frames.
  EXPECT_GE(frames, 4);
  // A utility that answers false creates and drops a cast info and casts nothing.
  caster.m_answer = false;
  caster.m_groundZ = 3;
  // Taken as baselines because the frames above have already raised both counters.
  const int casts = caster.m_casts, infos = caster.m_castInfos;
  hkbGeneratorOutput output = test.Output();
  limb.Modify(context, output);
  EXPECT_EQ(caster.m_casts, casts);
  EXPECT_EQ(caster.m_castInfos, infos + 1);
  EXPECT_EQ(limb.m_currentAngle, 0.0f);
  // A limb ending before it starts, or past the pose, casts nothing.
  caster.m_answer = true;
  // The pose has bones 0 to 3, so index 9 lies past its end. The info count staying put shows that
  // both ranges are rejected before a cast info is even requested.
  for (auto bones : {std::pair<int16_t, int16_t>{3, 1}, {1, 9}}) {
    limb.m_startBoneIndex = bones.first;
    limb.m_endBoneIndex = bones.second;
    limb.Modify(context, output);
    EXPECT_EQ(caster.m_castInfos, infos + 1);
  }
  std::string message;
  limb.m_startBoneIndex = -1;
  EXPECT_FALSE(limb.IsValid(nullptr, message));
  EXPECT_EQ(message, "The QXLimbIKModifier requires that the start bone has a valid index.");
  // Clears the pointer while the caster is still alive. The next line then reads the scale with no
  // provider set, where it is 1.
  QXILimbIKModifierSingleton::Set(nullptr);
  EXPECT_FLOAT_EQ(QXLimbIKModifier::GetPhysicsToWorldScale(), 1.0f);
}

TEST(QXIKModifiersTest, LookAtValidityTexts) {
  const struct {
    int16_t index;
    hkVector4 axis;
    bool eye;
    const char* text;
  } cases[] = {
      {-1, {0, 1, 0, 0}, false, "The QXLookAtModifier requires that all bones have a valid index."},
      {1, {0, 1.1f, 0, 0}, false, "The QXLookAtModifier requires that the forward axis for all bones are normalized."},
      {-1, {0, 1, 0, 0}, true, "The QXLookAtModifier requires that all eye bones have a valid index."},
      {1, {0, 0.99f, 0, 0}, true, "The QXLookAtModifier requires that the forward axis for all eye bones are normalized."},
      {1, {0, 1.00004f, 0, 0}, true, ""},  // squared length within 0.0001 of 1
  };
  QXLookAtModifier empty;
  std::string message;
  EXPECT_FALSE(empty.IsValid(nullptr, message));
  EXPECT_EQ(message, "The QXLookAtModifier requires at least one bone in the m_bones array.");
  for (const auto& c : cases) {
    QXLookAtModifier look;
    QXLookAtModifierBoneData bone;
    bone.m_index = 1;
    // A valid bone goes in first, so the row under test is never stopped by the check for an empty
    // m_bones, and a bad ordinary bone is found in second place.
    look.m_bones.push_back(bone);
    bone.m_index = c.index;
    bone.m_fwdAxisLS = c.axis;
    (c.eye ? look.m_eyeBones : look.m_bones).push_back(bone);
    // The string is shared by all rows, so without clearing it the row that expects no text could
    // still show the previous message.
    message.clear();
    // An empty text marks the row as valid. The axis check works on squared length: 1.1 gives 1.21
    // and 0.99 gives 0.9801, both refused, while 1.00004 gives 1.00008 and passes.
    EXPECT_EQ(look.IsValid(nullptr, message), c.text[0] == '\0') << c.text;
    EXPECT_EQ(message, c.text);
  }
}

TEST(QXIKModifiersTest, LookAtSharesTheTurnAndRaisesItsEventOnceOutsideTheLimit) {
  IkTestCharacter test;
  QXLookAtModifier look;
  for (int16_t index : {1, 2, 3}) {
    QXLookAtModifierBoneData bone;
    bone.m_index = index;
    bone.m_onGain = 1;  // reaches its goal in one step
    look.m_bones.push_back(bone);
  }
  // The limit and the threshold add up: the target counts as outside only beyond 100 degrees, and
  // as inside again only within 90.
  look.m_limitAngleDegrees = 90;
  look.m_limitAngleThresholdDegrees = 10;
  look.m_targetOutOfLimitEvent.m_id = 6;
  hkbContext context = test.Context();
  look.Activate(context);
  ASSERT_TRUE(look.m_ballBonesValid);
  look.Update(context, 1.0f / 30.0f);
  // Bone 3 sits at (0, 30, 0) facing +Y; a target 60 degrees to its side.
  const float side = 60 * 0.017453292f;
  // The target lies 100 units from bone 3 at 60 degrees from +Y, which is about (86.6, 80, 0).
  look.m_targetLocation = {100 * std::sin(side), 30 + 100 * std::cos(side), 0, 0};
  hkbGeneratorOutput output = test.Output();
  look.Modify(context, output);
  EXPECT_FALSE(look.m_targetOutsideLimits);
  const float first = RotationAngle(output.m_pose[1]);
  EXPECT_GT(first, 0.0f);
  // Three bones share 60 degrees, so the first may turn by 20 degrees, about 0.349 rad.
  EXPECT_LE(first, side / 3 + 1e-3f) << "the first bone takes at most a third";
  hkaPose pose(test.character->GetSetup()->GetAnimationSkeleton());
  pose.setPoseLocalSpace(output.m_pose);
  const hkQsTransform head = pose.getSyncedPoseModelSpace()[3];
  const hkVector4 facing = hkQuatRotate(head.m_rotation, {0, 1, 0, 0});
  // The direction is measured from where bone 3 ends up, because turning the bones below it moves
  // it away from (0, 30, 0). A dot product of 0.999 allows an error of about 2.6 degrees.
  const hkVector4 toTarget = hkaIkMath::Normalized(hkaIkMath::Sub(look.m_targetLocation, head.m_translation));
  EXPECT_GT(hkaIkMath::Dot(facing, toTarget), 0.999f) << "the chain as a whole faces the target";
  EXPECT_EQ(test.QueuedEvents(), 0);

  // Behind the cone plus threshold: the event once; between cone and
  // threshold the flag stays; inside the cone it clears.
  look.Activate(context);
  bool outside = false;
  // Each pair is an angle and the events expected. 120 passes 100 and raises one; 130 is still
  // outside, so none; 95 keeps the flag; 60 clears it, which lets the second 120 raise the event
  // again.
  for (const auto& step : {std::pair<float, int>{120, 1}, {130, 0}, {95, 0}, {60, 0}, {120, 1}}) {
    const float a = step.first * 0.017453292f;
    look.m_targetLocation = {100 * std::sin(a), 30 + 100 * std::cos(a), 0, 0};
    hkbGeneratorOutput out = test.Output();
    look.Modify(context, out);
    EXPECT_EQ(test.QueuedEvents(), step.second) << step.first;
    if (step.first == 95) {
      EXPECT_TRUE(look.m_targetOutsideLimits) << "between the limit and the threshold";
    }
    if (step.first == 60) {
      EXPECT_FALSE(look.m_targetOutsideLimits);
    }
    outside = look.m_targetOutsideLimits;
  }
  EXPECT_TRUE(outside);
}

TEST(QXIKModifiersTest, DirectAtLimitsTheHeadingAndSpreadsItOverTheChain) {
  IkTestCharacter test;
  QXDirectAtModifier direct;
  direct.m_startBoneIndex = 1;
  direct.m_endBoneIndex = 3;
  direct.m_limitHeadingDegrees = 90;
  direct.m_offsetHeadingDegrees = 5;
  direct.m_onGain = 1;
  hkbContext context = test.Context();
  direct.Activate(context);
  direct.Update(context, 1.0f / 30.0f);
  // The chain is listed from the start bone to the end bone, both included, and its length of
  // three sets each bone's share of the heading.
  EXPECT_EQ(direct.m_boneChainIndices, (std::vector<int16_t>{1, 2, 3}));
  EXPECT_TRUE(direct.m_hasTarget) << "no provider: the target follows directAtTarget";
  const float d2r = 0.017453292f;
  for (float side : {120.0f, -120.0f}) {
    direct.m_directAtTargetLocation = {100 * std::sin(side * d2r), 100 * std::cos(side * d2r), 0, 0};
    hkbGeneratorOutput output = test.Output();
    direct.Modify(context, output);
    // The heading is clamped first and the offset added afterwards, so the result may exceed the
    // limit. A target at 120 gives -90 + 5 = -85 degrees, one at -120 gives 90 + 5 = 95; the +X
    // side counts as negative heading.
    const float expected = (side > 0 ? -90.0f : 90.0f) * d2r + 5 * d2r;
    EXPECT_NEAR(direct.m_currentHeadingOffset, expected, 1e-3f) << side;
    // The sign is dropped because the rotation angle has none: 85 degrees becomes about 28.3 per
    // bone and 95 about 31.7.
    for (int bone = 1; bone <= 3; ++bone)
      EXPECT_NEAR(RotationAngle(output.m_pose[size_t(bone)]), std::fabs(expected) / 3, 1e-3f) << "a third per bone";
  }
  // Straight ahead gives the configured offset, not 0.
  direct.m_directAtTargetLocation = {0, 100, 0, 0};
  hkbGeneratorOutput output = test.Output();
  direct.Modify(context, output);
  EXPECT_NEAR(direct.m_currentHeadingOffset, 5 * d2r, 1e-4f);
  EXPECT_NEAR(direct.m_currentPitchOffset, 0.0f, 1e-4f);
  // Not directing: the offsets relax with the off gain and snap to 0.
  direct.m_directAtTarget = false;
  direct.m_offGain = 1;
  // Update runs again after the flag changes, so the modifier picks up the new state before Modify
  // applies it.
  direct.Update(context, 1.0f / 30.0f);
  direct.Modify(context, output);
  EXPECT_EQ(direct.m_currentHeadingOffset, 0.0f);
  // A source bone outside the pose reads nothing outside it.
  direct.m_directAtTarget = true;
  direct.m_sourceBoneIndex = 40;
  direct.Update(context, 1.0f / 30.0f);
  direct.Modify(context, output);
  // With an unusable source bone the target at (0, 100, 0) still counts as straight ahead, leaving
  // just the 5 degree offset.
  EXPECT_NEAR(direct.m_currentHeadingOffset, 5 * d2r, 1e-4f);
}

namespace {

class TestPassByProvider : public QXIPassByTargetTriggerModifierSingleton {
 public:
  // Leaving the argument untouched keeps the target position that the test sets on the modifier.
  void GetTargetPosition(hkVector4& /*targetPosition*/) override {}
  // The length of 5 is deliberate input for the check that the modifier normalises the direction
  // it receives.
  void GetMovementDirection(const hkbContext& /*context*/, hkVector4& direction) override { direction = {0, 5, 0, 0}; }
};

}  // namespace

TEST(QXTriggerModifiersTest, DistanceAndPassByTriggers) {
  IkTestCharacter test;
  hkbContext context = test.Context();
  hkbGeneratorOutput output = test.Output();
  QXDistTriggerModifier dist;
  dist.m_targetPosition = {100, 0, 0, 0};
  dist.m_distanceTrigger = 100;
  dist.m_triggerEvent.m_id = 1;
  dist.Modify(context, output);
  dist.Modify(context, output);
  EXPECT_FLOAT_EQ(dist.m_distance, 100.0f);
  // The comparison includes equality, and no state is kept between calls: a character that stays
  // in range queues an event on each Modify.
  EXPECT_EQ(test.QueuedEvents(), 2) << "at exactly the trigger distance, on every modify";
  // An id of -1 means no event is queued, although 50 is well inside the trigger distance; the
  // distance itself is still computed.
  dist.m_triggerEvent.m_id = -1;
  dist.m_targetPosition = {0, 50, 0, 0};
  dist.Modify(context, output);
  EXPECT_FLOAT_EQ(dist.m_distance, 50.0f);
  EXPECT_EQ(test.QueuedEvents(), 0);

  QXPassByTargetTriggerModifier pass;
  pass.m_targetPosition = {0, 10, 0, 0};
  pass.m_radius = 20;
  pass.m_triggerEvent.m_id = 2;
  pass.Modify(context, output);
  EXPECT_TRUE(pass.m_targetPassed) << "without a provider nothing happens";
  TestPassByProvider provider;
  QXIPassByTargetTriggerModifierSingleton::Set(&provider);
  pass.Activate(context);
  // Walking up +Y past the target at y 10: approach, perpendicular, passed, still passed, out of range, back.
  const struct {
    float y;
    bool passed;
    int events;
  } walk[] = {{0, false, 0}, {10, false, 0}, {12, true, 1}, {15, true, 0}, {40, false, 0}, {12, true, 1}};
  // With the target at y 10 and radius 20: at 10 the offset is zero, which doesn't count as
  // passed; at 12 the target is 2 behind, so the event fires; at 15 it has already fired; at 40
  // the distance of 30 clears the flag, so coming back to 12 fires again.
  for (const auto& step : walk) {
    test.character->m_worldFromModel.m_translation = {0, step.y, 0, 0};
    pass.Modify(context, output);
    EXPECT_EQ(pass.m_targetPassed, step.passed) << step.y;
    EXPECT_EQ(test.QueuedEvents(), step.events) << step.y;
  }
  EXPECT_FLOAT_EQ(pass.m_movementDirection.y, 1.0f) << "normalised in place";
  // The provider is a local object, so the static pointer must not outlive it.
  QXIPassByTargetTriggerModifierSingleton::Set(nullptr);
}

TEST(QXTweenerModifierTest, TweensFromTheStartOverItsDurationAlongTheShorterWay) {
  IkTestCharacter test;
  // The tween starts from the character's own world transform. The outputs built below don't carry
  // this x of 10, so it can only come from here.
  test.character->m_worldFromModel.m_translation = {10, 0, 0, 0};
  hkbContext context = test.Context();
  QXTweenerModifier tween;
  tween.m_useTweenDuration = true;
  tween.m_tweenDuration = 2;
  tween.m_targetPosition = {30, 40, 0, 0};
  // The other hemisphere of the quaternion sphere from the identity start.
  tween.m_targetRotation = {0, 0, -0.6f, -0.8f};
  tween.m_tweenRotation = false;
  tween.Activate(context);
  // Each pair is a time step and the x expected after it. Going from 10 to 30 in 2 s gives 20
  // after 1 s and 30 after 2 s, and the third step shows that the tween stops at the target
  // instead of running past it.
  for (const auto& step : {std::pair<float, float>{1, 20}, {1, 30}, {1, 30}}) {
    tween.HandleChildSyncInfo(context, {});
    tween.Update(context, step.first);
    hkbGeneratorOutput output = test.Output();
    tween.Modify(context, output);
    EXPECT_NEAR(output.m_worldFromModel.m_translation.x, step.second, 1e-4f);
  }
  // One cycle of a 2 s generator (base frequency 0.5), and the rotation blend.
  tween.m_useTweenDuration = false;
  tween.m_tweenRotation = true;
  tween.Activate(context);
  // With no fixed duration the length comes from the child's cycle, 1 / 0.5 = 2 s, so one second
  // is again the halfway point. The sync info must arrive before Update uses it.
  tween.HandleChildSyncInfo(context, {0.5f});
  tween.Update(context, 1);
  hkbGeneratorOutput half = test.Output();
  tween.Modify(context, half);
  EXPECT_NEAR(half.m_worldFromModel.m_translation.x, 20, 1e-4f);
  // The target's sign flipped: (0, 0, 0.3, 0.9) normalised, not (0, 0, -0.3, 0.1).
  EXPECT_NEAR(half.m_worldFromModel.m_rotation.z, 0.3f / std::sqrt(0.9f), 1e-4f);
  EXPECT_NEAR(half.m_worldFromModel.m_rotation.w, 0.9f / std::sqrt(0.9f), 1e-4f);
  // No cycle: duration stays 0 and the output keeps the start.
  tween.Activate(context);
  tween.HandleChildSyncInfo(context, {0.0f});
  tween.Update(context, 1);
  hkbGeneratorOutput start = test.Output();
  tween.Modify(context, start);
  // A frequency of 0 has no finite cycle length. The duration must stay 0 without being divided
  // by, so x stays at 10 even though a second has passed.
  EXPECT_EQ(tween.m_duration, 0.0f);
  EXPECT_NEAR(start.m_worldFromModel.m_translation.x, 10, 1e-5f);
}

// Physics steps record contacts through listeners on the watched bodies, and Update turns what was
// recorded into at most one event. The test changes the watched set by editing the bone array
// between a Deactivate and the next Activate.
TEST(QXRagdollContactListenerModifierTest, OnlyContactsOutsideTheWatchedSetRaiseOneEventPerUpdate) {
  hkpWorld world(hkpWorldCinfo{});
  auto box = std::make_shared<hkpBoxShape>(hkVector4{0.5f, 0.5f, 0.5f, 0}, 0.0f);
  auto makeBody = [&](hkpMotionType type, hkVector4 position, float mass) {
    hkpRigidBodyCinfo info;
    info.m_shape = box;
    info.m_motionType = type;
    info.m_position = position;
    info.m_mass = mass;
    return std::make_unique<hkpRigidBody>(info);
  };
  auto floor = std::make_unique<hkpRigidBody>([&] {
    hkpRigidBodyCinfo info;
    // The sizes are half extents, so the floor reaches from z -1 to z 0, with its top at 0.
    info.m_shape = std::make_shared<hkpBoxShape>(hkVector4{20, 20, 0.5f, 0}, 0.0f);
    info.m_position = {0, 0, -0.5f, 0};
    return info;
  }());
  // Two ragdoll bodies overlapping each other high above the floor (one
  // keyframed), a third sunk into the floor and a keyframed fourth too.
  auto a = makeBody(hkpMotionType::MOTION_KEYFRAMED, {0, 0, 10, 0}, 0);
  // With half extents of 0.5, body a reaches up to z 10.5 and b down to 10.3, so they overlap by
  // 0.2. The bodies at 0.3 reach down to -0.2 and so are in the floor from the start.
  auto b = makeBody(hkpMotionType::MOTION_DYNAMIC, {0, 0, 10.8f, 0}, 1);
  auto c = makeBody(hkpMotionType::MOTION_DYNAMIC, {5, 0, 0.3f, 0}, 1);
  auto d = makeBody(hkpMotionType::MOTION_KEYFRAMED, {-5, 0, 0.3f, 0}, 0);
  world.markForWrite();
  for (hkpRigidBody* body : {floor.get(), a.get(), b.get(), c.get(), d.get()}) world.addEntity(body);
  world.unmarkForWrite();
  auto* skeleton = new hkaSkeleton();
  // One parentless bone per body, in the same order, so bone index i stands for body i of the
  // ragdoll.
  for (int i = 0; i < 4; ++i) {
    skeleton->m_bones.push_back("R" + std::to_string(i));
    skeleton->m_parentIndices.push_back(-1);
    skeleton->m_referencePose.emplace_back();
  }
  auto* ragdoll = new hkaRagdollInstance({a.get(), b.get(), c.get(), d.get()}, {}, skeleton);
  // The ragdoll now holds its own reference, so the creator's can go. The ragdoll, the driver and
  // the bone array are handed over in the same way.
  skeleton->removeReference();
  auto* driver = new hkbRagdollDriver();
  driver->SetRagdoll(ragdoll);
  ragdoll->removeReference();
  IkTestCharacter test;
  test.character->SetRagdollDriver(driver);
  driver->removeReference();
  hkbContext context = test.Context(&world);

  QXRagdollContactListenerModifier contact;
  contact.m_contactEvent.m_id = 3;
  auto* bones = new hkbBoneIndexArray();
  bones->m_boneIndices = {0, 1};
  contact.SetBones(bones);
  bones->removeReference();
  contact.Activate(context);
  // Activate resolves the two bone indices to bodies a and b and starts listening on them. Bodies
  // c and d touch the floor too, but they aren't watched, so their contacts don't count.
  ASSERT_EQ(contact.GetRagdollRigidBodies().size(), 2u);
  EXPECT_EQ(a->getQualityType(), hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_KEYFRAMED_REPORTING);
  for (int step = 0; step < 3; ++step) world.stepDeltaTime(1.0f / 60.0f);
  contact.Update(context, 1.0f / 60.0f);
  EXPECT_EQ(test.QueuedEvents(), 0) << "the ragdoll touching itself";

  // Watch the body resting in the floor: several steps, one event per update.
  bones->m_boneIndices = {2};
  contact.Deactivate(context);
  EXPECT_TRUE(a->getContactListeners().empty());
  EXPECT_TRUE(contact.GetRagdollRigidBodies().empty());
  EXPECT_EQ(a->getQualityType(), hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_KEYFRAMED_REPORTING)
      << "not switched back";
  contact.Activate(context);
  for (int update = 0; update < 2; ++update) {
    for (int step = 0; step < 3; ++step) world.stepDeltaTime(1.0f / 60.0f);
    contact.Update(context, 1.0f / 20.0f);
    // Three steps have gone by with the body in the floor, but they merge into a single event.
    EXPECT_EQ(test.QueuedEvents(), 1) << update;
  }
  contact.Update(context, 1.0f / 20.0f);
  EXPECT_EQ(test.QueuedEvents(), 0) << "nothing new since the last update";
  // A worker steps the world while the graph updates: the flag is the only
  // thing both touch, and no update raises more than one event.
  std::atomic<bool> stepping{true};
  std::thread worker([&] {
    for (int step = 0; step < 30; ++step) world.stepDeltaTime(1.0f / 60.0f);
    stepping = false;
  });
  int updates = 0, events = 0;
  while (stepping) {
    contact.Update(context, 1.0f / 60.0f);
    ++updates;
    const int raised = test.QueuedEvents();
    EXPECT_LE(raised, 1);
    events += raised;
  }
  worker.join();
  // A contact recorded after the loop's last Update is still pending, and this call collects it.
  // It is also the reason for the extra one in the upper bound below, and covers a loop that never
  // ran.
  contact.Update(context, 1.0f / 60.0f);
  events += test.QueuedEvents();
  EXPECT_GE(events, 1);
  EXPECT_LE(events, updates + 1);
  // Comes after the join, because removing listeners while the worker steps would change lists the
  // simulation is reading.
  contact.Deactivate(context);
  EXPECT_TRUE(c->getContactListeners().empty());
  // A keyframed body in the fixed floor: at the reporting quality its
  // contacts with the floor are reported too.
  bones->m_boneIndices = {3};
  contact.Activate(context);
  for (int step = 0; step < 3; ++step) world.stepDeltaTime(1.0f / 60.0f);
  contact.Update(context, 1.0f / 20.0f);
  EXPECT_EQ(test.QueuedEvents(), 1);
  contact.Deactivate(context);

  std::string message;
  const struct {
    int32_t event;
    std::vector<int16_t> bones;
    const char* text;
  } cases[] = {{-1, {0}, "No Event specified for contact."},
               {3, {0, -1}, "Unspecified bone index."},
               {3, {1, 2, 1}, "Duplicate bone index."},
               {3, {1, 2}, ""}};
  // Each of the first three rows breaks one rule and keeps the rest intact, so the message shows
  // which check answered; the last row is valid and leaves the text empty.
  for (const auto& row : cases) {
    contact.m_contactEvent.m_id = row.event;
    bones->m_boneIndices = row.bones;
    message.clear();
    EXPECT_EQ(contact.IsValid(nullptr, message), row.text[0] == '\0');
    EXPECT_EQ(message, row.text);
  }
  world.markForWrite();
  // The bodies are declared after the world and are therefore destroyed before it, so they must
  // leave the world first.
  for (hkpRigidBody* body : {floor.get(), a.get(), b.get(), c.get(), d.get()}) world.removeEntity(body);
  world.unmarkForWrite();
  test.character->SetRagdollDriver(nullptr);
}
