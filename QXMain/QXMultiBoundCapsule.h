#pragma once
// QXMultiBoundCapsule: a capsule multibound shape (segment A-B swept by a
// radius). It streams, clones and compares, but takes no part in culling:
// each spatial query reports that it is unimplemented and answers negatively.

#include "QXMain/QXMultiBoundShape.h"

class QXMultiBoundCapsule : public QXMultiBoundShape {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  QXMultiBoundCapsule() = default;
  QXMultiBoundCapsule(const NiPoint3& pointA, const NiPoint3& pointB, float radius)
      : m_kPointA(pointA), m_kPointB(pointB), m_fRadius(radius) {}

  const NiPoint3& GetPointA() const { return m_kPointA; }
  const NiPoint3& GetPointB() const { return m_kPointB; }

  uint32_t GetType() const override { return TYPE_CAPSULE; }
  float GetRadius() const override { return m_fRadius; }
  uint32_t ContainsShape(const QXMultiBoundShape& other) const override;
  uint32_t TestSphere(const NiBound& bound) const override;
  bool WithinFrustum(const NiFrustumPlanes& planes) const override;
  bool CompletelyWithin(const NiFrustumPlanes& planes) const override;
  // Leaves bound as it was.
  void GetBound(NiBound& bound) const override;

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  static void ReportUnimplemented();

  NiPoint3 m_kPointA;
  NiPoint3 m_kPointB;
  float m_fRadius = 0.0f;
};
