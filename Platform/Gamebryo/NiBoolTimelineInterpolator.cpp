/*
 * Gives the timeline class its own RTTI under NiBoolInterpolator and clones it as that exact
 * class, with the clone sharing the source's key data.
 */
#include "Platform/Gamebryo/NiBoolTimelineInterpolator.h"

const NiRTTI NiBoolTimelineInterpolator::ms_RTTI("NiBoolTimelineInterpolator", &NiBoolInterpolator::ms_RTTI);

NiObject* NiBoolTimelineInterpolator::CreateObject() { return new NiBoolTimelineInterpolator; }

NiObject* NiBoolTimelineInterpolator::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiBoolTimelineInterpolator;
  NiKeyBasedInterpolator::CopyMembers(clone, process);
  clone->m_bBoolValue = m_bBoolValue;
  clone->m_spBoolData = m_spBoolData;
  return clone;
}
