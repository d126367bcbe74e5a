#pragma once
// VLTRagdollArm: one arm of a ragdoll's grab IK (editor only, not saved):
// upper arm, forearm and hand bones (0xFFFF none).

#include <cstdint>

struct VLTRagdollArm {
  uint16_t m_upperArm = 0xFFFF;
  uint16_t m_forearm = 0xFFFF;
  uint16_t m_hand = 0xFFFF;
  bool operator==(const VLTRagdollArm& o) const {
    return m_upperArm == o.m_upperArm && m_forearm == o.m_forearm && m_hand == o.m_hand;
  }
};
