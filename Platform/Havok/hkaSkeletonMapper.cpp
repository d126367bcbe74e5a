/*
 * Carries a pose from skeleton A to skeleton B through a list of bone pairs. Mapped bones are
 * computed directly from A, then the remaining bones of B are hung under their parents. The
 * mapping comes either from a file through Read or from code through the constructor, and
 * m_counted records which, since only the constructor takes references.
 */
#include "Platform/Havok/hkaSkeletonMapper.h"

#include "Platform/Havok/hkQsTransformMath.h"

void hkaSkeletonMapper::Read(hkxMemberReader& reader) {
  m_mapping.m_skeletonA = reader.Link<hkaSkeleton>("skeletonA");
  m_mapping.m_skeletonB = reader.Link<hkaSkeleton>("skeletonB");
  // The simple mappings as three parallel arrays (bone of A, bone of B, B in
  // A's bone space); a missing transform is the identity.
  std::vector<int16_t> bonesA;
  std::vector<int16_t> bonesB;
  std::vector<hkQsTransform> transforms;
  reader.Int16s("simpleMappingBonesA", bonesA);
  reader.Int16s("simpleMappingBonesB", bonesB);
  reader.QsTransforms("simpleMappingTransforms", transforms);
  m_mapping.m_simpleMappings.clear();
  // Pairs stop at the shorter of the two bone arrays, so a lone index is dropped.
  for (size_t i = 0; i < bonesA.size() && i < bonesB.size(); ++i)
    m_mapping.m_simpleMappings.push_back({bonesA[i], bonesB[i], i < transforms.size() ? transforms[i] : hkQsTransform()});
}

hkaSkeletonMapper::hkaSkeletonMapper(const Mapping& mapping) : m_mapping(mapping), m_counted(true) {
  if (m_mapping.m_skeletonA != nullptr) m_mapping.m_skeletonA->addReference();
  if (m_mapping.m_skeletonB != nullptr) m_mapping.m_skeletonB->addReference();
}

hkaSkeletonMapper::~hkaSkeletonMapper() {
  // Links set by Read were never counted here, so releasing them would take away references held
  // by others.
  if (!m_counted) return;
  if (m_mapping.m_skeletonA != nullptr) m_mapping.m_skeletonA->removeReference();
  if (m_mapping.m_skeletonB != nullptr) m_mapping.m_skeletonB->removeReference();
}

void hkaSkeletonMapper::mapPose(const std::vector<hkQsTransform>& poseAModel,
                                std::vector<hkQsTransform>& poseBModel) const {
  const hkaSkeleton* b = m_mapping.m_skeletonB;
  if (b == nullptr) return;
  const size_t count = size_t(b->getNumBones());
  std::vector<uint8_t> mapped(count, 0);
  poseBModel.resize(count);
  for (const SimpleMapping& simple : m_mapping.m_simpleMappings) {
    // A pair out of range is skipped, and its B bone is then posed by the second loop unless
    // another pair maps it. When two pairs name the same B bone, the later one wins.
    if (simple.m_boneA < 0 || size_t(simple.m_boneA) >= poseAModel.size()) continue;
    if (simple.m_boneB < 0 || size_t(simple.m_boneB) >= count) continue;
    poseBModel[size_t(simple.m_boneB)] = hkQsMul(poseAModel[size_t(simple.m_boneA)], simple.m_aFromBTransform);
    mapped[size_t(simple.m_boneB)] = 1;
  }
  // This has to follow the mapping loop, as a parent may be a mapped bone. Unmapped parents are
  // ready too, because they have lower indices. If bone 0 was mapped to x = 5 and its unmapped
  // child rests at x = 2, the child ends at 7 when nothing is rotated.
  for (size_t i = 0; i < count; ++i) {
    if (mapped[i]) continue;
    const int parent = b->getParent(int(i));
    const hkQsTransform rest = b->getReferenceTransform(int(i));
    poseBModel[i] = parent >= 0 && size_t(parent) < i ? hkQsMul(poseBModel[size_t(parent)], rest) : rest;
  }
}

void hkaSkeletonMapper::mapLocalPose(const std::vector<hkQsTransform>& poseALocal,
                                     std::vector<hkQsTransform>& poseBLocal) const {
  if (m_mapping.m_skeletonA == nullptr || m_mapping.m_skeletonB == nullptr) return;
  std::vector<hkQsTransform> aModel;
  std::vector<hkQsTransform> bModel;
  m_mapping.m_skeletonA->localToModel(poseALocal, aModel);
  mapPose(aModel, bModel);
  m_mapping.m_skeletonB->modelToLocal(bModel, poseBLocal);
}
