// The cell's rooms, portals and multibound nodes: the culling objects that
// room, portal, multibound and plane markers give a loaded cell, the maps
// between markers and their nodes, and the marker steps of placing and
// removing a reference (see QRNObjectCELL.h).

#include "QRNShared/QRNForms/World/QRNObjectCELL.h"

#include <vector>

#include "QRNShared/ExtraData/ExtraOcclusionPlaneRefData.h"
#include "QRNShared/ExtraData/ExtraPortalRefData.h"
#include "QRNShared/ExtraData/ExtraRoomRefData.h"
#include "QRNShared/ExtraData/MultiBoundMarkerData.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/World/CellReferencePoints.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/misc/VLTPrimitive.h"
#include "QXCore/IAssertionHandler.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXMultiBound.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXMain/QXMultiBoundOBB.h"
#include "QXMain/QXMultiBoundRoom.h"
#include "QXMain/QXPortal.h"
#include "QXMain/QXPortalGraph.h"
#include "QXMain/QXPortalSharedNode.h"

namespace {

// Builds and takes apart a cell's culling objects: rooms, portals and multibound nodes are made on
// demand from marker references and kept in the markers' extra data. The GetOrCreate methods look
// for an existing object first, and placing a portal creates the rooms on its sides if needed. Two
// maps link marker handles and nodes in both directions and must change together. Maps and portal
// graph belong to the worldspace for exteriors and to the loaded data for interiors, so helpers
// pick the holder. UnlinkRoomOrPortal and DropMultiBound undo these links when a marker goes.
bool IsBase(const QRNObjectREFR* reference, BuiltInForm which) {
  return reference != nullptr && reference->GetBaseObject() != nullptr &&
         reference->GetBaseObject() == QRNBuiltInForms::Get(which);
}

// Also refuses null, so the GetOrCreate methods can pass in a marker whose handle did not resolve
// and use it freely once this returns true.
bool IsRoomOrMultiBoundMarker(const QRNObjectREFR* reference) {
  return IsBase(reference, BuiltInForm::RoomMarker) || IsBase(reference, BuiltInForm::MultiBoundMarker);
}

QXPointerHandle<QRNObjectREFR> HandleOf(QRNObjectREFR* reference) {
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  return handle;
}

// The room list of a room marker's room data, copied (empty without data).
std::vector<uint32_t> RoomListOf(const QRNObjectREFR* marker) {
  // The copy lets GetOrCreateRoomNode add members to the same marker's room data while it goes
  // through the list.
  std::vector<uint32_t> rooms;
  if (const RoomRecord* record = marker->GetExtraDataList().GetRoomRefData()) {
    for (const auto* node = record->m_linkedRooms.GetHead(); node != nullptr; node = node->m_next) {
      // Zero handles are left out, so MasterOf takes the first real entry.
      if (node->m_item != 0) rooms.push_back(node->m_item);
    }
  }
  return rooms;
}

// The master room named by a joined room's data (the first room listed); the null handle when none.
QXPointerHandle<QRNObjectREFR> MasterOf(const QRNObjectREFR* marker) {
  QXPointerHandle<QRNObjectREFR> master;
  const std::vector<uint32_t> rooms = RoomListOf(marker);
  if (!rooms.empty()) master.SetValue(rooms.front());
  return master;
}

// The primitive's culling shape at the reference: centred on its position
// and, for an oriented box, turned by its rotation.
QXMultiBoundShape* CreatePrimitiveShape(const QRNObjectREFR* reference) {
  // A reference without a primitive gives null, which callers must expect: the multibound then
  // stays without a shape.
  const VLTPrimitive* primitive = reference->GetExtraDataList().GetPrimitive();
  if (primitive == nullptr) return nullptr;
  QXMultiBoundShape* shape = primitive->CreateMultiBoundShape(AnglesOf(reference), reference->GetRotationMatrix());
  if (shape != nullptr) shape->SetCenter(PositionOf(reference));
  return shape;
}

// The multibound maps of a cell: an exterior's live in its worldspace, an
// interior's (and those of an exterior outside any worldspace) in its loaded
// data; null for an interior without loaded data.
LoadedCellData::MultiBoundRefMap* RefMapOf(const QRNObjectCELL* cell) {
  // Exterior cells of one worldspace share this map, so a node found in it may have been entered
  // through another cell.
  if (QRNWorldSpace* world = cell->IsInterior() ? nullptr : cell->GetWorldSpace()) return &world->GetMultiBoundRefMap();
  LoadedCellData* data = cell->GetLoadedData();
  return data != nullptr ? &data->GetMultiBoundRefMap() : nullptr;
}

// Must choose its holder by the same rule as RefMapOf, because entries are made and erased in
// pairs.
LoadedCellData::MultiBoundNodeMap* NodeMapOf(const QRNObjectCELL* cell) {
  if (QRNWorldSpace* world = cell->IsInterior() ? nullptr : cell->GetWorldSpace()) return &world->GetMultiBoundNodeMap();
  LoadedCellData* data = cell->GetLoadedData();
  return data != nullptr ? &data->GetMultiBoundNodeMap() : nullptr;
}

}  // namespace

