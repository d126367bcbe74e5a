#pragma once
// phxRagdollController: ties an animated character's scene graph to the
// physics ragdoll hanging on its collision objects. From the rigid bodies and
// constraints under the skeleton it builds (once per skeleton name, shared
// through phxRagdollSkeletonData) a ragdoll skeleton, an animation skeleton
// read from the scene-graph bones and two mappers between them; it owns the
// kit's ragdoll instance, a rigid-body controller that drives the bodies
// towards the animation, and the animation and keyframed poses. It switches
// the ragdoll between keyframed and dynamic, powers and drives the motors,
// checks that a ragdoll is usable and keeps three debug-line skeletons.
//
// The per-frame side (Update, feedback, pose matching) follows the set-up
// operations below. The foot, grab and look passes (phxRagdollControllerIK.cpp)
// run only when both their INI switch and the owner's request are on (the
// editor requests none).
// UI thread (the owner's); construction under a process-wide lock.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiFixedString.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Havok/hkQsTransform.h"
#include "Platform/Havok/hkaFootPlacementIkSolver.h"
#include "Platform/Havok/hkaRaycastInterface.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "QXHavok/phxRagdollSkeletonData.h"

class hkaFootPlacementIkSolver;
class hkaPose;
class hkaRagdollInstance;
class hkaRagdollRigidBodyController;
class hkaSkeleton;
class hkaSkeletonMapper;
class hkpConstraintInstance;
class phxConstraint;
class phxPoseArray;
class phxWorld;
struct RagdollFeedbackData;
namespace hkaKeyFrameHierarchyUtility {
struct ControlData;
}

class phxRagdollController : public hkaRaycastInterface {
 public:
  // Drive modes of the next drive.
  enum DriveMode : int32_t { kDriveNone = 0, kDriveSetPose = 1, kDriveController = 2, kDriveMotorTargets = 3 };
  static constexpr uint32_t kMisalignedBonesWarning = 0xBADBADBA;
  static constexpr const char* kDebugLinesName = "SkeletonDebugLines";

  // skeletonRoot: the character's 3D; referenceRoot (or null): a skeleton
  // whose bone transforms the character takes while the ragdoll is built;
  // name (or null): the key of the shared data, else the root's name.
  phxRagdollController(NiAVObject* skeletonRoot, NiAVObject* referenceRoot, const char* name);
  ~phxRagdollController() override;
  phxRagdollController(const phxRagdollController&) = delete;
  phxRagdollController& operator=(const phxRagdollController&) = delete;

  // Queries.
  int GetRagdollBoneCount() const;
  int GetAnimationBoneCount() const;
  const hkaSkeleton* GetRagdollSkeleton() const;
  const hkaSkeleton* GetAnimationSkeleton() const;
  // The 12 control values, edited in place by the ragdoll dialog; null without a controller.
  hkaKeyFrameHierarchyUtility::ControlData* GetControlData();
  phxWorld* GetPhysicsWorld() const;
  bool HasPoweredConstraints() const;
  bool AreMappersAligned() const;
  bool IsValid() const { return m_valid; }
  bool IsComplete() const { return m_complete; }
  bool IsActive() const { return m_active; }
  bool IsDynamic() const { return m_dynamic; }
  bool IsFeedbackOn() const { return m_feedbackOn; }
  bool IsFeedbackAllowed() const { return m_feedbackAllowed; }
  int32_t GetDriveMode() const { return m_driveMode; }
  bool NeedsReinitialising() const { return m_needsReinitialising; }
  const NiFixedString& GetName() const { return m_name; }
  phxRagdollSkeletonData* GetSkeletonData() const { return m_skeletonData; }
  hkaRagdollInstance* GetRagdollInstance() const { return m_instance; }
  NiNode* GetRootNode() const { return m_rootNode; }
  NiNode* GetDebugLinesNode() const { return m_debugLines; }
  const std::vector<NiAVObject*>& GetBoneNodes() const { return m_boneNodes; }
  float GetFeedbackWeight() const { return m_feedbackWeight; }
  const std::vector<hkQsTransform>& GetKeyframedPose() const { return m_keyframedPose; }

