/*
 * Works out the space a box hides from a camera and keeps it as planes in two sets. A dirty box
 * first has its corners and bound shape refreshed by UpdateCorners. IsActive is a quick rejection
 * test; BuildOcclusionVolume projects the corners, takes their hull as the silhouette, adds a
 * plane for each silhouette edge and then one for each face turned to the camera, and ends in
 * CullVolumePlanes, which switches planes by what is in view. Corner numbers link the sign, edge
 * and face tables to the silhouette, so they must agree everywhere.
 */
#include "QXMain/QXOcclusionBox.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QXCore/QXAssert.h"
#include "QXMain/QXDebugGeometry.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/QXMultiBoundOBB.h"
#include "QXMain/SettingT.h"

const NiRTTI QXOcclusionBox::ms_RTTI("QXOcclusionBox", &QXOcclusionShape::ms_RTTI);

namespace {

SettingT<INISettingCollection> bDisableOcclusionShapesContainingCamera(true,
                                                                     "bDisableOcclusionShapesContainingCamera:Display");

struct ScreenPoint {
  int64_t x, y;
  uint8_t corner;
};

// Positive when b lies left of the line from o to a (y up), zero when the three are in line;
// (0,0), (4,0), (4,2) give 8. Whole numbers keep the sign exact.
int64_t Cross(const ScreenPoint& o, const ScreenPoint& a, const ScreenPoint& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Convex hull of integer points (monotone chain), corner indices in boundary
// order, collinear and repeated points dropped; the count.
uint32_t ConvexHull(ScreenPoint points[8], uint8_t hull[16]) {
  std::sort(points, points + 8, [](const ScreenPoint& a, const ScreenPoint& b) {
    return a.x < b.x || (a.x == b.x && a.y < b.y);
  });
  ScreenPoint chain[16];
  int count = 0;
  // Lower chain, left to right: each point first removes chain ends that no longer make a left
  // turn. With (0,0), (2,0), (4,0) the middle one goes when the third arrives.
  for (int i = 0; i < 8; ++i) {
    while (count >= 2 && Cross(chain[count - 2], chain[count - 1], points[i]) <= 0) --count;
    chain[count++] = points[i];
  }
  // This floor stops the way back from removing points of the finished lower chain.
  const int lower = count + 1;
  for (int i = 6; i >= 0; --i) {
    while (count >= lower && Cross(chain[count - 2], chain[count - 1], points[i]) <= 0) --count;
    chain[count++] = points[i];
  }
  // The way back ends on the starting point, so the last entry is a repeat and is left off. Eight
  // equal points end with count 3 and size 2, which the caller rejects.
  const uint32_t size = count > 1 ? static_cast<uint32_t>(count - 1) : static_cast<uint32_t>(count);
  for (uint32_t i = 0; i < size; ++i) hull[i] = chain[i].corner;
  return size;
}

}  // namespace

NiObject* QXOcclusionBox::CreateObject() { return new QXOcclusionBox; }

QXOcclusionBox::QXOcclusionBox(const NiPoint3& center, const NiPoint3& halfExtents, const NiMatrix3& rotation)
    : m_kHalfExtents(halfExtents) {
  m_kCenter = center;
  m_kRotation = rotation;
}

QXOcclusionBox::~QXOcclusionBox() {
  if (m_pkBoundShape) m_pkBoundShape->DecRefCount();
}

void QXOcclusionBox::SetDisableShapesContainingCamera(bool disable) {
  bDisableOcclusionShapesContainingCamera.SetBool(disable);
}

void QXOcclusionBox::UpdateCorners() {
  if (!m_bDirty) return;
  const NiPoint3 x = m_kRotation * NiPoint3(m_kHalfExtents.x, 0.0f, 0.0f);
  const NiPoint3 y = m_kRotation * NiPoint3(0.0f, m_kHalfExtents.y, 0.0f);
  const NiPoint3 z = m_kRotation * NiPoint3(0.0f, 0.0f, m_kHalfExtents.z);
  // Row i holds the signs of corner i as kEdges and kFaces number it; row 1 gives centre - x + y +
  // z.
  static constexpr float kSigns[8][3] = {{1, 1, 1},  {-1, 1, 1},  {-1, -1, 1},  {1, -1, 1},
                                         {1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}};
  for (int i = 0; i < 8; ++i) m_akCorners[i] = m_kCenter + x * kSigns[i][0] + y * kSigns[i][1] + z * kSigns[i][2];

  // The mirroring shape: an axis-aligned box for the identity rotation, else an oriented one.
  const bool identity = m_kRotation == NiMatrix3::IDENTITY;
  const bool isOriented = m_pkBoundShape && m_pkBoundShape->GetType() == QXMultiBoundShape::TYPE_OBB;
  // The shape is reused while its kind fits. Identity with an AABB compares true == true; identity
  // with an OBB compares true == false, so the old shape is released and replaced.
  if (m_pkBoundShape && identity == !isOriented) {
    m_pkBoundShape->SetCenter(m_kCenter);
    m_pkBoundShape->SetHalfExtents(m_kHalfExtents);
    if (!identity) static_cast<QXMultiBoundOBB*>(m_pkBoundShape)->SetAxis(m_kRotation);
  } else {
    if (m_pkBoundShape) m_pkBoundShape->DecRefCount();
    m_pkBoundShape = identity ? new QXMultiBoundAABB(m_kCenter, m_kHalfExtents)
                              : new QXMultiBoundOBB(m_kCenter, m_kHalfExtents, m_kRotation);
    m_pkBoundShape->IncRefCount();
  }
  m_bDirty = false;
}

// No count is added for the caller. One that keeps the pointer past a rotation change must take
// its own, as a switch to or from identity releases the old shape.
QXMultiBoundAABB* QXOcclusionBox::GetBoundShape() {
  UpdateCorners();
  return m_pkBoundShape;
}

bool QXOcclusionBox::IsActive(const NiCamera& camera, const NiFrustumPlanes& planes) {
  UpdateCorners();
  if (bDisableOcclusionShapesContainingCamera.GetBool() && m_pkBoundShape && m_pkBoundShape->ContainsPoint(camera.GetWorldLocation())) {
    return false;
  }
  for (uint32_t i = 0; i < NiFrustumPlanes::MAX_PLANES; ++i) {
    if (!planes.IsPlaneActive(i)) continue;
    bool allOutside = true;
    for (const NiPoint3& corner : m_akCorners) {
      if (planes.GetPlane(i).Distance(corner) >= 0.0f) allOutside = false;
    }
    if (allOutside) return false;
  }
  // The camera's view volume against the box, in the box's frame.
  const NiFrustum& frustum = camera.GetViewFrustum();
  const NiPoint3 eye = camera.GetWorldLocation();
  const NiPoint3 forward = camera.GetWorldDirection();
  const NiPoint3 up = camera.GetWorldUpVector();
  const NiPoint3 right = camera.GetWorldRightVector();
  NiPoint3 minimum(FLT_MAX, FLT_MAX, FLT_MAX), maximum(-FLT_MAX, -FLT_MAX, -FLT_MAX);
  for (float distance : {frustum.m_fNear, frustum.m_fFar}) {
    // Perspective side values are per unit of distance: 0.5 at distance 1000 is 500 units.
    // Orthographic ones are already lengths.
    const float scale = frustum.m_bOrtho ? 1.0f : distance;
    for (float side : {frustum.m_fLeft, frustum.m_fRight}) {
      for (float height : {frustum.m_fTop, frustum.m_fBottom}) {
        const NiPoint3 world = eye + forward * distance + right * (side * scale) + up * (height * scale);
        const NiPoint3 offset = world - m_kCenter;
        // Using the rotation's columns applies its transpose, which for a pure rotation is its
        // inverse.
        const NiPoint3 local(m_kRotation.GetEntry(0, 0) * offset.x + m_kRotation.GetEntry(1, 0) * offset.y +
                                 m_kRotation.GetEntry(2, 0) * offset.z,
                             m_kRotation.GetEntry(0, 1) * offset.x + m_kRotation.GetEntry(1, 1) * offset.y +
                                 m_kRotation.GetEntry(2, 1) * offset.z,
                             m_kRotation.GetEntry(0, 2) * offset.x + m_kRotation.GetEntry(1, 2) * offset.y +
                                 m_kRotation.GetEntry(2, 2) * offset.z);
        minimum = NiPoint3(std::min(minimum.x, local.x), std::min(minimum.y, local.y), std::min(minimum.z, local.z));
        maximum = NiPoint3(std::max(maximum.x, local.x), std::max(maximum.y, local.y), std::max(maximum.z, local.z));
      }
    }
  }
  // The range encloses the whole view volume, so a gap on one axis proves the two apart: half
  // extent 50 against a local x range of 60 to 200 gives false. True may also be a near miss,
  // since only the ranges are compared.
  return minimum.x <= m_kHalfExtents.x && maximum.x >= -m_kHalfExtents.x && minimum.y <= m_kHalfExtents.y &&
         maximum.y >= -m_kHalfExtents.y && minimum.z <= m_kHalfExtents.z && maximum.z >= -m_kHalfExtents.z;
}

// Slots fill in call order, and CullVolumePlanes relies on it: silhouette edge j has to be the
// j-th plane added, ahead of the caps.
bool QXOcclusionBox::AddVolumePlane(const NiPlane& plane, int32_t* code) {
  if (m_uiNextSlot >= 2 * NiFrustumPlanes::MAX_PLANES) return false;
  const uint32_t set = m_uiNextSlot / NiFrustumPlanes::MAX_PLANES;
  const uint32_t slot = m_uiNextSlot % NiFrustumPlanes::MAX_PLANES;
  m_akVolume[set].SetPlane(slot, plane);
  m_akVolume[set].EnablePlane(slot);
  // Set above the low byte, slot in it: set 1, slot 2 becomes 258.
  if (code) *code = static_cast<int32_t>(set << 8 | slot);
  ++m_uiNextSlot;
  return true;
}

bool QXOcclusionBox::BuildOcclusionVolume(const NiCamera& camera) {
  // The state is read here but not written, so a new volume is built only while it is held at
  // STATE_UNTESTED from elsewhere.
  if (m_uiState != STATE_UNTESTED) return m_uiState == STATE_ACTIVE;
  UpdateCorners();
  const NiPoint3 eye = camera.GetWorldLocation();
  const NiPoint3 forward = camera.GetWorldDirection();
  const float nearDistance = camera.GetViewFrustum().m_fNear;

  // Corners on screen (in 1/1024 units), pushed past the near plane when needed.
  ScreenPoint points[8];
  float reach = FLT_MAX;
  for (const NiPoint3& corner : m_akCorners) reach = std::min(reach, forward.Dot(corner - eye) - nearDistance);
  // With near at 10 and the closest corner at depth 4, reach is -6 and the push 6.6, which brings
  // that corner to 10.6. The push serves the projection alone; the planes below use the true
  // corners.
  const NiPoint3 push = reach < 0.0f ? forward * (-1.1f * reach) : NiPoint3::ZERO;
  for (uint8_t i = 0; i < 8; ++i) {
    float x = 0.0f, y = 0.0f;
    // A return here or at the hull size check comes before any result is stored, so the getters
    // still describe the previous build.
    if (!camera.WorldPtToScreenPt(m_akCorners[i] + push, x, y, 1e-05f)) return false;
    points[i] = {static_cast<int64_t>(std::ceil(x * 1024.0f)), static_cast<int64_t>(std::ceil(y * 1024.0f)), i};
  }

  // The silhouette.
  uint8_t hull[16];
  const uint32_t count = ConvexHull(points, hull);
  if (count > 6 || count < 3) return false;
  m_uiSilhouetteCount = count;
  for (uint32_t i = 0; i < count; ++i) m_aucSilhouette[i] = hull[i];

  // Edge flags: 0 for the box edges on the silhouette.
  for (uint8_t& flag : m_aucEdgeFlags) flag = 1;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t a = m_aucSilhouette[i], b = m_aucSilhouette[(i + 1) % count];
    for (uint32_t e = 0; e < 12; ++e) {
      // Both directions are compared because the hull may run against the table's order. A hull
      // step past a dropped corner matches no box edge and clears nothing.
      if ((kEdges[e][0] == a && kEdges[e][1] == b) || (kEdges[e][0] == b && kEdges[e][1] == a)) m_aucEdgeFlags[e] = 0;
    }
  }

