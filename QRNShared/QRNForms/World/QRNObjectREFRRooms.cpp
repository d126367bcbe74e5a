// Rooms and portals in the editor: reachability over room data, aligning a
// portal and its side-1 room to the side-0 room, and keeping the culling
// shapes of room, portal and multibound markers in line with their
// primitives. UI thread only.
//
// Aligning: each room picks the face (-X, +X, -Y, +Y, -Z, +Z) whose
// direction from the room's position lines up best with the portal normal
// (the portal node's Y axis); faces within 0.01 of each other are decided by
// their distance to the portal, ties keep the earlier face. The portal takes
// the side-0 room's rotation, turned a quarter about Z for an X face of the
// side-1 room or about X for a Z face, and moves along its normal onto the
// plane of the side-0 room's face. The side-1 room then grows towards that
// plane: half the gap moves its centre and half widens it, so the chosen
// face lands on the plane and the opposite face stays; where that would
// turn the room inside out, the whole room moves by the gap instead.

#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

#include <cmath>
#include <unordered_set>

#include "Platform/Gamebryo/NiPlane.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraRoomRefData.h"
#include "QRNShared/misc/VLTPrimitive.h"
#include "QXMain/MatrixToAngles.h"
#include "QXMain/QXMultiBound.h"
#include "QXMain/QXMultiBoundAABB.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXMain/QXMultiBoundRoom.h"
#include "QXMain/QXOcclusionShape.h"
#include "QXMain/QXPortal.h"
#include "QXSystem/QXPointerHandle.h"

namespace {

constexpr uint32_t kFaceCount = 6;
constexpr float kAlignmentTolerance = 0.01f;

NiNode* PrimitiveNodeOf(const QRNObjectREFR* reference) {
  const VLTPrimitive* primitive = reference->GetExtraDataList().GetPrimitive();
  return primitive != nullptr ? primitive->GetNode() : nullptr;
}

NiPoint3 PositionOf(const QRNObjectREFR* reference) {
  const QRNPoint3& position = reference->GetPosition();
  return NiPoint3(position.x, position.y, position.z);
}

float Component(const NiPoint3& point, uint32_t axis) { return axis == 0 ? point.x : (axis == 1 ? point.y : point.z); }
void SetComponent(NiPoint3& point, uint32_t axis, float value) {
  (axis == 0 ? point.x : (axis == 1 ? point.y : point.z)) = value;
}

// The offset of a face's centre from the room's centre in the room's own frame.
NiPoint3 FaceOffset(const NiPoint3& halfExtents, uint32_t face) {
  NiPoint3 offset(0.0f, 0.0f, 0.0f);
  const uint32_t axis = face / 2;
  SetComponent(offset, axis, (face % 2 == 1 ? 1.0f : -1.0f) * Component(halfExtents, axis));
  return offset;
}

NiPoint3 FaceCentre(const NiNode* node, const NiPoint3& halfExtents, uint32_t face) {
  return node->GetWorldRotate() * FaceOffset(halfExtents, face) + node->GetWorldTranslate();
}

NiPoint3 Unit(const NiPoint3& vector) {
  const float length = vector.Length();
  return length > 0.0f ? vector * (1.0f / length) : vector;
}

NiPoint3 PortalNormal(const NiNode* portalNode) {
  return Unit(portalNode->GetWorldRotate() * NiPoint3(0.0f, 1.0f, 0.0f));
}

// The face of the room that lines up best with the portal normal.
uint32_t ChooseFace(const QRNObjectREFR* room, const NiNode* node, const NiPoint3& normal, const NiPoint3& portalAt) {
  const NiPoint3& halfExtents = room->GetExtraDataList().GetPrimitive()->GetBounds();
  const NiPoint3 roomAt = PositionOf(room);
  uint32_t bestFace = 0;
  float best = 0.0f;
  for (uint32_t face = 0; face < kFaceCount; ++face) {
    const NiPoint3 centre = FaceCentre(node, halfExtents, face);
    const NiPoint3 direction = Unit(centre - roomAt);
    const float signedAlignment = direction.Dot(normal);
    const float alignment = std::fabs(signedAlignment);
    bool replace = false;
    if (std::fabs(alignment - std::fabs(best)) < kAlignmentTolerance) {
      const NiPoint3 bestCentre = FaceCentre(node, halfExtents, bestFace);
      replace = (centre - portalAt).Length() < (bestCentre - portalAt).Length();
    } else {
      replace = alignment > std::fabs(best);
    }
    if (replace) {
      bestFace = face;
      best = signedAlignment;
    }
  }
  return bestFace;
}

// The quarter turn that stands the portal in an X or Z face (rows as the kit keeps them).
NiMatrix3 QuarterTurnFor(uint32_t face) {
  const float angle = 3.1415927f * 0.5f;
  const float c = std::cos(angle), s = std::sin(angle);
  if (face <= 1) return NiMatrix3(NiPoint3(c, s, 0.0f), NiPoint3(-s, c, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f));
  if (face >= 4) return NiMatrix3(NiPoint3(1.0f, 0.0f, 0.0f), NiPoint3(0.0f, c, s), NiPoint3(0.0f, -s, c));
  return NiMatrix3();
}

// The plane of a face of the room: three of its corners in world space.
NiPlane FacePlane(const QRNObjectREFR* room, const NiNode* node, uint32_t face) {
  const NiPoint3& halfExtents = room->GetExtraDataList().GetPrimitive()->GetBounds();
  const uint32_t axis = face / 2;
  const uint32_t first = (axis + 1) % 3, second = (axis + 2) % 3;
  const float signs[3][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}};
  NiPoint3 corners[3];
  for (int i = 0; i < 3; ++i) {
    NiPoint3 local = FaceOffset(halfExtents, face);
    SetComponent(local, first, signs[i][0] * Component(halfExtents, first));
    SetComponent(local, second, signs[i][1] * Component(halfExtents, second));
    corners[i] = node->GetWorldRotate() * local + PositionOf(room);
  }
  return NiPlane(corners[0], corners[1], corners[2]);
}

