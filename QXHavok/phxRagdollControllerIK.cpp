// The ragdoll controller's IK passes: feet on the ground with a pelvis
// offset, two arms reaching for objects and the head turning towards a
// point. They adjust the animation pose before the ragdoll is driven to it.

#include <algorithm>
#include <cmath>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Havok/hkaIkPoseMath.h"
#include "Platform/Havok/hkaLookAtIkSolver.h"
#include "Platform/Havok/hkaPose.h"
#include "Platform/Havok/hkaRagdollInstance.h"
#include "Platform/Havok/hkaTwoJointsIkSolver.h"
#include "Platform/Havok/hkError.h"
#include "Platform/Havok/hkpAllRayHitCollector.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/QXMathConstants.h"
#include "QXCore/QXPerformanceCounter.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxCollisionFilter.h"
#include "QXHavok/phxRagdollController.h"
#include "QXHavok/phxRagdollSettings.h"
#include "QXHavok/phxWorld.h"

namespace {

constexpr char kIKFile[] = "QXHavok\\phxRagdollControllerIK.cpp";
// The foot rays' layer (CUSTOMPICK1) and what it collides with: STATIC,
// ANIMSTATIC, TRANSPARENT, TERRAIN, GROUND and DEADBIP.
constexpr uint32_t kFootRayLayer = 43;
// One bit per layer number: 0x2200E sets bits 1, 2, 3, 13 and 17, and the last term sets bit 32.
// That bit needs the 64-bit constant, as a 32-bit 1 cannot be shifted that far.
constexpr uint64_t kFootRayLayers = 0x2200Eull | (1ull << 32);

// Reads the setting afresh on each call, so a changed value takes effect on the next pass; a
// setting that is absent gives the caller's fallback.
float IKValue(phxRagdollSettings::IKValue value, float fallback) {
  phxRagdollSettings::INISetting* setting = phxRagdollSettings::IK(value);
  return setting != nullptr ? setting->GetFloat() : fallback;
}

using namespace hkaIkMath;

// Bone's model transform replaced, the bones below it following.
void SetBoneModelWithChildren(hkaPose& pose, int bone, const hkQsTransform& wanted) {
  // The change is worked out once for the bone and applied to its whole branch, so the bones below
  // keep their places relative to it. With a bone moved from height 4 to 5 and no turn, a child at
  // height 1 ends at 2.
  const hkaSkeleton* skeleton = pose.getSkeleton();
  // This is a copy; the pose itself changes in one step, at setPoseModelSpace.
  std::vector<hkQsTransform> model = pose.getSyncedPoseModelSpace();
  if (skeleton == nullptr || bone < 0 || size_t(bone) >= model.size()) return;
  // The change is a model-space transform, so it has to be multiplied on the left of each bone's
  // own transform.
  const hkQsTransform change = hkQsMul(wanted, hkQsInverse(model[size_t(bone)]));
  // Starting at the bone itself relies on the skeleton listing parents before their children; a
  // child with a lower index would be left behind.
  for (size_t i = size_t(bone); i < model.size(); ++i)
    if (IsAtOrBelow(*skeleton, int(i), bone)) model[i] = hkQsMul(change, model[i]);
  // Written once more exactly, so that rounding in the product above does not reach the bone asked
  // for.
  model[size_t(bone)] = wanted;
  pose.setPoseModelSpace(model);
}

}  // namespace

// The index returned stays good as legs are added, but a reference into m_legs may not, since
// push_back can move the records. The order of adding matters: the pelvis offset is worked out
// from legs 0 and 1, and castRay adjusts high hits when there are exactly two legs.
int phxRagdollController::AddLeg(const hkaFootPlacementIkSolver::Setup& setup, int32_t limitBone) {
  LegRecord leg;
  // The record is copied into m_legs with this raw pointer, so the copy there takes over the
  // reference.
  leg.m_solver = new hkaFootPlacementIkSolver(setup);
  leg.m_ankleBone = setup.m_ankleIndex;
  leg.m_limitBone = limitBone;
  m_legs.push_back(leg);
  return int(m_legs.size()) - 1;
}

