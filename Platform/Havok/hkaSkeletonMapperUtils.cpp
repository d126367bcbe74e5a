/*
 * Derives the mappings between two skeletons, in both directions, from bones with equal names.
 * Their reference poses are compared in model space, and the offset between each matching pair is
 * stored, so that mapping one reference pose reproduces the other at those bones.
 */
#include "Platform/Havok/hkaSkeletonMapperUtils.h"

#include <strings.h>

#include "Platform/Havok/hkQsTransformMath.h"

namespace hkaSkeletonMapperUtils {

void createMapping(const Params& params, hkaSkeletonMapper::Mapping& aToB, hkaSkeletonMapper::Mapping& bToA) {
  aToB = hkaSkeletonMapper::Mapping();
  bToA = hkaSkeletonMapper::Mapping();
  const hkaSkeleton* a = params.m_skeletonA;
  const hkaSkeleton* b = params.m_skeletonB;
  if (a == nullptr || b == nullptr) return;
  // No reference is taken here; hkaSkeletonMapper's constructor does that, so both skeletons must
  // live until a mapper is made.
  aToB.m_skeletonA = bToA.m_skeletonB = const_cast<hkaSkeleton*>(a);
  aToB.m_skeletonB = bToA.m_skeletonA = const_cast<hkaSkeleton*>(b);
  std::vector<hkQsTransform> restA(size_t(a->getNumBones())), restB(size_t(b->getNumBones()));
  for (int i = 0; i < a->getNumBones(); ++i) restA[size_t(i)] = a->getReferenceTransform(i);
  for (int i = 0; i < b->getNumBones(); ++i) restB[size_t(i)] = b->getReferenceTransform(i);
  std::vector<hkQsTransform> modelA, modelB;
  a->localToModel(restA, modelA);
  b->localToModel(restB, modelB);
  for (int boneB = 0; boneB < b->getNumBones(); ++boneB) {
    const int boneA = a->FindBone(b->m_bones[size_t(boneB)]);
    // Bone indices are stored as int16_t, hence the limit of 0x7FFF.
    if (boneA < 0 || boneA > 0x7FFF || boneB > 0x7FFF) continue;
    // With A's bone at x = 4 and B's at x = 5, both unrotated, aFromB is 1 and the reverse mapping
    // gets -1.
    const hkQsTransform aFromB = hkQsMul(hkQsInverse(modelA[size_t(boneA)]), modelB[size_t(boneB)]);
    // Pairs whose rest orientations differ by more than the tolerance stay unmapped in both
    // directions.
    if (hkQuatAngle(aFromB.m_rotation) > params.m_rotationTolerance) continue;
    aToB.m_simpleMappings.push_back({int16_t(boneA), int16_t(boneB), aFromB});
    bToA.m_simpleMappings.push_back({int16_t(boneB), int16_t(boneA), hkQsInverse(aFromB)});
  }
}

}  // namespace hkaSkeletonMapperUtils
