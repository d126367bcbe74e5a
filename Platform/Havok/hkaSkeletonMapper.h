#pragma once
// hkaSkeletonMapper: maps the pose of one skeleton onto another (ragdoll
// to animation skeleton and back).

#include "Platform/Havok/hkaSkeleton.h"

class hkaSkeletonMapper : public hkReferencedObject {
 public:
  struct Mapping {
    hkaSkeleton* m_skeletonA = nullptr;
    hkaSkeleton* m_skeletonB = nullptr;
  };

  void Read(hkxMemberReader& reader);

  Mapping m_mapping;
};