void phxRagdollController::RequestFootIK(bool on) {
  // Has to look at the old request before it is overwritten below. A second call with false
  // therefore does not raise the flag again.
  if (!on && m_footIKRequested && m_foot.m_active) m_foot.m_switchingOff = true;
  m_footIKRequested = on;
}

// Drops any reach in progress on both arms before looking up the bones, even when it then returns
// false. The bone indices are kept from before if there is no valid animation skeleton.
bool phxRagdollController::FindArmBones() {
  for (ArmRecord& arm : m_arms) {
    arm.m_active = arm.m_releasing = false;
    arm.m_target = nullptr;
    arm.m_weight = 0.0f;
  }
  const hkaSkeleton* animation = m_skeletonData != nullptr ? m_skeletonData->m_animationSkeleton : nullptr;
  if (!m_valid || animation == nullptr) return false;
  // The order is fixed by SolveGrab, which reads three entries from which * 3: 0 to 2 for the
  // first arm, 3 to 5 for the second.
  static const char* const kNames[6] = {"Bip01 L UpperArm", "Bip01 L ForeArm", "Bip01 L Hand",
                                        "Bip01 R UpperArm", "Bip01 R ForeArm", "Bip01 R Hand"};
  bool all = true;
  for (int i = 0; i < 6; ++i) {
    // A missing bone does not end the loop, so the other entries are still filled in and just the
    // result turns false.
    m_armBones[i] = int16_t(animation->FindBone(kNames[i]));
    all = all && m_armBones[i] >= 0;
  }
  return all;
}

