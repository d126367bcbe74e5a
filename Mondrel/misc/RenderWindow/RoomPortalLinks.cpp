/*
 * Keeps linked marker references in step: portals with the rooms on their sides, planes with the
 * planes at their edges, and rooms with the rooms joined to them. Links are stored as handles in
 * the references' extra data, so each operation resolves handles, changes the links, then moves,
 * resizes or redraws what depends on them. Plane changes spread recursively, with a shared visited
 * list that is empty between runs. Room joins first settle which room represents the group, then
 * hand the portals to that room's object. UpdateMarkerLinksAfterTransform is the entry for a
 * reference that has been moved or turned.
 */
#include "Mondrel/misc/RenderWindow/RoomPortalLinks.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Mondrel/misc/CellView/CellView.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/WaterCurrentZoneLinks.h"
#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraRoomRefData.h"
#include "QRNShared/ExtraData/MultiBoundMarkerData.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/VLTPrimitive.h"
#include "QXCore/QXMathConstants.h"
#include "QXMain/QXMultiBoundRoom.h"
#include "QXMain/QXPortal.h"
#include "QXMain/QXPortalGraph.h"

namespace {

constexpr uint32_t kPortalConnectCommand = 40648;

// Resolves one side (0 or 1) of a portal to a counted pointer, which is null when that side holds
// no room.
QXHandleRefPointer<QRNObjectREFR> PortalSide(QRNObjectREFR* portal, uint32_t side) {
  QXPointerHandle<QRNObjectREFR> handle;
  portal->GetExtraDataList().GetPortalConnection(handle, side);
  return MakeReferencePointerFromConstHandle(handle);
}

// A null reference gives an empty handle. Despite the name it serves for any reference:
// RunPortalRoomCommand uses it for the whole selection.
QXPointerHandle<QRNObjectREFR> RoomHandleOf(QRNObjectREFR* reference) {
  QXPointerHandle<QRNObjectREFR> handle;
  if (reference != nullptr) reference->GetHandle(handle);
  return handle;
}

// Filters by base form, so callers may pass any handle. In RunPortalRoomCommand the selected room
// itself comes through here and is turned away as not being a portal.
QXHandleRefPointer<QRNObjectREFR> ResolvePortal(const QXPointerHandle<QRNObjectREFR>& handle) {
  QXHandleRefPointer<QRNObjectREFR> portal = MakeReferencePointerFromConstHandle(handle);
  if (portal.Get() != nullptr && !portal->IsBaseBuiltIn(BuiltInForm::PortalMarker)) return {};
  return portal;
}

// Whether the rooms' Z angles, in quarter turns rounded, differ in parity.
bool RoomsAQuarterTurnApart(const QRNObjectREFR* a, const QRNObjectREFR* b) {
  const QRNPoint3& p = a->GetAngle();
  const QRNPoint3& q = b->GetAngle();
  // Only upright rooms qualify: any tilt about X or Y, compared exactly with zero, rules out the
  // swap of width and depth.
  if (p.x != 0.0f || p.y != 0.0f || q.x != 0.0f || q.y != 0.0f) return false;
  // Rounding absorbs small errors in the angle. With p.z = 0 and q.z = 1.57 the turns are 0 and 1,
  // which differ by an odd number. With q.z = 3.14 they are 0 and 2, and the box already lies
  // along the same axes.
  const long first = std::lround(p.z / QXMath::kHalfPi), second = std::lround(q.z / QXMath::kHalfPi);
  // The remainder may be -1 as well as 1, so it is tested against 0 and not against 1.
  return ((first - second) % 2) != 0;
}

}  // namespace

