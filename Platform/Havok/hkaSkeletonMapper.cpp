#include "Platform/Havok/hkaSkeletonMapper.h"

void hkaSkeletonMapper::Read(hkxMemberReader& reader) {
  m_mapping.m_skeletonA = reader.Link<hkaSkeleton>("skeletonA");
  m_mapping.m_skeletonB = reader.Link<hkaSkeleton>("skeletonB");
}