// False marks a joined room, for which GetOrCreateRoomNode builds no room; its space goes to the
// master's room instead. A null marker is false too.
bool QRNObjectCELL::IsMasterRoom(const QRNObjectREFR* marker) {
  return marker != nullptr && marker->GetExtraDataList().IsRoomRefDataFlaggedOrEmpty();
}

// Needs loaded data. An exterior gets null even though its worldspace's graph now exists, so code
// that wants the graph in use asks GetPortalGraph. For an interior, a repeated call returns the
// graph already there.
QXPortalGraph* QRNObjectCELL::CreatePortalGraph() {
  if (m_loadedData == nullptr) {
    ReportAssertionFailure(__FILE__, __LINE__, "trying to create portal graph on cell too soon");
    return nullptr;
  }
  if (!IsInterior()) {
    // An exterior culls through its worldspace's graph and keeps none of its own.
    if (QRNWorldSpace* world = GetWorldSpace()) world->GetOrCreatePortalGraph();
    m_loadedData->SetPortalGraph(nullptr);
    return nullptr;
  }
  if (m_loadedData->GetPortalGraph() == nullptr) {
    NiPointer<QXPortalGraph> graph(new QXPortalGraph());
    graph->SetOwnerID(GetFormID());
    m_loadedData->SetPortalGraph(graph);
  }
  return m_loadedData->GetPortalGraph();
}

// Creates nothing. The cell's own graph comes first, then the worldspace's for an exterior; an
// interior that has none yet gives null, so callers check the result.
QXPortalGraph* QRNObjectCELL::GetPortalGraph() const {
  if (m_loadedData != nullptr && m_loadedData->GetPortalGraph() != nullptr) return m_loadedData->GetPortalGraph();
  const QRNWorldSpace* world = IsInterior() ? nullptr : GetWorldSpace();
  return world != nullptr ? world->GetPortalGraph() : nullptr;
}

// Missing loaded data is reported but does not end the call: an exterior in a worldspace still
// gets that worldspace's map, while an interior gets null.
LoadedCellData::MultiBoundRefMap* QRNObjectCELL::GetMultiboundRefMap() const {
  if (m_loadedData == nullptr) {
    ReportAssertionFailure(__FILE__, __LINE__,
                           "QRNObjectCELL::GetMultiboundRefMap - Attempting to get map when cell data is not loaded");
  }
  return RefMapOf(this);
}

LoadedCellData::MultiBoundNodeMap* QRNObjectCELL::GetMultiboundNodeMap() const { return NodeMapOf(this); }

// Returns null for a deleted marker or another kind of reference. Otherwise it returns the
// multibound at hand or builds one and stores it through the marker's node.
QXMultiBound* QRNObjectCELL::GetOrCreateMarkerMultiBound(const QXPointerHandle<QRNObjectREFR>& handle) {
  QXHandleRefPointer<QRNObjectREFR> marker = MakeReferencePointerFromConstHandle(handle);
  if (!IsRoomOrMultiBoundMarker(marker.Get()) || marker->IsDeleted()) return nullptr;
  ExtraDataList& extra = marker->GetExtraDataList();
  QXMultiBoundNode* node = extra.GetMultiBound();
  if (node != nullptr && node->GetMultiBound() != nullptr) return node->GetMultiBound();
  QXMultiBound* multiBound = MultiBoundMarkerData::CreateMultiBound(handle);
  if (multiBound == nullptr) return nullptr;
  // A node that merely lacks a multibound is kept and filled, so pointers to it stay valid.
  if (node == nullptr) {
    node = new QXMultiBoundNode();
    extra.SetMultiBound(node);
  }
  node->SetMultiBound(multiBound);
  return multiBound;
}