// A null room adds no link, but the steps after the first still run and align the portal with the
// rooms it already has.
void ConnectPortalToRoom(const QXPointerHandle<QRNObjectREFR>& portalHandle, QRNObjectREFR* room) {
  QXHandleRefPointer<QRNObjectREFR> portal = ResolvePortal(portalHandle);
  if (portal.Get() == nullptr) return;
  // 1. The room takes a side it is not on yet.
  if (room != nullptr) {
    QXHandleRefPointer<QRNObjectREFR> side0 = PortalSide(portal.Get(), 0);
    QXHandleRefPointer<QRNObjectREFR> side1 = PortalSide(portal.Get(), 1);
    // Connecting a room that already holds a side leaves the links alone, so the portal is not
    // registered twice as its user.
    if (side0.Get() != room && side1.Get() != room) {
      ExtraDataList& list = portal->GetExtraDataList();
      // Keeps the earlier room when only side 1 is taken: with sides (empty, R1), connecting R2
      // gives (R1, R2). With both sides empty the new room lands on side 1, and step 4 below moves
      // it to side 0.
      if (side0.Get() == nullptr && side1.Get() != nullptr) list.SetPortalConnection(0, RoomHandleOf(side1.Get()));
      list.SetPortalConnection(1, RoomHandleOf(room));
      room->AddFormUser(portal.Get());
      portal->SetAltered(true);
    }
  }
  // Both sides are read again because step 1 may have changed them. The choice between the cases
  // below rests on the new state.
  QXHandleRefPointer<QRNObjectREFR> side0 = PortalSide(portal.Get(), 0);
  QXHandleRefPointer<QRNObjectREFR> side1 = PortalSide(portal.Get(), 1);
  if (side0.Get() != nullptr && side1.Get() != nullptr) {
    // 2. The side-1 room stands as the side-0 room does and meets the portal.
    if (side1->TryCheckOut()) {
      // This must be decided before side 1 takes the angles of side 0, since afterwards the two
      // would always agree.
      if (RoomsAQuarterTurnApart(side0.Get(), side1.Get())) {
        if (VLTPrimitive* box = side1->GetExtraDataList().GetPrimitive()) {
          const NiPoint3& half = box->GetBounds();
          // Swapping x and y keeps the room's footprint when its angle changes by a quarter turn.
          // Half extents (200, 400, z) at 90 degrees cover the same ground as (400, 200, z) at 0.
          box->SetBounds(NiPoint3(half.y, half.x, half.z));
        }
      }
      // The angles are set before the alignment so that AlignRoomAndPortal works with the room's
      // final orientation.
      side1->SetAngle(side0->GetAngle());
      side1->SetAltered(true);
      side1->AlignRoomAndPortal(portal.Get(), side0.Get());
    }
  } else if (side0.Get() == nullptr && side1.Get() != nullptr && side1->TryCheckOut()) {
    // 4. A lone side-1 room moves to side 0 and the portal stands in its wall.
    ExtraDataList& list = portal->GetExtraDataList();
    // The handle for side 0 comes from the pointer read above, so clearing side 1 afterwards does
    // not lose the room. The room is already registered with the portal as a user and needs no
    // second entry.
    list.SetPortalConnection(0, RoomHandleOf(side1.Get()));
    list.SetPortalConnection(1, QXPointerHandle<QRNObjectREFR>());
    side1->AlignRoomAndPortal(portal.Get(), side1.Get());
    portal->SetAltered(true);
    side1->SetAltered(true);
  } else if (side0.Get() != nullptr && side0->TryCheckOut()) {
    // 3. A lone side-0 room: the portal stands in its wall.
    side0->AlignRoomAndPortal(portal.Get(), side0.Get());
    side0->SetAltered(true);
  }
  // 5.
  portal->UpdateLinkLines(true);
}

// The counted pointer in held keeps the room reachable after its handle is emptied. With sides
// (R1, R2) and room R2, side 0 is skipped and the result is (R1, empty); R1 is not moved or
// realigned.
void DisconnectPortalFromRoom(const QXPointerHandle<QRNObjectREFR>& portalHandle, QRNObjectREFR* room) {
  QXHandleRefPointer<QRNObjectREFR> portal = ResolvePortal(portalHandle);
  if (portal.Get() == nullptr) return;
  for (uint32_t side = 0; side < 2; ++side) {
    QXHandleRefPointer<QRNObjectREFR> held = PortalSide(portal.Get(), side);
    if (room != nullptr && held.Get() != room) continue;
    if (held.Get() != nullptr) held->RemoveFormUser(portal.Get());
    portal->GetExtraDataList().SetPortalConnection(side, QXPointerHandle<QRNObjectREFR>());
    portal->UpdateLinkLines(true);
    portal->SetAltered(true);
  }
}

// A portal with one side or none is left where it is, since there is no second room to align.
void UpdatePortalRooms(QRNObjectREFR* portal) {
  if (portal == nullptr) return;
  QXHandleRefPointer<QRNObjectREFR> side0 = PortalSide(portal, 0);
  QXHandleRefPointer<QRNObjectREFR> side1 = PortalSide(portal, 1);
  if (side0.Get() != nullptr && side1.Get() != nullptr) side1->AlignRoomAndPortal(portal, side0.Get());
}

