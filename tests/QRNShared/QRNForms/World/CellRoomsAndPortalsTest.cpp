// Room, portal, multibound and plane markers in a loaded interior cell: rooms
// join the cell's portal graph, portals link the rooms on their two sides (or
// the outside), joined rooms extend their master room, multibound markers get
// their mapped node, and removing plane and multibound markers undoes their links.

#include <gtest/gtest.h>

#include "QXMain/QXMultiBoundShape.h"

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/EffectShaderStepScope.h"
#include "QRNShared/QRNForms/World/LoadedCellFixture.h"
#include "QRNShared/ExtraData/ExtraRoomRefData.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/LoadedCellData.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/misc/VLTPrimitive.h"
#include "QXMain/QXMultiBound.h"
#include "QXMain/QXMultiBoundAABB.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXMain/QXMultiBoundOBB.h"
#include "QXMain/QXMultiBoundRoom.h"
#include "QXMain/QXMultiBoundSphere.h"
#include "QXMain/QXOcclusionBox.h"
#include "QXMain/QXOcclusionPlane.h"
#include "QXMain/QXPortal.h"
#include "QXMain/QXPortalGraph.h"
#include "QXMain/QXPortalSharedNode.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXShaderProperty.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

// A reference of the built-in base at position (with a fade node as its 3D when with3D), not yet in a cell.
QRNObjectREFR* Make(BuiltInForm base, const QRNPoint3& position, bool with3D = true) {
  // Returned as a raw pointer. Of the references made here, the tests release by hand just those
  // they have taken out of the cell again.
  auto* reference = new QRNObjectREFR();
  reference->SetBaseObject(QRNBuiltInForms::Get(base));
  reference->SetPosition(position);
  if (with3D) reference->Set3D(new QXFadeNode(), false);
  return reference;
}

// A fresh handle for each call; links between markers are stored as handles or handle values, not
// as pointers.
QXPointerHandle<QRNObjectREFR> HandleOf(QRNObjectREFR* reference) {
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  return handle;
}

// The bounds are half sizes: the default gives a box 200 wide, 20 deep and 160 high. A portal or
// occlusion plane made from it uses x and z and leaves out y.
std::unique_ptr<VLTPrimitive> Primitive(uint32_t type, const NiPoint3& bounds = NiPoint3(100.0f, 10.0f, 80.0f)) {
  return VLTPrimitive::Create(type, bounds, VLTPrimitive::Colour());
}

// Makes joined a room joined to master (its room list names the master only).
void JoinRoom(QRNObjectREFR* joined, QRNObjectREFR* master) {
  // Call this before the joined marker is added to the cell. A room marker added without such a
  // record gets a room of its own, as in the first test.
  auto record = std::make_unique<RoomRecord>();
  record->m_linkedRooms.PushFront(HandleOf(master).GetValue());
  joined->GetExtraDataList().SetRoomRefData(std::move(record));
}

// Compares addresses without reading through room, so it can also be asked about a room that has
// already been taken out of the graph.
bool GraphHoldsRoom(const QXPortalGraph* graph, const QXMultiBoundRoom* room) {
  for (uint32_t i = 0; i < graph->GetRoomCount(); ++i) {
    if (graph->GetRoom(i) == room) return true;
  }
  return false;
}

}  // namespace

