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
// operations below. The foot, grab and look passes run only when both their
// INI switch and the owner's request are on (the editor requests none).
// UI thread (the owner's); construction under a process-wide lock.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiFixedString.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Havok/hkQsTransform.h"
#include "Platform/Havok/hkaRaycastInterface.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "QXHavok/phxRagdollSkeletonData.h"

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

  // The ray cast of the foot pass: the nearest hit in the ragdoll's world.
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
  bool m_footIKActive = false;
  bool m_grabIKActive = false;
  // Pose matching: the three bones (pelvis, head, arm; -1 none) and the
  // candidates' model-space positions of them.
  int32_t m_poseMatchBones[3] = {-1, -1, -1};
  std::vector<std::vector<hkQsTransform>> m_candidates;
  std::vector<SnapEntry> m_snapArena;
  bool m_snapRestoreFlag = false;
  hkpMotionType m_snapMotion = hkpMotionType::MOTION_INVALID;
};