// Only a master room that is not deleted can get a room here; null tells the caller to turn to the
// master or to a primitive.
QXMultiBoundRoom* QRNObjectCELL::GetOrCreateRoomNode(const QXPointerHandle<QRNObjectREFR>& handle) {
  QXHandleRefPointer<QRNObjectREFR> marker = MakeReferencePointerFromConstHandle(handle);
  if (!IsRoomOrMultiBoundMarker(marker.Get()) || marker->IsDeleted() || !IsMasterRoom(marker.Get())) return nullptr;
  ExtraDataList& extra = marker->GetExtraDataList();
  if (QXMultiBoundRoom* room = extra.GetRoom()) return room;
  QXMultiBoundRoom* room = MultiBoundMarkerData::CreateMultiBoundRoom(handle);
  if (room == nullptr) return nullptr;
  // Stored before the links are made: later calls return at the check above and do not link the
  // rooms again.
  extra.SetRoom(room);
  // The rooms listed by a master know it, and each is a user of the other.
  for (uint32_t roomHandle : RoomListOf(marker.Get())) {
    QXPointerHandle<QRNObjectREFR> listed;
    listed.SetValue(roomHandle);
    QXHandleRefPointer<QRNObjectREFR> other = MakeReferencePointerFromConstHandle(listed);
    if (other.Get() == nullptr) continue;
    // With room A listing B, B's data gains A, A's data is given B, and each marker becomes a form
    // user of the other. Listed handles that no longer resolve are skipped.
    other->GetExtraDataList().AddRoomRefDataMember(handle.GetValue());
    extra.AddRoomRefDataMember(roomHandle);
    marker->AddFormUser(other.Get());
    other->AddFormUser(marker.Get());
  }
  return room;
}

// Gives the marker's room or multibound node, placed at the marker and entered in both maps. A
// joined room without a room of its own yields null; its space is added to the master's room only
// when joinOnly is false.
QXMultiBoundNode* QRNObjectCELL::GetOrCreateMultiBoundNode(const QXPointerHandle<QRNObjectREFR>& handle,
                                                          bool joinOnly) {
  if (m_loadedData == nullptr) return nullptr;
  QXHandleRefPointer<QRNObjectREFR> marker = MakeReferencePointerFromConstHandle(handle);
  if (!IsRoomOrMultiBoundMarker(marker.Get())) return nullptr;
  ExtraDataList& extra = marker->GetExtraDataList();
  NiPointer<QXMultiBoundNode> node(extra.GetRoom());
  if (node == nullptr) {
    if (IsBase(marker.Get(), BuiltInForm::RoomMarker)) {
      node = GetOrCreateRoomNode(handle);
      if (node == nullptr) {
        // A joined room: its space joins its master's room.
        if (!IsMasterRoom(marker.Get()) && !joinOnly) {
          QXMultiBound* multiBound = GetOrCreateMarkerMultiBound(handle);
          // A joined room that lists no master passes the null handle, which GetOrCreateRoomNode
          // refuses, so nothing is joined.
          QXMultiBoundRoom* master = GetOrCreateRoomNode(MasterOf(marker.Get()));
          if (multiBound != nullptr && master != nullptr) {
            if (master->HasJoinedRoom(multiBound)) {
              ReportAssertionFailure(__FILE__, __LINE__, "Joined room being attached twice to its master room.");
            }
            master->AddJoinedRoom(multiBound);
          }
        }
        return nullptr;
      }
    } else {
      QXMultiBound* multiBound = GetOrCreateMarkerMultiBound(handle);
      if (multiBound == nullptr) return nullptr;
      // The call above stored the node in the extra data, so it is read back from there; the
      // multibound itself only shows that the step succeeded.
      node = extra.GetMultiBound();
    }
  }
  QXMultiBound* multiBound = node->GetMultiBound();
  bool entered = multiBound != nullptr && multiBound->GetShape() != nullptr;
  // A multibound without a shape gets one from the primitive. If there is none, the node is
  // returned but stays out of the maps, and the next GetMultiBoundNode call goes through creation
  // again.
  if (multiBound != nullptr && !entered) {
    multiBound->SetShape(CreatePrimitiveShape(marker.Get()));
    entered = multiBound->GetShape() != nullptr;
  }
  if (entered) {
    QXMultiBoundShape* shape = multiBound->GetShape();
    // Set again even for a shape that already existed, since the marker may have moved after it
    // was built.
    shape->SetCenter(PositionOf(marker.Get()));
    if (shape->GetType() == QXMultiBoundShape::TYPE_OBB) {
      static_cast<QXMultiBoundOBB*>(shape)->SetAxis(marker->GetRotationMatrix());
    }
    (*RefMapOf(this))[handle.GetValue()] = node;
    (*NodeMapOf(this))[node] = handle.GetValue();
  }
  node->Update(0.0f);
  return node;
}