  // One plane through the camera and each silhouette edge, facing into the hidden cone.
  m_akVolume[0].DisableAllPlanes();
  // Without emptying both sets, planes of an earlier build would stay active in slots this one
  // does not fill.
  m_akVolume[1].DisableAllPlanes();
  m_uiNextSlot = 0;
  bool reversed = false;
  {
    const NiPoint3& a = m_akCorners[m_aucSilhouette[0]];
    const NiPoint3& b = m_akCorners[m_aucSilhouette[1]];
    // a + (a - eye) lies on the ray from the eye through a, so the plane holds the eye and both
    // corners. The centre belongs on its positive side; if it is not there, the hull runs the
    // other way round and each pair is swapped below.
    reversed = ThreePointPlane(a, a + (a - eye), b).Distance(m_kCenter) < 0.0f;
  }
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t a = m_aucSilhouette[i], b = m_aucSilhouette[(i + 1) % count];
    if (reversed) std::swap(a, b);
    const NiPoint3& pa = m_akCorners[a];
    AddVolumePlane(ThreePointPlane(pa, pa + (pa - eye), m_akCorners[b]), nullptr);
  }

  // The faces turned towards the camera cap the volume: hidden points lie
  // behind each of them (the plane turned to face away from the camera).
  for (uint32_t face = 0; face < 6; ++face) {
    const NiPlane outward = ThreePointPlane(m_akCorners[kFaces[face][0]], m_akCorners[kFaces[face][1]],
                                            m_akCorners[kFaces[face][2]]);
    m_aiFaceCodes[face] = -1;
    // From outside a box at most three faces pass. With the eye inside none does, all codes stay
    // -1 and the build answers false.
    if (outward.Distance(eye) > 0.0f) {
      // Negating normal and constant together leaves the plane in place and swaps its sides.
      AddVolumePlane(NiPlane(-outward.GetNormal(), -outward.GetConstant()), &m_aiFaceCodes[face]);
    }
  }
  return CullVolumePlanes(eye);
}