// Where the line through origin along direction meets the plane; false when parallel.
bool IntersectLine(const NiPlane& plane, const NiPoint3& origin, const NiPoint3& direction, NiPoint3& out) {
  const float along = plane.GetNormal().Dot(direction);
  if (std::fabs(along) < 1e-6f) return false;
  const float t = (plane.GetConstant() - plane.GetNormal().Dot(origin)) / along;
  out = origin + direction * t;
  return true;
}

NiMatrix3 Transposed(const NiMatrix3& matrix) {
  NiMatrix3 out;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) out.SetEntry(row, column, matrix.GetEntry(column, row));
  }
  return out;
}

void MoveTo(QRNObjectREFR* reference, NiNode* node, const NiPoint3& position) {
  reference->SetPosition({position.x, position.y, position.z});
  reference->UpdateCellForPosition();
  node->SetTranslate(position);
}

// The stretching of step 9: the side-1 room meets the plane with its chosen face.
bool StretchRoom(QRNObjectREFR* room, NiNode* node, uint32_t face, const NiPlane& plane,
                 const QRNObjectREFR* sideZeroRoom) {
  VLTPrimitive* primitive = room->GetExtraDataList().GetPrimitive();
  const NiPoint3 halfExtents = primitive->GetBounds();
  const NiPoint3 faceDirection = node->GetWorldRotate() * FaceOffset(halfExtents, face);
  NiPoint3 meeting;
  if (!IntersectLine(plane, node->GetWorldTranslate(), faceDirection, meeting)) return false;
  NiPoint3 d = (meeting - FaceCentre(node, halfExtents, face)) * 0.5f;
  if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f) return false;
  if (!room->TryCheckOut()) return false;
  room->SetAltered(true);
  const NiMatrix3 rotation = sideZeroRoom->GetRotationMatrix();
  const NiPoint3 local = Transposed(rotation) * d;
  const uint32_t axis = face / 2;
  NiPoint3 stretched = halfExtents;
  const float change = Component(local, axis);
  SetComponent(stretched, axis, Component(halfExtents, axis) + (face % 2 == 1 ? change : -change));
  if (stretched.x < 0.0f || stretched.y < 0.0f || stretched.z < 0.0f) {
    d = d * 2.0f;
  } else {
    primitive->SetBounds(stretched);
  }
  MoveTo(room, node, PositionOf(room) + d);
  return true;
}

}  // namespace

bool QRNObjectREFR::IsRoomReachable(const QRNObjectREFR* target) {
  std::unordered_set<const QRNObjectREFR*> visited(37);
  // The walk keeps the references it holds alive while it looks below them.
  struct Walk {
    std::unordered_set<const QRNObjectREFR*>& m_visited;
    const QRNObjectREFR* m_target;
    bool From(const QRNObjectREFR* room) {
      if (!m_visited.insert(room).second) return false;
      const RoomRecord* record = room->GetExtraDataList().GetRoomRefData();
      if (record == nullptr) return false;
      for (uint32_t value : record->m_linkedRooms) {
        QXPointerHandle<QRNObjectREFR> handle;
        handle.SetValue(value);
        QXHandleRefPointer<QRNObjectREFR> next = MakeReferencePointerFromConstHandle(handle);
        if (next.Get() == nullptr) continue;
        if (next.Get() == m_target) return true;
        if (From(next.Get())) return true;
      }
      return false;
    }
  };
  Walk walk{visited, target};
  return target != nullptr && walk.From(this);
}

