/*
 * Gives interpolators their defaults: these Update overloads answer false and leave value
 * untouched, so a derived class overrides just the kinds it supports.
 */
#include "Platform/Gamebryo/NiInterpolator.h"

const NiRTTI NiInterpolator::ms_RTTI("NiInterpolator", &NiObject::ms_RTTI);

bool NiInterpolator::Update(float, NiObjectNET*, NiQuatTransform&) { return false; }

bool NiInterpolator::Update(float, NiObjectNET*, float&) { return false; }

bool NiInterpolator::Update(float, NiObjectNET*, bool&) { return false; }

void NiInterpolator::GuaranteeTimeRange(float, float) {}

void NiInterpolator::CopyMembers(NiInterpolator* clone, NiCloningProcess& process) {
  NiObject::CopyMembers(clone, process);
  // The clone continues from the source's last update time.
  clone->m_fLastTime = m_fLastTime;
}

bool NiInterpolator::Update(float, NiObjectNET*, NiPoint3&) { return false; }
