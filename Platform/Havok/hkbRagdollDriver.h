#pragma once
// hkbRagdollDriver: drives a character's ragdoll from its animation. Holds
// the ragdoll instance (counted). A ragdoll taken from the rig starts out of
// the world and marked as the rig's.

#include "Platform/Havok/hkaRagdollInstance.h"

class hkbRagdollDriver : public hkReferencedObject {
 public:
  ~hkbRagdollDriver() override;

  void SetRagdoll(hkaRagdollInstance* ragdoll);
  hkaRagdollInstance* GetRagdoll() const { return m_ragdoll; }

  bool m_addRagdollToWorld = true;
  bool m_ragdollFromRig = false;

 private:
  hkaRagdollInstance* m_ragdoll = nullptr;
};
