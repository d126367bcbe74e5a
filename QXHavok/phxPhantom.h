#pragma once
// phxPhantom: a world object that takes no part in the simulation and only
// answers what it touches. Counted; a phantom in a world keeps the world's
// pointer until it leaves (phxWorld::RemovePhantom, or its destruction).

#include "QXHavok/phxWorldObject.h"
#include "QXSystem/QXPointerHandle.h"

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
  // The collision filter word the phantom is on (its layer in the low bits).
  virtual uint32_t GetCollisionFilterInfo() const { return m_filterInfo; }
  virtual void SetCollisionFilterInfo(uint32_t info) { m_filterInfo = info; }
  // The handle of the game object the phantom stands for (null when none);
  // a handle, so a phantom outliving its owner finds nothing.
  const QXUntypedPointerHandle& GetOwnerHandle() const { return m_owner; }
  void SetOwnerHandle(const QXUntypedPointerHandle& owner) { m_owner = owner; }

 private:
  friend class phxWorld;
  static std::atomic<uint32_t> ms_liveCount;
  uint32_t m_filterInfo = 0;
  QXUntypedPointerHandle m_owner;
  phxWorld* m_world = nullptr;  // not held: the world lets go of its phantoms when destroyed
};
