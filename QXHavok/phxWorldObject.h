#pragma once
// phxWorldObject: the base of the physics wrappers that sit in a world
// (phantoms here), counted. Every class of the chain counts its live
// instances, for the memory and leak reports. UI thread.

#include <atomic>
#include <cstdint>

#include "Platform/Gamebryo/NiRefObject.h"

class phxWorldObject : public NiRefObject {
 public:
  phxWorldObject();
  ~phxWorldObject() override;
  phxWorldObject(const phxWorldObject&) = delete;
  phxWorldObject& operator=(const phxWorldObject&) = delete;
  static uint32_t GetLiveCount() { return ms_liveCount.load(); }

 private:
  static std::atomic<uint32_t> ms_liveCount;
};
