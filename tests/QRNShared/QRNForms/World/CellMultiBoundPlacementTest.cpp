// Placing references in the rooms and multibounds of a loaded cell: a
// reference goes under the room or multibound that holds it, becomes drawn
// always when two rooms hold it, stays under its own node outside them and
// goes back there when moved out; a doubtful overlap is settled by the
// vertex check on the I/O manager, again after a move; deleting a room
// marker places what it held again; an exterior cell keeps no graph of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/ExtraData/MultiBoundMarkerData.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/World/CheckWithinMultiBoundTask.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/LoadedCellFixture.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/WorldFormFactories.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXMain/IOManager.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXMain/QXMultiBoundRoom.h"
#include "QXMain/QXPortalGraph.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiVisibleArray.h"
#include "QRNShared/misc/VLTPrimitive.h"
#include "QXMain/QXCullingProcess.h"
#include "QXMain/QXPortal.h"
#include "QXMain/QXPortalGraphEntry.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

QXPointerHandle<QRNObjectREFR> HandleOf(QRNObjectREFR* reference) {
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  return handle;
}

// A fade node holding one shape of count vertices spread evenly along x over
// -halfLength..halfLength (y and z within +-thickness at the ends).
NiAVObject* PlankModel(float halfLength, float thickness, uint16_t count, const char* name = "plank") {
  std::vector<NiPoint3> vertices;
  for (uint16_t i = 0; i < count; ++i) {
    const float t = count > 1 ? float(i) / float(count - 1) : 0.5f;
    const float side = (i % 2 == 0) ? thickness : -thickness;
    vertices.emplace_back(-halfLength + 2.0f * halfLength * t, side, side);
  }
  auto* data = new NiTriShapeData();
  data->SetData(count, vertices.data(), nullptr, nullptr, nullptr, 0);
  auto* shape = new NiTriShape();
  shape->SetModelData(data);
  shape->SetName(name);
  auto* root = new QXFadeNode();
  root->AttachChild(shape, true);
  return root;
}

// A cube of half size h: a plank as long as it is thick.
NiAVObject* BoxModel(float h, const char* name = "box") { return PlankModel(h, h, 8, name); }

// A reference of base at position with model as its 3D, placed in the cell.
QRNObjectREFR* Place(LoadedCell& loaded, QRNForm* base, const NiPoint3& at, NiAVObject* model) {
  auto* reference = new QRNObjectREFR();
  reference->SetBaseObject(base);
  reference->SetPosition({at.x, at.y, at.z});
  reference->Set3D(model, false);
  reference->Update3DPosition();
  loaded.cell.AddReference(reference);
  return reference;
}

// A room or multibound marker of the given half size, placed in the cell.
QRNObjectREFR* PlaceMarker(LoadedCell& loaded, BuiltInForm kind, const NiPoint3& at, const NiPoint3& half) {
  RegisterWorldFormFactories();  // the marker data is found as start-up sets it up; other tests may have replaced that
  auto* marker = new QRNObjectREFR();
  marker->SetBaseObject(QRNBuiltInForms::Get(kind));
  marker->SetPosition({at.x, at.y, at.z});
  auto data = std::make_unique<MultiBoundMarkerData>();
  data->SetHalfExtents(half);
  marker->GetExtraDataList().SetMultiBoundData(std::move(data));
  marker->Set3D(new QXFadeNode(), false);
  loaded.cell.AddReference(marker);
  return marker;
}

void MoveTo(QRNObjectREFR* reference, const NiPoint3& at) {
  reference->SetPosition({at.x, at.y, at.z});
  reference->Update3DPosition();
}

const char* ParentName(QRNObjectREFR* reference) {
  NiNode* parent = reference->Get3D()->GetParent();
  return parent != nullptr ? parent->GetName() : "(none)";
}

// Applies the graph's queued always-render changes, as the next cull does.
bool IsDrawnAlways(QXPortalGraph* graph, QRNObjectREFR* reference) {
  graph->ProcessPendingAlwaysRender();
  for (uint32_t i = 0; i < graph->GetAlwaysRenderCount(); ++i) {
    if (graph->GetAlwaysRenderObject(i) == reference->Get3D()) return true;
  }
  return false;
}