// Places the root by the pelvis offset left by the previous pass, then solves each leg on that
// pose, and last derives the offset for the next pass from the legs' errors. The steps are counted
// per call, not by time, so the easing speed depends on the frame rate.
void phxRagdollController::SolveFootPlacement(const hkQsTransform& worldFromModel) {
  if (m_animationPose == nullptr) return;
  hkaFootPlacementIkSolver::Input input;
  input.m_worldFromModel = worldFromModel;
  input.m_footPlacementOn = !m_foot.m_switchingOff && !m_foot.m_easingOut;
  input.m_onOffGain = m_foot.m_switchingOff ? 1.0f : IKValue(phxRagdollSettings::kFootOnOffGain, 0.5f);
  input.m_groundAscendingGain = IKValue(phxRagdollSettings::kFootGroundAscendingGain, 0.4f);
  input.m_groundDescendingGain = IKValue(phxRagdollSettings::kFootGroundDescendingGain, 0.4f);
  input.m_footPlantedGain = IKValue(phxRagdollSettings::kFootPlantedGain, 1.0f);
  input.m_footRaisedGain = IKValue(phxRagdollSettings::kFootRaisedGain, 0.9f);
  // The solver's rays come back to castRay below, which finds its leg and ray through m_currentLeg
  // and m_rayIndex.
  input.m_raycastInterface = this;
  // The root's height follows the pelvis offset, kept within the tether.
  std::vector<hkQsTransform> model = m_animationPose->getSyncedPoseModelSpace();
  // With a root height of 1, an offset of 0.4 and the fallback settings, free is 1.2, the centre
  // is 1.4 and the allowed range runs from -4.6 to 7.4, so the root goes to 1.2. The tether must
  // not be negative, as std::clamp needs its lower bound first.
  if (!model.empty()) {
    const float z = model[0].m_translation.z;
    const float free = z + m_foot.m_pelvisOffset * IKValue(phxRagdollSettings::kFootVertErrorGain, 0.5f);
    const float tether = IKValue(phxRagdollSettings::kFootControllerTetherLen, 6.0f);
    const float centre = z + m_foot.m_pelvisOffset;
    const float raised = std::clamp(free, centre - tether, centre + tether);
    input.m_worldFromModel.m_translation.z += raised - z;
    hkQsTransform root = model[0];
    root.m_translation.z = raised;
    SetBoneModelWithChildren(*m_animationPose, 0, root);
  }
  for (size_t i = 0; i < m_legs.size(); ++i) {
    LegRecord& leg = m_legs[i];
    // Holds the collision group without a layer. castRay ignores the value handed back to it, and
    // CastFootRay adds the foot ray layer itself.
    leg.m_filterInfo = m_collisionGroup << phxCollisionFilter::kGroupShift;
    if (!m_foot.m_keepLegVector) leg.m_legVector = hkVector4();
    input.m_collisionFilterInfo = leg.m_filterInfo;
    // Both must be set before the solver runs: the ray count starts at 0 for each leg so that a
    // ray is compared with the same ray of the previous pass.
    m_foot.m_currentLeg = int32_t(i);
    m_foot.m_rayIndex = 0;
    const uint64_t start = GetPerformanceCounter();
    // Built outside the null test, so a leg without a solver goes on with the output's initial
    // error.
    hkaFootPlacementIkSolver::Output output;
    if (leg.m_solver != nullptr) leg.m_solver->doFootPlacement(input, output, *m_animationPose);
    s_footSolverMilliseconds +=
        float(double(GetPerformanceCounter() - start) * double(GetPerformanceMillisecondsPerTick()));
    leg.m_verticalError = output.m_verticalError;
    const int ankle = leg.m_ankleBone;
    const std::vector<hkQsTransform>& after = m_animationPose->getSyncedPoseModelSpace();
    if (m_foot.m_smoothFeet && ankle >= 0 && size_t(ankle) < after.size()) {
      // The first pass after a reset starts from the solved ankle; otherwise the foot would slide
      // in from wherever the last run left it.
      if (m_foot.m_resetLegs) leg.m_smoothedAnkle = after[size_t(ankle)];
      // Half of the remaining distance is covered per pass: with the solved ankle steady at 8 and
      // the smoothed one at 0, it goes to 4, 6, then 7.
      leg.m_smoothedAnkle = hkQsBlend(after[size_t(ankle)], leg.m_smoothedAnkle, 0.5f);
      SetBoneModelWithChildren(*m_animationPose, ankle, leg.m_smoothedAnkle);
    }
  }
  // Outside the leg loop no leg is current, so a call to castRay neither reads nor fills a cache.
  m_foot.m_currentLeg = -1;
  m_foot.m_resetLegs = false;
  // The pelvis moves towards the lower foot (by the bias) and stays within half a unit.
  const float bias = m_foot.m_fullPelvisBias ? 1.0f : IKValue(phxRagdollSettings::kFootPelvisUpDownBias, 0.75f);
  if (!m_legs.empty()) {
    // With one leg its error serves as both.
    const float e0 = m_legs[0].m_verticalError;
    const float e1 = m_legs.size() > 1 ? m_legs[1].m_verticalError : e0;
    const float lo = std::min(e0, e1), hi = std::max(e0, e1);
    // With errors of 0.2 and -0.4, a bias of 0.75 and a damping of 0.2, the mix is 0.05 - 0.3 =
    // -0.25 and the step is -0.05. A full bias follows the lower error alone.
    const float step = IKValue(phxRagdollSettings::kFootPelvisOffsetDamping, 0.2f) * ((1.0f - bias) * hi + bias * lo);
    if (!m_foot.m_easingOut) m_foot.m_pelvisOffset += step;
  }
  m_foot.m_pelvisOffset = std::clamp(m_foot.m_pelvisOffset, -0.5f, 0.5f);
  // While easing out, the errors no longer feed the offset and it shrinks by a fifth per pass.
  // Over 30 passes, even the largest offset of 0.5 falls to about 0.0006 before the pass is marked
  // inactive.
  if (m_foot.m_easingOut) {
    ++m_foot.m_easeOutFrames;
    m_foot.m_pelvisOffset *= 0.8f;
    phxRagdollSettings::INISetting* frames = phxRagdollSettings::IK(phxRagdollSettings::kFootNumFramesEaseOut);
    if (m_foot.m_easeOutFrames >= (frames != nullptr ? frames->GetInt() : 30)) {
      m_foot.m_easeOutFrames = 0;
      m_foot.m_easingOut = m_foot.m_active = m_foot.m_switchingOff = false;
      m_foot.m_resetLegs = true;
    }
  } else {
    // Cleared after every leg has been solved, so all of them see the switch-off in the same pass.
    m_foot.m_switchingOff = false;
  }
}

