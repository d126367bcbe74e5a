// The cell's broken-portal check: portals that do not lie in the wall shared
// by the two rooms they join, and linked rooms whose boxes do not meet.

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraRoomRefData.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/VLTPrimitive.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/QXPointerHandle.h"

#include <cmath>
#include <vector>

namespace {

// Both the normal and the D coefficient of two planes that count as one.
constexpr float kPlaneTolerance = 0.1f;

struct PortalPlane {
  NiPoint3 m_normal;  // unit length
  float m_d = 0.0f;   // normal . point + d = 0 on the plane
  PortalPlane Reversed() const { return {-m_normal, -m_d}; }
};

// A reference's primitive as an oriented box in world space.
struct OrientedBox {
  NiPoint3 m_center;
  NiPoint3 m_axes[3];  // unit axes: the rotation's columns
  float m_halfExtents[3] = {0.0f, 0.0f, 0.0f};

  NiPoint3 Corner(float signI, int i, float signJ, int j, float signK, int k) const {
    return m_center + m_axes[i] * (signI * m_halfExtents[i]) + m_axes[j] * (signJ * m_halfExtents[j]) +
           m_axes[k] * (signK * m_halfExtents[k]);
  }
  // The projection of the box on axis (not unit: the radius scales with it).
  float ProjectedRadius(const NiPoint3& axis) const {
    return m_halfExtents[0] * std::fabs(m_axes[0].Dot(axis)) + m_halfExtents[1] * std::fabs(m_axes[1].Dot(axis)) +
           m_halfExtents[2] * std::fabs(m_axes[2].Dot(axis));
  }
};

// False when the reference has no primitive.
bool BoxOf(const QRNObjectREFR* reference, OrientedBox& box) {
  const VLTPrimitive* primitive = reference->GetExtraDataList().GetPrimitive();
  if (primitive == nullptr) return false;
  const QRNPoint3& position = reference->GetPosition();
  box.m_center = NiPoint3(position.x, position.y, position.z);
  const NiMatrix3 rotation = reference->GetRotationMatrix();
  for (int axis = 0; axis < 3; ++axis) {
    box.m_axes[axis] = NiPoint3(rotation.GetEntry(0, axis), rotation.GetEntry(1, axis), rotation.GetEntry(2, axis));
  }
  const NiPoint3& bounds = primitive->GetBounds();
  box.m_halfExtents[0] = bounds.x;
  box.m_halfExtents[1] = bounds.y;
  box.m_halfExtents[2] = bounds.z;
  return true;
}

// The plane through three points, its normal along (b - a) x (c - a).
PortalPlane PlaneThrough(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c) {
  PortalPlane plane;
  plane.m_normal = (b - a).Cross(c - a);
  plane.m_normal.Unitize();
  plane.m_d = -plane.m_normal.Dot(a);
  return plane;
}

// The six face planes in pairs of opposite faces (2 axis, 2 axis + 1). Each
// face's three corners wind outward; the second face of a pair is then
// reversed, so both faces of a pair point along the positive axis.
void FacePlanesOf(const OrientedBox& box, PortalPlane faces[6]) {
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    const int k = (i + 2) % 3;
    faces[2 * i] = PlaneThrough(box.Corner(1, i, -1, j, -1, k), box.Corner(1, i, 1, j, -1, k), box.Corner(1, i, -1, j, 1, k));
    faces[2 * i + 1] =
        PlaneThrough(box.Corner(-1, i, -1, j, -1, k), box.Corner(-1, i, -1, j, 1, k), box.Corner(-1, i, 1, j, -1, k))
            .Reversed();
  }
}

// The portal's own plane: the mid-plane across its thinnest axis, turned so
// that its normal's X component is not negative.
PortalPlane PortalPlaneOf(const OrientedBox& box) {
  int thin = 0;
  for (int axis = 1; axis < 3; ++axis) {
    if (box.m_halfExtents[axis] < box.m_halfExtents[thin]) thin = axis;
  }
  const int j = (thin + 1) % 3;
  const int k = (thin + 2) % 3;
  OrientedBox middle = box;
  middle.m_halfExtents[thin] = 0.0f;
  PortalPlane plane = PlaneThrough(middle.Corner(1, thin, -1, j, -1, k), middle.Corner(1, thin, 1, j, -1, k),
                                   middle.Corner(1, thin, -1, j, 1, k));
  if (plane.m_normal.x < 0.0f) plane = plane.Reversed();
  return plane;
}

// The face nearest the portal: the least squared normal difference against
// the portal plane either way round, ties to the least D difference.
PortalPlane ClosestFace(const PortalPlane faces[6], const PortalPlane& portal) {
  const PortalPlane portals[2] = {portal, portal.Reversed()};
  int best = 0;
  float bestNormal = 0.0f;
  float bestD = 0.0f;
  bool any = false;
  for (int face = 0; face < 6; ++face) {
    for (const PortalPlane& candidate : portals) {
      const float normal = (faces[face].m_normal - candidate.m_normal).SqrLength();
      const float d = std::fabs(faces[face].m_d - candidate.m_d);
      if (!any || normal < bestNormal || (normal == bestNormal && d < bestD)) {
        any = true;
        best = face;
        bestNormal = normal;
        bestD = d;
      }
    }
  }
  return faces[best];
}

struct PlaneDifference {
  float m_normal = 0.0f;
  float m_d = 0.0f;
  bool IsWithinTolerance() const { return m_normal <= kPlaneTolerance && m_d <= kPlaneTolerance; }
};

