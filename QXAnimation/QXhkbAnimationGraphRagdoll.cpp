// QXhkbAnimationGraph's ragdoll: the take-over of the model's bodies and
// joints, the ragdoll-driver operations, and the drive and read-back of the
// physics step (called by GraphPhysicsStepListener).

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <utility>
#include <vector>

#include "Platform/Havok/hkQsTransformMath.h"
#include "Platform/Havok/hkaSkeletonMapper.h"
#include "Platform/Havok/hkbCharacter.h"
#include "Platform/Havok/hkbContext.h"
#include "Platform/Havok/hkbGeneratorOutput.h"
#include "Platform/Havok/hkpConstraintInstance.h"
#include "Platform/Havok/hkpConstraintMotor.h"
#include "Platform/Havok/hkpConstraintUtils.h"
#include "Platform/Havok/hkpEaseConstraintsAction.h"
#include "Platform/Havok/hkpEasePenetrationAction.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "QXAnimation/AnimationSettings.h"
#include "QXAnimation/GraphPhysicsStepListener.h"
#include "QXAnimation/QXhkbAnimationGraph.h"
#include "QXAnimation/QXhkbHkxDB.h"
#include "QXAnimation/QXhkbUtils.h"
#include "QXCore/QXAssert.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxBlendCollisionObject.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxConstraint.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxUtilFunctions.h"
#include "QXHavok/phxWorld.h"
#include "QXMain/MessageHandler.h"

namespace {

// The prefix of ragdoll body names and its length.
constexpr char kRagdollBodyPrefix[] = "Ragdoll_";
// sizeof counts the terminating zero, hence the minus one: "Ragdoll_" takes 9 bytes and gives the
// length 8.
constexpr size_t kRagdollBodyPrefixLength = sizeof(kRagdollBodyPrefix) - 1;
static_assert(kRagdollBodyPrefixLength == 8);
// The upward nudge a resting body set dynamic gets, and the squared speed
// (over x, y, z) below which it counts as resting.
constexpr hkVector4 kWakeNudge{0.0f, 0.0f, 0.5f, 0.0f};
// 0.5 squared is 0.25, so a body counts as resting while it moves slower than the nudge itself
// would make it move.
constexpr float kWakeNudgeSquaredLength = kWakeNudge.x * kWakeNudge.x + kWakeNudge.y * kWakeNudge.y +
                                          kWakeNudge.z * kWakeNudge.z;
static_assert(kWakeNudgeSquaredLength == 0.25f);
// Flag bits of the collision objects of ragdoll bodies.
constexpr uint16_t kRagdollKeyframedUpdateFlag = 0x0040;
// Cleared on a ragdoll body's collision object while the ragdoll is in a world and set again when
// it leaves; UpdateRagdollCollisionObjects does both.
constexpr uint16_t kRagdollSceneUpdateFlag = 0x0080;
constexpr uint16_t kRagdollTakenOverFlag = 0x0400;

// Keeps null out of the %s arguments of the warnings. It may return the pointer it was given, so
// the result lives no longer than the caller's string.
const char* RagdollNameOr(const char* name) { return name != nullptr && name[0] != '\0' ? name : "No Name"; }

// Bone numbers come from mapping data and may lie outside the skeleton; such a number, like a null
// skeleton, yields "No Name" instead of an out-of-range read.
const char* RagdollBoneName(const hkaSkeleton* skeleton, int bone) {
  return skeleton != nullptr && bone >= 0 && size_t(bone) < skeleton->m_bones.size()
             ? RagdollNameOr(skeleton->m_bones[size_t(bone)].c_str())
             : "No Name";
}

// Null when the character, its driver or the driver's ragdoll is missing, so callers test one
// pointer instead of three.
hkaRagdollInstance* RagdollOf(const hkbCharacter* character) {
  const hkbRagdollDriver* driver = character != nullptr ? character->GetRagdollDriver() : nullptr;
  return driver != nullptr ? driver->GetRagdoll() : nullptr;
}

// An entity that is null or no rigid body counts as static, because the cast then yields null.
// UpdateRagdollConstraintStates relies on this for joints with such an end.
bool RagdollIsStatic(const hkpEntity* entity) {
  const auto* body = dynamic_cast<const hkpRigidBody*>(entity);
  if (body == nullptr) return true;
  return body->getMotionType() == hkpMotionType::MOTION_KEYFRAMED || body->getMotionType() == hkpMotionType::MOTION_FIXED;
}

// The ragdoll bone of the joint's first body locks its translation.
bool RagdollFirstBoneLocked(const hkaRagdollInstance& ragdoll, const hkpConstraintInstance& constraint) {
  // The lock is read from the ragdoll's own skeleton, which SetLockedBones exchanges, so the
  // answer for the same joint can change with the setup in force.
  const int bone = ragdoll.getBoneIndexOfRigidBody(dynamic_cast<const hkpRigidBody*>(constraint.getEntityA()));
  return ragdoll.m_skeleton != nullptr && ragdoll.m_skeleton->isTranslationLocked(bone);
}

// The kit world carries its wrapper in its user data. This finds the wrapper of the world a body
// is really in, which need not be the graph's m_world.
phxWorld* RagdollWrapperOf(const hkpWorld* world) {
  return world != nullptr ? reinterpret_cast<phxWorld*>(world->m_userData) : nullptr;
}

// Holds the write lock of one world at a time, switching as the world changes.
class RagdollWorldLockSwitch {
 public:
  RagdollWorldLockSwitch() = default;
  // Not copyable: a copy would hold the same world and unlock it a second time when destroyed.
  RagdollWorldLockSwitch(const RagdollWorldLockSwitch&) = delete;
  RagdollWorldLockSwitch& operator=(const RagdollWorldLockSwitch&) = delete;
  ~RagdollWorldLockSwitch() { Switch(nullptr); }
  void Switch(phxWorld* world) {
    // Neighbouring bodies of the same world keep the lock they have. On a change the old world is
    // unlocked before the new one is locked, so two worlds are never held together; null just
    // releases, which is how the destructor ends.
    if (world == m_world) return;
    if (m_world != nullptr) m_world->UnlockWrite();
    m_world = world;
    if (m_world != nullptr) m_world->LockForWrite();
  }

