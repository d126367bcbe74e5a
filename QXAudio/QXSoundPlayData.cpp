/*
 * Scales seconds by 1000 and decibels by 100, dropping fractions.
 */
#include "QXAudio/QXSoundPlayData.h"

QXSoundPlayData::QXSoundPlayData() : m_resourceID(""), m_name("") {}

int32_t SecondsToMilliseconds(float seconds) { return static_cast<int32_t>(seconds * 1000.0f); }

uint16_t SecondsToMillisecondsU16(float seconds) {
  // 70 s gives 70000 and so 65535; -1 ms wraps to 0xFFFFFFFF and also gives 65535.
  const uint32_t milliseconds = static_cast<uint32_t>(SecondsToMilliseconds(seconds));
  return milliseconds > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(milliseconds);
}

float AttenuationToDecibels(const uint16_t* attenuation) {
  return attenuation != nullptr ? *attenuation * 0.01f : 0.0f;
}

uint16_t DecibelsToAttenuation(float decibels) {
  // -1 dB becomes -100, kept as 65436.
  return static_cast<uint16_t>(static_cast<uint32_t>(static_cast<int32_t>(decibels * 100.0f)) & 0xFFFF);
}