bool QXOcclusionBox::CullVolumePlanes(const NiPoint3& cameraPosition) {
  // Corners relative to the camera against the camera-relative frustum.
  const NiFrustumPlanes& frustum = GetCameraRelativePlanes();
  if (m_uiSilhouetteCount == 0) {
    ReportAssertionFailure("QXMain\\QXOcclusionBox", __LINE__,
                           " QXOcclusionBox, attempting to test an invalid convex hull.");
    return false;
  }
  NiPoint3 relative[8];
  uint32_t outside[8];
  for (uint32_t i = 0; i < 8; ++i) {
    // The frustum planes are relative to the camera, so the corners must be too.
    relative[i] = m_akCorners[i] - cameraPosition;
    outside[i] = OutsideMask(frustum, relative[i]);
  }

  // When one plane has the whole silhouette outside, the edge planes stay as built.
  uint32_t common = NiFrustumPlanes::ALL_PLANES_SET;
  // A bit survives only if every silhouette corner is outside that plane: 3 & 2 & 2 leaves 2,
  // while a single corner with mask 0 clears everything.
  for (uint32_t i = 0; i < m_uiSilhouetteCount; ++i) common &= outside[m_aucSilhouette[i]];

  // Each silhouette edge's plane is on only while part of its edge is in view.
  if (common == 0) {
    for (uint32_t j = 0; j < m_uiSilhouetteCount && j < 2 * NiFrustumPlanes::MAX_PLANES; ++j) {
      const uint8_t a = m_aucSilhouette[j];
      const uint8_t b = m_aucSilhouette[(j + 1) % m_uiSilhouetteCount];
      const bool on = IsEdgeInside(frustum, relative[a], relative[b], outside[a], outside[b]);
      NiFrustumPlanes& set = m_akVolume[j / NiFrustumPlanes::MAX_PLANES];
      const uint32_t slot = j % NiFrustumPlanes::MAX_PLANES;
      if (on) {
        set.EnablePlane(slot);
      } else {
        set.DisablePlane(slot);
      }
      for (uint32_t e = 0; e < 12; ++e) {
        if ((kEdges[e][0] == a && kEdges[e][1] == b) || (kEdges[e][0] == b && kEdges[e][1] == a)) {
          m_aucEdgeFlags[e] = on ? 0 : 1;
        }
      }
    }
  }

  // Caps of faces in view are switched on (never off here).
  bool anyVisible = false;
  for (uint32_t face = 0; face < 6; ++face) {
    const int32_t code = m_aiFaceCodes[face];
    if (code < 0) continue;
    // Entries 0, 1, 2 and 5 walk round the face, since 3 and 4 repeat corners for the second
    // triangle; face 3 gives 6, 5, 4, 7.
    const NiPoint3 quad[4] = {relative[kFaces[face][0]], relative[kFaces[face][1]], relative[kFaces[face][2]],
                              relative[kFaces[face][5]]};
    uint8_t edgeOutside[4];
    if (IsQuadVisible(frustum, quad, edgeOutside)) {
      m_akVolume[(code >> 8) & 1].EnablePlane(static_cast<uint32_t>(code & 0xFF));
      anyVisible = true;
    }
  }
  return anyVisible;
}