 private:
  phxWorld* m_world = nullptr;
};

}  // namespace

// ---- queries ----

bool QXhkbAnimationGraph::HasRagdoll() const { return RagdollOf(m_character) != nullptr; }

// Asks the ragdoll for its world and does not compare it with m_world, so a ragdoll still sitting
// in a different world also counts.
bool QXhkbAnimationGraph::IsRagdollInWorld() const {
  const hkaRagdollInstance* ragdoll = RagdollOf(m_character);
  return ragdoll != nullptr && ragdoll->getWorld() != nullptr;
}

hkpWorld* QXhkbAnimationGraph::GetHavokWorld() const { return m_world != nullptr ? m_world->GetWorld() : nullptr; }

hkQsTransform QXhkbAnimationGraph::KitFromWorld() const {
  // kit = (world - centre) / 69.99125
  hkQsTransform kit;
  const float s = PhysicsGlue::kMetresPerGameUnit;
  // Without a world the centre is the origin, and the transform only scales.
  const NiPoint3 centre = m_world != nullptr ? m_world->GetCenter() : NiPoint3(0.0f, 0.0f, 0.0f);
  // The scale is applied before the translation, so the centre has to be scaled here too. With a
  // centre x of 699.9125 the translation is -10; a point at x 1399.825 scales to 20 and ends at 10
  // in the kit world.
  kit.m_translation = {-centre.x * s, -centre.y * s, -centre.z * s, 0.0f};
  kit.m_scale = {s, s, s, 0.0f};
  return kit;
}

// The three lists are filled together: owners[i] is the collision object of bodies[i], and callers
// index both with the same i. The reserve of 30 saves reallocations and is no limit.
void QXhkbAnimationGraph::CollectSceneBodies(std::vector<hkpRigidBody*>& bodies,
                                             std::vector<hkpConstraintInstance*>& constraints,
                                             std::vector<phxCollisionObject*>& owners) const {
  bodies.reserve(30);
  constraints.reserve(30);
  owners.reserve(30);
  phxUtilFunctions::CollectRagdollBodiesAndConstraints(m_root, bodies, constraints, &owners);
}

bool QXhkbAnimationGraph::GetRagdollRootChain(std::vector<int16_t>& chain) const {
  // Cleared before the first check, so an early return of false leaves an empty chain and a caller
  // may loop over it without testing the result.
  chain.clear();
  const hkbCharacterSetup* setup = m_character != nullptr ? m_character->GetSetup() : nullptr;
  const hkaRagdollInstance* ragdoll = RagdollOf(m_character);
  const hkaSkeletonMapper* mapper = setup != nullptr ? setup->GetRagdollToAnimationSkeletonMapper() : nullptr;
  const hkaSkeleton* animation = setup != nullptr ? setup->GetAnimationSkeleton() : nullptr;
  if (ragdoll == nullptr || ragdoll->m_skeleton == nullptr || mapper == nullptr || animation == nullptr) return false;
  int32_t root = -1;
  if (!QXhkbUtils::FindRootBone(ragdoll->m_skeleton->m_parentIndices, root)) return false;
  int32_t mapped = -1;
  // The mapper runs from ragdoll to animation, so m_boneA is a ragdoll bone and m_boneB an
  // animation bone. The first mapping of the root bone decides.
  for (const hkaSkeletonMapper::SimpleMapping& simple : mapper->m_mapping.m_simpleMappings) {
    if (simple.m_boneA == root) {
      mapped = simple.m_boneB;
      break;
    }
  }
  // mapped is still -1 when no mapping names the ragdoll's root bone.
  if (mapped < 0 || mapped >= animation->getNumBones()) return false;
  // From the animation root down to the mapped bone.
  for (int bone = mapped; bone >= 0; bone = animation->getParent(bone)) {
    chain.push_back(int16_t(bone));
    // A sound chain holds each bone at most once, so more entries than bones means the parents run
    // in a circle, and the walk would not end by itself.
    if (chain.size() > animation->m_bones.size()) break;  // a parent loop in bad data
  }
  // The walk went upwards: a mapped bone 2 with parents 1 and 0 was stored as 2, 1, 0 and becomes
  // 0, 1, 2.
  std::reverse(chain.begin(), chain.end());
  return true;
}

// ---- take-over ----

