// The water system's scene walks, reflected references and the list of
// automatically reflected references (see QRNWaterSystem.h).

#include "QRNShared/Water/QRNWaterSystem.h"

#include <algorithm>
#include <cstring>

#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Win32/Win32Crt.h"
#include "QXAudio/QXISoundDescriptor.h"
#include "QXShader/Shaders/QXEffectShaderMaterial.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"
#include "QXShader/Shaders/QXWaterShaderProperty.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraReflectedRefs.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWaterForm.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/Water/VLTWaterAudio.h"

namespace {

// Holds a water system's lock for a scope.
class SceneLockScope {
 public:
  explicit SceneLockScope(QXSpinLock& lock) : m_lock(lock) { m_lock.Lock(); }
  // Giving the lock back here lets TakeWaterObject and PutWaterObject return early while holding
  // it.
  ~SceneLockScope() { m_lock.Unlock(); }
  SceneLockScope(const SceneLockScope&) = delete;
  SceneLockScope& operator=(const SceneLockScope&) = delete;

 private:
  QXSpinLock& m_lock;
};

// Only the water shader class itself counts, not a class derived from it; an object that is no
// triangle shape leaves the property null and fails the test.
bool HasExactWaterShader(NiAVObject* object) {
  auto* shape = NiDynamicCast<NiTriShape>(object);
  NiProperty* property = shape != nullptr ? shape->GetShaderProperty() : nullptr;
  return NiIsExactKindOf(&QXWaterShaderProperty::ms_RTTI, property);
}

// The name is compared without regard to case, and a node whose child array is empty does not
// count even when it is named "SoundNode".
bool IsSoundNode(NiAVObject* object) {
  NiNode* node = object != nullptr ? object->IsNode() : nullptr;
  return node != nullptr && node->GetArrayCount() > 0 && node->GetName().Exists() &&
         _stricmp(node->GetName().c_str(), "SoundNode") == 0;
}

// Visits object, then its children in order, depth first.
template <class Visitor>
void Walk(NiAVObject* object, Visitor&& visit) {
  // Empty child slots end here, so visitors are never handed null.
  if (object == nullptr) return;
  visit(object);
  if (NiNode* node = object->IsNode()) {
    // Children are reached by index after the visit of their parent, so a visitor that shifts a
    // child array would make the walk pass over a sibling.
    for (uint32_t index = 0; index < node->GetArrayCount(); ++index) Walk(node->GetAt(index), visit);
  }
}

}  // namespace

void QRNWaterSystem::AddWaterFromScene(NiAVObject* root, QRNWaterForm* waterType, float height,
                                       bool disableDisplacement, bool flag8) {
  Walk(root, [&](NiAVObject* object) {
    if (NiDynamicCast<NiTriShape>(object) != nullptr) {
      // The shader is tested first because AddWaterObject gives a shape with another shader a
      // water one, which would turn ordinary geometry under root into water.
      if (HasExactWaterShader(object)) AddWaterObject(object, waterType, height, disableDisplacement, flag8);
    } else if (waterType != nullptr && waterType->GetSound() != nullptr && IsSoundNode(object)) {
      if (VLTWaterAudio* audio = VLTWaterAudio::GetSingletonOrNull())
        audio->AddSoundNode(object->IsNode(), dynamic_cast<QXISoundDescriptor*>(waterType->GetSound()));
    }
  });
}

void QRNWaterSystem::RemoveWaterFromScene(NiAVObject* root) {
  Walk(root, [&](NiAVObject* object) {
    if (NiDynamicCast<NiTriShape>(object) != nullptr) {
      // No shader test is needed here: removal goes by geometry, and a shape without a water
      // object is simply refused.
      RemoveWaterObject(object);
    } else if (IsSoundNode(object)) {
      if (VLTWaterAudio* audio = VLTWaterAudio::GetSingletonOrNull()) audio->RemoveSoundNode(object->IsNode());
    }
  });
}

