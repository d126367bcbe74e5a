#pragma once
// The reverb parameters as the audio engine reads them, in engine units
// (millibels, seconds, ratios, percent, Hz). The reverb form implements it.

#include <cstdint>

class QXIReverbType {
 public:
  virtual ~QXIReverbType() = default;
  virtual int32_t GetRoomFilter() const = 0;
  virtual int32_t GetRoomHFFilter() const = 0;
  virtual float GetDecayTime() const = 0;
  virtual float GetDecayHFRatio() const = 0;
  virtual int32_t GetReflections() const = 0;
  virtual float GetReflectDelay() const = 0;
  virtual int32_t GetReverbAmp() const = 0;
  virtual float GetReverbDelay() const = 0;
  virtual float GetDiffusion() const = 0;
  virtual float GetDensity() const = 0;
  virtual float GetHFReference() const = 0;
};