bool QXhkbAnimationGraph::TakeOverSceneRagdoll(NiAVObject* root) {
  // Works in two stages: steps 1 to 7 only compare the project's ragdoll with the scene, and step
  // 8 then exchanges the bodies and joints one by one. Each failure takes the ragdoll away from
  // the driver, so HasRagdoll answers false afterwards and the other ragdoll operations find
  // nothing to work on.
  hkbRagdollDriver* driver = m_character != nullptr ? m_character->GetRagdollDriver() : nullptr;
  hkaRagdollInstance* ragdoll = driver != nullptr ? driver->GetRagdoll() : nullptr;
  // 1.
  if (ragdoll == nullptr) return true;
  hkbCharacterSetup* setup = m_character->GetSetup();
  // A missing setting counts as switched on; the ragdoll is dropped here when the setting exists
  // and reads false, or when the character has no setup.
  const AnimationSettings::INISetting* drive = AnimationSettings::DriveRagdollWithGraph();
  // 2.
  if ((drive != nullptr && !drive->GetBool()) || setup == nullptr) {
    driver->SetRagdoll(nullptr);
    return false;
  }
  const char* rootName = RagdollNameOr(root != nullptr ? root->GetName().c_str() : nullptr);
  hkpConstraintMotor* motor = nullptr;
  // motor is captured by reference because it is created later, inside the loop of step 8.
  // Whenever a failure comes, the reference held by this method is given up exactly once.
  const auto fail = [&]() {
    if (motor != nullptr) motor->removeReference();
    driver->SetRagdoll(nullptr);
    return false;
  };
  // 3.
  std::vector<hkpRigidBody*> bodies;
  std::vector<hkpConstraintInstance*> constraints;
  std::vector<phxCollisionObject*> owners;
  bodies.reserve(30);
  constraints.reserve(30);
  phxUtilFunctions::CollectRagdollBodiesAndConstraints(root, bodies, constraints, &owners);
  // 4.
  const hkaSkeleton* animation = setup->GetAnimationSkeleton();
  const hkaSkeleton* ragdollSkeleton = ragdoll->m_skeleton;
  const hkaSkeletonMapper* toAnimation = setup->GetRagdollToAnimationSkeletonMapper();
  const hkaSkeletonMapper* toRagdoll = setup->GetAnimationToRagdollSkeletonMapper();
  // All four are needed below: the two mappers to check each other and to find the wanted bone,
  // the two skeletons to turn bone numbers into names.
  if (animation == nullptr || ragdollSkeleton == nullptr || toAnimation == nullptr || toRagdoll == nullptr) return fail();
  // 5. Every mapping needs its mate the other way.
  std::vector<const hkaSkeletonMapper::SimpleMapping*> bad;
  for (const hkaSkeletonMapper::SimpleMapping& simple : toAnimation->m_mapping.m_simpleMappings) {
    const auto& back = toRagdoll->m_mapping.m_simpleMappings;
    // A mapping of ragdoll bone 3 to animation bone 7 needs one of 7 to 3 in the other mapper.
    const bool mated = std::any_of(back.begin(), back.end(), [&simple](const hkaSkeletonMapper::SimpleMapping& other) {
      return other.m_boneA == simple.m_boneB && other.m_boneB == simple.m_boneA;
    });
    if (!mated) bad.push_back(&simple);
  }
  // The bad pairs were gathered first, so the log names all of them before the ragdoll is dropped;
  // one is enough to drop it.
  if (!bad.empty()) {
    ReportWarning(WarningCategory::Animation,
                  "The following bones are mapped incorrectly for ragdoll %s.  Please check the Create Mapping filter "
                  "in the HCT.",
                  rootName);
    for (const hkaSkeletonMapper::SimpleMapping* simple : bad)
      ReportWarning(WarningCategory::Animation, "\t Bad Mapping %s  %s",
                    RagdollBoneName(toAnimation->m_mapping.m_skeletonA, simple->m_boneA),
                    RagdollBoneName(toAnimation->m_mapping.m_skeletonB, simple->m_boneB));
    return fail();
  }
  // 6.
  const int ragdollBodies = ragdoll->getNumRigidBodies();
  // The ragdoll keeps its joints in two lists, and either may be the shorter one, so the larger
  // count is what the scene has to match.
  size_t ragdollConstraints = std::max(ragdoll->m_constraints.size(), ragdoll->m_constraintInstances.size());
  // A ragdoll whose file lists no joints has one per body but the root.
  if (ragdollConstraints == 0 && ragdollBodies > 1) ragdollConstraints = size_t(ragdollBodies - 1);
  // The scene may have more bodies and joints than the ragdoll, such as loose parts, but not
  // fewer. A ragdoll of 15 bodies without listed joints needs 14 joints here.
  if (bodies.size() < size_t(ragdollBodies) || constraints.size() < ragdollConstraints) {
    ReportWarning(WarningCategory::Animation,
                  "Rigid body/constraint count in ragdoll does not match count found in scenegraph. Ragdoll for target "
                  "%s will be disabled.",
                  rootName);
    return fail();
  }
  // 7.
  std::vector<int16_t> chain;
  // The result may be ignored: on failure the chain is empty and the loop does nothing. A locked
  // bone on the chain brings a warning and does not stop the take-over.
  GetRagdollRootChain(chain);
  for (int16_t bone : chain)
    if (animation->isTranslationLocked(bone))
      ReportWarning(WarningCategory::Animation,
                    "Bone %s is locked for skeleton %s; ragdoll blending may not appear correct.  Please unlock this "
                    "bone in the Create Mapping filter and re-export skeleton.",
                    RagdollBoneName(animation, bone), rootName);
  // 8.
  const std::vector<int32_t>& boneToBody = ragdoll->m_boneToRigidBodyMap;
  // r counts ragdoll bodies, which need not be numbered like the bones or like the scene's bodies.
  // Each turn goes from body to ragdoll bone, to animation bone, to a name, and by that name to a
  // scene body.
  for (int r = 0; r < ragdollBodies; ++r) {
    // 8.1 The ragdoll bone of body r and the animation bone it maps to.
    int bone = r;
    // The table is indexed by bone and holds bodies, so it is searched backwards: with {0, 2, 1},
    // body 1 is found at position 2 and belongs to bone 2. A body that is not listed keeps its own
    // number as the bone.
    if (const auto found = std::find(boneToBody.begin(), boneToBody.end(), r); found != boneToBody.end())
      bone = int(found - boneToBody.begin());
    const std::string bodyName = bone < ragdollSkeleton->getNumBones() ? ragdollSkeleton->m_bones[size_t(bone)] : "";
    std::string wanted;
    // The first mapping of this bone ends the search even if its animation bone is out of range;
    // wanted then stays empty and the name search below takes over.
    for (const hkaSkeletonMapper::SimpleMapping& simple : toAnimation->m_mapping.m_simpleMappings) {
      if (simple.m_boneA != bone) continue;
      if (simple.m_boneB >= 0 && simple.m_boneB < animation->getNumBones()) wanted = animation->m_bones[size_t(simple.m_boneB)];
      break;
    }
    // 8.2 Else the body's name after its prefix.
    if (wanted.empty()) {
      // The cut goes by length alone: "Ragdoll_Spine" leaves "Spine". A name of eight characters
      // or fewer leaves wanted empty, so no body matches and the take-over fails below.
      if (bodyName.size() > kRagdollBodyPrefixLength) wanted = bodyName.substr(kRagdollBodyPrefixLength);
      ReportWarning(WarningCategory::Animation,
                    "Unable to find bone %s in ragdoll->skeleton mapper.  Please make sure this bone mapping is set up "
                    "correctly in the Havok Content Tools Create Mapping filter.  Ragdoll replacement on 3d %s using "
                    "name truncated search.",
                    RagdollNameOr(bodyName.c_str()), rootName);
    }
    // 8.3
    size_t index = bodies.size();
    // index keeps the value bodies.size() as the sign for "not found".
    if (!wanted.empty()) {
      for (size_t i = 0; i < bodies.size(); ++i) {
        // The name compared is that of the scene node the body hangs on, found through its
        // collision object, without regard to case. A body without an owner or node cannot match,
        // and the first match wins.
        const NiAVObject* node = owners[i] != nullptr ? owners[i]->GetSceneObject() : nullptr;
        const char* name = node != nullptr ? node->GetName().c_str() : nullptr;
        if (name != nullptr && strcasecmp(name, wanted.c_str()) == 0) {
          index = i;
          break;
        }
      }
    }
    if (index == bodies.size()) {
      ReportWarning(WarningCategory::Animation,
                    "Unable to match bone %s to scenegraph bone. Ragdoll for target %s will be disabled.",
                    RagdollNameOr(bodyName.c_str()), rootName);
      return fail();
    }
    // 8.4 The scene body in the ragdoll; its joint to the parent powered.
    ragdoll->replaceRigidBody(r, bodies[index]);
    // Ragdoll joint r - 1 ties body r to its parent. Body 0 is the root and has no joint, so it is
    // done once its body is replaced.
    const int constraintIndex = r - 1;
    if (constraintIndex < 0) continue;
    // The scene's lists follow the same pattern: the joint of scene body 5 is constraints[4]. A
    // non-root ragdoll body matched to scene body 0 would have no joint to take.
    if (index == 0 || index - 1 >= constraints.size()) {
      ReportWarning(WarningCategory::Animation,
                    "Rigid body/constraint count in ragdoll does not match count found in scenegraph. Ragdoll for "
                    "target %s will be disabled.",
                    rootName);
      return fail();
    }
    // One motor serves all the joints and is made when the first joint needs it, so a ragdoll of a
    // single body creates none.
    if (motor == nullptr) {
      auto* position = new hkpPositionConstraintMotor();
      position->setMaxForce(100.0f);
      position->m_tau = 0.8f;
      position->m_proportionalRecoveryVelocity = 5.0f;
      position->m_constantRecoveryVelocity = 0.2f;
      motor = position;
    }
    hkpConstraintInstance* scene = constraints[index - 1];
    hkpConstraintInstance* powered = hkpConstraintUtils::convertToPowered(scene, motor, false);
    // The scene's joint object is switched to the powered joint as well, so that the scene graph
    // and the ragdoll go on sharing one joint. RefreshRagdollConstraints later compares the two.
    if (auto* wrapper = reinterpret_cast<phxConstraint*>(scene->m_userData)) wrapper->ReplaceConstraintInstance(powered);
    ragdoll->replaceConstraint(constraintIndex, powered);
    // Given up last, after the wrapper and the ragdoll have been handed the joint; before that,
    // this reference is what is sure to keep it alive.
    powered->removeReference();
  }
  // 10.
  if (motor != nullptr) motor->removeReference();
  // Reached on success alone. The flag goes to each collected collision object, including those of
  // scene bodies that no ragdoll body was matched to.
  for (phxCollisionObject* owner : owners)
    if (owner != nullptr) owner->SetFlags(uint16_t(owner->GetFlags() | kRagdollTakenOverFlag));
  return true;
}

