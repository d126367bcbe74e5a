#pragma once
// NiKeyBasedInterpolator: an interpolator whose values come from key arrays,
// one per channel. The channel queries let tools read the keys; a channel
// that does not exist answers 0, null or NUMKEYCONTENTS. Writes nothing of
// its own to the stream.

#include <cstdint>

#include "Platform/Gamebryo/NiAnimationKey.h"
#include "Platform/Gamebryo/NiInterpolator.h"

class NiKeyBasedInterpolator : public NiInterpolator {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  virtual uint16_t GetKeyChannelCount() const = 0;
  virtual uint32_t GetKeyCount(uint16_t channel) const = 0;
  virtual NiAnimationKey::KeyType GetKeyType(uint16_t channel) const = 0;
  virtual NiAnimationKey::KeyContent GetKeyContent(uint16_t channel) const = 0;
  // The channel's first key, or null.
  virtual const void* GetKeyArray(uint16_t channel) const = 0;
  // Bytes from one key to the next, 0 for no channel.
  virtual uint8_t GetKeyStride(uint16_t channel) const = 0;
  // Whether the channel holds one posed value instead of keys.
  virtual bool GetChannelPosed(uint16_t channel) const = 0;

 protected:
  NiKeyBasedInterpolator() = default;
};
