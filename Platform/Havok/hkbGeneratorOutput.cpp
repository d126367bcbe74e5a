/*
 * Sizes, resets and blends the tracks of a generated pose; the pose itself is blended bone by bone
 * elsewhere.
 */
#include "Platform/Havok/hkbGeneratorOutput.h"

#include <algorithm>

#include "Platform/Havok/hkbPoseBlend.h"

hkbGeneratorOutput::hkbGeneratorOutput(int32_t bones, int32_t ragdollBones, int32_t attributes, int32_t floatSlots)
    : m_pose(size_t(std::max(bones, 0))),
      m_boneValid(size_t(std::max(bones, 0)), 0),
      m_floatSlots(size_t(std::max(floatSlots, 0)), 0.0f),
      m_ragdollBones(std::max(ragdollBones, 0)),
      m_attributes(std::max(attributes, 0)) {}

void hkbGeneratorOutput::Clear() {
  // Zero tracks already make the output invalid, so the old transforms and floats stay in place
  // unread.
  m_numTracks = 0;
  m_onFraction = 0;
  m_boneCount = 0;
  std::fill(m_boneValid.begin(), m_boneValid.end(), uint8_t(0));
}

void hkbGeneratorOutput::SetDefaults() {
  m_worldFromModel = hkQsTransform();
  std::fill(m_pose.begin(), m_pose.end(), hkQsTransform());
  std::fill(m_boneValid.begin(), m_boneValid.end(), uint8_t(0));
  std::fill(m_floatSlots.begin(), m_floatSlots.end(), 0.0f);
  // Three tracks pass the track test of IsValid, but the output stays invalid until the caller
  // raises the on-fraction above 0.
  m_numTracks = 3;
  m_onFraction = 0;
  m_boneCount = 0;
}

bool hkbGeneratorOutput::IsDense() const {
  // A bone count of 0 leaves nothing to check, so an empty pose counts as dense.
  const size_t count = std::min(size_t(std::max(m_boneCount, 0)), m_boneValid.size());
  for (size_t i = 0; i < count; ++i)
    if (m_boneValid[i] == 0) return false;
  return true;
}

void hkbGeneratorOutput::BlendTracks(const hkbGeneratorOutput& a, const hkbGeneratorOutput& b, float weight) {
  m_numTracks = std::max(a.m_numTracks, b.m_numTracks);
  m_worldFromModel = hkbBlendTransform(a.m_worldFromModel, b.m_worldFromModel, weight);
  const size_t floats = std::min({m_floatSlots.size(), a.m_floatSlots.size(), b.m_floatSlots.size()});
  // Linear from a to b: 2 and 6 at weight 0.25 give 3. Slots beyond the shortest of the three
  // lists are left alone.
  for (size_t i = 0; i < floats; ++i) m_floatSlots[i] = a.m_floatSlots[i] + (b.m_floatSlots[i] - a.m_floatSlots[i]) * weight;
  m_onFraction = a.m_onFraction + (b.m_onFraction - a.m_onFraction) * weight;
}