// Answers the solver from the current leg's cache if it can, else casts and stores the result. The
// fraction and normal are written on a hit and left untouched on a miss.
bool phxRagdollController::castRay(const hkVector4& from, const hkVector4& to, uint32_t, float& hitFraction,
                                   hkVector4& normal) {
  LegRecord* leg = m_foot.m_currentLeg >= 0 && size_t(m_foot.m_currentLeg) < m_legs.size()
                       ? &m_legs[size_t(m_foot.m_currentLeg)]
                       : nullptr;
  const int index = m_foot.m_rayIndex;
  // Four rays per leg are cached; the index stops at 4, and further rays are cast each time.
  if (leg != nullptr && index >= 0 && index < 4) {
    // A ray that has not moved by a hundredth reuses its hit.
    const RayCacheEntry& entry = leg->m_rays[index];
    auto near = [](const hkVector4& a, const hkVector4& b) {
      return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f && std::fabs(a.z - b.z) < 0.01f;
    };
    // A stored miss has fraction -1 and is cast again. The test for differing heights keeps the
    // division below from dividing by zero.
    if (entry.m_fraction >= 0.0f && near(entry.m_from, from) && near(entry.m_to, to) && from.z != to.z) {
      // The hit's height is kept, not its fraction. A ray from 2 to 0 with fraction 0.5 hit at
      // height 1; moved to run from 2.005 to 0.005, it gives 1.005 / 2 = 0.5025. The entry is not
      // refreshed, so slow drift is measured from the ray really cast.
      const float hitZ = entry.m_from.z + (entry.m_to.z - entry.m_from.z) * entry.m_fraction;
      hitFraction = (from.z - hitZ) / (from.z - to.z);
      normal = entry.m_normal;
      ++m_foot.m_rayIndex;
      return true;
    }
  }
  float fraction = 1.0f;
  hkVector4 hitNormal{0.0f, 0.0f, 1.0f, 0.0f};
  bool hit = CastFootRay(from, to, fraction, hitNormal);
  if (hit && m_legs.size() == 2 && m_animationPose != nullptr && from.z != to.z) {
    // Upright, a hit above the root's height less two is taken two lower.
    const std::vector<hkQsTransform>& model = m_animationPose->getSyncedPoseModelSpace();
    if (!model.empty()) {
      const hkVector4 up = hkQuatRotate(model[0].m_rotation, {0.0f, 0.0f, 1.0f, 0.0f});
      const float rootZ = hkQsMul(m_worldFromModel, model[0]).m_translation.z;
      const float hitZ = from.z + (to.z - from.z) * fraction;
      // For a ray from 3 to -1 with fraction 0.25 the hit is at height 2. With the root at 3 that
      // is above 1, so the fraction becomes (3 - 2 + 2) / 4 = 0.75, which is height 0.
      if (std::fabs(up.z) > 0.2f && hitZ > rootZ - 2.0f) fraction = (from.z - hitZ + 2.0f) / (from.z - to.z);
    }
  }
  // Without foot smoothing the solver gets the ground's height but not its slope.
  if (!m_foot.m_smoothFeet) hitNormal = {0.0f, 0.0f, 1.0f, 0.0f};
  if (hit) {
    hitFraction = fraction;
    normal = hitNormal;
  }
  if (leg != nullptr && index >= 0 && index < 4) {
    // Stored after both adjustments, so a reused hit gives what the cast gave and is not lowered
    // twice.
    leg->m_rays[index] = {from, to, hitNormal, hit ? fraction : -1.0f};
    ++m_foot.m_rayIndex;
  }
  return hit;
}

