#pragma once
// phxRagdollSkeletonData: what every ragdoll controller of one skeleton name
// shares: the ragdoll and animation skeletons, the two mappers between them
// and the ragdoll form's feedback data (not owned). Counted; the registry
// holds one reference per name, each controller another. UI thread; the
// registry's changes run under the controllers' creation lock.

#include <memory>

#include "Platform/Gamebryo/NiFixedString.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiRefObject.h"

class hkaSkeleton;
class hkaSkeletonMapper;
struct RagdollFeedbackData;

class phxRagdollSkeletonData : public NiRefObject {
 public:
  phxRagdollSkeletonData() = default;
  ~phxRagdollSkeletonData() override;

  // Counted references taken and released by the setters.
  void SetRagdollSkeleton(hkaSkeleton* skeleton);
  void SetAnimationToRagdollMapper(hkaSkeletonMapper* mapper);
  void SetRagdollToAnimationMapper(hkaSkeletonMapper* mapper);
  // Takes ownership.
  void SetAnimationSkeleton(hkaSkeleton* skeleton);

  hkaSkeleton* m_ragdollSkeleton = nullptr;
  hkaSkeleton* m_animationSkeleton = nullptr;
  hkaSkeletonMapper* m_animationToRagdoll = nullptr;
  hkaSkeletonMapper* m_ragdollToAnimation = nullptr;
  const RagdollFeedbackData* m_feedbackData = nullptr;

  // The registry of shared data by skeleton name.
  static NiPointer<phxRagdollSkeletonData> Find(const NiFixedString& name);
  static void Register(const NiFixedString& name, phxRagdollSkeletonData* data);
  static void Unregister(const NiFixedString& name);
  static uint32_t GetRegisteredCount();
};

using phxRagdollSkeletonDataPtr = NiPointer<phxRagdollSkeletonData>;
