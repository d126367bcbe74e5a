#pragma once
// QXOcclusionBox: a box occluder (centre, half extents, rotation). For a
// camera it builds an occlusion volume of up to two plane sets: the planes
// through the camera and each edge of its screen silhouette, and the planes
// of the faces turned towards the camera, all facing into the hidden space.
// Corner i = c + sx X + sy Y + sz Z (X = R (hx,0,0) ...), signs (+,+,+),
// (-,+,+), (-,-,+), (+,-,+), (+,+,-), (-,+,-), (-,-,-), (+,-,-).

#include <cstdint>

#include "QXMain/QXOcclusionShape.h"

class NiCamera;
class QXMultiBoundAABB;

class QXOcclusionBox : public QXOcclusionShape {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  QXOcclusionBox() = default;
  QXOcclusionBox(const NiPoint3& center, const NiPoint3& halfExtents, const NiMatrix3& rotation);
  ~QXOcclusionBox() override;

  const NiPoint3& GetHalfExtents() const { return m_kHalfExtents; }
  void SetHalfExtents(const NiPoint3& halfExtents) {
    m_kHalfExtents = halfExtents;
    m_bDirty = true;
  }

  // Recomputes the corners and the mirroring bound shape when dirty.
  void UpdateCorners();
  const NiPoint3& GetCorner(uint32_t index) const { return m_akCorners[index & 7]; }
  // The multibound shape mirroring the box (an AABB for the identity rotation, else an OBB); may be null.
  QXMultiBoundAABB* GetBoundShape();
  // Whether the box can occlude for camera within planes (false when it holds
  // the camera while "bDisableOcclusionShapesContainingCamera:Display" is on,
  // or lies outside the planes or the camera's view volume).
  bool IsActive(const NiCamera& camera, const NiFrustumPlanes& planes);
  // Builds the volume for camera; state must be 0 (else the answer is state == 1).
  // False when the silhouette has more than six corners or cannot be built.
  bool BuildOcclusionVolume(const NiCamera& camera);
  // Prunes the built volume against the camera-relative frustum planes (see
  // QXOcclusionShape): silhouette edge planes switched off where their edge
  // lies outside the view, cap planes of visible faces switched on; answers
  // whether any cap face is visible.
  bool CullVolumePlanes(const NiPoint3& cameraPosition);
  const NiFrustumPlanes& GetVolumePlanes(uint32_t set) const { return m_akVolume[set & 1]; }
  uint32_t GetSilhouetteCount() const { return m_uiSilhouetteCount; }
  const uint8_t* GetSilhouette() const { return m_aucSilhouette; }
  int32_t GetFaceCode(uint32_t face) const { return m_aiFaceCodes[face % 6]; }
  const uint8_t* GetEdgeFlags() const { return m_aucEdgeFlags; }

  // Sets "bDisableOcclusionShapesContainingCamera:Display" (default true).
  static void SetDisableShapesContainingCamera(bool disable);

  // The 12 edges (active: white where the edge flag is set, else green;
  // inactive: dark red) and the 36 face vertices.
  void BuildDebugGeometry(const NiPoint3& viewpoint, NiLines& lines, NiTriShape& triangles, const NiColorA& colour,
                          bool selected) override;
  uint32_t GetDebugLineVertexCount() const override { return 24; }
  uint32_t GetDebugTriangleVertexCount() const override { return 36; }
  bool IsPlane() const override { return false; }
  bool IsBox() const override { return true; }

  NiObject* CreateClone(NiCloningProcess& process) override;

  static constexpr uint8_t kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                            {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  static constexpr uint8_t kFaces[6][6] = {{0, 1, 2, 0, 2, 3}, {5, 1, 0, 5, 0, 4}, {3, 2, 6, 3, 6, 7},
                                           {6, 5, 4, 4, 6, 7}, {0, 3, 7, 0, 7, 4}, {2, 1, 5, 2, 5, 6}};

 private:
  // Adds plane to the next volume slot (set 0 then set 1); false when both are full.
  bool AddVolumePlane(const NiPlane& plane, int32_t* code);

  NiPoint3 m_kHalfExtents{50.0f, 50.0f, 50.0f};
  NiFrustumPlanes m_akVolume[2];
  NiPoint3 m_akCorners[8];
  QXMultiBoundAABB* m_pkBoundShape = nullptr;
  uint8_t m_aucEdgeFlags[12] = {};
  int32_t m_aiFaceCodes[6] = {-1, -1, -1, -1, -1, -1};
  uint8_t m_aucSilhouette[8] = {};
  uint32_t m_uiSilhouetteCount = 0;
  uint32_t m_uiNextSlot = 0;
};

using QXOcclusionBoxPtr = NiPointer<QXOcclusionBox>;
