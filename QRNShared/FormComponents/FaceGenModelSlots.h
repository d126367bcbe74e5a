#pragma once
// FaceGenModelSlots: the two FaceGen model slots of a form (0 and 1), each
// with a flag byte whose bit 0 says that the slot's model is available. The
// form answers whether a slot's model file exists. UI thread.

#include <cstdint>

class FaceGenModelSlots {
 public:
  static constexpr uint32_t kSlotCount = 2;
  static constexpr uint8_t kFlagAvailable = 0x1;

  FaceGenModelSlots() = default;
  virtual ~FaceGenModelSlots() = default;
  FaceGenModelSlots(const FaceGenModelSlots&) = delete;
  FaceGenModelSlots& operator=(const FaceGenModelSlots&) = delete;

  // Whether the model file of the slot (0 or 1) exists.
  virtual bool DoesFaceGenModelExist(uint32_t slot) const = 0;

  // The slot's flag byte; 0 for a slot above 1.
  uint8_t GetFaceGenSlotFlags(uint32_t slot) const { return slot < kSlotCount ? m_flags[slot] : 0; }
  void SetFaceGenSlotFlags(uint32_t slot, uint8_t flags) {
    if (slot < kSlotCount) m_flags[slot] = flags;
  }
  bool IsFaceGenModelAvailable(uint32_t slot) const { return (GetFaceGenSlotFlags(slot) & kFlagAvailable) != 0; }

 private:
  uint8_t m_flags[kSlotCount] = {0, 0};
};