void QXOcclusionBox::BuildDebugGeometry(const NiPoint3& /*viewpoint*/, NiLines& lines, NiTriShape& triangles,
                                        const NiColorA& colour, bool selected) {
  UpdateCorners();
  NiPoint3 points[24];
  NiColorA colours[24];
  uint8_t flags[24] = {};
  for (uint32_t e = 0; e < 12; ++e) {
    NiColorA lineColour(0.7f, 0.15f, 0.15f, colour.a);
    if (m_uiState == STATE_ACTIVE) {
      lineColour = m_aucEdgeFlags[e] ? NiColorA(1.0f, 1.0f, 1.0f, colour.a) : NiColorA(0.1f, 1.0f, 0.1f, colour.a);
    }
    points[2 * e] = m_akCorners[kEdges[e][0]];
    points[2 * e + 1] = m_akCorners[kEdges[e][1]];
    colours[2 * e] = colours[2 * e + 1] = lineColour;
    // Only the first point of each pair is flagged, so no line is marked from one edge to the
    // next.
    flags[2 * e] = 1;
  }
  SetDebugLineData(lines, 24, points, colours, flags);

  NiPoint3 vertices[36];
  NiColorA faceColours[36];
  uint16_t indices[36];
  const NiColorA face(colour.r, colour.g, colour.b, selected ? 0.2f : 0.1f);
  for (uint16_t i = 0; i < 36; ++i) {
    // Faces do not share vertices: i = 8 is face 1, entry 2, which is corner 0.
    vertices[i] = m_akCorners[kFaces[i / 6][i % 6]];
    faceColours[i] = face;
    indices[i] = i;
  }
  SetDebugTriangleData(triangles, 36, vertices, faceColours, 12, indices);
}

NiObject* QXOcclusionBox::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXOcclusionBox;
  CopyMembers(clone, process);
  // The bound shape stays null in the new clone. Copying the raw pointer without a count would
  // make both destructors release the same one.
  clone->m_kHalfExtents = m_kHalfExtents;
  return clone;
}