// Finds the nearest hit that is not one of this ragdoll's own bodies. All hits are collected
// because the nearest one may be such a body, with the ground behind it.
bool phxRagdollController::CastFootRay(const hkVector4& from, const hkVector4& to, float& hitFraction,
                                       hkVector4& normal) {
  phxWorld* world = GetPhysicsWorld();
  if (world == nullptr || world->GetWorld() == nullptr) {
    hkRaiseMessage(hkError::kWarning, -1, "phxWorld doesn not have an hkWorld pointer.", kIKFile, __LINE__);
    return false;
  }
  // Set before each cast on the shared filter, so it holds for whatever else uses this layer.
  if (phxCollisionFilter* filter = phxCollisionFilter::Get())
    filter->SetLayerCollidesWith(kFootRayLayer, kFootRayLayers);
  const uint32_t filterInfo = (m_collisionGroup << phxCollisionFilter::kGroupShift) | kFootRayLayer;
  // There is no ray phantom of its own yet, so the rays go through the world.
  hkpAllRayHitCollector collector;
  world->LockForRead();
  world->GetWorld()->castRay(from, to, filterInfo, collector);
  world->UnlockRead();
  bool found = false;
  for (const hkpWorld::RayHit& hit : collector.getHits()) {
    // The ragdoll's own bodies do not stop its feet's rays.
    if (m_instance != nullptr && m_instance->getBoneIndexOfRigidBody(static_cast<const hkpRigidBody*>(hit.m_entity)) >= 0)
      continue;
    // The first hit accepted ignores what the caller had in hitFraction; after that a hit must be
    // strictly nearer.
    if (found && hit.m_fraction >= hitFraction) continue;
    hitFraction = hit.m_fraction;
    normal = Normalized(hit.m_normal);
    found = true;
  }
  return found;
}

// Each active arm eases its goal and its weight, then the solver bends the arm by that weight. An
// arm being released keeps its last goal while the weight falls, so the hand drifts back to the
// animation instead of jumping.
void phxRagdollController::SolveGrab(const hkQsTransform& worldFromModel) {
  if (m_animationPose == nullptr) return;
  const float gain = IKValue(phxRagdollSettings::kGrabDriveGain, 0.25f);
  const hkQsTransform modelFromWorld = hkQsInverse(worldFromModel);
  for (int which = 0; which < 2; ++which) {
    ArmRecord& arm = m_arms[which];
    if (!arm.m_active) continue;
    const float goalWeight = arm.m_releasing ? 0.0f : 1.0f;
    if (!arm.m_releasing && arm.m_target != nullptr) {
      const NiPoint3& at = arm.m_target->GetWorldTranslate();
      const hkVector4 goal{at.x * QXMath::kMetresPerGameUnit, at.y * QXMath::kMetresPerGameUnit, at.z * QXMath::kMetresPerGameUnit, 0.0f};
      const hkVector4 direction{0.0f, 1.0f, 0.0f, 0.0f};
      // A weight of 0 marks the first pass of a reach: the goal is taken whole rather than
      // approached from an old one. This is why the weight is raised further down, after the test.
      if (arm.m_weight > 0.0f) {
        arm.m_currentTarget = Add(arm.m_currentTarget, Scale(Sub(goal, arm.m_currentTarget), arm.m_blend));
        arm.m_currentDirection =
            Add(arm.m_currentDirection, Scale(Sub(direction, arm.m_currentDirection), arm.m_blend));
      } else {
        arm.m_currentTarget = goal;
        arm.m_currentDirection = direction;
      }
    }
    // With a gain of 0.25 the weight goes 0.25, 0.4375, 0.578 and so on towards 1. Released from
    // 1, it drops below 0.01 on the 17th pass and the arm is freed.
    arm.m_weight += (goalWeight - arm.m_weight) * gain;
    if (arm.m_releasing && arm.m_weight < 0.01f) {
      arm.m_weight = 0.0f;
      arm.m_active = arm.m_releasing = false;
      continue;
    }
    hkaTwoJointsIkSolver::Setup setup;
    setup.m_firstJointIdx = m_armBones[which * 3];
    setup.m_secondJointIdx = m_armBones[which * 3 + 1];
    setup.m_endBoneIdx = m_armBones[which * 3 + 2];
    setup.m_hingeAxisLS = {0.0f, 0.0f, 1.0f, 0.0f};
    setup.m_firstJointIkGain = setup.m_secondJointIkGain = arm.m_weight;
    // The goal is a world-space point; it is wrapped in a transform to be brought into model
    // space, and its rotation plays no part.
    hkQsTransform target;
    target.m_translation = arm.m_currentTarget;
    setup.m_endTargetMS = hkQsMul(modelFromWorld, target).m_translation;
    hkaTwoJointsIkSolver::solve(setup, *m_animationPose);
  }
  // An arm has to be made active before this pass runs, or the pass switches itself off here.
  if (!m_arms[0].m_active && !m_arms[1].m_active) m_grabIKActive = false;
}

