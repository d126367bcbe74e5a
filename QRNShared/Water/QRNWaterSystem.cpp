// The water system's water objects and their reflections (see QRNWaterSystem.h).

#include "QRNShared/Water/QRNWaterSystem.h"

#include <algorithm>

#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace {

QRNWaterSystem* g_waterSystem = nullptr;

// Holds a water system's lock for a scope.
class LockScope {
 public:
  explicit LockScope(QXSpinLock& lock) : m_lock(lock) { m_lock.Lock(); }
  ~LockScope() { m_lock.Unlock(); }
  LockScope(const LockScope&) = delete;
  LockScope& operator=(const LockScope&) = delete;

 private:
  QXSpinLock& m_lock;
};

}  // namespace

uint32_t QRNWaterSystem::WaterObject::GetReflectionCount(uint32_t handle) const {
  uint32_t count = 0;
  return m_reflectedRefs.Lookup(handle, count) ? count : 0;
}

QRNWaterSystem* QRNWaterSystem::GetSingleton() { return g_waterSystem; }

QRNWaterSystem* QRNWaterSystem::CreateSingleton() {
  if (g_waterSystem == nullptr) g_waterSystem = new QRNWaterSystem();
  return g_waterSystem;
}

void QRNWaterSystem::DestroySingleton() {
  delete g_waterSystem;
  g_waterSystem = nullptr;
}

bool QRNWaterSystem::AddWaterObject(NiAVObject* geometry) {
  if (geometry == nullptr) return false;
  return PutWaterObject(std::make_unique<WaterObject>(geometry));
}

bool QRNWaterSystem::RemoveWaterObject(NiAVObject* geometry) { return TakeWaterObject(geometry) != nullptr; }

QRNWaterSystem::WaterObject* QRNWaterSystem::FindWaterObject(const NiAVObject* geometry) const {
  if (geometry == nullptr) return nullptr;
  LockScope lock(m_lock);
  for (const std::unique_ptr<WaterObject>& object : m_waterObjects) {
    if (object->GetGeometry() == geometry) return object.get();
  }
  return nullptr;
}

uint32_t QRNWaterSystem::GetWaterObjectCount() const {
  LockScope lock(m_lock);
  return static_cast<uint32_t>(m_waterObjects.size());
}

void QRNWaterSystem::CollectWaterObjects(NiAVObject* root, std::vector<WaterObject*>& found) const {
  if (root == nullptr) return;
  if (WaterObject* object = FindWaterObject(root)) found.push_back(object);
  NiNode* node = root->IsNode();
  if (node == nullptr) return;
  for (uint32_t index = 0; index < node->GetArrayCount(); ++index) CollectWaterObjects(node->GetAt(index), found);
}

void QRNWaterSystem::AddReflection(QRNObjectREFR* water, const QXPointerHandle<QRNObjectREFR>& reflected,
                                   bool add) {
  if (water == nullptr || reflected.IsNull()) return;
  NiAVObject* root = water->Get3D();
  if (root == nullptr) return;
  LockScope lock(m_lock);
  std::vector<WaterObject*> objects;
  CollectWaterObjects(root, objects);
  const uint32_t handle = reflected.GetValue();
  for (WaterObject* object : objects) {
    uint32_t count = 0;
    const bool present = object->m_reflectedRefs.Lookup(handle, count);
    if (add) {
      object->m_reflectedRefs.Insert(handle, count + 1);
    } else if (present && count > 1) {
      object->m_reflectedRefs.Insert(handle, count - 1);
    } else if (present) {
      object->m_reflectedRefs.Remove(handle);
    }
  }
}

