#pragma once
// What the audio engine asks of a sound category (the form implements it):
// its place in the category tree, its multipliers and attenuation (each with
// those of its ancestors), and its two run-time flags (1 mutes, 2 pauses).
// Called on the audio thread; the run-time flags are also set by callers.

#include <cstdint>

class QXISoundCategory {
 public:
  virtual ~QXISoundCategory() = default;
  // True when category is this one or one of its ancestors.
  virtual bool IsInCategory(const QXISoundCategory* category) const = 0;
  virtual float GetVolumeMultiplier() const = 0;
  virtual void SetVolumeMultiplier(float multiplier) = 0;
  virtual float GetFrequencyMultiplier() const = 0;
  virtual void SetFrequencyMultiplier(float multiplier) = 0;
  // Hundredths of a dB, 0..10000 (4000 while a run-time flag is set).
  virtual uint16_t GetAttenuation() const = 0;
  virtual void SetAttenuation(uint16_t attenuation) = 0;
  virtual bool GetRuntimeFlag2() const = 0;
  virtual void SetRuntimeFlag2(bool set) = 0;
  virtual bool GetRuntimeFlag1() const = 0;
  virtual void SetRuntimeFlag1(bool set) = 0;
};
