#pragma once
// QXMultiBoundAABB: a world-axis-aligned box multibound shape (centre, half extents).

#include "QXMain/QXMultiBoundShape.h"

class QXMultiBoundAABB : public QXMultiBoundShape {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  QXMultiBoundAABB() = default;
  QXMultiBoundAABB(const NiPoint3& center, const NiPoint3& halfExtents) : m_kCenter(center), m_kHalfExtents(halfExtents) {}

  const NiPoint3& GetCenter() const { return m_kCenter; }
  const NiPoint3& GetHalfExtents() const { return m_kHalfExtents; }
  void SetHalfExtents(const NiPoint3& halfExtents) { m_kHalfExtents = halfExtents; }

  // Corner i (0-7): x sign + for i < 4, y sign + for i in {0,1,4,5}, z sign + for even i.
  virtual NiPoint3 GetCorner(uint32_t index) const;
  // Whether the box is treated with the world axes (always for this class).
  virtual bool IsAxisAligned() const { return true; }

  uint32_t GetType() const override { return TYPE_AABB; }
  float GetRadius() const override { return m_kHalfExtents.Length(); }
  uint32_t ContainsShape(const QXMultiBoundShape& other) const override;
  uint32_t TestSphere(const NiBound& bound) const override;
  bool WithinFrustum(const NiFrustumPlanes& planes) const override;
  bool CompletelyWithin(const NiFrustumPlanes& planes) const override;
  uint32_t GetPlanesWhollyInside(const NiFrustumPlanes& planes) const override;
  void GetBound(NiBound& bound) const override { bound.SetCenterAndRadius(m_kCenter, m_kHalfExtents.Length()); }
  bool ContainsPoint(const NiPoint3& point) const override;
  void SetCenter(const NiPoint3& center) override { m_kCenter = center; }
  bool Transform(const NiTransform& transform) override;
  // The 12 edges in white and the 6 faces in colour, relative to the centre
  // (both geometries are moved to it); an oriented box uses its own corners.
  void BuildDebugGeometry(NiLines& lines, NiTriShape& triangles, const NiColorA& colour) override;
  uint32_t GetDebugLineVertexCount() const override { return 24; }
  uint32_t GetDebugTriangleVertexCount() const override { return 36; }

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

  // Whether every column of rotation sums to within 0.001 of +1 or -1 (a box
  // turned by it stays axis-aligned).
  static bool IsAxisAlignedRotation(const NiMatrix3& rotation);
  // The absolute values of rotation x extents.
  static NiPoint3 RotatedExtents(const NiMatrix3& rotation, const NiPoint3& extents);

 protected:
  void CopyMembers(QXMultiBoundAABB* clone, NiCloningProcess& process);
  // WithinFrustum over GetCorner (flat boxes test the odd corners only).
  bool CornersWithinFrustum(const NiFrustumPlanes& planes) const;

  NiPoint3 m_kCenter;
  NiPoint3 m_kHalfExtents;
};

using QXMultiBoundAABBPtr = NiPointer<QXMultiBoundAABB>;
