#pragma once
// hkaSkeletonMapper: maps the pose of one skeleton onto another (ragdoll
// to animation skeleton and back).

#include <vector>

#include "Platform/Havok/hkaSkeleton.h"

class hkaSkeletonMapper : public hkReferencedObject {
 public:
  // One bone of A that carries one bone of B: B's model transform is A's
  // composed with the mapping's transform (B in A's bone space).
  struct SimpleMapping {
    int16_t m_boneA = -1;
    int16_t m_boneB = -1;
    hkQsTransform m_aFromBTransform;
  };
  struct Mapping {
    hkaSkeleton* m_skeletonA = nullptr;
    hkaSkeleton* m_skeletonB = nullptr;
    std::vector<SimpleMapping> m_simpleMappings;
  };

  hkaSkeletonMapper() = default;
  // A mapper over a mapping made in code; it holds references on both skeletons.
  explicit hkaSkeletonMapper(const Mapping& mapping);
  ~hkaSkeletonMapper() override;

  void Read(hkxMemberReader& reader);
  // B's model pose from A's: mapped bones follow their A bone, the others
  // keep their reference pose under their parent. Both in model space.
  void mapPose(const std::vector<hkQsTransform>& poseAModel, std::vector<hkQsTransform>& poseBModel) const;
  // The same over local poses (one transform per bone of A, and of B out):
  // A's pose goes to model space, is mapped, and comes back local to B's
  // parents. Nothing is written without both skeletons.
  void mapLocalPose(const std::vector<hkQsTransform>& poseALocal, std::vector<hkQsTransform>& poseBLocal) const;

  Mapping m_mapping;

 private:
  bool m_counted = false;
};
