#pragma once
// NiExtraData: named data attached to a scene object (NiObjectNET). The base
// holds only the name; the kinds below carry a string, integers or bytes.
// Items whose clone flag is clear are left out when their owner is cloned.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiFixedString.h"
#include "Platform/Gamebryo/NiObject.h"

class NiExtraData : public NiObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  NiExtraData() = default;
  explicit NiExtraData(const NiFixedString& name) : m_kName(name) {}

  const NiFixedString& GetName() const { return m_kName; }
  // Renaming an item that belongs to an object would break the owner's order: rename before adding.
  void SetName(const NiFixedString& name) { m_kName = name; }
  virtual bool IsCloneable() const { return true; }

  void LoadBinary(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

 protected:
  void CopyMembers(NiExtraData* clone, NiCloningProcess& process);

 private:
  NiFixedString m_kName;
};

using NiExtraDataPtr = NiPointer<NiExtraData>;