// The I/O manager of the world manager, for the multibound checks.
struct IOManagerScope {
  std::unique_ptr<IOManager> manager = std::make_unique<IOManager>();
  IOManagerScope() { IOManager::SetSingleton(manager.get()); }
  ~IOManagerScope() {
    manager->WaitForCompletion(0);
    IOManager::SetSingleton(nullptr);
  }
  IOManagerScope(const IOManagerScope&) = delete;
  IOManagerScope& operator=(const IOManagerScope&) = delete;
};

}  // namespace

// Two rooms overlapping between x 300 and 500, a third apart.
TEST(CellMultiBoundPlacement, AReferenceGoesUnderTheRoomThatHoldsItOrIsDrawnAlwaysInTwoOrStaysOutside) {
  ReportCapture capture;
  DataFolderScope data;
  data->CreateDefaultObjects();
  QRNBoundObject rock(kFormTypeSTAT);
  QRNBoundObject npc(kFormTypeNPC_);
  LoadedCell loaded;
  QXPortalGraph* graph = loaded.cell.GetPortalGraph();
  ASSERT_NE(graph, nullptr);
  const NiPoint3 half(500.0f, 500.0f, 500.0f);
  QRNObjectREFR* hall = PlaceMarker(loaded, BuiltInForm::RoomMarker, {0.0f, 0.0f, 0.0f}, half);
  QRNObjectREFR* cellar = PlaceMarker(loaded, BuiltInForm::RoomMarker, {800.0f, 0.0f, 0.0f}, half);
  QRNObjectREFR* attic = PlaceMarker(loaded, BuiltInForm::RoomMarker, {3000.0f, 0.0f, 0.0f}, half);
  QXMultiBoundRoom* hallRoom = hall->GetExtraDataList().GetRoom();
  QXMultiBoundRoom* cellarRoom = cellar->GetExtraDataList().GetRoom();
  ASSERT_NE(hallRoom, nullptr);
  ASSERT_NE(cellarRoom, nullptr);
  ASSERT_EQ(graph->GetRoomCount(), 3u);
  // One room: under it, and the room hangs in the cell's tree.
  QRNObjectREFR* inHall = Place(loaded, &rock, {-200.0f, 0.0f, 0.0f}, BoxModel(50.0f));
  EXPECT_EQ(inHall->Get3D()->GetParent(), hallRoom);
  ASSERT_NE(hallRoom->GetParent(), nullptr);
  EXPECT_STREQ(hallRoom->GetParent()->GetName(), "MultiBoundNode Node");
  EXPECT_FALSE(IsDrawnAlways(graph, inHall));
  // Two rooms: drawn always, out of the tree.
  QRNObjectREFR* inDoorway = Place(loaded, &rock, {400.0f, 0.0f, 0.0f}, BoxModel(40.0f));
  EXPECT_EQ(inDoorway->Get3D()->GetParent(), nullptr);
  EXPECT_TRUE(IsDrawnAlways(graph, inDoorway));
  // No room: under its own node.
  QRNObjectREFR* outside = Place(loaded, &rock, {9000.0f, 0.0f, 0.0f}, BoxModel(50.0f));
  EXPECT_STREQ(ParentName(outside), "EditorStaticNode");
  EXPECT_FALSE(IsDrawnAlways(graph, outside));
  // Moved out of its room it leaves it; moved into the doorway it is drawn always; then into the cellar alone.
  MoveTo(inHall, {9000.0f, 500.0f, 0.0f});
  loaded.cell.PlaceReferenceInMultibound(inHall, false, false);
  EXPECT_STREQ(ParentName(inHall), "EditorStaticNode");
  EXPECT_EQ(hallRoom->GetChildCount(), 0u);
  MoveTo(inDoorway, {1000.0f, 0.0f, 0.0f});
  loaded.cell.PlaceReferenceInMultibound(inDoorway, false, false);
  EXPECT_EQ(inDoorway->Get3D()->GetParent(), cellarRoom);
  EXPECT_FALSE(IsDrawnAlways(graph, inDoorway));
  // Actors are placed only by force, and out of every room they go under "ActorNode".
  QRNObjectREFR* guard = Place(loaded, &npc, {3000.0f, 0.0f, 0.0f}, BoxModel(50.0f));
  EXPECT_STREQ(ParentName(guard), "ActorNode");
  loaded.cell.PlaceReferenceInMultibound(guard, true, false);
  EXPECT_EQ(guard->Get3D()->GetParent(), attic->GetExtraDataList().GetRoom());
  MoveTo(guard, {9000.0f, -500.0f, 0.0f});
  loaded.cell.PlaceReferenceInMultibound(guard, true, false);
  EXPECT_STREQ(ParentName(guard), "ActorNode");
  // While placement is suspended nothing moves.
  QXMultiBoundNode::SetPlacementSuspended(true);
  MoveTo(outside, {-100.0f, 0.0f, 0.0f});
  loaded.cell.PlaceReferenceInMultibound(outside, true, false);
  EXPECT_STREQ(ParentName(outside), "EditorStaticNode");
  QXMultiBoundNode::SetPlacementSuspended(false);
  loaded.cell.PlaceReferenceInMultibound(outside, true, false);
  EXPECT_EQ(outside->Get3D()->GetParent(), hallRoom);
  EXPECT_EQ(capture.Count("outside of the loaded world's extents"), 0);
}

