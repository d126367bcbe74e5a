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

phxWorldObject* phxPCollisionObject::GetWorldObject() const { return m_phantom; }

void phxPCollisionObject::GetViewerStrings(NiViewerStringsArray* strings) {
  // A phantom's text has the base's lines, not the body's.
  phxNiCollisionObject::GetViewerStrings(strings);
  if (strings != nullptr) strings->push_back(std::string(ms_RTTI.GetName()));
}
