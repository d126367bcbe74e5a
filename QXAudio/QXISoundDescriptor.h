#pragma once
// What the audio engine asks of a sound descriptor (the descriptor forms
// implement it): the play data of one playback, and whether it can be heard
// at a distance. Called on the thread that builds the sound.

#include <cstdint>

struct QXSoundPlayData;

class QXISoundDescriptor {
 public:
  // The per-playback values a standard sound definition stores.
  class QXIPlaybackCharacteristics {
   public:
    virtual ~QXIPlaybackCharacteristics() = default;
    virtual int8_t GetFrequencyShift() const = 0;      // percent, -100..100
    virtual uint8_t GetFrequencyVariance() const = 0;  // percent
    virtual uint8_t GetPriority() const = 0;           // 1 highest, 128 default
    virtual uint16_t GetStaticAttenuation() const = 0;  // hundredths of a dB
    virtual uint8_t GetDBVariance() const = 0;         // dB
  };

  virtual ~QXISoundDescriptor() = default;
  // Fills playData for one playback; false when there is nothing to play.
  virtual bool FillPlayData(QXSoundPlayData& playData) = 0;
  virtual bool IsWithinMaximumDistance(float distance) const = 0;
};
