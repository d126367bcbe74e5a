/*
 * Carries links from scene objects to parents that are found by name in the stream's reference
 * table. For saving, AddObject fills the list and SaveBinary writes it; for loading, LoadBinary
 * registers the link ids and LinkObject later takes them back in the same order.
 */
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
  // The list holds plain pointers and no reference, so the object has to live until the block is
  // saved.
  m_kObjects.Add(sceneObject);
  return true;
}

void QXNodeReferences::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  uint32_t count = 0;
  stream.Read(count);
  // Four bytes per id.
  if (count > stream.GetRemainingBlockBytes() / 4) {
    // With 20 bytes left a count of 5 passes and 6 fails. Failing here leaves m_uiLoadedLinks
    // untouched, so linking does not ask for ids that were never read.
    stream.MarkReadFailed();
    return;
  }
  m_uiLoadedLinks = count;
  // Parents are objects outside the file; the children are held through
  // this block until linking attaches them to their parents.
  for (uint32_t i = 0; i < count; ++i) {
    if (i % 2 == 0) {
      stream.ReadWeakLinkID();
    } else {
      stream.ReadLinkID();
    }
  }
}

void QXNodeReferences::LinkObject(NiStream& stream) {
  NiObject::LinkObject(stream);
  m_kObjects.SetAllocSize(m_uiLoadedLinks);
  for (uint32_t i = 0; i + 1 < m_uiLoadedLinks; i += 2) {
    // Both ids are taken before either is tested, so a skipped pair does not shift the ones after
    // it.
    NiNode* parent = NiDynamicCast<NiNode>(stream.GetObjectFromLinkID());
    NiAVObject* child = NiDynamicCast<NiAVObject>(stream.GetObjectFromLinkID());
    if (parent && child) parent->AttachChild(child, false);
  }
  // The odd id of a damaged block: consumed so that nothing else reads it.
  if (m_uiLoadedLinks % 2 != 0) stream.GetObjectFromLinkID();
}

void QXNodeReferences::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  uint32_t present = 0;
  // Null entries are left out of the count as they are in the loop below: three entries with one
  // null write 4 ids.
  for (uint32_t i = 0; i < m_kObjects.GetSize(); ++i) present += m_kObjects[i] ? 1 : 0;
  stream.Write(present * 2);
  for (uint32_t i = 0; i < m_kObjects.GetSize(); ++i) {
    if (!m_kObjects[i]) continue;
    stream.SaveLinkID(m_kObjects[i]->GetParent());
    stream.SaveLinkID(m_kObjects[i]);
  }
}

bool QXNodeReferences::IsEqual(NiObject*) { return false; }

NiObject* QXNodeReferences::CreateClone(NiCloningProcess&) { return this; }