// Sets up chain 1 alone; chain 0 keeps bone -1 unless set through GetLookChain, and SolveLookChain
// returns at once for such a chain. On failure the earlier head bone and pose stay in place.
bool phxRagdollController::SetUpLookIK(const char* headBoneName) {
  const hkaSkeleton* animation = m_skeletonData != nullptr ? m_skeletonData->m_animationSkeleton : nullptr;
  if (!m_valid || animation == nullptr || headBoneName == nullptr) return false;
  const int head = animation->FindBone(headBoneName);
  if (head < 0) return false;
  m_headBone = head;
  m_lookChains[1].m_bone = head;
  delete m_headPose;
  m_headPose = new hkaPose(animation);
  return true;
}

bool phxRagdollController::DoLookAtIK(const hkQsTransform& worldFromModel, float timeStep) {
  (void)worldFromModel;
  if (m_headPose == nullptr) ReportAssertionFailure(kIKFile, __LINE__, "If LookIK is enabled the head bone pose should never be NULL!");
  if (m_animationPose == nullptr)
    ReportAssertionFailure(kIKFile, __LINE__, "Ragdoll controller with NULL scenegraph pose in DoLookAtIK method!");
  // The reports above do not replace this test, which keeps the null poses from being used.
  if (m_headPose == nullptr || m_animationPose == nullptr || m_headBone < 0) return false;
  // The head pose starts from the animation's (its bones below the head
  // taking the animation's local transforms, as the head turns additively).
  m_headPose->setPoseLocalSpace(m_animationPose->getSyncedPoseLocalSpace());
  const std::vector<hkQsTransform>& headModel = m_headPose->getSyncedPoseModelSpace();
  if (size_t(m_headBone) >= headModel.size()) return false;
  // A copy, because headModel refers into the head pose, which SolveLookChain rewrites.
  const hkQsTransform head = headModel[size_t(m_headBone)];
  hkVector4 target = m_lookTarget;
  const hkVector4 toTarget = Sub(target, head.m_translation);
  // The target is compared in model space, where positive y is forward.
  const bool behind = toTarget.y < 0.0f;
  if (m_lookTracking) {
    const hkVector4 forward = hkQuatRotate(hkQuatMul(m_lookChains[1].m_rotation, head.m_rotation), {0, 1, 0, 0});
    target = Add(head.m_translation, Scale(forward, 3.0f));
  } else if (behind) {
    // A target behind is replaced by a point 5 units straight to the side, chosen by the sign of
    // its x, so the head turns to one side; an x of 0 counts as positive.
    target = Add(head.m_translation, {m_lookTarget.x < 0.0f ? -5.0f : 5.0f, 0.0f, 0.0f, 0.0f});
  }
  const hkVector4 reach = Sub(target, head.m_translation);
  const float distance = hkVectorLength3(reach);
  // Shortens the reach without changing its direction: a target 10 away is scaled by 0.5. The
  // substitute points above lie 3 and 5 away, so this matters for the plain target.
  if (distance > 5.0f) target = Add(head.m_translation, Scale(reach, 5.0f / distance));
  // Must come before the turn is copied to the animation pose, since it updates the chain's
  // rotation used there.
  SolveLookChain(1, target, timeStep);
  // The chain's turn goes onto the animation's head, the bones below following.
  std::vector<hkQsTransform> model = m_animationPose->getSyncedPoseModelSpace();
  TurnBelow(*m_animationPose->getSkeleton(), model, m_headBone, m_lookChains[1].m_rotation);
  m_animationPose->setPoseModelSpace(model);
  return false;
}

