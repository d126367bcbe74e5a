#pragma once
// What the audio engine asks of a sound output model (the form implements
// it): 3D or speaker placement, distance attenuation and its curve, reverb
// and bus sends. Called on the audio thread.

#include <cstdint>

class QXISoundOutputModel {
 public:
  // The distances (engine units) and the five curve points (percent) of a
  // model that attenuates with distance.
  class QXIAttenuationCharacteristics {
   public:
    virtual ~QXIAttenuationCharacteristics() = default;
    virtual float GetMaximumDistance() const = 0;
    virtual float GetMinimumDistance() const = 0;
    // index 0-4.
    virtual uint8_t GetCurvePoint(uint32_t index) const = 0;
  };

  virtual ~QXISoundOutputModel() = default;
  virtual bool UsesHRTF() const = 0;
  virtual bool UsesSpeakerOutput() const = 0;
  // Levels of source channel channelIndex to each of speakerCount speakers.
  virtual bool GetSpeakerOutputLevels(uint32_t channelCount, uint32_t channelIndex, uint32_t speakerCount,
                                      float* levels) const = 0;
  virtual bool AttenuatesWithDistance() const = 0;
  virtual bool IsWithinMaximumDistance(float distance) const = 0;
  virtual uint32_t GetMaxSourceChannels() const = 0;
  // Null when the model has no attenuation data.
  virtual const QXIAttenuationCharacteristics* GetAttenuationCharacteristics() const = 0;
  virtual float GetReverbSendLevel() const = 0;
  virtual bool SendsToBus(uint32_t bus) const = 0;
};