// ---- the ragdoll-driver operations ----

bool QXhkbAnimationGraph::AddRagdollToWorld() {
  // The return value tells where the ragdoll ends up, not whether this call moved it: without a
  // world to add to, a ragdoll that is already in one still gives true.
  hkpWorld* world = GetHavokWorld();
  hkaRagdollInstance* ragdoll = RagdollOf(m_character);
  if (world == nullptr || ragdoll == nullptr) {
    ReportWarning(WarningCategory::Animation, "Ragdoll added to NULL world.");
    return HasRagdoll() && IsRagdollInWorld();
  }
  // Poses generated before the ragdoll joined must not be blended into its first drive. The
  // current output then counts no bones; in PostPhysics, a count of 0 without a valid last output
  // keeps the character's own world transform.
  ResetOutputs();
  if (m_currentOutput != nullptr) {
    m_currentOutput->m_boneCount = 0;
    m_currentOutput->m_onFraction = 1.0f;
  }
  phxWorldLock lock(m_world, phxWorldLock::kWrite);
  if (ragdoll->getWorld() != world) {
    // The snap resets the driver; the bodies keep where and how they move.
    struct Kept {
      hkVector4 position, linear, angular;
      float rotation[4];
    };
    // One entry per bone; the max keeps a negative count from turning into a huge size.
    std::vector<Kept> kept(size_t(std::max(ragdoll->getNumBones(), 0)));
    for (int i = 0; i < ragdoll->getNumBones(); ++i) {
      // A bone without a body leaves its entry unfilled, and the loop after the snap skips the
      // same bone.
      if (const hkpRigidBody* body = ragdoll->getRigidBodyOfBone(i)) {
        kept[size_t(i)].position = body->getPosition();
        body->getRotation(kept[size_t(i)].rotation);
        kept[size_t(i)].linear = body->getLinearVelocity();
        kept[size_t(i)].angular = body->getAngularVelocity();
      }
    }
    // Resets the driver and drives the bodies to the character's pose, which overwrites their
    // positions and velocities. That is why both were saved above and are written back below,
    // before the ragdoll enters the world.
    SnapRagdollToPose();
    for (int i = 0; i < ragdoll->getNumBones(); ++i) {
      if (hkpRigidBody* body = ragdoll->getRigidBodyOfBone(i)) {
        body->activate();
        body->setLinearVelocity(kept[size_t(i)].linear);
        body->setAngularVelocity(kept[size_t(i)].angular);
        body->setPositionAndRotation(kept[size_t(i)].position, kept[size_t(i)].rotation);
      }
    }
  }
  // Also called when the ragdoll is in this world already; the branch above merely spares such a
  // ragdoll the snap.
  ragdoll->addToWorld(world, true);
  UpdateRagdollCollisionObjects(true);
  return HasRagdoll() && IsRagdollInWorld();
}

