/*
 * Reads a foot placement record and its legs from a member reader and keeps one counted reference
 * to each non-null leg until the list is replaced or the record is destroyed.
 */
#include "Platform/Havok/hkbFootIkDriverInfo.h"

#include <algorithm>

void hkbFootIkDriverInfoLeg::Read(hkxMemberReader& reader) {
  // The array starts from the member's own value, so a component the reader leaves alone is kept.
  float axis[4] = {m_kneeAxisLS.x, m_kneeAxisLS.y, m_kneeAxisLS.z, m_kneeAxisLS.w};
  reader.Vector4("kneeAxisLS", axis);
  m_kneeAxisLS = {axis[0], axis[1], axis[2], axis[3]};
  reader.Int16("hipIndex", m_hipIndex);
  reader.Int16("kneeIndex", m_kneeIndex);
  reader.Int16("ankleIndex", m_ankleIndex);
}

hkbFootIkDriverInfo::~hkbFootIkDriverInfo() {
  for (hkbFootIkDriverInfoLeg* leg : m_legs)
    if (leg != nullptr) leg->removeReference();
}

void hkbFootIkDriverInfo::Read(hkxMemberReader& reader) {
  std::vector<hkbFootIkDriverInfoLeg*> legs;
  reader.Links("legs", legs);
  if (reader.Failed()) return;
  // New legs are counted before the old ones are released; a leg in both lists could otherwise
  // drop to zero references in between.
  for (hkbFootIkDriverInfoLeg* leg : legs)
    if (leg != nullptr) leg->addReference();
  for (hkbFootIkDriverInfoLeg* leg : m_legs)
    if (leg != nullptr) leg->removeReference();
  m_legs = legs;
  reader.Real("raycastDistanceUp", m_raycastDistanceUp);
  reader.Real("raycastDistanceDown", m_raycastDistanceDown);
  reader.Real("originalGroundHeightMS", m_originalGroundHeightMS);
  reader.Real("onOffGain", m_onOffGain);
  reader.Real("groundAscendingGain", m_groundAscendingGain);
  reader.Real("groundDescendingGain", m_groundDescendingGain);
  reader.Real("footPlantedGain", m_footPlantedGain);
  reader.Real("footRaisedGain", m_footRaisedGain);
}

int32_t hkbFootIkDriverInfo::GetHighestLegBone() const {
  int32_t highest = -1;
  // Unset indices of -1 never win: legs 4, 5, 6 and 8, 9, 10 give 10.
  for (const hkbFootIkDriverInfoLeg* leg : m_legs)
    if (leg != nullptr) highest = std::max({highest, int32_t(leg->m_hipIndex), int32_t(leg->m_kneeIndex), int32_t(leg->m_ankleIndex)});
  return highest;
}