  // Set-up and switches.
  void SetFeedbackData(const RagdollFeedbackData* data);
  // The keyframe control data from values 2 to 13 of data, as
  // SetFeedbackData sets them; the feedback data held stays.
  void SetKeyframeControlValues(const RagdollFeedbackData& data);
  void UpdateCompleteFlag();
  void Activate();
  void SetDynamic(bool dynamic);
  void ApplyFeedbackBones();
  void ActivateBodies();
  void AddConstraintsToWorld(bool add);
  bool EnsurePoweredMotors();
  bool EnsurePoweredMotor(phxConstraint* constraint);
  void EnableMotors();
  void DisableMotors();
  void SetMotorTargets(const std::vector<hkQsTransform>& localPose);
  void SetMotorForceLimits(float maxForce, float minForce);
  void ShowDebugLines(bool keyframed, bool ragdoll, bool final);
  // The ragdoll's bodies and constraints below object (its blend collision
  // objects' rigid bodies that are ragdoll parts) appended to the arrays.
  static void CollectRagdollParts(NiAVObject* object, std::vector<hkpRigidBody*>& bodies,
                                  std::vector<hkpConstraintInstance*>& constraints);
  static void MakeBodyDynamic(hkpRigidBody* body);
  static void MakeBodyKeyframed(hkpRigidBody* body);
  // The alignment check of one mapper: true when a bone was reported.
  static bool ReportMisalignedBones(const hkaSkeletonMapper& mapper, const hkaRagdollInstance* instance);

  // The per-frame side.
  void Update(float timeStep);
  void ApplyFeedback();
  // target: a local pose of the ragdoll skeleton, or null for the animation's.
  void DriveToPose(const std::vector<hkQsTransform>* target, float timeStep);
  void ReadKeyframedPose();
  void WritePoseToSceneGraph();
  void SetFeedback(bool on);
  // A hit while feedback is on starts its timed window ("fFeedbackTimeMS")
  // again, so the feedback bones go on following the push; nothing while off.
  void StartHitReaction();
  void BlendFeedbackPose();
  void SetPoseMatchingActive(bool on);
  void SetUpPoseMatching(const char* poseArrayName, uint16_t pelvis, uint16_t head, uint16_t arm);
  bool MatchPose(const hkQsTransform& worldFromModel, std::vector<hkQsTransform>& out, bool& matched);
  void UpdateDebugLines(int which);

  // Fields the ragdoll dialog writes directly.
  bool m_poseMatchingRequested = false;
  bool m_poseMatchingOnDisplacement = true;
  float m_displacementThreshold = 20.0f;
  float m_poseMatchingDelay = 10000.0f;
  float m_feedbackBlend = 1.0f;
  int32_t m_forcedPose = -1;
  // The owner's requests for the IK passes.
  bool m_footIKRequested = false;
  bool m_grabIKRequested = false;
  bool m_lookIKRequested = false;

  // The IK passes (run by Update while the ragdoll is keyframed). Bone
  // indices are the animation skeleton's; points are model space, physics units.
  struct RayCacheEntry {
    hkVector4 m_from, m_to, m_normal;
    float m_fraction = -1.0f;  // -1: no hit
  };
  struct LegRecord {
    hkaFootPlacementIkSolver* m_solver = nullptr;  // reference held
    float m_verticalError = 0.0f;
    int16_t m_ankleBone = -1;
    hkVector4 m_legVector;  // zeroed before each solve unless m_keepLegVector
    uint32_t m_filterInfo = 0;
    RayCacheEntry m_rays[4];
    hkQsTransform m_smoothedAnkle;
    int32_t m_limitBone = -1;  // a bone whose limited hinge bounds the foot, -1 none
  };
  struct ArmRecord {
    bool m_active = false;
    bool m_releasing = false;
    float m_weight = 0.0f;
    float m_blend = 0.5f;
    NiAVObject* m_target = nullptr;  // its world position is the goal
    hkVector4 m_currentTarget, m_currentDirection;
  };
  struct LookChain {
    float m_angleLimit = 1.0472f;  // radians
    hkQuaternion m_rotation;       // the chain's turn on top of the animation
    int32_t m_bone = -1;
  };
  struct FootIKState {
    bool m_active = false;
    bool m_switchingOff = false;
    bool m_easingOut = false;
    bool m_resetLegs = true;
    bool m_keepLegVector = true;
    bool m_smoothFeet = false;
    bool m_fullPelvisBias = false;
    bool m_raysThroughPhantom = true;
    int32_t m_easeOutFrames = 0;
    float m_pelvisOffset = 0.0f;
    int32_t m_currentLeg = -1;
    int32_t m_rayIndex = 0;  // the current leg's next ray
  };
  // Adds a leg over the setup's hip, knee and ankle; its index.
  int AddLeg(const hkaFootPlacementIkSolver::Setup& setup, int32_t limitBone);
  std::vector<LegRecord>& GetLegs() { return m_legs; }
  FootIKState& GetFootIK() { return m_foot; }
  // Turning the foot request off while the pass runs switches it off for one frame.
  void RequestFootIK(bool on);
  bool FindArmBones();
  bool IsGrabIKAvailable() const { return m_grabIKAvailable; }
  bool IsGrabIKActive() const { return m_grabIKActive; }
  void SetGrabIKActive(bool on) { m_grabIKActive = on && m_grabIKAvailable; }
  ArmRecord& GetArm(int which) { return m_arms[which != 0 ? 1 : 0]; }
  const int16_t* GetArmBones() const { return m_armBones; }
  // The look pass over the head bone (a pose of its own for the head).
  bool SetUpLookIK(const char* headBoneName);
  LookChain& GetLookChain(int which) { return m_lookChains[which != 0 ? 1 : 0]; }
  bool IsLookIKActive() const { return m_lookIKActive; }
  void SetLookIKActive(bool on) { m_lookIKActive = on; }
  hkVector4 m_lookTarget;
  bool m_lookTracking = false;
  void SolveFootPlacement(const hkQsTransform& worldFromModel);
  void SolveGrab(const hkQsTransform& worldFromModel);
  bool DoLookAtIK(const hkQsTransform& worldFromModel, float timeStep);
  hkaPose* GetAnimationPose() const { return m_animationPose; }
  // The milliseconds every controller has spent in the foot solver.
  static float GetFootSolverMilliseconds() { return s_footSolverMilliseconds; }

