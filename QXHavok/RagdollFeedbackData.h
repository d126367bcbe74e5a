#pragma once
// RagdollFeedbackData: a ragdoll form's feedback settings as the ragdoll
// controller reads them: the enabled byte, values 1 to 13 (floats: blend,
// hierarchy, position, velocity and acceleration gains, snap gain, velocity
// damping, snap maximum linear/angular velocity and distance, position
// maximum linear/angular velocity), values 14 and 15 (ints: projectile and
// melee impulses) and the feedback bones (ragdoll bone indices).

#include <cstdint>
#include <cstring>
#include <vector>

struct RagdollFeedbackData {
  static constexpr uint32_t kFloatCount = 13;
  uint8_t m_enabled = 0;
  float m_values[kFloatCount] = {};
  int32_t m_ints[2] = {0, 0};
  std::vector<uint16_t> m_bones;

  // Value n (1 to 13) of the numbering above.
  float Value(uint32_t n) const { return n >= 1 && n <= kFloatCount ? m_values[n - 1] : 0.0f; }
  bool IsFeedbackBone(uint32_t bone) const {
    for (uint16_t listed : m_bones)
      if (listed == bone) return true;
    return false;
  }
  // Different when the bone lists, the enabled bytes, any float (exactly) or either int differ.
  bool IsDifferent(const RagdollFeedbackData& other) const {
    return m_bones != other.m_bones || m_enabled != other.m_enabled ||
           std::memcmp(m_values, other.m_values, sizeof m_values) != 0 || m_ints[0] != other.m_ints[0] ||
           m_ints[1] != other.m_ints[1];
  }
  void CopyFrom(const RagdollFeedbackData& other) {
    m_bones.resize(other.m_bones.size());
    for (size_t i = 0; i < m_bones.size(); ++i) m_bones[i] = other.m_bones[i];
    m_enabled = other.m_enabled;
    std::memcpy(m_values, other.m_values, sizeof m_values);
    m_ints[0] = other.m_ints[0];
    m_ints[1] = other.m_ints[1];
  }
};