// Steps the chain's stored rotation towards the turn that would face the target, limited in angle
// and in speed. The rotation carries over between calls, which is what makes the motion smooth.
void phxRagdollController::SolveLookChain(int which, hkVector4 target, float timeStep) {
  LookChain& chain = m_lookChains[which != 0 ? 1 : 0];
  if (m_headPose == nullptr || chain.m_bone < 0) return;
  const std::vector<hkQsTransform>& model = m_headPose->getSyncedPoseModelSpace();
  if (size_t(chain.m_bone) >= model.size()) return;
  const hkQsTransform animated = model[size_t(chain.m_bone)];
  // The turn wanted on top of the animation, within the chain's limit about
  // the animation's own forward axis.
  hkaLookAtIkSolver::Setup setup;
  setup.m_limitAxisMS = hkQuatRotate(animated.m_rotation, {0.0f, 1.0f, 0.0f, 0.0f});
  setup.m_limitAngle = chain.m_angleLimit;
  // Solved on a copy, as the animated transform is still needed to separate the added turn from
  // the animation.
  hkQsTransform solved = animated;
  hkaLookAtIkSolver::solve(setup, target, 1.0f, solved);
  // This is the model-space turn that, multiplied on the left of the animated rotation, gives the
  // solved one.
  const hkQuaternion wanted = hkQuatNormalized(hkQuatMul(solved.m_rotation, hkQuatConjugate(animated.m_rotation)));
  // The change from the chain's current turn, at most "fAngleMaxEase" degrees a second.
  hkQuaternion change = hkQuatNormalized(hkQuatMul(wanted, hkQuatConjugate(chain.m_rotation)));
  // A quaternion and its negative are the same rotation; a positive w picks the shorter way. With
  // w at -0.5 the turn is 240 degrees, and flipped it is 120 degrees the other way.
  if (change.w < 0.0f) change = {-change.x, -change.y, -change.z, -change.w};
  const float angle = hkQuatAngle(change);
  const float maxRate = IKValue(phxRagdollSettings::kLookAngleMaxEase, 90.0f) * QXMath::kPi / 180.0f;
  // At 90 degrees a second and a step of 1/30 second, a pass turns by 3 degrees at most. A time
  // step of 0 skips the limit and the whole change is taken.
  if (timeStep > 0.0f && angle / timeStep > maxRate && angle > 0.0f)
    change = AxisAngle(Normalized({change.x, change.y, change.z, 0.0f}), maxRate * timeStep);
  // Normalised each time, as the result feeds the next call and rounding would otherwise build up.
  chain.m_rotation = hkQuatNormalized(hkQuatMul(change, chain.m_rotation));
  hkQsTransform turned = animated;
  turned.m_rotation = hkQuatNormalized(hkQuatMul(chain.m_rotation, animated.m_rotation));
  SetBoneModelWithChildren(*m_headPose, chain.m_bone, turned);
  // Tracking back: close enough to the rest, the chain lets go.
  if (m_lookTracking && angle < IKValue(phxRagdollSettings::kLookEaseAngleShutOff, 0.5f) * QXMath::kPi / 180.0f) {
    // Back to no turn, so a later look starts from the plain animation. The angle tested is the
    // one before the speed limit.
    chain.m_rotation = hkQuaternion();
    m_lookTracking = false;
    m_lookIKActive = false;
  }
}
