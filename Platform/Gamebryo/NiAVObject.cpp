/*
 * Keeps a scene object's transforms, properties and collision object in step through updating,
 * streaming and cloning. An update runs the controllers, then derives the world transform from the
 * local one or leaves that to the collision object, then refreshes the bound. Loading takes two
 * passes: LoadBinary reads the values and link IDs, and LinkObject later turns the IDs into
 * pointers in the same order. Linking goes through AttachProperty and SetCollisionObject, which
 * keep one property per type and the collision object's back pointer.
 */
#include "Platform/Gamebryo/NiAVObject.h"

#include <cstdio>
#include <string>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiTimeController.h"

const NiRTTI NiAVObject::ms_RTTI("NiAVObject", &NiObjectNET::ms_RTTI);

NiAVObject::~NiAVObject() {
  // Another holder may keep the collision object alive after this object is gone, so its pointer
  // back to here is cleared.
  if (m_spCollisionObject != nullptr) m_spCollisionObject->SetSceneObject(nullptr);
}

void NiAVObject::AttachProperty(NiProperty* property) {
  if (!property) return;
  NiPropertyPtr keep(property);
  for (NiPropertyPtr& held : m_kProperties) {
    if (held->Type() == property->Type()) {
      // The new property takes over the slot of the old one, so the indices seen through
      // GetPropertyAt do not shift.
      held = property;
      return;
    }
  }
  m_kProperties.push_back(keep);
}

// Matches the very object, not its type: passing a different property of the same type removes
// nothing. Later properties move down one index.
void NiAVObject::DetachProperty(NiProperty* property) {
  for (auto it = m_kProperties.begin(); it != m_kProperties.end(); ++it) {
    if (*it == property) {
      m_kProperties.erase(it);
      return;
    }
  }
}

void NiAVObject::DetachAllProperties() { m_kProperties.clear(); }

NiProperty* NiAVObject::GetProperty(int type) const {
  for (const NiPropertyPtr& held : m_kProperties) {
    if (held->Type() == type) return held;
  }
  return nullptr;
}

// Looks at this object only; a class with children has to override it to search its subtree.
NiAVObject* NiAVObject::GetObjectByName(const NiFixedString& name) {
  return GetName() == name ? this : nullptr;
}

void NiAVObject::Update(float time, uint32_t flags) { UpdateDownwardPass(time, true, flags); }

// The order matters: controllers may write the local transform, the world transform is built from
// it, and the bound comes last so that an override can use the new world transform.
void NiAVObject::UpdateDownwardPass(float time, bool updateControllers, uint32_t flags) {
  if (updateControllers) UpdateControllers(time);
  UpdateWorldDataFromScene(flags);
  UpdateWorldBound();
}

void NiAVObject::UpdateWorldData() {
  // Reads the parent's stored world transform without refreshing it, so parents must be updated
  // before their children. A root's world transform is its local one.
  m_kWorld = m_pkParent ? m_pkParent->GetWorldTransform() * m_kLocal : m_kLocal;
}

void NiAVObject::UpdateWorldDataFromScene(uint32_t flags) {
  if (m_spCollisionObject != nullptr) {
    // The collision object may move this object: it is held for the call.
    NiCollisionObjectPtr collision = m_spCollisionObject;
    // UpdateWorldData is not called on this branch, so the world transform is whatever the
    // collision object leaves in place.
    collision->UpdateFromScene(flags);
  } else {
    UpdateWorldData();
  }
}

void NiAVObject::UpdateControllers(float time) {
  // The next pointer is read after Update returns, so a controller must stay alive through its own
  // update.
  for (NiTimeController* controller = GetControllers(); controller; controller = controller->GetNext()) {
    controller->Update(time);
  }
}

// --- Stream -----------------------------------------------------------------

void NiAVObject::LoadBinary(NiStream& stream) {
  // The reads must follow the order of the writes in SaveBinary. World transform, bound and actor
  // alpha are not in the stream; the first two are set again by an update.
  NiObjectNET::LoadBinary(stream);
  stream.Read(m_uFlags);
  stream.Read(m_kLocal.m_Translate);
  stream.Read(m_kLocal.m_Rotate);
  stream.Read(m_kLocal.m_fScale);
  stream.ReadMultipleLinkIDs();  // properties
  stream.ReadLinkID();           // collision object
}

void NiAVObject::LinkObject(NiStream& stream) {
  NiObjectNET::LinkObject(stream);
  // The count belongs to the property list read by ReadMultipleLinkIDs. The loop has to use up
  // exactly that many IDs, or the collision object below would be resolved from the wrong one.
  uint32_t count = stream.GetNumberOfLinkIDs();
  for (uint32_t i = 0; i < count; ++i) {
    // An ID that yields no property is skipped. If two loaded properties share a type, the later
    // one replaces the earlier.
    if (NiProperty* property = stream.GetObjectFromLinkIDAs<NiProperty>()) AttachProperty(property);
  }
  SetCollisionObject(stream.GetObjectFromLinkIDAs<NiCollisionObject>());
}

bool NiAVObject::RegisterStreamables(NiStream& stream) {
  // When the base answers false, neither the properties nor the collision object are visited.
  if (!NiObjectNET::RegisterStreamables(stream)) return false;
  for (NiProperty* property : m_kProperties) property->RegisterStreamables(stream);
  if (m_spCollisionObject != nullptr) m_spCollisionObject->RegisterStreamables(stream);
  return true;
}

