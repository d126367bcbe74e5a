#pragma once
// The record a sound descriptor fills for one playback, from which the audio
// engine builds the sound; and the unit conversions the forms use.

#include "QXAudio/QXISoundDescriptor.h"
#include "QXResource/QXResourceID.h"
#include "QXSystem/QXFixedString.h"

#include <cstdint>
#include <vector>

class QXISoundCategory;
class QXISoundOutputModel;

struct QXSoundPlayData {
  QXResource::ID m_resourceID;
  QXFixedString m_name;  // the descriptor's editor ID
  uint32_t m_formID = 0;
  uint32_t m_alternateFormID = 0;
  uint32_t m_flags = 0;  // loop mode 0x800, 0x1000, 0x2000
  const QXISoundDescriptor::QXIPlaybackCharacteristics* m_playbackCharacteristics = nullptr;
  QXISoundOutputModel* m_outputModel = nullptr;
  QXISoundCategory* m_category = nullptr;
  // Bus index in the low 16 bits, send level 0-65535 in the high 16 bits.
  std::vector<uint32_t> m_busSends;

  QXSoundPlayData();
};

// Seconds to milliseconds, truncated.
int32_t SecondsToMilliseconds(float seconds);
// The same; 65535 when the result, as an unsigned 32-bit number, exceeds
// 65535 (a negative time included).
uint16_t SecondsToMillisecondsU16(float seconds);
// Hundredths of a dB to dB.
float AttenuationToDecibels(const uint16_t* attenuation);
// dB to hundredths of a dB, truncated, the low 16 bits kept.
uint16_t DecibelsToAttenuation(float decibels);
