#include "QXHavok/phxPCollisionObject.h"

#include <string>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiViewerStrings.h"

const NiRTTI phxPCollisionObject::ms_RTTI("phxPCollisionObject", &phxCollisionObject::ms_RTTI);

void phxPCollisionObject::LinkObject(NiStream& stream) {
  // The collision object's link would take the phantom for a wrong-typed body.
  NiCollisionObject::LinkObject(stream);
  m_phantom = stream.GetObjectFromLinkIDAs<phxPhantom>();
}

bool phxPCollisionObject::RegisterStreamables(NiStream& stream) {
  if (m_phantom != nullptr) m_phantom->RegisterStreamables(stream);
  return phxCollisionObject::RegisterStreamables(stream);
}

void phxPCollisionObject::SaveBinary(NiStream& stream) {
  NiCollisionObject::SaveBinary(stream);
  stream.Write(GetFlags());
  stream.SaveLinkID(m_phantom);
}

bool phxPCollisionObject::IsEqual(NiObject* other) {
  if (!NiCollisionObject::IsEqual(other)) return false;
  auto* object = static_cast<phxPCollisionObject*>(other);
  if (object->GetFlags() != GetFlags()) return false;
  if (m_phantom == nullptr || object->m_phantom == nullptr) return m_phantom == object->m_phantom;
  return m_phantom->IsEqual(object->m_phantom);
}

void phxPCollisionObject::CopyPhantomMembers(phxPCollisionObject* clone, NiCloningProcess& process) {
  CopyMembers(clone, process);
  clone->SetFlags(GetFlags());
  if (m_phantom != nullptr) {
    NiObject* copy = process.FindClone(m_phantom);
    if (copy == nullptr) copy = m_phantom->CreateClone(process);
    clone->m_phantom = NiDynamicCast<phxPhantom>(copy);
  }
}

NiObject* phxPCollisionObject::CreateClone(NiCloningProcess& process) {
  auto* clone = new phxPCollisionObject();
  CopyPhantomMembers(clone, process);
  return clone;
}

phxWorldObject* phxPCollisionObject::GetWorldObject() const {
  if (m_phantom != nullptr) return m_phantom;
  return phxCollisionObject::GetWorldObject();
}

void phxPCollisionObject::GetViewerStrings(NiViewerStringsArray* strings) {
  // A phantom's text has the base's lines, not the body's.
  phxNiCollisionObject::GetViewerStrings(strings);
  if (strings != nullptr) strings->push_back(std::string(ms_RTTI.GetName()));
}