void QRNWaterSystem::AddLODWater(NiAVObject* geometry, QRNWorldSpace* worldSpace, NiNode* parent, NiNode* carrier,
                                 bool useWorldSpaceHeight) {
  if (worldSpace == nullptr || (worldSpace->GetDataFlags() & QRNWorldSpace::kDataNoLODWater) != 0) return;
  // Brings the carrier's world transforms up to date before AddWaterObject, which may take the
  // plane from the geometry's place.
  if (carrier != nullptr) carrier->Update(0.0f);
  // The height comes from the worldspace when asked for, else from the sky-only reflection's
  // plane, else it stays FLT_MAX and the plane goes through the geometry. The plane constant
  // serves as a height because the plane is level: normal (0, 0, 1) through z = 512 has constant
  // 512.
  float height = FLT_MAX;
  if (useWorldSpaceHeight) {
    height = worldSpace->GetDefaultWaterHeight();
  } else if (const QRNWaterReflections* sky = FindSkyOnlyReflections()) {
    height = sky->GetPlane().GetConstant();
  }
  AddWaterObject(geometry, dynamic_cast<QRNWaterForm*>(worldSpace->GetWater()), height, false, false);
  if (parent != nullptr && carrier != nullptr) parent->AttachChild(carrier);
  EnableWater();
}

void QRNWaterSystem::RemoveLODWater(NiAVObject* geometry, NiNode* parent) {
  if (geometry == nullptr) return;
  // The parent is taken as the carrier AddLODWater attached, and the smart pointer keeps it alive
  // while DetachChild drops the parent's hold on it.
  NiPointer<NiNode> carrier = geometry->GetParent();
  RemoveWaterObject(geometry);
  if (parent != nullptr && carrier != nullptr && carrier->GetParent() == parent) parent->DetachChild(carrier);
}

void QRNWaterSystem::UpdateReflectedRefs(QRNObjectREFR* water, const QXPointerHandle<QRNObjectREFR>& reflected,
                                         bool add) {
  if (water == nullptr) return;
  NiAVObject* root = water->Get3D();
  if (root == nullptr) return;
  std::vector<uint32_t> handles;
  // The handles are gathered into a local vector before the lock is taken; a null handle on a
  // water without a reflected-reference list ends the call with nothing changed.
  if (!reflected.IsNull()) {
    handles.push_back(reflected.GetValue());
  } else if (ExtraReflectedRefs* list = water->GetExtraDataList().GetReflectedRefs()) {
    handles = list->GetHandles();
  } else {
    return;
  }
  // Held from the collection to the last registration, since the collected pointers are plain ones
  // and hold no reference to their objects.
  SceneLockScope lock(m_lock);
  std::vector<QRNWaterObject*> objects;
  CollectWaterObjects(root, objects);
  for (QRNWaterObject* object : objects) {
    for (uint32_t handle : handles) {
      // Registrations are made per water object and handle: two shapes and three handles give six
      // calls. A reflection shared by both shapes is told of each handle twice, so a removal has
      // to cover the same shapes as the addition to balance it. An object without a reflection
      // still keeps its own count.
      object->CountReflection(handle, add);
      if (QRNWaterReflections* reflection = object->GetReflections()) {
        if (add)
          reflection->AddReflectedRef(handle);
        else
          reflection->RemoveReflectedRef(handle);
      }
    }
  }
}

void QRNWaterSystem::UsePreviewWaterShaders(NiAVObject* root) {
  Walk(root, [](NiAVObject* object) {
    // This test also makes the cast below valid, and a second call on the same tree passes over
    // shapes already changed.
    if (!HasExactWaterShader(object)) return;
    auto* shape = static_cast<NiTriShape*>(object);
    NiPointer<QXEffectShaderProperty> flat = new QXEffectShaderProperty();
    QXEffectShaderMaterial blue;
    blue.m_afBaseColor[0] = 0.0f;
    blue.m_afBaseColor[1] = 0.0f;
    blue.m_afBaseColor[2] = 1.0f;
    flat->SetMaterial(&blue, true);
    shape->SetShaderProperty(flat);
  });
}

void QRNWaterSystem::CollectWaterObjects(NiAVObject* root, std::vector<QRNWaterObject*>& found) const {
  Walk(root, [&](NiAVObject* object) {
    // Looks up each node of the tree, so the result follows the tree's order and not the order of
    // addition to the system.
    const uint32_t own = IndexOf(object);
    if (own != QXTArrayBase::kInvalidIndex) found.push_back(m_waterObjects[own]);
  });
}

