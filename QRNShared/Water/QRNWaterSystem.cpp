// The water system's water objects and their reflections (see QRNWaterSystem.h).

#include "QRNShared/Water/QRNWaterSystem.h"

#include <algorithm>

#include "QXShader/QXShaderManager.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/World/QRNWaterForm.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/Water/VLTWaterAudio.h"

namespace {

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

QRNWaterSystem* QRNWaterSystem::CreateSingleton() {
  Create();
  return GetSingletonOrNull();
}

void QRNWaterSystem::DestroySingleton() {
  if (HasSingleton()) Destroy();
}

QRNWaterSystem::QRNWaterSystem() {
  m_waterRoot = new NiNode();
  m_waterRoot->SetName("WaterRoot");
  m_waterRoot->SetFlags(m_waterRoot->GetFlags() | kWaterRootFlags);
  if (QRN* world = QRN::GetSingletonOrNull(); world != nullptr && world->GetObjectRoot() != nullptr)
    world->GetObjectRoot()->AttachChild(m_waterRoot);
  m_name = new QXFixedString("WATER");
  VLTWaterAudio::Create();
}

QRNWaterSystem::~QRNWaterSystem() {
  delete m_name;
  m_name = nullptr;
  if (m_waterRoot != nullptr && m_waterRoot->GetParent() != nullptr) m_waterRoot->GetParent()->DetachChild(m_waterRoot);
  m_waterRoot = nullptr;
  m_waterObjects.Clear(true);
  m_reflections.Clear(true);
  m_normals.Clear(true);
  if (VLTWaterAudio::HasSingleton()) VLTWaterAudio::Destroy();
  QXShaderManager::SetUnderwater(false, 0.0f);
}

void QRNWaterSystem::SetUnderwater(bool underwater) {
  QXShaderManager::SetUnderwater(underwater, m_cameraWaterHeight);
  if (underwater == m_underwater) return;
  m_underwater = underwater;
  if (VLTWaterAudio* audio = VLTWaterAudio::GetSingletonOrNull()) audio->SetUnderwater(underwater);
}

void QRNWaterSystem::SetCameraWaterHeight(float height) {
  m_cameraWaterHeight = height;
  QXShaderManager::SetUnderwater(m_underwater, height);
}

QRNWorldSpace* QRNWaterSystem::GetWorldSpace() {
  QRN* world = QRN::GetSingletonOrNull();
  return world != nullptr ? world->GetWorldSpace() : nullptr;
}

bool QRNWaterSystem::AddWaterObject(NiAVObject* geometry) {
  if (geometry == nullptr) return false;
  return PutWaterObject(NiPointer<QRNWaterObject>(new QRNWaterObject(geometry)));
}

bool QRNWaterSystem::RemoveWaterObject(NiAVObject* geometry) { return TakeWaterObject(geometry) != nullptr; }

uint32_t QRNWaterSystem::IndexOf(const NiAVObject* geometry) const {
  for (uint32_t index = 0; index < m_waterObjects.GetSize(); ++index) {
    if (m_waterObjects[index]->GetGeometry() == geometry) return index;
  }
  return QXTArrayBase::kInvalidIndex;
}

QRNWaterObject* QRNWaterSystem::FindWaterObject(const NiAVObject* geometry) const {
  if (geometry == nullptr) return nullptr;
  LockScope lock(m_lock);
  const uint32_t index = IndexOf(geometry);
  return index != QXTArrayBase::kInvalidIndex ? static_cast<QRNWaterObject*>(m_waterObjects[index]) : nullptr;
}

uint32_t QRNWaterSystem::GetWaterObjectCount() const {
  LockScope lock(m_lock);
  return m_waterObjects.GetSize();
}

QRNWaterObject* QRNWaterSystem::GetWaterObjectAt(uint32_t index) const {
  LockScope lock(m_lock);
  return index < m_waterObjects.GetSize() ? static_cast<QRNWaterObject*>(m_waterObjects[index]) : nullptr;
}

void QRNWaterSystem::CollectWaterObjects(NiAVObject* root, std::vector<QRNWaterObject*>& found) const {
  if (root == nullptr) return;
  const uint32_t own = IndexOf(root);
  if (own != QXTArrayBase::kInvalidIndex) found.push_back(m_waterObjects[own]);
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
  std::vector<QRNWaterObject*> objects;
  CollectWaterObjects(root, objects);
  for (QRNWaterObject* object : objects) object->CountReflection(reflected.GetValue(), add);
}

std::vector<uint32_t> QRNWaterSystem::GetReflectedHandles(const QRNObjectREFR* water) const {
  std::vector<uint32_t> handles;
  NiAVObject* root = water != nullptr ? water->Get3D() : nullptr;
  if (root == nullptr) return handles;
  LockScope lock(m_lock);
  std::vector<QRNWaterObject*> objects;
  CollectWaterObjects(root, objects);
  for (const QRNWaterObject* object : objects) {
    for (auto entry = object->BeginReflected(); !entry.IsEnd(); entry.Next()) {
      const uint32_t handle = *entry.GetKey();
      if (std::find(handles.begin(), handles.end(), handle) == handles.end()) handles.push_back(handle);
    }
  }
  return handles;
}

NiPointer<QRNWaterObject> QRNWaterSystem::TakeWaterObject(NiAVObject* geometry) {
  if (geometry == nullptr) return nullptr;
  LockScope lock(m_lock);
  const uint32_t index = IndexOf(geometry);
  if (index == QXTArrayBase::kInvalidIndex) return nullptr;
  NiPointer<QRNWaterObject> taken = m_waterObjects[index];
  m_waterObjects.RemoveRange(index, 1);
  return taken;
}

bool QRNWaterSystem::PutWaterObject(const NiPointer<QRNWaterObject>& object) {
  if (object == nullptr || object->GetGeometry() == nullptr) return false;
  LockScope lock(m_lock);
  if (IndexOf(object->GetGeometry()) != QXTArrayBase::kInvalidIndex) return false;
  if (!m_displayed) object->GetGeometry()->SetAppCulled(true);
  m_waterObjects.Add(object);
  return true;
}

void QRNWaterSystem::SetDisplayed(bool shown) {
  LockScope lock(m_lock);
  m_displayed = shown;
  for (uint32_t index = 0; index < m_waterObjects.GetSize(); ++index) {
    const QRNWaterObject* object = m_waterObjects[index];
    object->GetGeometry()->SetAppCulled(!shown || object->IsDisabled());
  }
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
