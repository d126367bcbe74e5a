#pragma once
// phxPoseArray ("phxPoseArray" in model files): bone names and any number of
// poses, each one translation-rotation-scale transform per bone name. The
// ragdoll controller checks a skeleton against the names and copies a pose
// into skeleton order.
//
// Block: u32 bone count, each name as a fixed string; u32 pose count; per
// pose u32 transform count and the transforms (phxStream's QS transform
// record: translation x y z, rotation x y z w, scale x y z). Every count is
// checked against the bytes left in the block.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiFixedString.h"
#include "Platform/Gamebryo/NiObject.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Havok/hkQsTransform.h"

class hkaSkeleton;

class phxPoseArray : public NiObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  phxPoseArray() = default;
  static NiObject* CreateObject() { return new phxPoseArray(); }

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;

  // Whether every bone of the skeleton is named among the bone names (exact,
  // case-sensitive); false without names for a skeleton with bones.
  bool ContainsAllBones(const hkaSkeleton& skeleton) const;
  // For each skeleton bone i named as bone name j: out[i] = transform j of
  // the pose. Other bones (and a pose index out of range) leave out as it is.
  // out must hold one transform per skeleton bone.
  void CopyPose(hkQsTransform* out, const hkaSkeleton& skeleton, uint32_t pose) const;

  uint32_t GetBoneCount() const { return uint32_t(m_boneNames.size()); }
  uint32_t GetPoseCount() const { return uint32_t(m_poses.size()); }

  // The process's pose arrays by name (the ragdoll forms' .PSA paths); the
  // registry holds one reference per name. UI thread.
  static NiPointer<phxPoseArray> Find(const NiFixedString& name);
  static void Register(const NiFixedString& name, phxPoseArray* poses);
  static void Unregister(const NiFixedString& name);
  std::vector<NiFixedString>& GetBoneNames() { return m_boneNames; }
  std::vector<std::vector<hkQsTransform>>& GetPoses() { return m_poses; }

  // Bytes of one transform in the block.
  static constexpr uint32_t kTransformRecordSize = 40;

 private:
  // The index of the bone name equal to name, or -1.
  int32_t FindBone(const char* name) const;
  std::vector<NiFixedString> m_boneNames;
  std::vector<std::vector<hkQsTransform>> m_poses;
};
