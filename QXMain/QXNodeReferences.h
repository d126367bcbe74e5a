#pragma once
// QXNodeReferences: a block of the model stream listing the children that
// hang below objects outside the file (reference mode of QXStream). In the
// file it stores (parent, child) link pairs; linking attaches each child to
// its parent node again.

#include <cstdint>

#include "Platform/Gamebryo/NiAVObject.h"
#include "QXCore/QXTArray.h"

class QXStream;

class QXNodeReferences : public NiObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  QXNodeReferences() = default;

  // Appends object when it is a scene object whose parent's name is in the
  // stream's reference table; true when appended.
  bool AddObject(QXStream& stream, NiObject* object);
  uint32_t GetCount() const { return m_kObjects.GetSize(); }
  NiAVObject* GetAt(uint32_t index) const { return index < m_kObjects.GetSize() ? m_kObjects[index] : nullptr; }

  // Reads the link count and the ids; an odd last id is read and ignored.
  void LoadBinary(NiStream& stream) override;
  // Attaches each resolved child to its resolved parent node (appended); a
  // pair whose parent or child does not resolve is skipped. The list itself
  // stays empty, so a loaded object saves no pairs.
  void LinkObject(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  // Never equal: the object stands for links of one file only.
  bool IsEqual(NiObject* other) override;
  // Answers this object.
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  QXTArray<NiAVObject*> m_kObjects;
  uint32_t m_uiLoadedLinks = 0;
};
