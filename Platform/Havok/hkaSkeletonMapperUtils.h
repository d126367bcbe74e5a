#pragma once
// hkaSkeletonMapperUtils: builds the mappings between two skeletons of one
// character (an animation skeleton and its ragdoll). Bones of the same name
// (case-insensitive) are mapped; each mapping keeps where B's bone rests in
// A's bone at the skeletons' reference poses.

#include "Platform/Havok/hkaSkeletonMapper.h"

namespace hkaSkeletonMapperUtils {

struct Params {
  const hkaSkeleton* m_skeletonA = nullptr;
  const hkaSkeleton* m_skeletonB = nullptr;
  // Largest rotation (radians) between two rest bones still mapped to each other.
  float m_rotationTolerance = 0.5236f;
};

// Fills aToB (A drives B) and bToA (B drives A). The mappings name the
// skeletons without holding them; the mapper made from one holds them.
void createMapping(const Params& params, hkaSkeletonMapper::Mapping& aToB, hkaSkeletonMapper::Mapping& bToA);

}  // namespace hkaSkeletonMapperUtils
