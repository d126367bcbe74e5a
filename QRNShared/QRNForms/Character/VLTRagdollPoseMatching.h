#pragma once
// VLTRagdollPoseMatching: how a ragdoll picks a get-up pose (the 24-byte
// RAPS sub-record): three matching bones (0xFFFF none: the editor picks
// "Bip01 NonAccum", "Bip01 Spine", "Bip01 Head"), disable while moving, a
// reserved byte, motor strength, activation delay, error allowance and the
// displacement that disables matching. The three u16 and four f32 are
// reversed in files of the other byte order.

#include <cstdint>
#include <cstring>

struct VLTRagdollPoseMatching {
  static constexpr uint32_t kSize = 24;
  enum Value : uint32_t { kMotorStrength, kActivationDelay, kErrorAllowance, kDisableDisplacement, kValueCount };
  uint16_t m_bones[3] = {0xFFFF, 0xFFFF, 0xFFFF};
  uint8_t m_disableWhileMoving = 0;
  uint8_t m_reserved = 0;
  float m_values[kValueCount] = {0.0f, 0.0f, 0.1f, 0.0f};
  bool operator==(const VLTRagdollPoseMatching& o) const {
    return std::memcmp(m_bones, o.m_bones, sizeof m_bones) == 0 && m_disableWhileMoving == o.m_disableWhileMoving &&
           m_reserved == o.m_reserved && std::memcmp(m_values, o.m_values, sizeof m_values) == 0;
  }
};
