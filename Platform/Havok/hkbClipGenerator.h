#pragma once
// hkbClipGenerator: plays one animation of the character (by name; the
// binding index is set when the animations are bound).

#include "Platform/Havok/hkbGenerator.h"

class hkbClipGenerator : public hkbGenerator {
 public:
  enum PlaybackMode : int8_t { MODE_SINGLE_PLAY = 0, MODE_LOOPING, MODE_USER_CONTROLLED, MODE_PING_PONG, MODE_COUNT };

  void Read(hkxMemberReader& reader) override;

  std::string m_animationName;
  float m_cropStartAmountLocalTime = 0;
  float m_cropEndAmountLocalTime = 0;
  float m_startTime = 0;
  float m_playbackSpeed = 1;
  float m_enforcedDuration = 0;
  int16_t m_animationBindingIndex = -1;
  int8_t m_mode = MODE_SINGLE_PLAY;
  int8_t m_flags = 0;
};
