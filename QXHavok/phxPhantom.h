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
  // Set while the phantom waits in a world's open add (0x10) or remove (0x20) batch.
  static constexpr uint8_t kPendingAdd = 0x10;
  static constexpr uint8_t kPendingRemove = 0x20;
  uint8_t GetPendingFlags() const { return m_pendingFlags; }
  // The world the phantom is in or waits to enter, or null.
  phxWorld* GetWorldOrPending() const { return m_world != nullptr ? m_world : m_pendingWorld; }
  // Out of the world it is in or waits to enter (that world's phantom
  // removal, which batches while the world collects removals); whether there was one.
  bool RemoveFromWorld() override;
  // The kit's phantom behind the wrapper (null when it has none).
  virtual hkpSimpleShapePhantom* GetPhantom() const { return nullptr; }
  // The collision filter word the phantom is on (its layer in the low bits).
  uint32_t GetCollisionFilterInfo() const override { return m_filterInfo; }
  void SetCollisionFilterInfo(uint32_t info) override { m_filterInfo = info; }
  // The handle of the game object the phantom stands for (null when none);
  // a handle, so a phantom outliving its owner finds nothing.
  const QXUntypedPointerHandle& GetOwnerHandle() const { return m_owner; }
  void SetOwnerHandle(const QXUntypedPointerHandle& owner) { m_owner = owner; }

  // Every phantom's record starts with the world-object part and 8 reserved
  // bytes (zero when written, ignored when read); the kind's fields follow.
  static constexpr uint32_t kPhantomRecordSize = kRecordSize + 8;
  // The world-object part and the reserved bytes: 0 when the stream refused it.
  uint32_t LoadPhantomCinfo(NiStream& stream);
  void SavePhantomCinfo(NiStream& stream, void* cinfo);

 protected:
  hkpPropertyList* GetKitProperties() const override;
  hkpWorld* GetKitWorld() const override;
  uint32_t GetKitFilterInfo() const override { return GetCollisionFilterInfo(); }
  bool IsInWorld(const phxWorld& world) const override { return GetWorldOrPending() == &world; }
  bool EnterWorld(phxWorld& world) override;

 private:
  friend class phxWorld;
  static std::atomic<uint32_t> ms_liveCount;
  uint32_t m_filterInfo = 0;
  QXUntypedPointerHandle m_owner;
  phxWorld* m_world = nullptr;  // not held: the world lets go of its phantoms when destroyed
  uint8_t m_pendingFlags = 0;
  phxWorld* m_pendingWorld = nullptr;  // while its add waits there
};