// Follows two rooms, a door between them and a window through their whole life: added, placed a
// second time, removed. The rooms go in first, so their room nodes exist when the portals that
// name them are added.
TEST(CellRoomsAndPortals, RoomsJoinTheGraphAndPortalsLinkTheirTwoSidesOrTheOutside) {
  ReportCapture capture;
  DataFolderScope data;
  data->CreateDefaultObjects();
  LoadedCell loaded;
  QXPortalGraph* graph = loaded.cell.GetPortalGraph();
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->GetOwnerID(), loaded.cell.GetFormID());
  QRNObjectREFR* hall = Make(BuiltInForm::RoomMarker, {0.0f, 0.0f, 0.0f});
  QRNObjectREFR* cellar = Make(BuiltInForm::RoomMarker, {500.0f, 0.0f, 0.0f});
  loaded.cell.AddReference(hall);
  loaded.cell.AddReference(cellar);
  // Adding the marker has made the room and stored it in the marker's extra data, which is where
  // the portals' and joined rooms' tests look for it too.
  QXMultiBoundRoom* hallRoom = hall->GetExtraDataList().GetRoom();
  QXMultiBoundRoom* cellarRoom = cellar->GetExtraDataList().GetRoom();
  ASSERT_NE(hallRoom, nullptr);
  ASSERT_NE(cellarRoom, nullptr);
  EXPECT_TRUE(GraphHoldsRoom(graph, hallRoom));
  EXPECT_TRUE(GraphHoldsRoom(graph, cellarRoom));
  EXPECT_STREQ(hall->Get3D()->GetParent()->GetName(), "Portal Node");
  // Asking again for a marker that has its room returns the same object, so callers need not check
  // first.
  EXPECT_EQ(QRNObjectCELL::GetOrCreateRoomNode(HandleOf(hall)), hallRoom);  // made once
  // A door between the two rooms, and a window from the hall to the outside.
  QRNObjectREFR* door = Make(BuiltInForm::PortalMarker, {250.0f, 0.0f, 0.0f});
  // A turn other than zero, so that the rotation check below cannot pass with an identity matrix.
  door->SetAngleZ(0.5f);
  // The portal is built from this primitive, and of the kinds tested below a plane is the one that
  // gives a portal. It has to be attached before the door is added to the cell.
  door->GetExtraDataList().AddPrimitive(Primitive(VLTPrimitive::kPlane));
  door->GetExtraDataList().SetPortalConnection(0, HandleOf(hall));
  door->GetExtraDataList().SetPortalConnection(1, HandleOf(cellar));
  QRNObjectREFR* window = Make(BuiltInForm::PortalMarker, {-250.0f, 0.0f, 0.0f});
  window->GetExtraDataList().AddPrimitive(Primitive(VLTPrimitive::kPlane));
  // Side 1 is left unset. A single missing side means the outside, which puts the window in the
  // graph's list of outside portals.
  window->GetExtraDataList().SetPortalConnection(0, HandleOf(hall));
  loaded.cell.AddReference(door);
  loaded.cell.AddReference(window);
  QXPortal* doorPortal = door->GetExtraDataList().GetPortal();
  QXPortal* windowPortal = window->GetExtraDataList().GetPortal();
  ASSERT_NE(doorPortal, nullptr);
  ASSERT_NE(windowPortal, nullptr);
  EXPECT_EQ(doorPortal->GetCenter(), NiPoint3(250.0f, 0.0f, 0.0f));
  EXPECT_EQ(doorPortal->GetRotation(), door->GetRotationMatrix());
  // Width comes from the primitive's x bound and height from its z bound; the y bound of 10 plays
  // no part.
  EXPECT_FLOAT_EQ(doorPortal->GetHalfWidth(), 100.0f);
  EXPECT_FLOAT_EQ(doorPortal->GetHalfHeight(), 80.0f);
  EXPECT_EQ(doorPortal->GetRoom(0), hallRoom);
  EXPECT_EQ(doorPortal->GetRoom(1), cellarRoom);
  // The hall counts the door and the window, the cellar the door alone.
  EXPECT_EQ(hallRoom->GetPortalCount(), 2u);
  EXPECT_EQ(cellarRoom->GetPortalCount(), 1u);
  EXPECT_EQ(windowPortal->GetRoom(0), hallRoom);
  EXPECT_EQ(windowPortal->GetRoom(1), nullptr);
  ASSERT_EQ(graph->GetOutsidePortalCount(), 1u);
  EXPECT_EQ(graph->GetOutsidePortal(0), windowPortal);
  // Each portal's shared geometry hangs under the graph's portal geometry node.
  QXPortalSharedNode* shared = doorPortal->GetSharedNode();
  ASSERT_NE(shared, nullptr);
  EXPECT_STREQ(shared->GetName(), "Portal Shared Geometry");
  EXPECT_EQ(shared->GetParent(), graph->GetPortalGeometryRoot());
  // Placed again, the portal keeps its links (nothing appended twice).
  loaded.cell.AddReference3D(door);
  // Placing the door again must find its existing portal. A new one, or a second linking of the
  // old one, would raise the hall's count from 2 to 3.
  EXPECT_EQ(door->GetExtraDataList().GetPortal(), doorPortal);
  EXPECT_EQ(hallRoom->GetPortalCount(), 2u);
  EXPECT_EQ(capture.Count("Invalid Portal"), 0);
  // Removed, a portal leaves its rooms and the outside; a room leaves the graph and its portals.
  loaded.cell.RemoveReference(window);
  // The window's portal is still read after the removal, so the reference itself is not released
  // until the end of the test. The hall goes from two portals to one.
  EXPECT_EQ(hallRoom->GetPortalCount(), 1u);
  EXPECT_EQ(graph->GetOutsidePortalCount(), 0u);
  EXPECT_EQ(windowPortal->GetRoom(0), nullptr);
  EXPECT_EQ(windowPortal->GetSharedNode()->GetParent(), nullptr);
  loaded.cell.RemoveReference(cellar);
  EXPECT_FALSE(GraphHoldsRoom(graph, cellarRoom));
  // The door stays in the cell and keeps its portal. Just the side that faced the removed room is
  // emptied, and side 0 still names the hall.
  EXPECT_EQ(doorPortal->GetRoom(1), nullptr);
  EXPECT_EQ(doorPortal->GetRoom(0), hallRoom);
  QRNObjectREFR::Release(window);
  QRNObjectREFR::Release(cellar);
}

