#pragma once
// VLTRagdollFeedbackGains: the keyframe controller gains of a ragdoll (the
// 60-byte RAFD sub-record): thirteen f32 (blend amount, hierarchy,
// position, velocity, acceleration and snap gains, velocity damping, snap
// maximum linear/angular velocity and distance, position maximum
// linear/angular velocity), then the preview's projectile and melee hit
// impulses (i32). Every word is reversed in files of the other byte order.

#include <cstdint>

struct VLTRagdollFeedbackGains {
  static constexpr uint32_t kSize = 60;
  static constexpr uint32_t kFloatCount = 13;
  // What a ragdoll's data reset writes into the floats.
  static constexpr float kRagdollDefaults[kFloatCount] = {0.8f, 0.17f, 0.05f, 0.6f, 1.0f, 0.1f, 0.0f,
                                                          3.0f, 0.3f,  0.3f,  3.0f, 14.0f, 18.0f};
  enum Value : uint32_t {
    kBlend, kHierarchyGain, kPositionGain, kVelocityGain, kAccelerationGain, kSnapGain, kVelocityDamping,
    kSnapMaxLinearVelocity, kSnapMaxAngularVelocity, kSnapMaxLinearDistance, kSnapMaxAngularDistance,
    kPositionMaxLinearVelocity, kPositionMaxAngularVelocity
  };

  float m_values[kFloatCount] = {0.9f, 0.8f, 0.4f, 0.2f, 0.1f, 0.3f, 0.0f, 50.0f, 50.0f, 25.0f, 25.0f, 50.0f, 50.0f};
  int32_t m_projectileImpulse = 10000;
  int32_t m_meleeImpulse = 30000;
};
