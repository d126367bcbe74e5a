#pragma once
// phxPhantom: a world object that takes no part in the simulation and only
// answers what it touches. Counted; a phantom in a world keeps the world's
// pointer until it leaves (phxWorld::RemovePhantom, or its destruction).

#include "QXHavok/phxWorldObject.h"

class hkpSimpleShapePhantom;
class phxWorld;

class phxPhantom : public phxWorldObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  phxPhantom();
  ~phxPhantom() override;
  static uint32_t GetLiveCount() { return ms_liveCount.load(); }
  // The world the phantom is in, or null.
  phxWorld* GetWorld() const { return m_world; }
  // The kit's phantom behind the wrapper (null when it has none).
  virtual hkpSimpleShapePhantom* GetPhantom() const { return nullptr; }

 private:
  friend class phxWorld;
  static std::atomic<uint32_t> ms_liveCount;
  phxWorld* m_world = nullptr;  // not held: the world lets go of its phantoms when destroyed
};
