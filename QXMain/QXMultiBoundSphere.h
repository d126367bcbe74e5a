/*
 * Declares a sphere shape held as a centre and a radius, with its accessors and simplest tests
 * defined in place.
 */
#pragma once
// QXMultiBoundSphere: a sphere multibound shape (centre, radius).

#include "QXMain/QXMultiBoundShape.h"

class QXMultiBoundSphere : public QXMultiBoundShape {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  QXMultiBoundSphere() = default;
  // The radius is stored as given, and SetRadius does not check it either; the tests of this class
  // expect it not to be negative.
  QXMultiBoundSphere(const NiPoint3& center, float radius) : m_kCenter(center), m_fRadius(radius) {}

  const NiPoint3& GetCenter() const { return m_kCenter; }
  void SetRadius(float radius) { m_fRadius = radius; }

  uint32_t GetType() const override { return TYPE_SPHERE; }
  float GetRadius() const override { return m_fRadius; }
  uint32_t ContainsShape(const QXMultiBoundShape& other) const override;
  uint32_t TestSphere(const NiBound& bound) const override;
  bool WithinFrustum(const NiFrustumPlanes& planes) const override;
  bool CompletelyWithin(const NiFrustumPlanes& planes) const override;
  uint32_t GetPlanesWhollyInside(const NiFrustumPlanes& planes) const override;
  void GetBound(NiBound& bound) const override { bound.SetCenterAndRadius(m_kCenter, m_fRadius); }
  // The comparison is strict: a point exactly on the surface is not contained and a radius of 0
  // contains nothing, whereas TestSphere answers INSIDE for a zero-radius bound on the surface.
  bool ContainsPoint(const NiPoint3& point) const override { return m_fRadius > (point - m_kCenter).Length(); }
  void SetCenter(const NiPoint3& center) override { m_kCenter = center; }
  bool Transform(const NiTransform& transform) override;
  // A sphere draws nothing; its slots are two line and three triangle vertices.
  uint32_t GetDebugLineVertexCount() const override { return 2; }
  uint32_t GetDebugTriangleVertexCount() const override { return 3; }

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  NiPoint3 m_kCenter;
  // A default-constructed sphere keeps radius 0 until SetRadius or LoadBinary gives it one.
  float m_fRadius = 0.0f;
};

using QXMultiBoundSpherePtr = NiPointer<QXMultiBoundSphere>;