void QRNObjectREFR::AlignRoomAndPortal(QRNObjectREFR* portal, QRNObjectREFR* sideZeroRoom) {
  // Check-outs.
  if (portal == nullptr || !portal->TryCheckOut() || sideZeroRoom == nullptr) return;
  portal->SetAltered(true);
  if (!TryCheckOut()) return;
  SetAltered(true);
  // Every one of the three needs its primitive's node.
  NiNode* roomNode = PrimitiveNodeOf(this);
  NiNode* portalNode = PrimitiveNodeOf(portal);
  NiNode* sideZeroNode = PrimitiveNodeOf(sideZeroRoom);
  if (roomNode == nullptr || portalNode == nullptr || sideZeroNode == nullptr) return;
  // This room takes the side-0 room's rotation.
  SetAngle(sideZeroRoom->GetAngle());
  roomNode->SetRotate(sideZeroNode->GetRotate());
  roomNode->Update(0.0f);
  sideZeroNode->Update(0.0f);
  portalNode->Update(0.0f);
  // The normal and the faces the rooms choose.
  NiPoint3 normal = PortalNormal(portalNode);
  const NiPoint3 portalAt = PositionOf(portal);
  const uint32_t roomFace = ChooseFace(this, roomNode, normal, portalAt);
  const uint32_t sideZeroFace = ChooseFace(sideZeroRoom, sideZeroNode, normal, portalAt);
  // The portal stands in the face.
  const NiMatrix3 rotation = sideZeroNode->GetRotate() * QuarterTurnFor(roomFace);
  portalNode->SetRotate(rotation);
  portalNode->Update(0.0f);
  NiPoint3 angles;
  MatrixToAngles(rotation, angles);
  portal->SetAngle({angles.x, angles.y, angles.z});
  normal = PortalNormal(portalNode);
  // The portal moves along its normal onto the side-0 room's face.
  const NiPlane plane = FacePlane(sideZeroRoom, sideZeroNode, sideZeroFace);
  NiPoint3 onPlane;
  if (IntersectLine(plane, portalAt, normal, onPlane) && !(onPlane == portalAt)) MoveTo(portal, portalNode, onPlane);
  // A room of its own on side 1 grows to meet the plane.
  const bool stretched = sideZeroRoom != this && StretchRoom(this, roomNode, roomFace, plane, sideZeroRoom);
  // Nodes and culling shapes follow.
  if (stretched) roomNode->Update(0.0f);
  portalNode->Update(0.0f);
  portal->UpdateMarkerShapes();
  UpdateMarkerShapes();
}

void QRNObjectREFR::UpdateMarkerShapes() {
  VLTPrimitive* primitive = m_extraData->GetPrimitive();
  NiNode* node = primitive != nullptr ? primitive->GetNode() : nullptr;
  if (primitive == nullptr) return;
  const NiPoint3 centre = node != nullptr ? node->GetWorldTranslate() : PositionOf(this);
  const NiMatrix3 rotation = node != nullptr ? node->GetWorldRotate() : GetRotationMatrix();
  if (QXPortal* portal = m_extraData->GetPortal()) {
    portal->SetSize(primitive->GetBounds().x, primitive->GetBounds().y);
    portal->SetCenter(centre);
    portal->SetRotation(rotation);
  }
  QXMultiBoundNode* marker = m_extraData->GetRoom();
  if (marker == nullptr) marker = m_extraData->GetMultiBound();
  QXMultiBound* bound = marker != nullptr ? marker->GetMultiBound() : nullptr;
  if (bound == nullptr) return;
  const bool turned = m_angle.x != 0.0f || m_angle.y != 0.0f || m_angle.z != 0.0f;
  auto* box = dynamic_cast<QXMultiBoundAABB*>(bound->GetShape());
  if (!turned && box != nullptr) {
    box->SetHalfExtents(primitive->GetBounds());
    box->SetCenter(centre);
    return;
  }
  // Any other case builds the shape the primitive defines at the new place.
  NiPointer<QXMultiBoundShape> shape(primitive->CreateMultiBoundShape(NiPoint3(m_angle.x, m_angle.y, m_angle.z), rotation));
  if (shape == nullptr) return;
  shape->SetCenter(centre);
  bound->SetShape(shape);
}

void QRNObjectREFR::RebuildMultiBoundShape() {
  const VLTPrimitive* primitive = m_extraData->GetPrimitive();
  QXMultiBoundNode* node = m_extraData->GetMultiBound();
  const NiPoint3 position = PositionOf(this);
  const NiMatrix3 rotation = GetRotationMatrix();
  if (primitive != nullptr && primitive->GetShapeType() != VLTPrimitive::kSphere && node != nullptr) {
    // The primitive turns a shape it builds for rotated angles itself.
    NiPointer<QXMultiBoundShape> shape(
        primitive->CreateMultiBoundShape(NiPoint3(m_angle.x, m_angle.y, m_angle.z), rotation));
    if (shape != nullptr) {
      shape->SetCenter(position);
      NiPointer<QXMultiBound> bound = new QXMultiBound();
      bound->SetShape(shape);
      node->SetMultiBound(bound);
    }
  }
  if (QXOcclusionShape* occlusion = m_extraData->GetOcclusionShape()) {
    occlusion->SetCenter(position);
    occlusion->SetRotation(rotation);
  }
}