void RunPortalRoomCommand(uint32_t command) {
  VLTRenderWindow* window = VLTRenderWindow::Get();
  if (window == nullptr) return;
  std::vector<QRNObjectREFR*> selected;
  window->GetSelection().Visit([&selected](QRNObjectREFR* reference) { selected.push_back(reference); });
  QRNObjectREFR* room = nullptr;
  for (QRNObjectREFR* reference : selected) {
    if (reference->IsBaseBuiltIn(BuiltInForm::RoomMarker)) {
      room = reference;
      break;
    }
  }
  // Tested before the selection is narrowed, so a room held by another user leaves both the
  // selection and the links as they were.
  if (room != nullptr && !room->IsNotCheckedOutByOther()) return;
  window->GetSelection().KeepOnlyEditable();
  // Handles are gathered after KeepOnlyEditable, so portals that it drops are not touched. The
  // room was picked from the full selection before that.
  std::vector<QXPointerHandle<QRNObjectREFR>> handles;
  window->GetSelection().Visit([&handles](QRNObjectREFR* reference) { handles.push_back(RoomHandleOf(reference)); });
  for (const QXPointerHandle<QRNObjectREFR>& handle : handles) {
    // Any command other than the connect command disconnects. Without a selected room, connecting
    // only realigns each portal, while disconnecting empties both of its sides.
    if (command == kPortalConnectCommand) {
      ConnectPortalToRoom(handle, room);
    } else {
      DisconnectPortalFromRoom(handle, room);
    }
  }
}

// ---- Multibounds, plane links and room joins ----

