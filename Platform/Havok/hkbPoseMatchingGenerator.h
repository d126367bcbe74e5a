#pragma once
// hkbPoseMatchingGenerator: a blender whose children are candidate poses; it
// plays the child of its current match (a selector of that child). Its match
// state (current and best match, the error of the match and the time since
// a better one was seen) is run-time state that saved games restore.
// startPlayingEventId switches it from matching to playing, and
// startMatchingEventId back.

#include "Platform/Havok/hkQsTransform.h"
#include "Platform/Havok/hkbBlenderGenerator.h"

class hkbPoseMatchingGenerator : public hkbBlenderGenerator {
 public:
  enum Mode : int8_t { MODE_MATCH = 0, MODE_PLAY = 1 };

  int GetMaxNumChildren(uint32_t flags) const override;
  void GetChildren(uint32_t flags, std::vector<hkbNode*>& out) const override;
  void Read(hkxMemberReader& reader) override;
  void Activate(hkbContext& context) override;
  void Deactivate(hkbContext& context) override;
  void Update(hkbContext& context, float timestep) override;
  void HandleEvent(hkbContext& context, const hkbEvent& event) override;
  void Generate(hkbContext& context, hkbGeneratorOutput& output) override;
  float GetTimeUntilEvent(const hkbContext& context) const override;
  hkbNode* Clone(hkbNodeCloner& cloner) const override;

  // Sets the match state; a current match outside the children plays none.
  void SetMatchState(int32_t currentMatch, int32_t bestMatch, float timeSinceBetterMatch, float error,
                     bool resetCurrentMatchLocalTime);
  // The generator of the current match, null when it names no child.
  hkbGenerator* GetCurrentMatchGenerator() const;

  hkQuaternion m_worldFromModelRotation;
  float m_blendSpeed = 1;             // per second
  float m_minSpeedToSwitch = 0.2f;    // world units per second
  float m_minSwitchTimeNoError = 0.2f;   // seconds
  float m_minSwitchTimeFullError = 0;    // seconds
  int32_t m_startPlayingEventId = -1;
  int32_t m_startMatchingEventId = -1;
  int16_t m_rootBoneIndex = -1;
  int16_t m_otherBoneIndex = -1;
  int16_t m_anotherBoneIndex = -1;
  int16_t m_pelvisIndex = -1;
  int8_t m_mode = MODE_MATCH;
  // Run-time: the match state.
  int32_t m_currentMatch = -1;
  int32_t m_bestMatch = -1;
  float m_timeSinceBetterMatch = 0;  // seconds
  float m_error = 0;
  bool m_resetCurrentMatchLocalTime = false;
};
