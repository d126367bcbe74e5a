#pragma once
// QXOcclusionPlane: a flat rectangular occluder (half width along the
// rotation's column 0, half height along column 2, facing along column 1).
// Corners: c0 = c + U + V, c1 = c + U - V, c2 = c - U - V, c3 = c - U + V with
// U = R (w, 0, 0), V = R (0, 0, h). For a viewpoint it builds the planes of
// the space it hides (its occlusion planes).

#include "Platform/Gamebryo/NiPointer.h"
#include "QXMain/QXOcclusionShape.h"

class QXOcclusionPlane : public QXOcclusionShape {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  QXOcclusionPlane() = default;
  QXOcclusionPlane(const NiPoint3& center, float halfWidth, float halfHeight, const NiMatrix3& rotation);

  float GetHalfWidth() const { return m_fHalfWidth; }
  float GetHalfHeight() const { return m_fHalfHeight; }
  void SetSize(float halfWidth, float halfHeight) {
    m_fHalfWidth = halfWidth;
    m_fHalfHeight = halfHeight;
    m_bDirty = true;
  }
  // Portals are occlusion planes that link rooms; some tests treat them differently.
  virtual bool IsPortal() const { return false; }

  void UpdateCorners();
  void GetCorners(NiPoint3 corners[4]);
  void GetCornersRelativeTo(const NiPoint3& point, NiPoint3 corners[4]);
  // Marks the edges wholly outside one active plane; false when some plane has all four corners outside.
  bool ComputeEdgeFlags(const NiFrustumPlanes& planes);
  const uint8_t* GetEdgeOutsideFlags() const { return m_aucEdgeOutside; }
  // Bit k set when edge flag k is clear.
  uint32_t GetInsideEdgeMask() const;
  uint32_t GetUsageLevel() const;
  uint32_t& UsageCounter(uint32_t index) { return m_auiUsage[index & 3]; }
  // Every corner on the positive side of every active plane.
  bool CornersWithin(const NiFrustumPlanes& planes);
  bool IsVisibleTo(const NiFrustumPlanes& planes, bool checkOver, const NiPoint3& point);
  bool IsVisibleFromCamera(const NiPoint3& cameraPosition);
  bool IsActiveFor(const NiFrustumPlanes& planes, const NiPoint3& cameraPosition);
  void BuildOcclusionPlanes(const NiPoint3& viewpoint);
  const NiFrustumPlanes& GetOcclusionPlanes(const NiPoint3& viewpoint);
  const NiFrustumPlanes& GetBuiltOcclusionPlanes() const { return m_kOcclusionPlanes; }
  bool IsPointBehind(const NiPoint3& point);
  void SetAlwaysBehind(bool always) { m_bAlwaysBehind = always; }
  bool TouchesSphere(const NiBound& bound);
  // Whether p lies over the rectangle (|a| <= w, |b| <= h in its frame).
  bool IsOver(const NiPoint3& point) const;
  // The plane through c0, c1, c2.
  NiPlane GetPlane();

  // Lines 0-3 the edges c0-c1, c3-c2, c0-c3, c2-c1 (green, yellow where the
  // edge is outside, dark red unless active); a portal adds two cross lines.
  void BuildDebugGeometry(const NiPoint3& viewpoint, NiLines& lines, NiTriShape& triangles, const NiColorA& colour,
                          bool selected) override;
  // Sides: a plane paired with a partner plane (two faces of one wall) has
  // side state 1 or 2; the partner is the linked shape that the side flags
  // choose (their low two bits index the four links). The links are the
  // planes of the neighbouring plane references, counted; null where there is
  // none. Planes that name each other hold counts on each other: whoever links
  // them unlinks them (null) before release.
  uint32_t GetSideState() const { return m_uiSideState; }
  void SetSideState(uint32_t state) { m_uiSideState = state; }
  uint8_t GetSideFlags() const { return m_ucSideFlags; }
  void SetSideFlags(uint8_t flags) { m_ucSideFlags = flags; }
  QXOcclusionPlane* GetLinkedShape(uint32_t index) const { return index < 4 ? m_aspLinkedShapes[index] : nullptr; }
  void SetLinkedShape(uint32_t index, QXOcclusionPlane* shape) {
    if (index < 4) m_aspLinkedShapes[index] = shape;
  }
  QXOcclusionPlane* GetPartner() const { return m_aspLinkedShapes[m_ucSideFlags & 3]; }

  uint32_t GetDebugLineVertexCount() const override { return 16; }
  uint32_t GetDebugTriangleVertexCount() const override { return 30; }
  bool IsPlane() const override { return true; }
  bool IsBox() const override { return false; }

  NiObject* CreateClone(NiCloningProcess& process) override;

 protected:
  void CopyMembers(QXOcclusionPlane* clone, NiCloningProcess& process);

 private:
  float m_fHalfWidth = 50.0f;
  float m_fHalfHeight = 50.0f;
  NiPointer<QXOcclusionPlane> m_aspLinkedShapes[4];
  NiFrustumPlanes m_kOcclusionPlanes;
  uint32_t m_uiSecondMask = NiFrustumPlanes::ALL_PLANES_SET;
  NiPoint3 m_akCorners[4];
  uint8_t m_aucEdgeOutside[4] = {0, 0, 0, 0};
  bool m_bAlwaysBehind = true;
  uint32_t m_auiUsage[4] = {0, 0, 0, 0};
  uint32_t m_uiSideState = 0;
  uint8_t m_ucSideFlags = 0;
};

using QXOcclusionPlanePtr = NiPointer<QXOcclusionPlane>;
