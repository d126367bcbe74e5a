#pragma once
// QXTextureData: extra data named "TXD" listing the texture objects a model
// uses. The list holds a reference on each object, so the textures stay
// alive as long as the list names them. Two lists are equal when they name
// the very same objects in the same order.

#include <cstdint>

#include "Platform/Gamebryo/NiExtraData.h"
#include "QXCore/QXTArray.h"

class QXTextureData : public NiExtraData {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  // The name its objects are attached under ("TXD").
  static const NiFixedString& GetDefaultName();
  static NiObject* CreateObject();

  // Named "TXD" and empty.
  QXTextureData();
  ~QXTextureData() override;

  uint32_t GetCount() const { return m_kObjects.GetSize(); }
  NiObject* GetAt(uint32_t index) const { return index < m_kObjects.GetSize() ? m_kObjects[index] : nullptr; }
  void Add(NiObject* object) { m_kObjects.Add(NiObjectPtr(object)); }
  void RemoveAll() { m_kObjects.Clear(true); }

  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  // The same count and the same objects (the name is not compared).
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  // A new list naming the same objects.
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  QXTArray<NiObjectPtr> m_kObjects;
};