TEST(CellMultiBoundPlacement, AMultiBoundHoldsTheReferencesInsideItsBoundEvenInsideARoom) {
  ReportCapture capture;
  DataFolderScope data;
  data->CreateDefaultObjects();
  QRNBoundObject rock(kFormTypeSTAT);
  LoadedCell loaded;
  QRNObjectREFR* hall = PlaceMarker(loaded, BuiltInForm::RoomMarker, {0.0f, 0.0f, 0.0f}, {500.0f, 500.0f, 500.0f});
  QRNObjectREFR* shelf =
      PlaceMarker(loaded, BuiltInForm::MultiBoundMarker, {-200.0f, 200.0f, 0.0f}, {100.0f, 100.0f, 100.0f});
  QRNObjectREFR* yard =
      PlaceMarker(loaded, BuiltInForm::MultiBoundMarker, {3000.0f, 0.0f, 0.0f}, {200.0f, 200.0f, 200.0f});
  QXMultiBoundNode* shelfNode = loaded.cell.GetMultiBoundNode(HandleOf(shelf));
  QXMultiBoundNode* yardNode = loaded.cell.GetMultiBoundNode(HandleOf(yard));
  ASSERT_NE(shelfNode, nullptr);
  ASSERT_NE(yardNode, nullptr);
  QRNObjectREFR* book = Place(loaded, &rock, {-200.0f, 200.0f, 0.0f}, BoxModel(30.0f));
  QRNObjectREFR* chair = Place(loaded, &rock, {200.0f, -200.0f, 0.0f}, BoxModel(30.0f));
  QRNObjectREFR* cart = Place(loaded, &rock, {3050.0f, 0.0f, 0.0f}, BoxModel(60.0f));
  EXPECT_EQ(book->Get3D()->GetParent(), shelfNode);
  EXPECT_EQ(chair->Get3D()->GetParent(), hall->GetExtraDataList().GetRoom());
  EXPECT_EQ(cart->Get3D()->GetParent(), yardNode);
  // The multibound nodes hang in the cell's tree.
  ASSERT_NE(yardNode->GetParent(), nullptr);
  EXPECT_STREQ(yardNode->GetParent()->GetName(), "MultiBoundNode Node");
  // A reference linked to a multibound by the user goes under it by force wherever it is.
  chair->SetFlags(chair->GetFlags() | 0x80000000u);
  chair->SetMultiBoundRef(yard);
  loaded.cell.PlaceReferenceInMultibound(chair, false, false);
  EXPECT_EQ(chair->Get3D()->GetParent(), hall->GetExtraDataList().GetRoom());  // not forced: not placed
  loaded.cell.PlaceReferenceInMultibound(chair, true, false);
  EXPECT_EQ(chair->Get3D()->GetParent(), yardNode);
  // Without the user's flag the link goes at the next placement.
  chair->SetFlags(chair->GetFlags() & ~0x80000000u);
  loaded.cell.PlaceReferenceInMultibound(chair, true, false);
  EXPECT_EQ(chair->GetMultiBoundRef(), nullptr);
  EXPECT_EQ(chair->Get3D()->GetParent(), hall->GetExtraDataList().GetRoom());
}

