#pragma once
// hkbGeneratorOutput: what a generator produces in one step: the character's
// world-from-model transform, the pose (one local transform per bone, with a
// validity bit each), the float slots' values and the on-fraction (how much
// of the output is there at all). The track count counts the filled tracks
// (world-from-model, pose, float slots); an output with more than two and an
// on-fraction above 0 is valid. Sized once, from the skeleton.

#include <array>
#include <cstdint>
#include <vector>

#include "Platform/Havok/hkQsTransform.h"

class hkbGeneratorOutput {
 public:
  // bones: the animation skeleton's bones; ragdollBones the ragdoll's;
  // attributes the graph's attributes; floatSlots the skeleton's float slots.
  hkbGeneratorOutput(int32_t bones, int32_t ragdollBones, int32_t attributes, int32_t floatSlots);

  // Empties every track (no pose, no floats, on-fraction 0, bone count 0).
  void Clear();
  // Every track present with its defaults: identity transforms, all bones
  // invalid, floats 0, on-fraction 0; bone count 0.
  void SetDefaults();
  bool IsValid() const { return m_numTracks > 2 && m_onFraction > 0.0f; }
  // Whether every bone below the bone count has its validity bit.
  bool IsDense() const;
  // Copies the non-pose tracks of a and b blended by weight (b at 1).
  void BlendTracks(const hkbGeneratorOutput& a, const hkbGeneratorOutput& b, float weight);

  int32_t GetMaxBones() const { return int32_t(m_pose.size()); }
  int32_t GetRagdollBones() const { return m_ragdollBones; }
  int32_t GetAttributeCount() const { return m_attributes; }

  hkQsTransform m_worldFromModel;
  std::vector<hkQsTransform> m_pose;   // one per skeleton bone
  std::vector<uint8_t> m_boneValid;    // one per skeleton bone
  std::vector<float> m_floatSlots;     // one per float slot
  int32_t m_boneCount = 0;             // bones filled, from bone 0
  int32_t m_numTracks = 0;
  float m_onFraction = 0;
  // Per-track on-fractions where a generator set them; other tracks take the
  // output's on-fraction.
  std::vector<float> m_trackOnFractions;
  float GetTrackOnFraction(int32_t track) const {
    return track >= 0 && size_t(track) < m_trackOnFractions.size() ? m_trackOnFractions[size_t(track)] : m_onFraction;
  }
  // Track 6, the ragdoll's per-bone controls: 8 floats each, and per ragdoll
  // bone the index of its control (-1 for none). Empty when no generator set them.
  std::vector<std::array<float, 8>> m_rigidBodyControls;
  std::vector<int8_t> m_rigidBodyControlIndices;

 private:
  int32_t m_ragdollBones = 0;
  int32_t m_attributes = 0;
};