std::vector<uint32_t> QRNWaterSystem::GetReflectedHandles(const QRNObjectREFR* water) const {
  std::vector<uint32_t> handles;
  NiAVObject* root = water != nullptr ? water->Get3D() : nullptr;
  if (root == nullptr) return handles;
  LockScope lock(m_lock);
  std::vector<WaterObject*> objects;
  CollectWaterObjects(root, objects);
  for (const WaterObject* object : objects) {
    for (auto entry = object->m_reflectedRefs.Begin(); !entry.IsEnd(); entry.Next()) {
      const uint32_t handle = *entry.GetKey();
      if (std::find(handles.begin(), handles.end(), handle) == handles.end()) handles.push_back(handle);
    }
  }
  return handles;
}

void QRNWaterSystem::WaterObject::SetDisabled(bool disabled) {
  if (disabled) {
    m_state |= kStateDisabled;
    OnStateChanged();
  } else {
    m_state &= ~kStateDisabled;
  }
}

void QRNWaterSystem::WaterObject::OnStateChanged() {
  if (m_geometry != nullptr) m_geometry->SetAppCulled(IsDisabled());
}

std::unique_ptr<QRNWaterSystem::WaterObject> QRNWaterSystem::TakeWaterObject(NiAVObject* geometry) {
  if (geometry == nullptr) return nullptr;
  LockScope lock(m_lock);
  for (auto object = m_waterObjects.begin(); object != m_waterObjects.end(); ++object) {
    if ((*object)->GetGeometry() != geometry) continue;
    std::unique_ptr<WaterObject> taken = std::move(*object);
    m_waterObjects.erase(object);
    return taken;
  }
  return nullptr;
}

bool QRNWaterSystem::PutWaterObject(std::unique_ptr<WaterObject> object) {
  if (object == nullptr || object->GetGeometry() == nullptr) return false;
  LockScope lock(m_lock);
  if (FindWaterObject(object->GetGeometry()) != nullptr) return false;
  if (!m_displayed) object->GetGeometry()->SetAppCulled(true);
  m_waterObjects.push_back(std::move(object));
  return true;
}

void QRNWaterSystem::SetDisplayed(bool shown) {
  LockScope lock(m_lock);
  m_displayed = shown;
  for (const std::unique_ptr<WaterObject>& object : m_waterObjects)
    object->GetGeometry()->SetAppCulled(!shown || object->IsDisabled());
}

// ---- references reflected by automatic water ----------------------------------------------

void QRNWaterSystem::LockAutoReflected() const {
  while (m_autoReflectedHeld.exchange(true, std::memory_order_acquire)) {
  }
}

void QRNWaterSystem::UnlockAutoReflected() const { m_autoReflectedHeld.store(false, std::memory_order_release); }

bool QRNWaterSystem::AddAutoReflectedReference(uint32_t handle) {
  if (handle == 0 || m_autoReflectedHeld.exchange(true, std::memory_order_acquire)) return false;
  const bool listed = std::find(m_autoReflected.begin(), m_autoReflected.end(), handle) != m_autoReflected.end();
  if (!listed) m_autoReflected.push_back(handle);
  UnlockAutoReflected();
  return !listed;
}

bool QRNWaterSystem::RemoveAutoReflectedReference(uint32_t handle) {
  LockAutoReflected();
  const auto found = std::find(m_autoReflected.begin(), m_autoReflected.end(), handle);
  const bool listed = found != m_autoReflected.end();
  if (listed) m_autoReflected.erase(found);
  UnlockAutoReflected();
  return listed;
}

bool QRNWaterSystem::IsAutoReflected(uint32_t handle) const {
  LockAutoReflected();
  const bool listed = std::find(m_autoReflected.begin(), m_autoReflected.end(), handle) != m_autoReflected.end();
  UnlockAutoReflected();
  return listed;
}

uint32_t QRNWaterSystem::GetAutoReflectedCount() const {
  LockAutoReflected();
  const auto count = uint32_t(m_autoReflected.size());
  UnlockAutoReflected();
  return count;
}

void QRNWaterSystem::SetCameraWaterState(float height, QRNForm* waterType, bool underWater) {
  m_cameraWaterHeight = height;
  m_cameraWaterType = underWater ? waterType : nullptr;
  m_cameraUnderWater = underWater;
}
