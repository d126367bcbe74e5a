#pragma once
// QXOcclusionShape: the base of the occluders level designers place (flat
// occlusion planes, the portals between rooms, boxes). For a camera an
// occluder that is on screen yields planes bounding the space it hides. The
// state says what the first test of the current pass decided (0 not tested,
// 1 active, 2 or 3 inactive); derived data are rebuilt when dirty is set.
// Used by the thread that culls.

#include <cstdint>

#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiFrustumPlanes.h"
#include "Platform/Gamebryo/NiObject.h"

class NiLines;
class NiTriShape;

class QXOcclusionShape : public NiObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  enum State : uint32_t { STATE_UNTESTED = 0, STATE_ACTIVE = 1, STATE_INACTIVE = 2, STATE_INACTIVE_TESTED = 3 };

  const NiPoint3& GetCenter() const { return m_kCenter; }
  void SetCenter(const NiPoint3& center) {
    m_kCenter = center;
    m_bDirty = true;
  }
  const NiMatrix3& GetRotation() const { return m_kRotation; }
  void SetRotation(const NiMatrix3& rotation) {
    m_kRotation = rotation;
    m_bDirty = true;
  }
  uint32_t GetState() const { return m_uiState; }
  void SetState(uint32_t state) { m_uiState = state; }
  bool IsDirty() const { return m_bDirty; }

  // Fills lines and triangles (world positions) with the occluder's outline,
  // coloured by its state for this pass, and its faces in colour (alpha 0.2
  // when selected, else 0.1). They get the vertex counts answered below.
  virtual void BuildDebugGeometry(const NiPoint3& viewpoint, NiLines& lines, NiTriShape& triangles,
                                  const NiColorA& colour, bool selected) = 0;
  virtual uint32_t GetDebugLineVertexCount() const = 0;
  virtual uint32_t GetDebugTriangleVertexCount() const = 0;
  virtual bool IsPlane() const = 0;
  virtual bool IsBox() const = 0;

  // The process-wide camera-relative frustum planes: planes with the camera
  // position subtracted (near and far constants shifted, side constants 0).
  // Computed at the start of each portal traversal.
  static void SetCameraRelativePlanes(const NiFrustumPlanes& planes, const NiPoint3& camera);
  static const NiFrustumPlanes& GetCameraRelativePlanes();

  // The quad visibility test of four points (a convex quad in order) against
  // planes; edgeOutside receives the edges q0-q1, q2-q3, q3-q0, q1-q2 that lie
  // wholly outside one plane.
  static bool IsQuadVisible(const NiFrustumPlanes& planes, const NiPoint3 quad[4], uint8_t edgeOutside[4]);
  // Whether the edge a-b, crossing some plane that exactly one end is outside,
  // meets a point inside every other active plane.
  static bool EdgeCrossesInside(const NiFrustumPlanes& planes, const NiPoint3& a, const NiPoint3& b,
                                uint32_t outsideA, uint32_t outsideB);
  // Whether some part of the edge a-b lies inside every active plane: not
  // when both ends are outside one plane, yes when both ends are outside the
  // same planes, else as EdgeCrossesInside.
  static bool IsEdgeInside(const NiFrustumPlanes& planes, const NiPoint3& a, const NiPoint3& b, uint32_t outsideA,
                           uint32_t outsideB);
  // The active planes point lies strictly outside of (bit i = plane i).
  static uint32_t OutsideMask(const NiFrustumPlanes& planes, const NiPoint3& point);
  // The three-point plane: normal unit((p1 - p0) x (p2 - p1)), constant n . p0.
  static NiPlane ThreePointPlane(const NiPoint3& p0, const NiPoint3& p1, const NiPoint3& p2);

 protected:
  QXOcclusionShape() = default;
  void CopyMembers(QXOcclusionShape* clone, NiCloningProcess& process);

  NiPoint3 m_kCenter;
  NiMatrix3 m_kRotation;
  uint32_t m_uiState = STATE_UNTESTED;
  bool m_bDirty = true;
};

using QXOcclusionShapePtr = NiPointer<QXOcclusionShape>;