// A node already in the map is returned as it stands, without being moved to the marker. Otherwise
// it is created with joinOnly false, so asking for a joined room returns null but may add its
// space to the master.
QXMultiBoundNode* QRNObjectCELL::GetMultiBoundNode(const QXPointerHandle<QRNObjectREFR>& handle) {
  if (m_loadedData == nullptr) return nullptr;
  LoadedCellData::MultiBoundRefMap* references = RefMapOf(this);
  const auto found = references->find(handle.GetValue());
  if (found != references->end()) return found->second;
  return GetOrCreateMultiBoundNode(handle, false);
}

void QRNObjectCELL::AttachLooseMultiBoundNodes() {
  // The child array must be long enough to have the multibound slot before that child is fetched.
  if (m_loadedData == nullptr || m_root == nullptr || m_root->GetArrayCount() <= kMultiBoundNode) return;
  NiNode* parent = GetCellChildNode(kMultiBoundNode);
  if (parent == nullptr) return;
  for (const auto& entry : *RefMapOf(this)) {
    // Nodes that have a parent stay where they are. In an exterior the map is the worldspace's, so
    // parentless nodes entered through other cells are attached here as well.
    if (entry.second != nullptr && entry.second->GetParent() == nullptr) parent->AttachChild(entry.second, true);
  }
}

// Gives a master room its node and enters it in the portal graph. A joined room normally has none
// and stops at the null check.
void QRNObjectCELL::PlaceRoomMarker(QRNObjectREFR* reference) {
  ExtraDataList& extra = reference->GetExtraDataList();
  const QXPointerHandle<QRNObjectREFR> handle = HandleOf(reference);
  // GetOrCreateRoomNode stores the room it makes, so the primitive is used only when it returns
  // null.
  if (IsMasterRoom(reference) && extra.GetRoom() == nullptr && GetOrCreateRoomNode(handle) == nullptr) {
    // A room that the marker's data gives none for is built from its primitive.
    NiPointer<QXMultiBoundRoom> room(new QXMultiBoundRoom());
    auto* multiBound = new QXMultiBound();
    room->SetMultiBound(multiBound);
    multiBound->SetShape(CreatePrimitiveShape(reference));
    extra.SetRoom(room);
  }
  QXMultiBoundRoom* room = extra.GetRoom();
  // A temporary reference keeps its room in the extra data, but the room does not enter the graph.
  if (room == nullptr || reference->IsTemporary()) return;
  if (QXMultiBoundShape* shape = room->GetShape()) shape->SetCenter(PositionOf(reference));
  if (QXPortalGraph* graph = GetPortalGraph()) graph->AddRoom(room);
}

// Builds the portal from the marker's primitive, hangs its shared node under the graph's geometry
// root, then links it with the rooms on its two sides.
void QRNObjectCELL::PlacePortalMarker(QRNObjectREFR* reference) {
  ExtraDataList& extra = reference->GetExtraDataList();
  // A marker that has its portal is finished; going on would add a second shared node and link the
  // rooms again.
  if (extra.GetPortal() != nullptr) return;
  const VLTPrimitive* primitive = extra.GetPrimitive();
  NiPointer<QXPortal> portal(primitive != nullptr ? primitive->CreatePortal() : nullptr);
  if (portal == nullptr) return;
  portal->SetCenter(PositionOf(reference));
  portal->SetRotation(reference->GetRotationMatrix());
  extra.SetPortal(portal);
  auto* shared = new QXPortalSharedNode(portal);
  shared->SetName("Portal Shared Geometry");
  portal->SetSharedNode(shared);
  QXPortalGraph* graph = GetPortalGraph();
  if (graph != nullptr && graph->GetPortalGeometryRoot() != nullptr) graph->GetPortalGeometryRoot()->AttachChild(shared, true);
  // The rooms on either side know the portal, and it knows them.
  if (extra.GetPortalRefData() == nullptr) return;
  QXPointerHandle<QRNObjectREFR> sides[2];
  extra.GetPortalConnection(sides[0], 0);
  extra.GetPortalConnection(sides[1], 1);
  // Two null handles are equal too, so a portal that names no room on either side also ends here.
  // The portal and its shared node remain, without rooms.
  if (sides[0] == sides[1]) {
    ReportWarning(WarningCategory::Cells, "Invalid Portal (ref : %8x) : both sides connect to the same room or space",
                  reference->GetFormID());
    return;
  }
  for (uint32_t side = 0; side < 2; ++side) {
    QXHandleRefPointer<QRNObjectREFR> roomMarker = MakeReferencePointerFromConstHandle(sides[side]);
    if (roomMarker.Get() == nullptr) {
      // That side opens to the space outside every room.
      if (graph != nullptr) graph->AddOutsidePortal(portal);
      continue;
    }
    QXMultiBoundRoom* room = GetOrCreateRoomNode(sides[side]);
    if (room == nullptr) {
      // The marker exists but has no room, as with a joined room: the portal is linked to the
      // master's room, which now holds that space.
      const QXPointerHandle<QRNObjectREFR> master = MasterOf(roomMarker.Get());
      if (master.IsNull()) {
        ReportAssertionFailure(__FILE__, __LINE__,
                               "Portal->Room link failed.  Room ref has no room, but is not a joined room.");
      }
      room = GetOrCreateRoomNode(master);
    }
    if (room == nullptr) continue;
    room->AddPortal(portal);
    // SetRooms writes both slots at once, so the other one is read back and passed along. With
    // rooms A and B, side 0 puts A in the first slot and side 1 then writes (A, B).
    if (side == 0) {
      portal->SetRooms(room, portal->GetRoom(1));
    } else {
      portal->SetRooms(portal->GetRoom(0), room);
    }
  }
}

