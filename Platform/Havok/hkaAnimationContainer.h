#pragma once
// hkaAnimationContainer: the skeletons and animation bindings of a rig or
// animation file.

#include "Platform/Havok/hkaAnimationBinding.h"
#include "Platform/Havok/hkaSkeleton.h"

class hkaAnimationContainer : public hkReferencedObject {
 public:
  void Read(hkxMemberReader& reader);

  std::vector<hkaSkeleton*> m_skeletons;
  std::vector<hkaAnimationBinding*> m_bindings;
};