TEST(CellRoomsAndPortals, APortalWhoseSidesAreOneRoomWarnsAndLinksNothing) {
  ReportCapture capture;
  DataFolderScope data;
  data->CreateDefaultObjects();
  LoadedCell loaded;
  QRNObjectREFR* hall = Make(BuiltInForm::RoomMarker, {0.0f, 0.0f, 0.0f});
  loaded.cell.AddReference(hall);
  QRNObjectREFR* door = Make(BuiltInForm::PortalMarker, {250.0f, 0.0f, 0.0f});
  door->GetExtraDataList().AddPrimitive(Primitive(VLTPrimitive::kPlane));
  // Both sides name the same room, so the portal would lead from the hall back into the hall.
  door->GetExtraDataList().SetPortalConnection(0, HandleOf(hall));
  door->GetExtraDataList().SetPortalConnection(1, HandleOf(hall));
  loaded.cell.AddReference(door);
  char expected[128];
  // "%8x" pads the form ID with spaces to eight characters, and the expected text has to do the
  // same to match the report.
  std::snprintf(expected, sizeof(expected),
                "Invalid Portal (ref : %8x) : both sides connect to the same room or space", door->GetFormID());
  EXPECT_EQ(capture.Count(expected, int(WarningCategory::Cells)), 1);
  // The portal object is made all the same, so its presence does not prove that it is linked. It
  // also stays off the outside list, although its side 0 is empty.
  ASSERT_NE(door->GetExtraDataList().GetPortal(), nullptr);
  EXPECT_EQ(hall->GetExtraDataList().GetRoom()->GetPortalCount(), 0u);
  EXPECT_EQ(door->GetExtraDataList().GetPortal()->GetRoom(0), nullptr);
  EXPECT_EQ(loaded.cell.GetPortalGraph()->GetOutsidePortalCount(), 0u);
}

