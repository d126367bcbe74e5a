#include "QXMain/QXNodeReferences.h"

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiStream.h"
#include "QXMain/QXStream.h"

const NiRTTI QXNodeReferences::ms_RTTI("QXNodeReferences", &NiObject::ms_RTTI);

NiObject* QXNodeReferences::CreateObject() { return new QXNodeReferences; }

bool QXNodeReferences::AddObject(QXStream& stream, NiObject* object) {
  NiAVObject* sceneObject = object ? object->IsAVObject() : nullptr;
  if (!sceneObject || !sceneObject->GetParent()) return false;
  if (!stream.FindReference(sceneObject->GetParent()->GetName().c_str())) return false;
  m_kObjects.Add(sceneObject);
  return true;
}

void QXNodeReferences::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  uint32_t count = 0;
  stream.Read(count);
  // Twice the number of pairs, four bytes per id.
  if (count % 2 != 0 || count > stream.GetRemainingBlockBytes() / 4) {
    stream.MarkReadFailed();
    return;
  }
  m_uiLoadedPairs = count / 2;
  for (uint32_t i = 0; i < count; ++i) stream.ReadWeakLinkID();
}

void QXNodeReferences::LinkObject(NiStream& stream) {
  NiObject::LinkObject(stream);
  for (uint32_t i = 0; i < m_uiLoadedPairs; ++i) {
    NiNode* parent = stream.GetObjectFromLinkIDAs<NiNode>();
    NiAVObject* child = stream.GetObjectFromLinkIDAs<NiAVObject>();
    if (parent && child) parent->AttachChild(child);
  }
}

void QXNodeReferences::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  stream.Write(m_kObjects.GetSize() * 2);
  for (uint32_t i = 0; i < m_kObjects.GetSize(); ++i) {
    stream.SaveLinkID(m_kObjects[i]->GetParent());
    stream.SaveLinkID(m_kObjects[i]);
  }
}
