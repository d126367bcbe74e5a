#include "Platform/Havok/hkbRagdollDriver.h"

hkbRagdollDriver::~hkbRagdollDriver() { SetRagdoll(nullptr); }

void hkbRagdollDriver::SetRagdoll(hkaRagdollInstance* ragdoll) {
  hkAssignReference(m_ragdoll, ragdoll);
}