TEST(CellRoomsAndPortals, AJoinedRoomAttachedTwiceAssertsOnceAndIsHeldTwiceByItsMaster) {
  ReportCapture capture;
  DataFolderScope data;
  data->CreateDefaultObjects();
  LoadedCell loaded;
  QRNObjectREFR* master = Make(BuiltInForm::RoomMarker, {0.0f, 0.0f, 0.0f});
  QRNObjectREFR* joined = Make(BuiltInForm::RoomMarker, {300.0f, 0.0f, 0.0f});
  // Has to come before AddReference, so that the marker is already known as a joined room when the
  // cell takes it in.
  JoinRoom(joined, master);
  loaded.cell.AddReference(master);
  loaded.cell.AddReference(joined);
  EXPECT_TRUE(QRNObjectCELL::IsMasterRoom(master));
  EXPECT_FALSE(QRNObjectCELL::IsMasterRoom(joined));
  EXPECT_EQ(joined->GetExtraDataList().GetRoom(), nullptr);  // a joined room has no room of its own
  QXMultiBoundRoom* room = master->GetExtraDataList().GetRoom();
  ASSERT_NE(room, nullptr);
  // A joined room has no node to return, so the result is null with either flag. With true the
  // call leaves the master unchanged; with false it also attaches the joined room's bound. Null is
  // therefore no sign that nothing was done.
  EXPECT_EQ(loaded.cell.GetOrCreateMultiBoundNode(HandleOf(joined), true), nullptr);
  EXPECT_EQ(room->GetJoinedRoomCount(), 0u);
  EXPECT_EQ(loaded.cell.GetOrCreateMultiBoundNode(HandleOf(joined), false), nullptr);
  ASSERT_EQ(room->GetJoinedRoomCount(), 1u);
  QXMultiBound* joinedBound = room->GetJoinedRoom(0);
  // The master holds the very bound that the marker lookup returns, not a copy of it.
  EXPECT_EQ(joinedBound, QRNObjectCELL::GetOrCreateMarkerMultiBound(HandleOf(joined)));
  // The joined room's space is the master's too.
  EXPECT_TRUE(room->ContainsPoint(NiPoint3(300.0f, 0.0f, 0.0f)));
  EXPECT_EQ(capture.Count("Joined room being attached twice to its master room."), 0);
  // The second attach is reported but not refused: the same bound is appended again and the count
  // goes from 1 to 2. Callers that want it held once must attach it once.
  EXPECT_EQ(loaded.cell.GetOrCreateMultiBoundNode(HandleOf(joined), false), nullptr);
  EXPECT_EQ(capture.Count("Joined room being attached twice to its master room.", -1), 1);
  EXPECT_EQ(room->GetJoinedRoomCount(), 2u);
  // The master room's own node is entered in both maps.
  QXMultiBoundNode* node = loaded.cell.GetMultiBoundNode(HandleOf(master));
  // A master room is itself the multibound node of its marker, so the lookup returns the room. The
  // two maps mirror each other, one going from handle value to node and the other from node to
  // handle value, and must be changed together.
  EXPECT_EQ(node, room);
  EXPECT_EQ(loaded.cell.GetMultiboundRefMap()->count(HandleOf(master).GetValue()), 1u);
  EXPECT_EQ(loaded.cell.GetMultiboundNodeMap()->at(node), HandleOf(master).GetValue());
}