void QRNObjectCELL::UnlinkOcclusionPlanes(QRNObjectREFR* reference) { reference->UnlinkFromNeighbourPlanes(); }

// Removes the marker's node from both maps and then hands it to QRN's own DropMultiBound. A marker
// that was not entered is left alone.
void QRNObjectCELL::DropMultiBound(QRNObjectREFR* reference) {
  if (m_loadedData == nullptr) return;
  const uint32_t handle = HandleOf(reference).GetValue();
  LoadedCellData::MultiBoundRefMap& references = *RefMapOf(this);
  const auto found = references.find(handle);
  if (found == references.end()) return;
  // Holds the node across both erases: the first map may have the last reference to it, and it is
  // still needed as the key of the second map and for the final call.
  NiPointer<QXMultiBoundNode> node = found->second;
  references.erase(found);
  NodeMapOf(this)->erase(node);
  if (QRN* world = QRN::GetSingletonOrNull()) world->DropMultiBound(node);
}

// A reference has one base object, so at most one of the three parts below runs. Room and portal
// stay in the marker's extra data; only the links between them and with the graph are cut.
void QRNObjectCELL::UnlinkRoomOrPortal(QRNObjectREFR* reference) {
  QXPortalGraph* graph = GetPortalGraph();
  const ExtraDataList& extra = reference->GetExtraDataList();
  if (QXMultiBoundRoom* room = IsBase(reference, BuiltInForm::RoomMarker) ? extra.GetRoom() : nullptr) {
    for (uint32_t i = 0; i < room->GetPortalCount(); ++i) {
      QXPortal* portal = room->GetPortal(i);
      // Clears just the slot that holds this room: for a portal between A and B, unlinking A
      // leaves (null, B).
      portal->SetRooms(portal->GetRoom(0) == room ? nullptr : portal->GetRoom(0),
                       portal->GetRoom(1) == room ? nullptr : portal->GetRoom(1));
    }
    if (graph != nullptr) graph->RemoveRoom(room);
  }
  if (QXPortal* portal = IsBase(reference, BuiltInForm::PortalMarker) ? extra.GetPortal() : nullptr) {
    for (uint32_t side = 0; side < 2; ++side) {
      // The portal's slots are the only way here to find its rooms, so the rooms drop the portal
      // before the slots are cleared.
      if (QXMultiBoundRoom* room = portal->GetRoom(side)) room->RemovePortal(portal);
    }
    portal->SetRooms(nullptr, nullptr);
    if (graph != nullptr) graph->RemoveOutsidePortal(portal);
    // PlacePortalMarker attaches the shared node only when a graph with a geometry root exists, so
    // it may have no parent.
    if (QXPortalSharedNode* shared = portal->GetSharedNode(); shared != nullptr && shared->GetParent() != nullptr) {
      shared->GetParent()->DetachChild(shared);
    }
  }
  // A plane marker's occluder leaves the graph and every room: its 3D, released
  // once the reference has left the cell, no longer finds them.
  if (QXOcclusionShape* shape = IsBase(reference, BuiltInForm::PlaneMarker) ? extra.GetOcclusionShape() : nullptr) {
    if (graph != nullptr) {
      graph->RemoveOccluder(shape);
      // Nothing here records which rooms hold the occluder, so each room of the graph is told to
      // drop it.
      for (uint32_t i = 0; i < graph->GetRoomCount(); ++i) {
        if (QXMultiBoundRoom* room = graph->GetRoom(i)) room->RemoveOccluder(shape);
      }
    }
  }
}
