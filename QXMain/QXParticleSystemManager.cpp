#include "QXMain/QXParticleSystemManager.h"

#include "Platform/Gamebryo/NiNode.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXNonReentrantSpinLock.h"
#include "QXCore/QXReadWriteLock.h"
#include "QXCore/QXTaskletManager.h"
#include "QXMain/QXMasterParticleSystem.h"

const NiRTTI QXParticleSystemManager::ms_RTTI("QXParticleSystemManager", &NiNode::ms_RTTI);

namespace {

constexpr int kMemoryContextEmitters = 91;
constexpr uint32_t kPendingEmitterReserve = 16;

QXReadWriteLock g_childLock;
QXNonReentrantSpinLock g_pendingLock;

// The kit's node operations call each other (setting a slot detaches what
// was there), so a thread that already holds the write lock takes neither
// lock again.
thread_local int t_writeDepth = 0;

class ReadGuard {
 public:
  ReadGuard() : m_locked(t_writeDepth == 0) {
    if (m_locked) g_childLock.LockForRead();
  }
  ~ReadGuard() {
    if (m_locked) g_childLock.UnlockRead();
  }
  ReadGuard(const ReadGuard&) = delete;
  ReadGuard& operator=(const ReadGuard&) = delete;

 private:
  bool m_locked;
};

class WriteGuard {
 public:
  WriteGuard() {
    if (t_writeDepth++ == 0) g_childLock.LockForWrite();
  }
  ~WriteGuard() {
    if (--t_writeDepth == 0) g_childLock.UnlockWrite();
  }
  WriteGuard(const WriteGuard&) = delete;
  WriteGuard& operator=(const WriteGuard&) = delete;
};

}  // namespace

QXParticleSystemManager::QXParticleSystemManager() {
  QXTaskletManager::GetSingleton()->CreateTaskletGroup(&m_pTaskletGroup);
}

QXParticleSystemManager::~QXParticleSystemManager() {
  for (uint32_t i = 0; i < m_kPending.GetSize(); ++i) {
    PendingMaster* record = m_kPending[i];
    if (!record) continue;
    record->m_spModel = nullptr;
    record->m_kEntry.Release();  // through the model database
    record->m_kEmitterObjects.Clear(true);
    delete record;
  }
  m_kPending.Clear(true);
  if (m_pTaskletGroup) QXTaskletManager::GetSingleton()->DestroyTaskletGroup(&m_pTaskletGroup, true);
}

void QXParticleSystemManager::AttachChild(NiAVObject* child, bool) {
  // A refused child is held and let go once, so that an object handed over
  // without any other owner is freed instead of lost.
  NiAVObjectPtr held(child);
  auto* master = NiDynamicCast<QXMasterParticleSystem>(child);
  if (!master || master->GetIndex() < 0) return;
  WriteGuard guard;
  NiNode::SetAt(static_cast<uint32_t>(master->GetIndex()), master);
}

NiAVObjectPtr QXParticleSystemManager::DetachChild(NiAVObject* child) {
  WriteGuard guard;
  return NiNode::DetachChild(child);
}

NiAVObjectPtr QXParticleSystemManager::DetachChildAt(uint32_t index) {
  NiAVObjectPtr child;
  {
    ReadGuard guard;
    child = NiNode::GetAt(index);
  }
  if (!child) return nullptr;
  WriteGuard guard;
  // The slot may have changed while no lock was held.
  if (NiNode::GetAt(index) != child) return NiNode::DetachChild(child);
  return NiNode::DetachChildAt(index);
}

NiAVObjectPtr QXParticleSystemManager::SetAt(uint32_t, NiAVObject*) { return nullptr; }

NiAVObject* QXParticleSystemManager::GetAt(uint32_t index) const {
  ReadGuard guard;
  return NiNode::GetAt(index);
}

void QXParticleSystemManager::AddEmitterObject(int32_t index, NiAVObject* object) {
  if (index < 0 || !object) return;
  WriteGuard guard;
  MemoryContextTracker tracker(kMemoryContextEmitters, false, __FILE__, __LINE__);
  if (auto* master = NiDynamicCast<QXMasterParticleSystem>(NiNode::GetAt(static_cast<uint32_t>(index)))) {
    master->AddEmitterObject(object);
    return;
  }
  g_pendingLock.Lock();
  for (uint32_t i = 0; i < m_kPending.GetSize(); ++i) {
    if (m_kPending[i] && m_kPending[i]->m_iIndex == index) {
      m_kPending[i]->m_kEmitterObjects.Add(NiAVObjectPtr(object));
      break;
    }
  }
  g_pendingLock.Unlock();
}

void QXParticleSystemManager::AddPendingMaster(QXEntryHandle& entry, uint8_t flag, int32_t index, uint32_t value,
                                               NiNode* model) {
  auto* record = new PendingMaster;
  record->m_kEmitterObjects.SetAllocSize(kPendingEmitterReserve);
  // The record takes over the caller's reference: copy (one more), then let the caller's go.
  record->m_kEntry = entry;
  entry.Release();
  record->m_spModel = model;
  record->m_uiValue = value;
  record->m_iIndex = index;
  record->m_ucFlag = flag;
  g_pendingLock.Lock();
  m_kPending.Add(record);
  g_pendingLock.Unlock();
}

QXTEventSource<QXParticleUpdateEvent>& ParticleUpdateEventSource() {
  static QXTEventSource<QXParticleUpdateEvent> source;
  return source;
}

void QXParticleSystemManager::UpdateSystems(float time) {
  {
    ReadGuard guard;
    for (uint32_t i = 0; i < GetArrayCount(); ++i) {
      auto* master = NiDynamicCast<QXMasterParticleSystem>(NiNode::GetAt(i));
      if (!master) continue;
      const QXParticleUpdateEvent event{master, 1, 0};
      ParticleUpdateEventSource().SendEvent(&event);
      master->Update(time);
    }
  }
  // The clean-up changes the array, so it waits for the write lock.
  WriteGuard guard;
  TrimChildArray();
}

NiObject* QXParticleSystemManager::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXParticleSystemManager;
  NiAVObject::CopySceneObjectMembers(this, clone, process);
  return clone;
}