PlaneDifference Difference(const PortalPlane& a, const PortalPlane& b) {
  return {(a.m_normal - b.m_normal).Length(), std::fabs(a.m_d - b.m_d)};
}

// The face against the portal plane, the portal turned to face the same way first.
PlaneDifference FaceToPortal(const PortalPlane& face, const PortalPlane& portal) {
  const bool opposite = (face.m_normal + portal.m_normal).Length() < (face.m_normal - portal.m_normal).Length();
  return Difference(face, opposite ? portal.Reversed() : portal);
}

// Separating-axis test: boxes that only touch are not separated.
bool AreSeparated(const OrientedBox& a, const OrientedBox& b) {
  std::vector<NiPoint3> axes;
  for (int i = 0; i < 3; ++i) axes.push_back(a.m_axes[i]);
  for (int i = 0; i < 3; ++i) axes.push_back(b.m_axes[i]);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) axes.push_back(a.m_axes[i].Cross(b.m_axes[j]));
  }
  const NiPoint3 between = b.m_center - a.m_center;
  for (const NiPoint3& axis : axes) {
    if (std::fabs(between.Dot(axis)) > a.ProjectedRadius(axis) + b.ProjectedRadius(axis)) return true;
  }
  return false;
}

QXHandleRefPointer<QRNObjectREFR> Resolve(uint32_t handleValue) {
  QXPointerHandle<QRNObjectREFR> handle;
  handle.SetValue(handleValue);
  return MakeReferencePointerFromConstHandle(handle);
}

}  // namespace

uint32_t QRNObjectCELL::DetectBrokenPortals() {
  const QRNForm* portalMarker = QRNBuiltInForms::Get(BuiltInForm::PortalMarker);
  const QRNForm* roomMarker = QRNBuiltInForms::Get(BuiltInForm::RoomMarker);
  const char* cellName = GetEditorID().c_str() != nullptr ? GetEditorID().c_str() : "";
  uint32_t found = 0;
  CellRefLockEnter();
  for (uint32_t i = 0; i < m_references.GetSize(); ++i) {
    QRNObjectREFR* reference = m_references[i];
    if (reference == nullptr) continue;
    // Counted only where the handle table holds a count too: a reference
    // without a handle has none, and letting go of the hold would destroy it.
    const QXHandleRefPointer<QRNObjectREFR> held(reference->HasHandle() ? reference : nullptr);
    const QRNForm* base = reference->GetBaseObject();
    if (base == nullptr) continue;
    if (base == portalMarker) {
      ExtraRefHandle sides[2];
      reference->GetExtraDataList().GetPortalConnection(sides[0], 0);
      reference->GetExtraDataList().GetPortalConnection(sides[1], 1);
      const QXHandleRefPointer<QRNObjectREFR> rooms[2] = {MakeReferencePointerFromConstHandle(sides[0]),
                                                          MakeReferencePointerFromConstHandle(sides[1])};
      if (rooms[0].Get() == nullptr || rooms[1].Get() == nullptr) continue;
      OrientedBox portalBox;
      OrientedBox roomBoxes[2];
      if (!BoxOf(reference, portalBox) || !BoxOf(rooms[0].Get(), roomBoxes[0]) || !BoxOf(rooms[1].Get(), roomBoxes[1])) {
        continue;
      }
      const PortalPlane portal = PortalPlaneOf(portalBox);
      PortalPlane chosen[2];
      for (int side = 0; side < 2; ++side) {
        PortalPlane faces[6];
        FacePlanesOf(roomBoxes[side], faces);
        chosen[side] = ClosestFace(faces, portal);
      }
      PlaneDifference failed = Difference(chosen[0], chosen[1]);
      bool broken = !failed.IsWithinTolerance();
      for (int side = 0; side < 2 && !broken; ++side) {
        failed = FaceToPortal(chosen[side], portal);
        broken = !failed.IsWithinTolerance();
      }
      if (!broken) continue;
      ++found;
      ReportWarning(WarningCategory::Cells,
                    "Portal %08X, room %08X, and room %08X in cell %s (%08X) are not coplanar. The normals differ by "
                    "%f and the D coefficient by %f.",
                    reference->GetFormID(), rooms[0]->GetFormID(), rooms[1]->GetFormID(), cellName, GetFormID(),
                    static_cast<double>(failed.m_normal), static_cast<double>(failed.m_d));
    } else if (base == roomMarker) {
      const RoomRecord* record = reference->GetExtraDataList().GetRoomRefData();
      if (record == nullptr) continue;
      OrientedBox roomBox;
      if (!BoxOf(reference, roomBox)) continue;
      for (const auto* node = record->m_linkedRooms.GetHead(); node != nullptr; node = node->m_next) {
        if (node->m_item == 0) continue;
        const QXHandleRefPointer<QRNObjectREFR> linked = Resolve(node->m_item);
        OrientedBox linkedBox;
        if (linked.Get() == nullptr || !BoxOf(linked.Get(), linkedBox)) continue;
        if (!AreSeparated(roomBox, linkedBox)) continue;
        ++found;
        ReportWarning(WarningCategory::Cells, "Linked rooms %08X and %08X in cell %s (%08X) do not overlap/touch.",
                      reference->GetFormID(), linked->GetFormID(), cellName, GetFormID());
      }
    }
  }
  CellRefLockLeave();
  return found;
}