TEST(CellMultiBoundPlacement, AMultiBoundBeyondTheLoadedWorldWarnsAndHoldsNothing) {
  ReportCapture capture;
  DataFolderScope data;
  data->CreateDefaultObjects();
  QRNBoundObject rock(kFormTypeSTAT);
  LoadedCell loaded;
  const float huge = QRNObjectCELL::kLoadedWorldExtent;
  PlaceMarker(loaded, BuiltInForm::MultiBoundMarker, {0.0f, 0.0f, 0.0f}, {huge, huge, huge});
  QRNObjectREFR* stone = Place(loaded, &rock, {0.0f, 0.0f, 0.0f}, BoxModel(30.0f));
  EXPECT_STREQ(ParentName(stone), "EditorStaticNode");
  char expected[160];
  std::snprintf(expected, sizeof(expected),
                "Multibound for ref %08X in cell (none) (%08X) is outside of the loaded world's extents",
                stone->GetFormID(), loaded.cell.GetFormID());
  EXPECT_EQ(capture.Count(expected, int(WarningCategory::Cells)), 1);
}

// A plank 300 long in a box 400 long: its bound sphere pokes out of the box, so
// only its vertices can tell; 40 vertices, of which at least 2 must be inside.
TEST(CellMultiBoundPlacement, AnOverlapIsSettledByTheVertexCheckOnTheIOManagerAndCheckedAgainAfterAMove) {
  ReportCapture capture;
  DataFolderScope data;
  data->CreateDefaultObjects();
  IOManagerScope io;
  QRNBoundObject beam(kFormTypeSTAT);
  LoadedCell loaded;
  QXPortalGraph* graph = loaded.cell.GetPortalGraph();
  QRNObjectREFR* box =
      PlaceMarker(loaded, BuiltInForm::MultiBoundMarker, {3000.0f, 0.0f, 0.0f}, {200.0f, 50.0f, 50.0f});
  QXMultiBoundNode* boxNode = loaded.cell.GetMultiBoundNode(HandleOf(box));
  QRNObjectREFR* plank = Place(loaded, &beam, {3000.0f, 0.0f, 0.0f}, PlankModel(150.0f, 0.0f, 40));
  // Pending: drawn always meanwhile, the check entered in the task map.
  EXPECT_EQ(QRNObjectCELL::LookupHandleMapEntry(HandleOf(plank)), HandleOf(box).GetValue());
  EXPECT_TRUE(IsDrawnAlways(graph, plank));
  EXPECT_STREQ(ParentName(plank), "EditorStaticNode");
  io.manager->WaitForCompletion(CheckWithinMultiBoundTask::kPriority);
  EXPECT_EQ(QRNObjectCELL::LookupHandleMapEntry(HandleOf(plank)), 0u);
  EXPECT_EQ(QRNObjectREFR::GetMultiBoundTaskMap().at(HandleOf(plank).GetValue()), HandleOf(box).GetValue());
  EXPECT_EQ(plank->Get3D()->GetParent(), boxNode);
  EXPECT_FALSE(IsDrawnAlways(graph, plank));
  // Moved so that one vertex of 40 is inside: checked again, it leaves the box.
  MoveTo(plank, {3345.0f, 0.0f, 0.0f});
  loaded.cell.PlaceReferenceInMultibound(plank, false, false);
  EXPECT_EQ(QRNObjectREFR::GetMultiBoundTaskMap().count(HandleOf(plank).GetValue()), 0u);
  EXPECT_EQ(QRNObjectCELL::LookupHandleMapEntry(HandleOf(plank)), HandleOf(box).GetValue());
  io.manager->WaitForCompletion(CheckWithinMultiBoundTask::kPriority);
  EXPECT_STREQ(ParentName(plank), "EditorStaticNode");
  EXPECT_FALSE(IsDrawnAlways(graph, plank));
  EXPECT_EQ(QRNObjectREFR::GetMultiBoundTaskMap().count(HandleOf(plank).GetValue()), 0u);
  // Two of 40 inside is enough.
  MoveTo(plank, {3340.0f, 0.0f, 0.0f});
  loaded.cell.PlaceReferenceInMultibound(plank, false, false);
  io.manager->WaitForCompletion(CheckWithinMultiBoundTask::kPriority);
  EXPECT_EQ(plank->Get3D()->GetParent(), boxNode);
  // A check overtaken by a new placement changes nothing; nor does one whose 3D went.
  MoveTo(plank, {3000.0f, 0.0f, 0.0f});
  loaded.cell.PlaceReferenceInMultibound(plank, false, false);
  QRNObjectCELL::RemoveHandleMapEntry(HandleOf(plank));
  MoveTo(plank, {9000.0f, 0.0f, 0.0f});
  plank->Update3DPosition();
  io.manager->WaitForCompletion(CheckWithinMultiBoundTask::kPriority);
  EXPECT_EQ(plank->Get3D()->GetParent(), boxNode);  // where the last placement left it
  EXPECT_EQ(QRNObjectREFR::GetMultiBoundTaskMap().count(HandleOf(plank).GetValue()), 0u);
}