TEST(CellRoomsAndPortals, AMultiBoundMarkerGetsOneMappedNodeThatLeavesTheSceneWithTheMarker) {
  ReportCapture capture;
  DataFolderScope data;
  data->CreateDefaultObjects();
  // Created before the loaded cell and destroyed after the inner block has ended, so the cell is
  // gone by the time QRN::Destroy runs.
  QRN::Create(nullptr, nullptr, nullptr, nullptr, 0);
  {
    LoadedCell loaded;
    QRNObjectREFR* marker = Make(BuiltInForm::MultiBoundMarker, {40.0f, 50.0f, 60.0f});
    loaded.cell.AddReference(marker);
    EXPECT_STREQ(marker->Get3D()->GetParent()->GetName(), "MultiBoundNode Node");
    // AddReference has already made and mapped the node; the lookup itself creates nothing. The
    // get-or-create call below returns this same node, and the map still has one entry.
    QXMultiBoundNode* node = loaded.cell.GetMultiBoundNode(HandleOf(marker));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(loaded.cell.GetMultiBoundNode(HandleOf(marker)), node);
    EXPECT_EQ(loaded.cell.GetOrCreateMultiBoundNode(HandleOf(marker), false), node);
    ASSERT_NE(node->GetShape(), nullptr);
    // The marker has no primitive here and still gets a shape, one that contains the marker's own
    // position.
    EXPECT_TRUE(node->GetShape()->ContainsPoint(NiPoint3(40.0f, 50.0f, 60.0f)));
    EXPECT_EQ(loaded.cell.GetMultiboundRefMap()->size(), 1u);
    // Loose nodes hang under "MultiBoundNode Node".
    loaded.cell.AttachLooseMultiBoundNodes();
    ASSERT_NE(node->GetParent(), nullptr);
    EXPECT_STREQ(node->GetParent()->GetName(), "MultiBoundNode Node");
    // Neither other references nor stale handles have a node.
    QRNObjectREFR* stone = Make(BuiltInForm::XMarker, {0.0f, 0.0f, 0.0f});
    loaded.cell.AddReference(stone);
    // The lookup gives null for a reference that is no multibound marker and for an empty handle,
    // so callers have to expect null.
    EXPECT_EQ(loaded.cell.GetMultiBoundNode(HandleOf(stone)), nullptr);
    EXPECT_EQ(loaded.cell.GetMultiBoundNode(QXPointerHandle<QRNObjectREFR>()), nullptr);
    // Removing the marker takes its node out of the maps and the scene; what it held stays in the scene.
    NiPointer<QXMultiBoundNode> hold(node);
    // Held by a smart pointer, like the node itself, so both can still be examined once the marker
    // has been removed.
    NiPointer<NiAVObject> inside(new QXFadeNode());
    node->AttachChild(inside, true);
    // Read before the removal, because the node has no parent afterwards. The child must move up
    // to this former parent and keep its place in the scene.
    NiNode* parent = node->GetParent();
    loaded.cell.RemoveReference(marker);
    EXPECT_EQ(node->GetParent(), nullptr);
    EXPECT_EQ(inside->GetParent(), parent);
    EXPECT_TRUE(loaded.cell.GetMultiboundRefMap()->empty());
    EXPECT_TRUE(loaded.cell.GetMultiboundNodeMap()->empty());
    QRNObjectREFR::Release(marker);
  }
  QRN::Destroy();
  // Without loaded data there are no maps and no nodes.
  QRNObjectCELL unloaded;
  // Both calls below return null for want of loaded data, and each leaves one report of its own.
  unloaded.SetInterior(true);
  EXPECT_EQ(unloaded.GetMultiboundRefMap(), nullptr);
  EXPECT_EQ(capture.Count("Attempting to get map when cell data is not loaded", -1), 1);
  EXPECT_EQ(unloaded.CreatePortalGraph(), nullptr);
  EXPECT_EQ(capture.Count("trying to create portal graph on cell too soon", -1), 1);
}

TEST(CellRoomsAndPortals, RemovingAPlaneMarkerClearsTheLinksOfOtherPlanesBackToIt) {
  ReportCapture capture;
  DataFolderScope data;
  data->CreateDefaultObjects();
  LoadedCell loaded;
  // Plane markers are made without 3D; the links tested here live in their extra data alone.
  QRNObjectREFR* a = Make(BuiltInForm::PlaneMarker, {0.0f, 0.0f, 0.0f}, false);
  QRNObjectREFR* b = Make(BuiltInForm::PlaneMarker, {100.0f, 0.0f, 0.0f}, false);
  QRNObjectREFR* c = Make(BuiltInForm::PlaneMarker, {200.0f, 0.0f, 0.0f}, false);
  for (QRNObjectREFR* plane : {a, b, c}) loaded.cell.AddReference(plane);
  // Each link goes one way and has a numbered slot. Here a points to b (0) and c (2), b to a (1)
  // and c (2), and c to a (3). Removing a must clear b's slot 1 and c's slot 3 and leave b's slot
  // 2.
  a->GetExtraDataList().SetOcclusionPlaneLink(HandleOf(b), 0);
  a->GetExtraDataList().SetOcclusionPlaneLink(HandleOf(c), 2);
  b->GetExtraDataList().SetOcclusionPlaneLink(HandleOf(a), 1);
  b->GetExtraDataList().SetOcclusionPlaneLink(HandleOf(c), 2);
  c->GetExtraDataList().SetOcclusionPlaneLink(HandleOf(a), 3);
  loaded.cell.RemoveReference(a);
  QXPointerHandle<QRNObjectREFR> link;
  b->GetExtraDataList().GetOcclusionPlaneLink(link, 1);
  EXPECT_TRUE(link.IsNull());
  b->GetExtraDataList().GetOcclusionPlaneLink(link, 2);
  EXPECT_EQ(link, HandleOf(c));
  // link still holds c from the check before, so a null result here shows that the getter writes
  // an empty slot out as null.
  c->GetExtraDataList().GetOcclusionPlaneLink(link, 3);
  EXPECT_TRUE(link.IsNull());
  a->GetExtraDataList().GetOcclusionPlaneLink(link, 0);
  EXPECT_EQ(link, HandleOf(b));  // its own links stay
  // Released last, since its own links are read after it has left the cell.
  QRNObjectREFR::Release(a);
}

