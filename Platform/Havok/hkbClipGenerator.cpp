/*
 * Reads a clip's settings from the file and drops its own animation control on destruction.
 */
#include "Platform/Havok/hkbClipGenerator.h"

hkbClipGenerator::~hkbClipGenerator() { SetAnimationControl(nullptr); }

void hkbClipGenerator::Read(hkxMemberReader& reader) {
  hkbGenerator::Read(reader);
  reader.String("animationName", m_animationName);
  reader.Real("cropStartAmountLocalTime", m_cropStartAmountLocalTime);
  reader.Real("cropEndAmountLocalTime", m_cropEndAmountLocalTime);
  reader.Real("startTime", m_startTime);
  reader.Real("playbackSpeed", m_playbackSpeed);
  reader.Real("enforcedDuration", m_enforcedDuration);
  reader.Int16("animationBindingIndex", m_animationBindingIndex);
  // The mode is a signed byte, so the check below tests both ends: -1 becomes MODE_SINGLE_PLAY
  // just as MODE_COUNT does.
  reader.Int8("mode", m_mode);
  reader.Int8("flags", m_flags);
  // An unknown mode plays once.
  if (m_mode < MODE_SINGLE_PLAY || m_mode >= MODE_COUNT) m_mode = MODE_SINGLE_PLAY;
}