TEST(CellMultiBoundPlacement, DeletingARoomMarkerPlacesWhatItHeldAgain) {
  ReportCapture capture;
  DataFolderScope data;
  data->CreateDefaultObjects();
  QRNBoundObject rock(kFormTypeSTAT);
  LoadedCell loaded;
  const NiPoint3 half(500.0f, 500.0f, 500.0f);
  QRNObjectREFR* hall = PlaceMarker(loaded, BuiltInForm::RoomMarker, {0.0f, 0.0f, 0.0f}, half);
  QRNObjectREFR* cellar = PlaceMarker(loaded, BuiltInForm::RoomMarker, {1400.0f, 0.0f, 0.0f}, {1000.0f, 500.0f, 500.0f});
  QRNObjectREFR* onlyHall = Place(loaded, &rock, {-300.0f, 0.0f, 0.0f}, BoxModel(50.0f));
  QRNObjectREFR* bothRooms = Place(loaded, &rock, {450.0f, 0.0f, 0.0f}, BoxModel(20.0f));
  QXMultiBoundRoom* hallRoom = hall->GetExtraDataList().GetRoom();
  QXMultiBoundRoom* cellarRoom = cellar->GetExtraDataList().GetRoom();
  EXPECT_EQ(onlyHall->Get3D()->GetParent(), hallRoom);
  EXPECT_EQ(bothRooms->Get3D()->GetParent(), nullptr);  // drawn always
  hallRoom->AttachChild(bothRooms->Get3D(), true);    // as if it had been placed before the cellar grew
  hall->SetDeleted(true);
  ASSERT_TRUE(hall->IsDeleted());
  EXPECT_STREQ(ParentName(onlyHall), "EditorStaticNode");
  EXPECT_EQ(bothRooms->Get3D()->GetParent(), cellarRoom);
  EXPECT_EQ(hallRoom->GetChildCount(), 0u);
  // Restored, the room takes what it holds at the next placement.
  hall->SetDeleted(false);
  loaded.cell.PlaceReferenceInMultibound(onlyHall, false, false);
  EXPECT_EQ(onlyHall->Get3D()->GetParent(), hallRoom);
}

TEST(CellMultiBoundPlacement, AnExteriorCellUsesItsWorldspacesGraphAndMapsAndKeepsNoGraphOfItsOwn) {
  ReportCapture capture;
  DataFolderScope data;
  data->CreateDefaultObjects();
  ShadowSceneNode::CreateMain();
  {
    QRNWorldSpace world;
    world.SetFormID(0x5000, false);
    QRNObjectCELL first;
    QRNObjectCELL second;
    for (QRNObjectCELL* cell : {&first, &second}) {
      cell->SetInterior(false);
      cell->SetWorldSpace(&world);
    }
    first.SetGridCoordinates(0, 0);
    second.SetGridCoordinates(1, 0);
    world.AddCell(&first);
    world.AddCell(&second);
    first.Create3D();
    second.Create3D();
    EXPECT_EQ(first.CreatePortalGraph(), nullptr);
    ASSERT_NE(world.GetPortalGraph(), nullptr);
    EXPECT_EQ(first.GetLoadedData()->GetPortalGraph(), nullptr);
    EXPECT_EQ(first.GetPortalGraph(), world.GetPortalGraph());
    EXPECT_EQ(first.GetMultiboundRefMap(), &world.GetMultiBoundRefMap());
    EXPECT_EQ(first.GetMultiboundNodeMap(), &world.GetMultiBoundNodeMap());
    // The world's graph stays while another of its cells has 3D, and goes with the last.
    first.ReleasePortalGraph();
    EXPECT_NE(world.GetPortalGraph(), nullptr);
    first.DestroyLoadedData();
    second.ReleasePortalGraph();
    EXPECT_EQ(world.GetPortalGraph(), nullptr);
    world.RemoveCell(&first);
    world.RemoveCell(&second);
    first.SetWorldSpace(nullptr);
    second.SetWorldSpace(nullptr);
  }
  ShadowSceneNode::DestroyMain();
  EXPECT_EQ(capture.Count("Attempting to get map when cell data is not loaded", -1), 0);
}

