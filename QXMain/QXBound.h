#pragma once
// QXBound: extra data carrying an axis-aligned box (centre and half extents)
// that a model can store on its root; forms and references size their bounds
// from it. Found under the extra-data name "BBX". Block type "QXBound".
// Clones of a model share the one object.

#include "Platform/Gamebryo/NiExtraData.h"
#include "Platform/Gamebryo/NiPoint3.h"

class QXBound : public NiExtraData {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  // The name its objects are attached under ("BBX").
  static const NiFixedString& GetDefaultName();
  // The stream's create function: an object with the empty name (the block supplies it).
  static NiObject* CreateObject();

  // Named "BBX", centre and extents zero.
  QXBound();

  const NiPoint3& GetCenter() const { return m_kCenter; }
  void SetCenter(const NiPoint3& center) { m_kCenter = center; }
  // Half sizes along x, y and z.
  const NiPoint3& GetExtents() const { return m_kExtents; }
  void SetExtents(const NiPoint3& extents) { m_kExtents = extents; }

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  // Answers this object itself.
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  NiPoint3 m_kCenter;
  NiPoint3 m_kExtents;
};

using QXBoundPtr = NiPointer<QXBound>;