bool QXhkbAnimationGraph::RemoveRagdollFromWorld() {
  hkaRagdollInstance* ragdoll = RagdollOf(m_character);
  if (m_world == nullptr || ragdoll == nullptr) {
    ReportWarning(WarningCategory::Animation, "Attempting to remove Ragdoll when not in world.");
    return HasRagdoll() && !IsRagdollInWorld();
  }
  {
    // Locks the world the ragdoll is in rather than m_world, since the two can differ. The block
    // ends the lock before the collision objects are updated.
    phxWorldLock lock(RagdollWrapperOf(ragdoll->getWorld()), phxWorldLock::kWrite);
    ragdoll->removeFromWorld();
  }
  UpdateRagdollCollisionObjects(false);
  return HasRagdoll() && !IsRagdollInWorld();
}

void QXhkbAnimationGraph::ResetRagdoll() {
  hkbRagdollDriver* driver = m_character != nullptr ? m_character->GetRagdollDriver() : nullptr;
  if (driver != nullptr) driver->reset();
}

void QXhkbAnimationGraph::SnapRagdollToPose() {
  hkbRagdollDriver* driver = m_character != nullptr ? m_character->GetRagdollDriver() : nullptr;
  const hkbCharacterSetup* setup = m_character != nullptr ? m_character->GetSetup() : nullptr;
  if (driver == nullptr || setup == nullptr || setup->GetAnimationSkeleton() == nullptr) return;
  // The reset comes first so that nothing the driver remembers from earlier steps enters the new
  // pose.
  ResetRagdoll();
  const hkaSkeleton* skeleton = setup->GetAnimationSkeleton();
  const hkaRagdollInstance* ragdoll = driver->GetRagdoll();
  // A separate output, freed on return, so that the frame's current and last outputs stay as they
  // are.
  auto working = std::make_unique<hkbGeneratorOutput>(
      int32_t(skeleton->m_bones.size()),
      ragdoll != nullptr && ragdoll->m_skeleton != nullptr ? ragdoll->m_skeleton->getNumBones() : 0, 0,
      int32_t(skeleton->m_floatSlots.size()));
  working->SetDefaults();
  working->m_worldFromModel = m_character->m_worldFromModel;
  // The target is the pose the character has now, at full on-fraction, and not one the graph
  // generated.
  CopyCharacterToOutput(*working);
  working->m_onFraction = 1.0f;
  // The driver needs the transform before it drives, as the target is in scene units and the
  // bodies are in the kit world's.
  driver->setKitFromWorld(KitFromWorld());
  hkbContext context(m_character, GetHavokWorld());
  // The step time is 0: this places the bodies once and does not advance a running drive.
  driver->driveToPose(0.0f, context, *working);
}

void QXhkbAnimationGraph::RefreshRagdollConstraints() {
  hkaRagdollInstance* ragdoll = RagdollOf(m_character);
  if (ragdoll == nullptr) return;
  // Starts at 1 because the joint belonging to body r is r - 1, and the root body has none.
  for (int r = 1; r < ragdoll->getNumBones(); ++r) {
    const hkpRigidBody* body = ragdoll->getRigidBodyOfBone(r);
    auto* wrapper = body != nullptr ? reinterpret_cast<phxRigidBody*>(body->m_userData) : nullptr;
    if (wrapper == nullptr) continue;
    for (uint32_t i = 0; i < wrapper->GetLinkedCount(); ++i) {
      auto* constraint = NiDynamicCast<phxConstraint>(static_cast<NiObject*>(wrapper->GetLinkedAt(i)));
      // Joints outside a world are passed over. If several linked joints are in one, each is
      // compared in turn, so the last of them stays in the ragdoll.
      if (constraint == nullptr || !constraint->IsInWorld()) continue;
      if (constraint->GetConstraintInstance() != ragdoll->getConstraint(r - 1))
        ragdoll->replaceConstraint(r - 1, constraint->GetConstraintInstance());
    }
  }
}