// Room A around the camera (at the origin, looking along +x), room B ahead
// in view: B's contents are drawn only once a portal joins the two rooms.
TEST(CellMultiBoundPlacement, TheRoomsReferencesArePlacedInCullTheRoomsThatNoPortalReveals) {
  ReportCapture capture;
  DataFolderScope data;
  data->CreateDefaultObjects();
  QRNBoundObject rock(kFormTypeSTAT);
  LoadedCell loaded;
  ShadowSceneNode* shadow = ShadowSceneNode::Get(0);
  QXPortalGraph* graph = loaded.cell.GetPortalGraph();
  shadow->SetAt(5, loaded.cell.Get3D());
  shadow->SetPortalGraph(graph);
  QRNObjectREFR* a = PlaceMarker(loaded, BuiltInForm::RoomMarker, {0.0f, 0.0f, 0.0f}, {100.0f, 100.0f, 100.0f});
  QRNObjectREFR* b = PlaceMarker(loaded, BuiltInForm::RoomMarker, {300.0f, 0.0f, 0.0f}, {100.0f, 100.0f, 100.0f});
  QRNObjectREFR* near = Place(loaded, &rock, {50.0f, 0.0f, 0.0f}, BoxModel(10.0f, "in A"));
  QRNObjectREFR* far = Place(loaded, &rock, {300.0f, 0.0f, 0.0f}, BoxModel(10.0f, "in B"));
  QXMultiBoundRoom* roomA = a->GetExtraDataList().GetRoom();
  ASSERT_EQ(near->Get3D()->GetParent(), roomA);
  ASSERT_EQ(far->Get3D()->GetParent(), b->GetExtraDataList().GetRoom());
  NiPointer<NiCamera> camera = new NiCamera;
  camera->SetViewFrustum(NiFrustum(-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 2000.0f, false));
  camera->Update(0.0f);
  NiPointer<QXCullingProcess> process = new QXCullingProcess(nullptr);
  process->SetPortalGraphEntry(new QXPortalGraphEntry);
  auto cull = [&] {
    shadow->Update(0.0f);
    process->SetCamera(camera);
    shadow->TraversePortals(roomA, *process, process->GetFrustumPlanes(), true, false);
    NiVisibleArray visible;
    process->CullScene(camera, shadow, &visible);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < visible.GetCount(); ++i) names.push_back(visible.GetAt(i)->GetName().c_str());
    std::sort(names.begin(), names.end());
    return names;
  };
  EXPECT_EQ(cull(), std::vector<std::string>{"in A"});
  // A doorway in the wall between them, facing along x.
  auto* door = new QRNObjectREFR();
  door->SetBaseObject(QRNBuiltInForms::Get(BuiltInForm::PortalMarker));
  door->SetPosition({200.0f, 0.0f, 0.0f});
  door->GetExtraDataList().AddPrimitive(VLTPrimitive::Create(VLTPrimitive::kPlane, NiPoint3(50.0f, 1.0f, 50.0f),
                                                             VLTPrimitive::Colour()));
  door->GetExtraDataList().SetPortalConnection(0, HandleOf(a));
  door->GetExtraDataList().SetPortalConnection(1, HandleOf(b));
  door->Set3D(new QXFadeNode(), false);
  loaded.cell.AddReference(door);
  ASSERT_NE(door->GetExtraDataList().GetPortal(), nullptr);
  door->GetExtraDataList().GetPortal()->SetRotation(
      NiMatrix3(NiPoint3(0.0f, 1.0f, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f), NiPoint3(1.0f, 0.0f, 0.0f)));
  EXPECT_EQ(cull(), (std::vector<std::string>{"in A", "in B"}));
  shadow->SetPortalGraph(nullptr);
  shadow->SetAt(5, nullptr);
}