std::vector<uint32_t> QRNWaterSystem::GetReflectedHandles(const QRNObjectREFR* water) const {
  std::vector<uint32_t> handles;
  NiAVObject* root = water != nullptr ? water->Get3D() : nullptr;
  if (root == nullptr) return handles;
  SceneLockScope lock(m_lock);
  std::vector<QRNWaterObject*> objects;
  CollectWaterObjects(root, objects);
  for (const QRNWaterObject* object : objects) {
    for (auto entry = object->BeginReflected(); !entry.IsEnd(); entry.Next()) {
      const uint32_t handle = *entry.GetKey();
      // Keeps the first occurrence only: shapes reflecting 5, 7 and then 7, 9 give 5, 7, 9.
      if (std::find(handles.begin(), handles.end(), handle) == handles.end()) handles.push_back(handle);
    }
  }
  return handles;
}

NiPointer<QRNWaterObject> QRNWaterSystem::TakeWaterObject(NiAVObject* geometry) {
  if (geometry == nullptr) return nullptr;
  SceneLockScope lock(m_lock);
  const uint32_t index = IndexOf(geometry);
  if (index == QXTArrayBase::kInvalidIndex) return nullptr;
  // This hold must be taken before RemoveRange, which drops the array's own and could otherwise
  // destroy the object.
  NiPointer<QRNWaterObject> taken = m_waterObjects[index];
  m_waterObjects.RemoveRange(index, 1);
  return taken;
}

bool QRNWaterSystem::PutWaterObject(const NiPointer<QRNWaterObject>& object) {
  if (object == nullptr || object->GetGeometry() == nullptr) return false;
  SceneLockScope lock(m_lock);
  if (IndexOf(object->GetGeometry()) != QXTArrayBase::kInvalidIndex) return false;
  // Water may have been hidden while the object was out of the list, so its geometry is hidden
  // now; while the system is disabled its state is left alone.
  if (m_enabled && !m_waterShown) object->GetGeometry()->SetAppCulled(true);
  // The object goes to the end of the list, so its index can differ from the one it had before it
  // was taken.
  m_waterObjects.Add(object);
  return true;
}

NiAVObject* QRNWaterSystem::ResolveReference3D(uint32_t handle, bool skipDistantLOD) {
  QXHandleRefPointer<QRNObjectREFR> pointer;
  if (!QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(QXPointerHandle<QRNObjectREFR>(handle),
                                                                           pointer)) {
    return nullptr;
  }
  QRNObjectREFR* reference = pointer.Get();
  // Null has several causes, among them a live reference without a 3D, so callers that drop stale
  // entries ask IsHandleLive instead. The reference is held only until the return; the 3D is
  // handed out as a plain pointer.
  if (reference == nullptr || (skipDistantLOD && reference->HasDistantLOD())) return nullptr;
  return reference->Get3D();
}

bool QRNWaterSystem::IsHandleLive(uint32_t handle) {
  QXHandleRefPointer<QRNObjectREFR> pointer;
  return QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(QXPointerHandle<QRNObjectREFR>(handle),
                                                                             pointer) &&
         pointer.Get() != nullptr;
}

// ---- references reflected by automatic water ----------------------------------------------

void QRNWaterSystem::LockAutoReflected() const {
  // Spins until the holder's release store is seen. The word is not recursive: a visitor run by
  // CollectAutoReflected3D already holds it and would wait here forever if it removed, looked up
  // or counted entries.
  while (m_autoReflectedHeld.exchange(true, std::memory_order_acquire)) {
  }
}

void QRNWaterSystem::UnlockAutoReflected() const { m_autoReflectedHeld.store(false, std::memory_order_release); }

bool QRNWaterSystem::AddAutoReflectedReference(uint32_t handle) {
  // Zero is refused before the word is touched. When the exchange finds it already set, another
  // holder owns it, so this path must return without unlocking.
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
  // The count is a snapshot; another thread may change the list as soon as the word is released.
  LockAutoReflected();
  const auto count = uint32_t(m_autoReflected.size());
  UnlockAutoReflected();
  return count;
}