void QXhkbAnimationGraph::SetOtherBodiesMotionType(int32_t motionType) {
  const hkaRagdollInstance* ragdoll = RagdollOf(m_character);
  std::vector<hkpRigidBody*> bodies;
  std::vector<hkpConstraintInstance*> constraints;
  std::vector<phxCollisionObject*> owners;
  CollectSceneBodies(bodies, constraints, owners);
  const auto type = hkpMotionType(uint8_t(motionType));
  RagdollWorldLockSwitch lock;
  for (size_t i = 0; i < bodies.size(); ++i) {
    hkpRigidBody* body = bodies[i];
    // The ragdoll's own bodies belong to its driver and keep their motion type; without a ragdoll,
    // every collected body is changed.
    if (ragdoll != nullptr && ragdoll->getBoneIndexOfRigidBody(body) >= 0) continue;
    // The bodies may be spread over several worlds, so the lock follows the body at hand.
    lock.Switch(RagdollWrapperOf(body->getWorld()));
    phxCollisionObject* owner = owners[i];
    // 1.
    const bool staysDynamic = phxRigidBody::IsDynamicMotionType(int32_t(body->getMotionType())) &&
                              phxRigidBody::IsDynamicMotionType(motionType);
    // staysDynamic had to be worked out before this point, because both branches change the motion
    // type it reads. The keyframed flag is added unless the body was dynamic and remains so.
    if (auto* blend = NiDynamicCast<phxBlendCollisionObject>(static_cast<NiObject*>(owner))) {
      blend->SetMotion(type, nullptr, false);
      if (!staysDynamic) owner->SetFlags(uint16_t(owner->GetFlags() | kRagdollKeyframedUpdateFlag));
      blend->Blend();
    } else {
      body->setMotionType(type);
      if (!staysDynamic) owner->SetFlags(uint16_t(owner->GetFlags() | kRagdollKeyframedUpdateFlag));
    }
    // 3. Resting bodies set dynamic get a nudge upwards to wake their fall.
    if (motionType == int32_t(hkpMotionType::MOTION_DYNAMIC) &&
        phxRigidBody::IsDynamicMotionType(int32_t(body->getMotionType()))) {
      // A velocity of (0.3, 0, 0.3) has the square 0.18, below 0.25, and becomes (0.3, 0, 0.8).
      // One of (0.5, 0, 0) has exactly 0.25 and is left alone.
      const hkVector4 v = body->getLinearVelocity();
      if (v.x * v.x + v.y * v.y + v.z * v.z < kWakeNudgeSquaredLength) {
        body->activate();
        body->setLinearVelocity({v.x + kWakeNudge.x, v.y + kWakeNudge.y, v.z + kWakeNudge.z, 0.0f});
      }
    }
  }
}

void QXhkbAnimationGraph::RemoveOtherBodiesFromWorld() {
  const hkaRagdollInstance* ragdoll = RagdollOf(m_character);
  std::vector<hkpRigidBody*> bodies;
  std::vector<hkpConstraintInstance*> constraints;
  std::vector<phxCollisionObject*> owners;
  CollectSceneBodies(bodies, constraints, owners);
  for (hkpRigidBody* body : bodies) {
    // Bodies of the ragdoll are left to RemoveRagdollFromWorld; a body without a world has nothing
    // to be removed from.
    if ((ragdoll != nullptr && ragdoll->getBoneIndexOfRigidBody(body) >= 0) || body->getWorld() == nullptr) continue;
    hkpWorld* world = body->getWorld();
    // Taken and released per body, because each body may be in a different world.
    phxWorldLock lock(RagdollWrapperOf(world), phxWorldLock::kWrite);
    world->removeEntity(body);
  }
}

void QXhkbAnimationGraph::UpdateRagdollCollisionObjects(bool inWorld) {
  const hkaRagdollInstance* ragdoll = RagdollOf(m_character);
  if (ragdoll == nullptr) return;
  std::vector<hkpRigidBody*> bodies;
  std::vector<hkpConstraintInstance*> constraints;
  std::vector<phxCollisionObject*> owners;
  CollectSceneBodies(bodies, constraints, owners);
  for (size_t i = 0; i < bodies.size(); ++i) {
    phxCollisionObject* owner = owners[i];
    // Touches the ragdoll's bodies alone, the opposite choice to SetOtherBodiesMotionType.
    if (owner == nullptr || ragdoll->getBoneIndexOfRigidBody(bodies[i]) < 0) continue;
    const uint16_t flags = owner->GetFlags();
    // The other bits are kept: flags of 0x0480 become 0x0400 in the world and return to 0x0480
    // when the ragdoll leaves it.
    owner->SetFlags(inWorld ? uint16_t(flags & ~kRagdollSceneUpdateFlag) : uint16_t(flags | kRagdollSceneUpdateFlag));
    if (auto* blend = NiDynamicCast<phxBlendCollisionObject>(static_cast<NiObject*>(owner))) {
      // Both gains go to 0 in the world, where the ragdoll driver moves the bodies, and back to 1
      // outside it.
      blend->SetHeirGain(inWorld ? 0.0f : 1.0f);
      blend->SetVelocityGain(inWorld ? 0.0f : 1.0f);
    }
  }
}

