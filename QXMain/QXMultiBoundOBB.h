#pragma once
// QXMultiBoundOBB: an oriented box multibound shape. The rotation's columns
// are the box's axes in world space. While "effectively aabb" is set (the
// rotation keeps the box axis-aligned) every test treats it as an
// axis-aligned box with the same centre and half extents.

#include "QXMain/QXMultiBoundAABB.h"

class QXMultiBoundOBB : public QXMultiBoundAABB {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  QXMultiBoundOBB() = default;
  QXMultiBoundOBB(const NiPoint3& center, const NiPoint3& halfExtents, const NiMatrix3& axis);

  const NiMatrix3& GetAxis() const { return m_kAxis; }
  // Sets the rotation and recomputes "effectively aabb".
  void SetAxis(const NiMatrix3& axis);
  bool IsEffectivelyAABB() const { return m_bEffectivelyAABB; }

  NiPoint3 GetCorner(uint32_t index) const override;
  bool IsAxisAligned() const override { return m_bEffectivelyAABB; }

  uint32_t GetType() const override { return TYPE_OBB; }
  uint32_t ContainsShape(const QXMultiBoundShape& other) const override;
  uint32_t TestSphere(const NiBound& bound) const override;
  uint32_t GetPlanesWhollyInside(const NiFrustumPlanes& planes) const override;
  bool ContainsPoint(const NiPoint3& point) const override;
  bool Transform(const NiTransform& transform) override;

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  // The point in the box's frame: q_k = axis_k . (p - centre).
  NiPoint3 ToLocal(const NiPoint3& point) const;

  NiMatrix3 m_kAxis;
  bool m_bEffectivelyAABB = true;
};

using QXMultiBoundOBBPtr = NiPointer<QXMultiBoundOBB>;
