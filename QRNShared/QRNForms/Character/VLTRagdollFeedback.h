#pragma once
// VLTRagdollFeedback: how a ragdoll blends the animated pose with the
// simulation: the enabled flag, the gains block and the bones that stay
// fully dynamic (indices into the ragdoll skeleton's bones).

#include <cstdint>
#include <cstring>
#include <vector>

#include "QRNShared/QRNForms/Character/VLTRagdollFeedbackGains.h"

class VLTRagdollFeedback {
 public:
  bool IsDifferent(const VLTRagdollFeedback& other) const {
    return m_dynamicBones != other.m_dynamicBones || m_enabled != other.m_enabled ||
           std::memcmp(m_gains.m_values, other.m_gains.m_values, sizeof m_gains.m_values) != 0 ||
           m_gains.m_projectileImpulse != other.m_gains.m_projectileImpulse ||
           m_gains.m_meleeImpulse != other.m_gains.m_meleeImpulse;
  }
  void CopyFrom(const VLTRagdollFeedback& other) {
    m_dynamicBones = other.m_dynamicBones;
    m_enabled = other.m_enabled;
    m_gains = other.m_gains;
  }

  uint8_t m_enabled = 0;
  VLTRagdollFeedbackGains m_gains;
  std::vector<uint16_t> m_dynamicBones;
};
