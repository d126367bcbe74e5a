#pragma once
// hkbFootIkDriverInfo: how a character's feet are put on the ground: its
// legs (hip, knee and ankle bones of the animation skeleton, the knee's
// hinge axis) and the casts' reach and eases, shared by every leg. A
// character file carries it beside its character data; distances are in
// the character's world units.

#include <cstdint>
#include <vector>

#include "Platform/Havok/hkQsTransform.h"
#include "Platform/Havok/hkReferencedObject.h"
#include "Platform/Havok/hkxMemberReader.h"

class hkbFootIkDriverInfoLeg : public hkReferencedObject {
 public:
  void Read(hkxMemberReader& reader);

  hkVector4 m_kneeAxisLS{0.0f, 0.0f, 1.0f, 0.0f};
  int16_t m_hipIndex = -1;
  int16_t m_kneeIndex = -1;
  int16_t m_ankleIndex = -1;
};

class hkbFootIkDriverInfo : public hkReferencedObject {
 public:
  ~hkbFootIkDriverInfo() override;
  void Read(hkxMemberReader& reader);
  // The largest hip, knee or ankle index of any leg; -1 without legs.
  int32_t GetHighestLegBone() const;

  std::vector<hkbFootIkDriverInfoLeg*> m_legs;  // counted; a null leg places no foot
  float m_raycastDistanceUp = 0.5f;
  float m_raycastDistanceDown = 0.8f;
  float m_originalGroundHeightMS = 0.0f;
  float m_onOffGain = 0.5f;
  float m_groundAscendingGain = 0.4f;
  float m_groundDescendingGain = 0.4f;
  float m_footPlantedGain = 1.0f;
  float m_footRaisedGain = 0.9f;
};