  // The ray cast of the foot pass (the kit's ray-cast interface): through the
  // first body's world or the ray phantom, cached per leg and ray.
  bool castRay(const hkVector4& from, const hkVector4& to, uint32_t filterInfo, float& hitFraction,
               hkVector4& normal) override;
  using hkaRaycastInterface::castRay;

  // The pose-matching state (for the dialog's status and tests).
  bool IsPoseMatchingActive() const { return m_poseMatchingActive; }
  bool IsPoseArrayReady() const { return m_poseArrayReady; }
  bool HasPoseMatchingUtility() const { return m_poseMatchBones[0] >= 0; }
  int32_t GetLastMatchedPose() const { return m_lastMatchedPose; }
  uint32_t GetCandidatePoseCount() const { return uint32_t(m_candidates.size()); }

 private:
  struct SnapEntry {
    NiTransform m_transform;
    NiAVObject* m_object;
    int32_t m_bone;
  };
  void Initialize(NiAVObject* skeletonRoot, const char* name);
  void BuildAnimationSkeleton(NiAVObject* collisionNode, NiNode* rootNode);
  void Snap(NiAVObject* skeleton, NiAVObject* reference);
  void RestoreSnap(NiAVObject* skeleton);
  hkQsTransform WorldFromModel() const;
  void AnimationToRagdollModel(std::vector<hkQsTransform>& model) const;
  void RestartPoseMatchingTimer();
  float RootScale() const;

  int32_t m_driveMode = kDriveController;
  bool m_motorsToSwitchOff = false;
  hkQsTransform m_worldFromModel;
  hkaRagdollInstance* m_instance = nullptr;
  hkaRagdollRigidBodyController* m_controller = nullptr;
  NiNode* m_rootNode = nullptr;
  uint32_t m_collisionGroup = 0;
  hkaPose* m_animationPose = nullptr;
  std::vector<hkQsTransform> m_keyframedPose;
  std::vector<NiAVObject*> m_boneNodes;
  NiFixedString m_poseMatchingName;
  NiPointer<phxPoseArray> m_poseArray;
  int32_t m_lastMatchedPose = -1;
  uint64_t m_poseMatchingStart = 0, m_poseMatchingDuration = 0;
  NiPoint3 m_savedRootPosition;
  float m_feedbackWeight = 0.0f;
  uint64_t m_feedbackStart = 0, m_feedbackDuration = 0;
  NiFixedString m_name;
  phxRagdollSkeletonDataPtr m_skeletonData;
  NiNodePtr m_debugLines;
  bool m_active = false;
  bool m_valid = false;
  bool m_complete = false;
  bool m_feedbackAllowed = false;
  bool m_feedbackOn = false;
  bool m_poseArrayReady = false;
  bool m_poseMatchingActive = false;
  bool m_needsReinitialising = false;
  bool m_dynamic = false;
  bool m_grabIKActive = false;
  bool m_grabIKAvailable = false;
  bool m_lookIKActive = false;
  std::vector<LegRecord> m_legs;
  FootIKState m_foot;
  ArmRecord m_arms[2];
  int16_t m_armBones[6] = {-1, -1, -1, -1, -1, -1};
  LookChain m_lookChains[2];
  hkaPose* m_headPose = nullptr;
  int32_t m_headBone = -1;
  void SolveLookChain(int which, hkVector4 target, float timeStep);
  bool CastFootRay(const hkVector4& from, const hkVector4& to, float& hitFraction, hkVector4& normal);
  inline static float s_footSolverMilliseconds = 0.0f;
  // Pose matching: the three bones (pelvis, head, arm; -1 none) and the
  // candidates' model-space positions of them.
  int32_t m_poseMatchBones[3] = {-1, -1, -1};
  std::vector<std::vector<hkQsTransform>> m_candidates;
  std::vector<SnapEntry> m_snapArena;
  bool m_snapRestoreFlag = false;
  hkpMotionType m_snapMotion = hkpMotionType::MOTION_INVALID;
};