TEST(CellRoomsAndPortals, APrimitiveGivesTheCullingShapeOfItsKind) {
  struct Case {
    uint32_t type;
    float angle;
    uint32_t shapeType;  // 0: none
  };
  // A box counts as unturned at an angle of 0.005 and as turned at 0.02, so small angles still
  // give the axis-aligned shape. A sphere gives a sphere at any turn tried here, and a plane gives
  // no culling shape.
  const Case cases[] = {{VLTPrimitive::kBox, 0.005f, QXMultiBoundShape::TYPE_AABB},
                        {VLTPrimitive::kBox, 0.02f, QXMultiBoundShape::TYPE_OBB},
                        {VLTPrimitive::kLine, 0.02f, QXMultiBoundShape::TYPE_OBB},
                        {VLTPrimitive::kSphere, 0.5f, QXMultiBoundShape::TYPE_SPHERE},
                        {VLTPrimitive::kPlane, 0.0f, 0}};
  for (const Case& row : cases) {
    std::unique_ptr<VLTPrimitive> primitive = Primitive(row.type);
    const NiPoint3 angles(row.angle, row.angle, row.angle);
    // The matrix is the identity in each row, so the choice between an axis-aligned and an
    // oriented box follows the angles.
    NiPointer<QXMultiBoundShape> shape(primitive->CreateMultiBoundShape(angles, NiMatrix3::IDENTITY));
    EXPECT_EQ(shape != nullptr ? shape->GetType() : 0u, row.shapeType) << row.type << " " << row.angle;
    NiPointer<QXPortal> portal(primitive->CreatePortal());
    // The plane, which has no culling shape, is the one kind here that gives a portal.
    EXPECT_EQ(portal != nullptr, row.type == VLTPrimitive::kPlane);
  }
}