void NiAVObject::SaveBinary(NiStream& stream) {
  NiObjectNET::SaveBinary(stream);
  stream.Write(m_uFlags);
  stream.Write(m_kLocal.m_Translate);
  stream.Write(m_kLocal.m_Rotate);
  stream.Write(m_kLocal.m_fScale);
  // The count goes ahead of the IDs because LoadBinary reads the list back with a single
  // ReadMultipleLinkIDs call.
  stream.Write(static_cast<uint32_t>(m_kProperties.size()));
  for (NiProperty* property : m_kProperties) stream.SaveLinkID(property);
  stream.SaveLinkID(m_spCollisionObject);
}

bool NiAVObject::IsEqual(NiObject* other) {
  if (!NiObjectNET::IsEqual(other)) return false;
  auto* object = static_cast<NiAVObject*>(other);
  if (m_kLocal != object->m_kLocal || m_uFlags != object->m_uFlags) return false;
  if (m_kProperties.size() != object->m_kProperties.size()) return false;
  // Properties are compared pairwise by position, so the same set attached in another order can
  // compare as different. World data, actor alpha and the collision object do not take part.
  for (size_t i = 0; i < m_kProperties.size(); ++i) {
    if (!m_kProperties[i]->IsEqual(object->m_kProperties[i])) return false;
  }
  return true;
}

void NiAVObject::GetViewerStrings(NiViewerStringsArray* strings) {
  NiObjectNET::GetViewerStrings(strings);
  if (!strings) return;
  char flags[33];  // the flag word, bit 31 first
  // Index 0 holds bit 31 and index 31 holds bit 0: a flag word of 5 gives 29 zeros followed by
  // 101.
  for (int bit = 0; bit < 32; ++bit) flags[bit] = (m_uFlags & (1u << (31 - bit))) ? '1' : '0';
  flags[32] = '\0';
  strings->push_back(NiGetViewerString("m_uFlags", flags));
  strings->push_back(NiGetViewerString("m_bAppCulled", GetAppCulled()));
  strings->push_back(NiGetViewerString("SelUpdate", (m_uFlags & SELECTIVE_UPDATE_MASK) != 0));
  strings->push_back(NiGetViewerString("SelUpdateTransforms", (m_uFlags & SELECTIVE_UPDATE_TRANSFORMS_MASK) != 0));
  strings->push_back(
      NiGetViewerString("SelUpdatePropControllers", (m_uFlags & SELECTIVE_UPDATE_PROPERTY_CONTROLLER_MASK) != 0));
  strings->push_back(NiGetViewerString("SelUpdateRigid", (m_uFlags & SELECTIVE_UPDATE_RIGID_MASK) != 0));
  if (m_uFlags & NO_DECALS_MASK) strings->push_back("No Decals");
  if (m_uFlags & ALWAYS_DRAW_MASK) strings->push_back("AlwaysDraw");
  if (m_uFlags & FIXED_BOUND_MASK) strings->push_back("Fixed Bound");
  strings->push_back(NiGetViewerString("Actor Alpha", m_fActorAlpha));
  auto point = [](const NiPoint3& p) {
    char text[96];
    std::snprintf(text, sizeof(text), "(%g, %g, %g)", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z));
    return std::string(text);
  };
  auto rows = [&point](const NiMatrix3& m) { return point(m.GetRow(0)) + point(m.GetRow(1)) + point(m.GetRow(2)); };
  strings->push_back(NiGetViewerString("m_localTranslate", point(m_kLocal.m_Translate).c_str()));
  strings->push_back(NiGetViewerString("m_localRotate", rows(m_kLocal.m_Rotate).c_str()));
  strings->push_back(NiGetViewerString("m_fLocalScale", m_kLocal.m_fScale));
  strings->push_back(NiGetViewerString("m_worldTranslate", point(m_kWorld.m_Translate).c_str()));
  strings->push_back(NiGetViewerString("m_worldRotate", rows(m_kWorld.m_Rotate).c_str()));
  strings->push_back(NiGetViewerString("m_worldScale", m_kWorld.m_fScale));
  strings->push_back(NiGetViewerString("WorldBound", (point(m_kWorldBound.GetCenter()) + " " +
                                                      std::to_string(m_kWorldBound.GetRadius()))
                                                         .c_str()));
}

// --- Cloning ----------------------------------------------------------------

void NiAVObject::CopyMembers(NiAVObject* clone, NiCloningProcess& process) {
  NiObjectNET::CopyMembers(clone, process);
  clone->m_kLocal = m_kLocal;
  // World data is copied too, so the clone has usable values before its first update. The parent
  // pointer is not copied.
  clone->m_kWorld = m_kWorld;
  clone->m_kWorldBound = m_kWorldBound;
  clone->m_uFlags = m_uFlags;
  clone->m_fActorAlpha = m_fActorAlpha;
  // Only the list is the clone's own: attaching or detaching on one object leaves the other's list
  // alone, while a change inside a property shows on both.
  clone->m_kProperties = m_kProperties;  // properties are shared, as render state
  // The collision object is the clone's own (a class without a clone is left out).
  if (m_spCollisionObject != nullptr) {
    NiObject* collision = m_spCollisionObject->CreateClone(process);
    // Set through the method rather than by assignment, so that the new collision object points
    // back to the clone and not to this object.
    if (collision != nullptr) clone->SetCollisionObject(static_cast<NiCollisionObject*>(collision));
  }
}

void NiAVObject::ProcessClone(NiCloningProcess& process) { NiObjectNET::ProcessClone(process); }

void NiAVObject::SetCollisionObject(NiCollisionObject* collision) {
  if (collision == m_spCollisionObject) return;
  // The old object is told first, while it is still held; the assignment below may release its
  // last reference.
  if (m_spCollisionObject != nullptr) m_spCollisionObject->SetSceneObject(nullptr);
  m_spCollisionObject = collision;
  if (collision != nullptr) collision->SetSceneObject(this);
}