void QXhkbAnimationGraph::EaseRagdollPenetration(float duration) {
  hkaRagdollInstance* ragdoll = RagdollOf(m_character);
  hkpWorld* world = GetHavokWorld();
  if (ragdoll == nullptr || world == nullptr || ragdoll->getWorld() == nullptr) return;
  // Held to the end, so no step can run between moving the bodies, adding the joints and starting
  // the eases.
  phxWorldLock lock(m_world, phxWorldLock::kWrite);
  std::vector<hkpRigidBody*> bodies;
  for (int i = 0; i < ragdoll->getNumBones(); ++i) {
    hkpRigidBody* body = ragdoll->getRigidBodyOfBone(i);
    if (body == nullptr) continue;
    bodies.push_back(body);
    // A body that is elsewhere or in no world is brought into this one first, as the action below
    // is added to this world.
    if (body->getWorld() != world) {
      if (body->getWorld() != nullptr) body->getWorld()->removeEntity(body);
      world->addEntity(body);
      body->activate();
    }
    auto* action = new hkpEasePenetrationAction(body, duration);
    action->addToWorld(world);
    // Gives up the creator's reference; from here the world keeps the action alive.
    action->removeReference();
  }
  // Comes after the body loop because a joint can be added to a world only when its bodies are
  // already there.
  for (hkpConstraintInstance* constraint : ragdoll->m_constraintInstances) {
    if (constraint == nullptr) continue;
    if (constraint->getOwner() == nullptr) world->addConstraint(constraint);
    // Enables joints of translation-locked bones and leaves the others as they are; nothing is
    // disabled here.
    if (!constraint->isEnabled() && RagdollFirstBoneLocked(*ragdoll, *constraint)) constraint->setEnabled(true);
  }
  // One action for all the bodies: it loosens their joints at once and brings them back to
  // strength over the duration.
  auto* ease = new hkpEaseConstraintsAction(bodies);
  ease->addToWorld(world);
  ease->loosenConstraints();
  ease->restoreConstraints(duration);
  ease->removeReference();
}

void QXhkbAnimationGraph::SetLockedBones(bool locked) {
  hkaRagdollInstance* ragdoll = RagdollOf(m_character);
  QXhkbHkxDB::DBData* data = QXhkbHkxDB::GetData(m_projectEntry.Get());
  const QXhkbHkxDB::ProjectDBData* project = data != nullptr ? data->GetProjectData() : nullptr;
  // Both setups must exist although one call uses one of them, so that a character is not switched
  // to a setup it could not be switched back from.
  if (ragdoll == nullptr || project == nullptr || project->GetLockedSetup() == nullptr ||
      project->GetUnlockedSetup() == nullptr)
    return;
  hkbCharacterSetup* setup = locked ? project->GetLockedSetup() : project->GetUnlockedSetup();
  m_character->SetSetup(setup);
  const hkaSkeletonMapper* mapper = setup->GetRagdollToAnimationSkeletonMapper();
  // The A side of this mapper is the ragdoll skeleton. The ragdoll must take the one of the new
  // setup, or the lock tests here and in the joint updates would still answer for the old one.
  if (mapper != nullptr && mapper->m_mapping.m_skeletonA != nullptr)
    hkAssignReference(ragdoll->m_skeleton, mapper->m_mapping.m_skeletonA);
  const hkaSkeleton* skeleton = ragdoll->m_skeleton;
  if (skeleton == nullptr) return;
  for (int bone = 1; bone < skeleton->getNumBones(); ++bone) {
    // Read from the new skeleton. Bones it locks keep their joints untouched; the joints of the
    // remaining bones are enabled when locking and disabled when unlocking.
    if (skeleton->isTranslationLocked(bone)) continue;
    hkpConstraintInstance* constraint = ragdoll->getConstraintOfBone(bone);
    auto* wrapper = constraint != nullptr ? reinterpret_cast<phxConstraint*>(constraint->m_userData) : nullptr;
    if (wrapper == nullptr) continue;
    phxWorldLock lock(m_world, phxWorldLock::kWrite);
    wrapper->SetEnabled(locked);
  }
}

void QXhkbAnimationGraph::UpdateRagdollConstraintStates() {
  hkaRagdollInstance* ragdoll = RagdollOf(m_character);
  hkpWorld* world = ragdoll != nullptr ? ragdoll->getWorld() : nullptr;
  if (world == nullptr) return;
  phxWorldLock lock(RagdollWrapperOf(world), phxWorldLock::kWrite);
  for (hkpConstraintInstance* constraint : ragdoll->m_constraintInstances) {
    if (constraint == nullptr) continue;
    // A joint without an owner is in no world and is added before its state is decided.
    if (constraint->getOwner() == nullptr) world->addConstraint(constraint);
    // A joint between two keyframed or fixed bodies has nothing it can move and is switched off.
    // With one dynamic end it is switched on, provided its first bone is locked.
    const bool bothStatic = RagdollIsStatic(constraint->getEntityA()) && RagdollIsStatic(constraint->getEntityB());
    if (!bothStatic) {
      if (!constraint->isEnabled() && RagdollFirstBoneLocked(*ragdoll, *constraint)) constraint->setEnabled(true);
    } else if (constraint->isEnabled()) {
      constraint->setEnabled(false);
    }
  }
}

// ---- the physics step ----