// Each primitive's occluder: a box or line an occlusion box of its bounds
// turned by the rotation given, a plane an occlusion plane of its x and z
// half sizes not turned, a sphere none. The see-through bodies of a box, a
// line and a sphere (and the sphere's circles) write no depth (shader flag
// 32); a plane's body keeps it.
TEST(CellRoomsAndPortals, APrimitiveGivesTheOccluderOfItsKindAndItsSeeThroughBodyWritesNoDepth) {
  EffectShaderStepScope shaderStep;
  NiMatrix3 turned;
  // The same turn as the angles passed to CreateOcclusionShape below: 0.5 about z.
  turned.FromEulerAnglesXYZ(0.0f, 0.0f, 0.5f);
  struct Case {
    uint32_t type;
    // Both false means that no occluder is expected.
    bool box, plane;
    NiPoint3 halfExtents;  // of a box occluder
    bool bodyWritesDepth;
  };
  // A line takes just its x bound from the primitive. The line width replaces the 10 and 80 of the
  // other two axes.
  const Case cases[] = {{VLTPrimitive::kBox, true, false, NiPoint3(100.0f, 10.0f, 80.0f), false},
                        {VLTPrimitive::kLine, true, false,
                         NiPoint3(100.0f, VLTPrimitiveLine::GetLineWidth(), VLTPrimitiveLine::GetLineWidth()), false},
                        {VLTPrimitive::kPlane, false, true, NiPoint3(), true},
                        {VLTPrimitive::kSphere, false, false, NiPoint3(), false}};
  for (const Case& row : cases) {
    SCOPED_TRACE(row.type);
    std::unique_ptr<VLTPrimitive> primitive = Primitive(row.type);
    NiPointer<QXOcclusionShape> shape(primitive->CreateOcclusionShape(NiPoint3(0.0f, 0.0f, 0.5f), turned));
    EXPECT_EQ(shape != nullptr, row.box || row.plane);
    if (shape != nullptr) {
      EXPECT_EQ(shape->IsBox(), row.box);
      EXPECT_EQ(shape->GetCenter(), NiPoint3(0.0f, 0.0f, 0.0f));
      if (row.box) {
        // The inner cast gets the plain pointer out of the smart pointer. The outer one is not
        // checked at run time and relies on the row's kind being right.
        EXPECT_EQ(static_cast<QXOcclusionBox*>(static_cast<QXOcclusionShape*>(shape))->GetHalfExtents(), row.halfExtents);
        EXPECT_EQ(shape->GetRotation(), turned);
      } else {
        auto* plane = static_cast<QXOcclusionPlane*>(static_cast<QXOcclusionShape*>(shape));
        EXPECT_FLOAT_EQ(plane->GetHalfWidth(), 100.0f);
        EXPECT_FLOAT_EQ(plane->GetHalfHeight(), 80.0f);
        // The turn passed in is not applied to a plane, so whoever uses the occluder cannot read
        // the marker's rotation from it.
        EXPECT_EQ(shape->GetRotation(), NiMatrix3::IDENTITY);
      }
    }
    ASSERT_NE(primitive->Build3D(), nullptr);
    // Gives null for a missing object, for one that is no geometry and for a shader property of
    // another class, so the null checks below cover all three.
    auto shaderOf = [](NiAVObject* object) {
      NiGeometry* geometry = object != nullptr ? object->IsGeometry() : nullptr;
      return geometry != nullptr ? NiDynamicCast<QXShaderProperty>(geometry->GetShaderProperty()) : nullptr;
    };
    QXShaderProperty* body = shaderOf(primitive->GetGeometry());
    ASSERT_NE(body, nullptr);
    // A set flag means that the body writes depth.
    EXPECT_EQ(body->GetFlag(32), row.bodyWritesDepth);
    if (row.type == VLTPrimitive::kSphere) {
      QXShaderProperty* circles = shaderOf(primitive->GetSecondGeometry());
      ASSERT_NE(circles, nullptr);
      EXPECT_FALSE(circles->GetFlag(32));
    }
  }
}

TEST(CellRoomsAndPortals, DroppingTheLoadedDataFreesTheNodeOfATurnedMultiBoundMarkerOnly) {
  ReportCapture capture;
  DataFolderScope data;
  data->CreateDefaultObjects();
  struct Case {
    const char* what;
    float angleZ;
    bool kept;
  };
  // Each row gets a fresh cell and marker. The turn of 0.7 gives an oriented box and no turn an
  // axis-aligned one, which is checked before the data is dropped.
  for (const Case& row : {Case{"an oriented box", 0.7f, false}, Case{"an axis-aligned box", 0.0f, true}}) {
    SCOPED_TRACE(row.what);
    LoadedCell loaded;
    QRNObjectREFR* marker = Make(BuiltInForm::MultiBoundMarker, {40.0f, 50.0f, 60.0f});
    marker->SetAngle({0.0f, 0.0f, row.angleZ});
    loaded.cell.AddReference(marker);
    QXMultiBoundNode* node = loaded.cell.GetMultiBoundNode(HandleOf(marker));
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->GetShape(), nullptr);
    EXPECT_EQ(node->GetShape()->GetType() == QXMultiBoundShape::TYPE_OBB, !row.kept);
    ASSERT_EQ(marker->GetExtraDataList().GetMultiBound(), node);
    loaded.cell.DestroyLoadedData();
    // Looks at the marker's link and not at node, which may be gone by now. The oriented box's
    // link is cleared, while the axis-aligned one's outlives the loaded data.
    EXPECT_EQ(marker->GetExtraDataList().GetMultiBound() != nullptr, row.kept);
  }
}
