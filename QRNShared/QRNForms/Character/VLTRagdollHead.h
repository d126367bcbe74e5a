#pragma once
// VLTRagdollHead: one head of a ragdoll's look IK (editor only, not saved):
// neck and head bones (0xFFFF none), six values no control shows, then the
// limit cone, gaze gain and target gain.

#include <cstdint>
#include <cstring>

struct VLTRagdollHead {
  enum Value : uint32_t { kLimitCone = 6, kGazeGain = 7, kTargetGain = 8 };
  static constexpr uint32_t kValueCount = 9;
  uint16_t m_neck = 0xFFFF;
  uint16_t m_head = 0xFFFF;
  float m_values[kValueCount] = {};
  bool operator==(const VLTRagdollHead& o) const {
    return m_neck == o.m_neck && m_head == o.m_head && std::memcmp(m_values, o.m_values, sizeof m_values) == 0;
  }
};
