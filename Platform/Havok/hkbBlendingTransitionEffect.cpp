/*
 * Reads a transition's settings from the file, cutting the flags to 16 bits and turning a duration
 * that is negative or NaN into 0.
 */
#include "Platform/Havok/hkbBlendingTransitionEffect.h"

void hkbBlendingTransitionEffect::Read(hkxMemberReader& reader) {
  hkbGenerator::Read(reader);
  reader.Real("duration", m_duration);
  reader.Real("toGeneratorStartTimeFraction", m_toGeneratorStartTimeFraction);
  uint32_t flags = 0;
  reader.UInt32("flags", flags);
  m_flags = uint16_t(flags);
  reader.Int8("endMode", m_endMode);
  reader.Int8("blendCurve", m_blendCurve);
  // A negative duration blends at once.
  if (!(m_duration >= 0)) m_duration = 0;
}
