#pragma once
// VLTRagdollLeg: one leg of a ragdoll's foot IK (editor only, not saved):
// thigh, calf and foot bones (0xFFFF none), whether the foot aligns to the
// ground, the six ankle and knee values the dialog shows and six more.

#include <cstdint>
#include <cstring>

struct VLTRagdollLeg {
  enum Value : uint32_t { kAnkleMinHeight, kAnkleMaxHeight, kAnkleOnGround, kAnkleOffGround, kKneeMax, kKneeMin };
  static constexpr uint32_t kValueCount = 12;
  uint16_t m_thigh = 0xFFFF;
  uint16_t m_calf = 0xFFFF;
  uint16_t m_foot = 0xFFFF;
  uint8_t m_alignToGround = 0;
  float m_values[kValueCount] = {};
  bool operator==(const VLTRagdollLeg& o) const {
    return m_thigh == o.m_thigh && m_calf == o.m_calf && m_foot == o.m_foot && m_alignToGround == o.m_alignToGround &&
           std::memcmp(m_values, o.m_values, sizeof m_values) == 0;
  }
};