namespace {

// The starting best distance for the edge search. Edges this far apart or farther are not linked,
// because the comparison is strict.
constexpr float kPlaneLinkReach = 1000000.0f;

// The planes visited by one propagation (empty between propagations).
std::vector<const QRNObjectREFR*> g_visitedPlanes;

// Slots 0 to 3 follow the edge numbers of PlaneEdgePoint. The result is null both for a plane
// without link data and for an empty slot, so callers can use it as the test for a free edge.
QRNObjectREFR* PlaneNeighbour(QRNObjectREFR* plane, uint32_t slot) {
  if (plane->GetExtraDataList().GetOcclusionPlaneRefData() == nullptr) return nullptr;
  QXPointerHandle<QRNObjectREFR> handle;
  plane->GetExtraDataList().GetOcclusionPlaneLink(handle, slot);
  return MakeReferencePointerFromConstHandle(handle).Get();
}

// Edge 0 the -x side, 1 the +x side, 2 the bottom, 3 the top.
NiPoint3 PlaneEdgePoint(const QRNObjectREFR* plane, uint32_t edge) {
  const VLTPrimitive* primitive = plane->GetExtraDataList().GetPrimitive();
  // Without a primitive the half size is zero, and all four edge points fall on the plane's
  // centre.
  const NiPoint3 half = primitive != nullptr ? primitive->GetBounds() : NiPoint3(0.0f, 0.0f, 0.0f);
  const NiPoint3 local = edge == 0   ? NiPoint3(-half.x, 0.0f, 0.0f)
                         : edge == 1 ? NiPoint3(half.x, 0.0f, 0.0f)
                         : edge == 2 ? NiPoint3(0.0f, 0.0f, -half.z)
                                     : NiPoint3(0.0f, 0.0f, half.z);
  const QRNPoint3& p = plane->GetPosition();
  // The offset is local, so it is turned by the plane's rotation before the world position is
  // added.
  return NiPoint3(p.x, p.y, p.z) + plane->GetRotationMatrix() * local;
}

float PlaneLinkDistance(const NiPoint3& a, const NiPoint3& b) {
  const NiPoint3 d = a - b;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// The reference's own position is stored before Update3DPosition and OnMoved, so both run with the
// new place already in effect.
void MovePlaneTo(QRNObjectREFR* plane, const NiPoint3& position) {
  plane->SetPosition({position.x, position.y, position.z});
  plane->SetEditorMoveData(position.x, position.y, position.z);
  plane->Update3DPosition();
  plane->OnMoved();
}

void SetPlaneHalfSize(QRNObjectREFR* plane, bool width, float half) {
  VLTPrimitive* primitive = plane->GetExtraDataList().GetPrimitive();
  if (primitive == nullptr) return;
  NiPoint3 bounds = primitive->GetBounds();
  float& side = width ? bounds.x : bounds.z;
  // An unchanged size returns early, which spares the reference from being attached again for each
  // plane that a propagation passes through.
  if (side == half) return;
  side = half;
  primitive->SetBounds(bounds);
  // A shown plane is drawn again at its new size.
  QRN* world = QRN::GetSingletonOrNull();
  QRNObjectCELL* cell = plane->GetParentCell();
  if (world != nullptr && cell != nullptr && plane->Get3D() != nullptr && QRNObjectCELL::IsLoaded(cell, false)) {
    world->AttachReference(plane, cell, nullptr, 0, nullptr);
  }
}

// Width is the local x half extent and height the local z one, matching SetPlaneHalfSize; y is not
// used by the links.
float PlaneHalfSize(const QRNObjectREFR* plane, bool width) {
  const VLTPrimitive* primitive = plane->GetExtraDataList().GetPrimitive();
  return primitive == nullptr ? 0.0f : (width ? primitive->GetBounds().x : primitive->GetBounds().z);
}

bool IsVisitedPlane(const QRNObjectREFR* plane) {
  return std::find(g_visitedPlanes.begin(), g_visitedPlanes.end(), plane) != g_visitedPlanes.end();
}

// Moves neighbour so that its edge lands on target.
void MovePlaneEdgeOnto(QRNObjectREFR* neighbour, uint32_t edge, const NiPoint3& target) {
  const QRNPoint3& p = neighbour->GetPosition();
  // Size and rotation stay the same, so the centre shifts by as much as the edge. With the centre
  // at x = 300 and half width 50, edge 0 is at 250; for a target at 100 the shift is -150 and the
  // centre lands at 150.
  MovePlaneTo(neighbour, NiPoint3(p.x, p.y, p.z) + (target - PlaneEdgePoint(neighbour, edge)));
}

// Toggles the link between two planes. Finding B in any slot of A breaks the link and returns,
// leaving both planes where they stand; otherwise the nearest free side edges are joined. Only
// slots 0 and 1 can be joined here, though all four are searched when breaking.
void LinkOrBreakPlanes(QRNObjectREFR* a, QRNObjectREFR* b) {
  // 1. Linked: each forgets the other (only B's slots that hold A are emptied).
  for (uint32_t slot = 0; slot < 4; ++slot) {
    if (PlaneNeighbour(a, slot) != b) continue;
    a->GetExtraDataList().SetOcclusionPlaneLink(QXPointerHandle<QRNObjectREFR>(), slot);
    for (uint32_t other = 0; other < 4; ++other) {
      if (PlaneNeighbour(b, other) == a) {
        b->GetExtraDataList().SetOcclusionPlaneLink(QXPointerHandle<QRNObjectREFR>(), other);
      }
    }
    a->UpdateLinkLines(true);
    b->UpdateLinkLines(true);
    return;
  }
  // 2. The nearest pair of free side edges.
  const bool freeA[2] = {PlaneNeighbour(a, 0) == nullptr, PlaneNeighbour(a, 1) == nullptr};
  const bool freeB[2] = {PlaneNeighbour(b, 0) == nullptr, PlaneNeighbour(b, 1) == nullptr};
  int slotA = -1, slotB = -1;
  float best = kPlaneLinkReach;
  for (uint32_t i = 0; i < 2; ++i) {
    for (uint32_t j = 0; j < 2; ++j) {
      // Occupied edges are left out, so a new link does not overwrite an existing one.
      if (!freeA[i] || !freeB[j]) continue;
      const float d = PlaneLinkDistance(PlaneEdgePoint(a, i), PlaneEdgePoint(b, j));
      if (d < best) {
        best = d;
        slotA = int(i);
        slotB = int(j);
      }
    }
  }
  // No pair was found: one plane has both side edges taken, or the edges are out of reach. Nothing
  // has been changed yet.
  if (slotA < 0) return;
  // 3. B moves, unless only B is linked at a side already.
  const bool aLinked = !freeA[0] || !freeA[1];
  const bool bLinked = !freeB[0] || !freeB[1];
  // A plane already linked at a side stays put if the other one is free to move. When neither or
  // both are linked, B is the one that moves.
  const bool aMoves = !aLinked && bLinked;
  QRNObjectREFR* moving = aMoves ? a : b;
  QRNObjectREFR* staying = aMoves ? b : a;
  const uint32_t movingSlot = uint32_t(aMoves ? slotA : slotB);
  const uint32_t stayingSlot = uint32_t(aMoves ? slotB : slotA);
  const NiPoint3 target = PlaneEdgePoint(staying, stayingSlot);
  // Reached only when both planes are linked at a side. B cannot simply be shifted then, as that
  // would tear its other side edge away from its neighbour.
  if (!aMoves && bLinked) {
    // 4. Held at its other side: it stretches and turns to reach the target.
    const NiPoint3 kept = PlaneEdgePoint(moving, 1 - movingSlot);
    // The span runs from the -x edge to the +x edge whichever edge is being moved, so the plane
    // does not end up facing the opposite way.
    const NiPoint3 span = movingSlot == 1 ? target - kept : kept - target;
    const float length = PlaneLinkDistance(target, kept);
    SetPlaneHalfSize(moving, true, length * 0.5f);
    // With kept and target practically at the same point there is no direction to normalise, so
    // the angle is left alone.
    if (length > 1e-6f) {
      const NiPoint3 d = span * (1.0f / length);
      float angle = std::acos(std::clamp(d.x, -1.0f, 1.0f));
      // acos gives only 0 to pi, so the sign comes from y, and positive angles turn from +x
      // towards -y. With kept at (0, 0, 0), target at (0, 200, 0) and movingSlot 1, the half width
      // is 100, the angle -pi/2 and the centre (0, 100, 0).
      if (d.y > 0.0f) angle = -angle;
      moving->SetAngleZ(angle);
      if (NiAVObject* node = moving->Get3D()) node->SetRotate(moving->GetRotationMatrix());
    }
    MovePlaneTo(moving, (kept + target) * 0.5f);
  } else {
    // 5. Moved so that the two edges meet.
    MovePlaneEdgeOnto(moving, movingSlot, target);
  }
  // 6.
  QXPointerHandle<QRNObjectREFR> movingHandle, stayingHandle;
  moving->GetHandle(movingHandle);
  staying->GetHandle(stayingHandle);
  staying->GetExtraDataList().SetOcclusionPlaneLink(movingHandle, stayingSlot);
  moving->GetExtraDataList().SetOcclusionPlaneLink(stayingHandle, movingSlot);
  staying->AddFormUser(moving);
  moving->AddFormUser(staying);
  // 7.
  PropagatePlaneLinks(staying, nullptr, true);
  a->UpdateLinkLines(true);
  b->UpdateLinkLines(true);
}

// Joined-room lists store raw handle values. One that no longer resolves gives null, which
// RoomGroupOf skips.
QRNObjectREFR* RoomFromHandleValue(uint32_t value) {
  return MakeReferencePointerFromConstHandle(QXPointerHandle<QRNObjectREFR>(value)).Get();
}

// The rooms joined with start through their joined-room lists, start first.
std::vector<QRNObjectREFR*> RoomGroupOf(QRNObjectREFR* start) {
  std::vector<QRNObjectREFR*> group{start};
  // The vector doubles as the work list and grows during the loop, hence the index. If A lists B
  // and B lists C, starting at A gives A, B, C. The duplicate test ends the walk, since joined
  // rooms list each other.
  for (size_t i = 0; i < group.size(); ++i) {
    RoomRecord* record = group[i]->GetExtraDataList().GetRoomRefData();
    if (record == nullptr) continue;
    for (uint32_t handle : record->m_linkedRooms) {
      QRNObjectREFR* room = RoomFromHandleValue(handle);
      if (room != nullptr && std::find(group.begin(), group.end(), room) == group.end()) group.push_back(room);
    }
  }
  return group;
}

// The room of the group that carries the joined flag.
QRNObjectREFR* RoomGroupMaster(const std::vector<QRNObjectREFR*>& group) {
  for (QRNObjectREFR* room : group) {
    const RoomRecord* record = room->GetExtraDataList().GetRoomRefData();
    if (record != nullptr && record->m_flag != 0) return room;
  }
  // A group always contains its start room, so front() is valid even when no room carries the
  // flag.
  return group.front();
}

// The room object a room marker culls through, made from its marker when it has none.
QXMultiBoundRoom* RoomObjectOf(QRNObjectREFR* room) {
  // An existing object is returned unchanged. The result is still null when none could be created,
  // so callers must check it.
  ExtraDataList& extra = room->GetExtraDataList();
  if (extra.GetRoom() == nullptr) {
    if (QXMultiBoundRoom* made = MultiBoundMarkerData::CreateMultiBoundRoom(RoomHandleOf(room))) extra.SetRoom(made);
  }
  return extra.GetRoom();
}

// Each joined group of rooms keeps exactly one flagged room (the first
// flagged one met from start, else start itself), and that room's object
// holds the spaces of the others as its neighbours; theirs hold none. Only
// the flagged room's object is a room of its cell's portal graph.
void SettleRoomGroup(QRNObjectREFR* start) {
  // The group is read from the current links, so the lists must be changed before this is called.
  // Cutting A-B-C between B and C with the flag on A leaves A flagged for {B, A}, and the second
  // call flags C for its own group.
  const std::vector<QRNObjectREFR*> group = RoomGroupOf(start);
  bool flagged = false;
  for (QRNObjectREFR* room : group) {
    RoomRecord* record = room->GetExtraDataList().GetRoomRefData();
    if (record == nullptr) continue;
    if (record->m_flag != 0 && !flagged) {
      flagged = true;
    } else if (record->m_flag != 0) {
      room->GetExtraDataList().SetRoomRefDataFlag(0);
    }
  }
  if (!flagged) start->GetExtraDataList().SetRoomRefDataFlag(1);
  QRNObjectREFR* master = RoomGroupMaster(group);
  for (QRNObjectREFR* room : group) {
    if (QXMultiBoundRoom* object = room->GetExtraDataList().GetRoom()) {
      while (object->GetJoinedRoomCount() > 0) object->RemoveJoinedRoom(object->GetJoinedRoom(0));
    }
  }
  for (QRNObjectREFR* room : group) {
    QXMultiBoundRoom* object = room->GetExtraDataList().GetRoom();
    QXPortalGraph* graph = room->GetParentCell() != nullptr ? room->GetParentCell()->GetPortalGraph() : nullptr;
    // Rooms without an object or a portal graph are skipped, as are temporary ones, so their graph
    // entries do not change.
    if (object == nullptr || graph == nullptr || room->IsTemporary()) continue;
    if (room == master)
      graph->AddRoom(object);
    else
      graph->RemoveRoom(object);
  }
  QXMultiBoundRoom* masterObject = master->GetExtraDataList().GetRoom();
  if (masterObject == nullptr) return;
  for (QRNObjectREFR* room : group) {
    QXMultiBoundRoom* object = room != master ? room->GetExtraDataList().GetRoom() : nullptr;
    if (object != nullptr && object->GetMultiBound() != nullptr) masterObject->AddJoinedRoom(object->GetMultiBound());
  }
}

// Calls visit for every reference of the current interior cell, or of the
// current worldspace's persistent cell and each of its cells.
template <class Visit>
void VisitShownReferences(Visit visit) {
  QRN* world = QRN::GetSingletonOrNull();
  if (world == nullptr) return;
  auto walk = [&visit](QRNObjectCELL* cell) {
    if (cell == nullptr) return;
    for (uint32_t i = cell->GetReferenceCount(); i > 0; --i) {
      if (QRNObjectREFR* reference = cell->GetReferenceAt(i - 1)) visit(reference);
    }
  };
  if (QRNObjectCELL* interior = world->GetCurrentInterior()) {
    walk(interior);
  } else if (QRNWorldSpace* space = world->GetCurrentWorldSpace()) {
    walk(space->GetPersistentCell());
    space->GetCellMap().ForEach([&walk](QRNObjectCELL* cell) { walk(cell); });
  }
}

// The portals that name a room of the rooms' groups stand in the room object
// of the side's group's flagged room, and in no other room object of them.
void ResortPortals(const std::vector<QRNObjectREFR*>& rooms) {
  std::vector<QRNObjectREFR*> all;
  for (QRNObjectREFR* room : rooms) {
    // Two joined rooms yield the same group twice, so members are collected without repeats. After
    // a split the two groups differ and both are covered.
    for (QRNObjectREFR* member : RoomGroupOf(room))
      if (std::find(all.begin(), all.end(), member) == all.end()) all.push_back(member);
  }
  VisitShownReferences([&all](QRNObjectREFR* reference) {
    QXPortal* portal = reference->GetExtraDataList().GetPortal();
    if (portal == nullptr || !reference->IsBaseBuiltIn(BuiltInForm::PortalMarker)) return;
    QRNObjectREFR* sides[2] = {PortalSide(reference, 0).Get(), PortalSide(reference, 1).Get()};
    const auto inGroups = [&all](QRNObjectREFR* room) {
      return room != nullptr && std::find(all.begin(), all.end(), room) != all.end();
    };
    // A portal qualifies if at least one side names a room of these groups; the others keep their
    // room objects.
    if (!inGroups(sides[0]) && !inGroups(sides[1])) return;
    for (QRNObjectREFR* room : all) {
      if (QXMultiBoundRoom* object = room->GetExtraDataList().GetRoom()) object->RemovePortal(portal);
    }
    // Starts from the objects the portal already has, so a side whose room lies outside the groups
    // keeps its object when SetRooms is called.
    QXMultiBoundRoom* objects[2] = {portal->GetRoom(0), portal->GetRoom(1)};
    for (uint32_t side = 0; side < 2; ++side) {
      if (!inGroups(sides[side])) continue;
      // Any room of a joined group leads to the object of its flagged room. If B is joined to
      // flagged A, a portal on B is added to A's object.
      objects[side] = RoomGroupMaster(RoomGroupOf(sides[side]))->GetExtraDataList().GetRoom();
      if (objects[side] != nullptr) objects[side]->AddPortal(portal);
    }
    portal->SetRooms(objects[0], objects[1]);
  });
}

void JoinOrUnjoinRooms(QRNObjectREFR* a, QRNObjectREFR* b) {
  a->SetAltered(true);
  b->SetAltered(true);
  // Each room culls through a room object of its own marker's shape.
  if (a->TryCheckOut() && b->TryCheckOut()) {
    // The objects are made before SettleRoomGroup, which only uses those that exist and would
    // otherwise leave these rooms out of the graph.
    RoomObjectOf(a);
    RoomObjectOf(b);
  }
  QXPointerHandle<QRNObjectREFR> ha, hb;
  a->GetHandle(ha);
  b->GetHandle(hb);
  if (a->GetExtraDataList().RoomRefDataContains(hb.GetValue())) {
    a->GetExtraDataList().RemoveRoomRefDataMember(hb.GetValue());
    b->GetExtraDataList().RemoveRoomRefDataMember(ha.GetValue());
    // Once unlinked, the rooms may belong to separate groups, so each side is settled and gets its
    // own flagged room. After a join, one call from either room reaches the whole group.
    SettleRoomGroup(a);
    SettleRoomGroup(b);
  } else {
    a->GetExtraDataList().AddRoomRefDataMember(hb.GetValue());
    b->GetExtraDataList().AddRoomRefDataMember(ha.GetValue());
    a->AddFormUser(b);
    b->AddFormUser(a);
    SettleRoomGroup(a);
  }
  // Has to follow the settling, because portals are assigned by the flag that SettleRoomGroup
  // leaves behind.
  ResortPortals({a, b});
}

}  // namespace

// Depth-first walk over linked planes. The plane passed in is the fixed point and only its
// neighbours move. In a ring A-B-C the walk from A moves B, then C, and stops because A is already
// visited.
void PropagatePlaneLinks(QRNObjectREFR* plane, QRNObjectREFR* source, bool topLevel) {
  if (plane != nullptr && !IsVisitedPlane(plane)) {
    g_visitedPlanes.push_back(plane);
    if (plane->GetExtraDataList().GetOcclusionPlaneRefData() != nullptr) {
      // Slot: the neighbour's edge that meets the plane's, and which half size it shares.
      static const uint32_t kMeetingEdge[4] = {1, 0, 3, 2};
      for (uint32_t slot = 0; slot < 4; ++slot) {
        QRNObjectREFR* neighbour = PlaneNeighbour(plane, slot);
        // The same source is passed down through all levels, so that plane is not moved however
        // the links lead back to it.
        if (neighbour == nullptr || neighbour == source || IsVisitedPlane(neighbour)) continue;
        // The shared size is the one along the common edge: height for side neighbours, width for
        // those above and below. A plane with half size 100 by 50 turns a 30 by 20 neighbour at
        // its +x edge into 30 by 50 and puts its centre 130 away.
        const bool sharesWidth = slot >= 2;
        SetPlaneHalfSize(neighbour, sharesWidth, PlaneHalfSize(plane, sharesWidth));
        MovePlaneEdgeOnto(neighbour, kMeetingEdge[slot], PlaneEdgePoint(plane, slot));
        // Nested calls pass false. Clearing the list in the middle of a walk would let a ring of
        // links recurse without end.
        PropagatePlaneLinks(neighbour, source, false);
      }
    }
  }
  if (topLevel) g_visitedPlanes.clear();
}

// Neighbours are shifted but not turned. The turned plane is given as the source, so the walk from
// its left neighbour cannot move it.
void UpdateRotatedPlaneLinks(QRNObjectREFR* plane) {
  if (plane == nullptr) return;
  if (QRNObjectREFR* left = PlaneNeighbour(plane, 0)) {
    MovePlaneEdgeOnto(left, 1, PlaneEdgePoint(plane, 0));
    PropagatePlaneLinks(left, plane, true);
  }
  if (QRNObjectREFR* right = PlaneNeighbour(plane, 1)) MovePlaneEdgeOnto(right, 0, PlaneEdgePoint(plane, 1));
}

void CreateMultiboundAroundSelection() {
  QXPointerHandle<QRNObjectREFR> handle;
  MultiBoundMarkerData::CreateFromSelection(handle);
  QRNObjectREFR* marker = MakeReferencePointerFromConstHandle(handle).Get();
  if (marker == nullptr) return;
  QRN* world = QRN::GetSingletonOrNull();
  QRNObjectCELL* cell = world != nullptr ? world->GetCurrentInterior() : nullptr;
  if (cell == nullptr && world != nullptr && world->GetCurrentWorldSpace() != nullptr) {
    // The worldspace's cell is looked up by the marker's own position, so the marker must already
    // have been placed.
    cell = world->GetCurrentWorldSpace()->GetCellAtPosition(marker->GetPosition());
  }
  if (cell != nullptr) {
    cell->AddReference(marker);
    marker->SetPersistent(true);
    marker->SetAltered(true);
    // The 3D is loaded and attached only in a loaded cell; in any other the reference is still
    // added and listed in the cell view.
    if (QRNObjectCELL::IsLoaded(cell, false) && marker->Load3D() != nullptr) {
      cell->AddReference3D(marker);
      marker->Update3DPosition();
      if (VLTRenderWindow* window = VLTRenderWindow::Get()) window->UpdateSceneGraph();
    }
    AddReferenceToCellView(marker);
  }
  // The count CreateFromSelection gave the caller; a cell holds its own.
  marker->DecRefCount();
}

void LinkOrBreakPlanesOrRooms() {
  VLTRenderWindow* window = VLTRenderWindow::Get();
  if (window == nullptr) return;
  std::vector<QRNObjectREFR*> selected;
  window->GetSelection().Visit([&selected](QRNObjectREFR* reference) { selected.push_back(reference); });
  // Both references must have the same base, so one room with one plane is refused just as a third
  // selected reference is.
  const auto all = [&selected](BuiltInForm which) {
    return selected.size() == 2 && selected[0]->IsBaseBuiltIn(which) && selected[1]->IsBaseBuiltIn(which);
  };
  const bool rooms = all(BuiltInForm::RoomMarker), planes = all(BuiltInForm::PlaneMarker);
  if (!rooms && !planes) {
    MessageBoxA(nullptr, "Must select two rooms or two planes in order to perform this operation.",
                "Operation Unsuccessful", MB_OK);
    return;
  }
  if (planes) {
    LinkOrBreakPlanes(selected[0], selected[1]);
  } else {
    // Rooms need editing rights on both: if KeepOnlyEditable drops either one, no join takes
    // place. The selected list was copied earlier, so the link lines of both are still refreshed
    // below.
    window->GetSelection().KeepOnlyEditable();
    std::vector<QRNObjectREFR*> editable;
    window->GetSelection().Visit([&editable](QRNObjectREFR* reference) { editable.push_back(reference); });
    if (editable.size() >= 2) JoinOrUnjoinRooms(editable[0], editable[1]);
  }
  for (QRNObjectREFR* reference : selected) reference->UpdateLinkLines(true);
}

void UpdateMarkerLinksAfterTransform(QRNObjectREFR* reference, bool rotated) {
  if (reference == nullptr) return;
  if (reference->IsBaseBuiltIn(BuiltInForm::PlaneMarker)) {
    // A turn goes through the side neighbours only, while any other change spreads across all four
    // edges.
    if (rotated) {
      UpdateRotatedPlaneLinks(reference);
    } else {
      PropagatePlaneLinks(reference, nullptr, true);
    }
  } else if (reference->IsBaseBuiltIn(BuiltInForm::RoomMarker)) {
    // The portals of the room's cell that name it stand in its walls again.
    if (QRNObjectCELL* cell = reference->GetParentCell()) {
      // Only the room's own cell is searched, so portals placed in other cells are not realigned
      // here.
      for (uint32_t i = cell->GetReferenceCount(); i > 0; --i) {
        QRNObjectREFR* portal = cell->GetReferenceAt(i - 1);
        if (portal == nullptr || !portal->IsBaseBuiltIn(BuiltInForm::PortalMarker)) continue;
        if (PortalSide(portal, 0).Get() == reference || PortalSide(portal, 1).Get() == reference) {
          UpdatePortalRooms(portal);
        }
      }
    }
  } else {
    UpdateWaterCurrentMarker(reference);
  }
}
