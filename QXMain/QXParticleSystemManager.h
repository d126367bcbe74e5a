#pragma once
// QXParticleSystemManager: the node under which the world's master particle
// systems live, each at the child slot given by its own index. Emitter
// objects for a master whose model is still loading wait in pending records.
// Child access is guarded by one process-wide read-write lock, the pending
// list by one process-wide spin lock.
#include <cstdint>
#include "Platform/Gamebryo/NiNode.h"
#include "QXCore/QXTArray.h"
#include "QXCore/QXTEventSource.h"
#include "QXMain/QXEntryHandle.h"

class QXMasterParticleSystem;
class QXTaskletGroup;

// The particle-update event: sent with (master, 1, 0) before a master updates.
struct QXParticleUpdateEvent {
  QXMasterParticleSystem* m_pkMaster = nullptr;
  uint32_t m_uiFirst = 0;
  uint32_t m_uiSecond = 0;
};

// The engine's particle-update event source (created on first use).
QXTEventSource<QXParticleUpdateEvent>& ParticleUpdateEventSource();

class QXParticleSystemManager : public NiNode {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  // A master whose model is still loading, with the emitter objects already announced for it.
  struct PendingMaster {
    QXTArray<NiAVObjectPtr> m_kEmitterObjects;
    QXEntryHandle m_kEntry;
    NiNodePtr m_spModel;
    uint32_t m_uiValue = 0;
    int32_t m_iIndex = -1;
    uint8_t m_ucFlag = 0;
  };

  QXParticleSystemManager();
  ~QXParticleSystemManager() override;
  QXParticleSystemManager(const QXParticleSystemManager&) = delete;
  QXParticleSystemManager& operator=(const QXParticleSystemManager&) = delete;

  // Accepts only a master with an index (not -1), stored at child slot index; anything else is ignored.
  void AttachChild(NiAVObject* child, bool firstAvailable = false) override;
  NiAVObjectPtr DetachChild(NiAVObject* child) override;
  NiAVObjectPtr DetachChildAt(uint32_t index) override;
  // Does nothing: slots follow the masters' indices.
  NiAVObjectPtr SetAt(uint32_t index, NiAVObject* child) override;
  // The child at slot (null beyond the children), under the read lock.
  NiAVObject* GetAt(uint32_t index) const;

  // Gives object to the master at slot index, or to the first pending record with that index; else drops it.
  void AddEmitterObject(int32_t index, NiAVObject* object);
  // Records a master still loading; the record takes over entry's reference.
  void AddPendingMaster(QXEntryHandle& entry, uint8_t flag, int32_t index, uint32_t value, NiNode* model);
  uint32_t GetPendingCount() const { return m_kPending.GetSize(); }
  const PendingMaster* GetPendingAt(uint32_t index) const {
    return index < m_kPending.GetSize() ? m_kPending[index] : nullptr;
  }

  // Updates every master at time (the frame's time step); called once per frame by the render window.
  void UpdateSystems(float time);

  QXTaskletGroup* GetTaskletGroup() const { return m_pTaskletGroup; }

  // A new, empty manager with the node's clone data.
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  QXTArray<PendingMaster*> m_kPending;
  QXTaskletGroup* m_pTaskletGroup = nullptr;
};