void QXhkbAnimationGraph::DriveRagdoll(float fraction, float substepTime, void* /*scratch*/) {
  // 1.
  if (m_behaviorGraph == nullptr) QX_REPORT("Precondition: Current behavior graph is NULL.  Can not step physics");
  // The missing ragdoll is reported here but ends the call further down, together with the missing
  // world and output.
  hkaRagdollInstance* ragdoll = RagdollOf(m_character);
  if (ragdoll == nullptr) QX_REPORT("Precondition: NULL Ragdoll instance attempting to drive physics.");
  const hkbCharacterSetup* setup = m_character != nullptr ? m_character->GetSetup() : nullptr;
  if (setup == nullptr || setup->GetAnimationSkeleton() == nullptr) {
    QX_REPORT("Precondition: We shouldn't have been added to the callback array if we are invalid.");
    return;
  }
  // 2.
  if (m_world == nullptr || m_currentOutput == nullptr || !m_currentOutput->IsValid() || ragdoll == nullptr) return;
  // Maps the part of the frame onto the part of the interval between the two outputs: from 0.2 to
  // 0.6, halfway through the frame gives 0.4.
  m_substepFraction = m_previousFraction + (m_fraction - m_previousFraction) * fraction;
  hkpWorld* world = GetHavokWorld();
  // 3.
  bool added = false;
  // The driver works on bodies in this world, so stray ones are moved in before it runs.
  for (int i = 0; i < ragdoll->getNumBones(); ++i) {
    hkpRigidBody* body = ragdoll->getRigidBodyOfBone(i);
    if (body == nullptr || body->getWorld() == world) continue;
    if (body->getWorld() != nullptr) body->getWorld()->removeEntity(body);
    world->addEntity(body);
    added = true;
  }
  if (added) {
    ReportWarning(WarningCategory::Animation, "%s ragdoll not in world before drive!",
                  RagdollNameOr(m_root != nullptr ? m_root->GetName().c_str() : nullptr));
    // The bodies that were just added still have the settings for being outside a world.
    UpdateRagdollCollisionObjects(true);
  }
  // 4.
  hkbRagdollDriver* driver = m_character->GetRagdollDriver();
  // Set before each drive, because it depends on the world's centre and on which world the graph
  // is in.
  driver->setKitFromWorld(KitFromWorld());
  hkbContext context(m_character, world);
  const uint32_t ragdollBones = ragdoll->m_skeleton != nullptr ? uint32_t(ragdoll->m_skeleton->getNumBones()) : 0;
  if (GraphPhysicsStepListener::ShouldDriveRagdoll(m_currentOutput.get(), ragdollBones) ||
      GraphPhysicsStepListener::ShouldDriveRagdoll(m_lastOutput.get(), ragdollBones)) {
    // Without a valid last output there is nothing to blend from, and the current pose is driven
    // to as it is.
    const hkbGeneratorOutput* target = m_currentOutput.get();
    if (m_lastOutput != nullptr && m_lastOutput->IsValid()) {
      // Made on first use and kept, so later substeps and PostPhysics share it without allocating
      // again.
      if (m_ragdollOutput == nullptr)
        m_ragdollOutput = std::make_unique<hkbGeneratorOutput>(
            m_currentOutput->GetMaxBones(), m_currentOutput->GetRagdollBones(), m_currentOutput->GetAttributeCount(),
            int32_t(m_currentOutput->m_floatSlots.size()));
      InterpolateOutputs(m_substepFraction, *m_ragdollOutput, uint16_t(m_ragdollOutput->GetMaxBones()));
      target = m_ragdollOutput.get();
    }
    driver->driveToPose(substepTime, context, *target);
    // Driving towards a pose and stepping without a target exclude each other within one substep.
    return;
  }
  // 5.
  driver->stepWithoutTarget(substepTime, context, *m_currentOutput);
}

void QXhkbAnimationGraph::PostPhysics(void* /*scratch*/) {
  // 1.
  if (m_behaviorGraph == nullptr) QX_REPORT("Precondition: Current behavior graph is NULL.  Can not step physics");
  if (m_currentOutput == nullptr || m_lastOutput == nullptr) {
    QX_REPORT("Precondition: Generator output is NULL for behavior graph!");
    return;
  }
  // 2.
  if (!m_currentOutput->IsValid()) return;
  // The count for the cases without blending; the interpolation below replaces it with the number
  // of bones it wrote.
  uint16_t bones = uint16_t(m_currentOutput->m_boneCount);
  if (m_world == nullptr) {
    // 3.
    InterpPose(bones);
  } else {
    // 4. The frame's pose with the simulated ragdoll read into it.
    if (m_ragdollOutput == nullptr)
      m_ragdollOutput = std::make_unique<hkbGeneratorOutput>(
          m_currentOutput->GetMaxBones(), m_currentOutput->GetRagdollBones(), m_currentOutput->GetAttributeCount(),
          int32_t(m_currentOutput->m_floatSlots.size()));
    // The same buffer DriveRagdoll uses, so what the last substep left in it is cleared first.
    hkbGeneratorOutput& working = *m_ragdollOutput;
    working.SetDefaults();
    if (!m_lastOutput->IsValid()) {
      if (bones == 0) {
        working.m_worldFromModel = m_character->m_worldFromModel;
      } else {
        working = *m_currentOutput;
      }
    } else {
      // Uses the frame's final fraction, where DriveRagdoll used the one of its substep.
      bones = InterpolateOutputs(m_fraction, working, uint16_t(working.GetMaxBones()));
    }
    // The character's scale overrides the one from the output, so a step never changes its size.
    working.m_worldFromModel.m_scale = m_character->m_worldFromModel.m_scale;
    if (hkbRagdollDriver* driver = m_character->GetRagdollDriver(); driver != nullptr && HasRagdoll()) {
      driver->setKitFromWorld(KitFromWorld());
      hkbContext context(m_character, GetHavokWorld());
      // Reads the simulated bodies back over the animated pose, so it must follow the blend and
      // precede the copy to the character.
      driver->postPhysics(context, working);
    }
    CopyOutputToCharacter(working, bones);
    // Uses the setter and not a plain assignment, so that the move is sent as an event and a
    // transform that is not finite is refused.
    SetWorldFromModel(working.m_worldFromModel);
  }
  // 5.
  OutputToGamebryo(bones);
}
