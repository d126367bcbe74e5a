// A cell's 3D: the root and its nine named children, one tree however often
// it is asked for, the load states and attach/detach events of attaching and
// detaching, the marker pass of a finishing attach and the camera start.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QRNShared/AI/AIEventSourceTable.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/ExtraData/ExtraDecalGroup.h"
#include "QRNShared/FileIO/ICellAttachDetachEventSource.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/LoadedCellFixture.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/ReferenceEditorVisibility.h"
#include "QRNShared/Pathfinding/Obstacle/NavMeshObstacleManager.h"
#include "Platform/Gamebryo/NiLight.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXMain/QXMultiBound.h"
#include "QXMain/QXMultiBoundAABB.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXMain/QXPortalGraph.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

// Runs QRNObjectCELL through building, attaching, updating, detaching and clearing its 3D, and
// reads back the nodes, load states, events, lights and decal queueing that result. References,
// handles and load states are often put into the cell directly, so a test can start from exactly
// the state it needs. EventSource and DecalSink listen on shared event sources and DisplayScope
// changes settings kept outside the cell; their destructors undo this, so they are declared before
// the cell and outlive it. References made with new and added to a cell are given back by
// ReleaseReferences after ClearLoadedState.
constexpr uint32_t kNoShadow = 0x800000;

// The attach/detach events with the cell's load state when each was sent.
class EventSource : public ICellAttachDetachEventSource, public QXTEventSink<CellAttachDetachEvent> {
 public:
  // The object is source and sink at once: it registers itself, so whatever a cell sends through
  // it lands in its own ProcessEvent. The test never hands it to the cell; constructing it first
  // is enough for the events to arrive.
  EventSource() { AddEventSink(this); }
  ~EventSource() override { UnregisterSink(this); }
  // The load state is copied while the event is being sent. The cell moves on afterwards, so
  // reading the state later from the stored cell would give the final one for all records.
  QXEventResult ProcessEvent(const CellAttachDetachEvent* event, QXTEventSource<CellAttachDetachEvent>*) override {
    m_events.push_back({event->m_kind, event->m_cell->GetLoadState()});
    return QXEventResult::Continue;
  }
  struct Record {
    uint32_t m_kind;
    uint8_t m_state;
    // GoogleTest compares the recorded vector with the expected one element by element, which
    // needs this operator.
    bool operator==(const Record& other) const { return m_kind == other.m_kind && m_state == other.m_state; }
  };
  std::vector<Record> m_events;
};

// Keeps the hidden node kinds and the collision display for a test.
struct DisplayScope {
  // Has to be constructed before Create3D, because the nodes are expected to be culled by these
  // settings as soon as the tree is built.
  explicit DisplayScope(uint32_t hidden, bool collision = false) {
    QRN::SetHiddenNodeTypeMask(hidden);
    QRN::SetCollisionGeometryShown(collision);
  }
  // Resets to no hidden kinds and no collision display instead of restoring earlier values, so
  // scopes must not be nested: the inner one would wipe the outer one's settings.
  ~DisplayScope() {
    QRN::SetHiddenNodeTypeMask(0);
    QRN::SetCollisionGeometryShown(false);
  }
};

// Returns a new reference that the caller has to hand on: the tests add it to a cell and let
// ReleaseReferences take it away. The base form comes from the built-in forms, and the tests that
// call this run CreateDefaultObjects first.
QRNObjectREFR* Make(BuiltInForm base, const QRNPoint3& position, const QRNPoint3& angle = {0.0f, 0.0f, 0.0f}) {
  auto* reference = new QRNObjectREFR();
  reference->SetBaseObject(QRNBuiltInForms::Get(base));
  reference->SetPosition(position);
  reference->SetAngle(angle);
  return reference;
}

}  // namespace

TEST(Cell3D, TheRootHasNineNamedChildrenWithTheirFlagsAndHiddenKinds) {
  struct Row {
    uint32_t index;
    const char* name;
    uint32_t hiddenBit;
    bool noShadow;
  };
  // A hidden bit is 1 shifted by the child index, for example index 5 gives 0x020 and index 13
  // gives 0x2000. The dynamic node at index 4 is the exception with no bit, so no mask hides it.
  // Twelve nodes are listed although the root has nine direct children; indexes 11 to 13 are
  // reached through GetCellChildNode but are not counted at the root.
  const Row rows[] = {
      {0, "ActorNode", 0x001, true},           {1, "MarkerNode", 0x002, true},   {2, "LandNode", 0x004, false},
      {3, "StaticNode", 0x008, false},         {4, "DynamicNode", 0, false},     {5, "OcclusionPlane Node", 0x020, true},
      {6, "Portal Node", 0x040, false},        {7, "MultiBoundNode Node", 0x080, false},
      {8, "Collision Node", 0x100, true},      {11, "EditorStaticNode", 0x800, false},
      {12, "EditorDynamicNode", 0x1000, false}, {13, "EditorWaterNode", 0x2000, false}};
  // Runs once with nothing hidden and once with everything hidden, with a new cell each time,
  // since the culling is checked right after the tree is built.
  for (const bool everythingHidden : {false, true}) {
    // 0x3FFF sets bits 0 to 13, which covers the highest kind in the table, 0x2000. The collision
    // display stays on in both passes, so the collision node must stay visible even while its own
    // bit 0x100 is set.
    DisplayScope display(everythingHidden ? 0x3FFFu : 0u, true);
    QRNObjectCELL cell;
    cell.SetEditorID("Moor");
    cell.SetGridCoordinates(1, -2);
    NiNode* root = cell.Create3D();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->GetName(), "Cell \"Moor\" (1, -2) ");
    EXPECT_EQ(root->GetFlags(), 0x2800u);
    EXPECT_FLOAT_EQ(root->GetScale(), 1.0f);
    EXPECT_EQ(root->GetChildCount(), 9u);
    auto* multiBound = NiDynamicCast<QXMultiBoundNode>(root);
    ASSERT_NE(multiBound, nullptr);
    auto* box = static_cast<QXMultiBoundAABB*>(multiBound->GetShape());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetType(), uint32_t(QXMultiBoundShape::TYPE_AABB));
    // The box is centred on the cell: 4096 units per grid step plus half a cell, so (1, -2) gives
    // x = 4096 + 2048 = 6144 and y = -8192 + 2048 = -6144. The height and the z extent are still 0
    // because the cell holds nothing yet.
    EXPECT_EQ(box->GetCenter(), NiPoint3(4096.0f + 2048.0f, -8192.0f + 2048.0f, 0.0f));
    EXPECT_EQ(box->GetHalfExtents(), NiPoint3(3072.0f, 3072.0f, 0.0f));
    for (const Row& row : rows) {
      NiNode* node = cell.GetCellChildNode(row.index);
      ASSERT_NE(node, nullptr) << row.index;
      EXPECT_STREQ(node->GetName(), row.name);
      EXPECT_EQ(QRNObjectCELL::GetHiddenKindBit(row.index), row.hiddenBit) << row.name;
      EXPECT_EQ((node->GetFlags() & kNoShadow) != 0, row.noShadow) << row.name;
      EXPECT_EQ(node->GetFlags() & 0x2800u, 0x2800u) << row.name;
      EXPECT_FLOAT_EQ(node->GetScale(), 1.0f);
      // The collision node follows the collision display (shown here) whatever its kind's bit.
      const bool culled = row.index != QRNObjectCELL::kCollisionNode && everythingHidden && row.hiddenBit != 0;
      EXPECT_EQ(node->GetAppCulled(), culled) << row.name;
    }
    // Indexes 9 and 10 lie inside the index range but have no cell child, so callers that walk the
    // indexes must expect null. The light and sound marker nodes are reached through getters of
    // their own.
    EXPECT_EQ(cell.GetCellChildNode(9), nullptr);
    EXPECT_EQ(cell.GetCellChildNode(10), nullptr);
    EXPECT_STREQ(cell.GetLightMarkerNode()->GetName(), "LightMarker Node");
    EXPECT_STREQ(cell.GetSoundMarkerNode()->GetName(), "SoundMarker Node");
    EXPECT_EQ(cell.GetLightMarkerNode()->GetAppCulled(), everythingHidden);
    EXPECT_NE(cell.GetSoundMarkerNode()->GetFlags() & kNoShadow, 0u);
    for (uint32_t quad = 0; quad < 4; ++quad) {
      // The land node's children are addressed by position, so the four quads have to sit at 0 to
      // 3 in that order: "Land 2" must be child 2.
      NiAVObject* land = cell.GetCellChildNode(QRNObjectCELL::kLandNode)->GetAt(quad);
      EXPECT_EQ(std::string(land->GetName()), "Land " + std::to_string(quad));
    }
    EXPECT_EQ(cell.GetActorNode(), cell.GetCellChildNode(0));
    EXPECT_EQ(cell.GetStaticNode(), cell.GetCellChildNode(3));
    EXPECT_EQ(cell.GetDynamicNode(), cell.GetCellChildNode(4));
  }
}

TEST(Cell3D, AnInteriorIsNamedSoAndASecondCreate3DKeepsTheTreeWhileTheCollisionNodeFollowsTheDisplay) {
  DisplayScope display(0, true);
  QRNObjectCELL cell;
  cell.SetInterior(true);
  cell.SetEditorID("Hall");
  // Asking for a child node before Create3D gives null and builds nothing on demand.
  EXPECT_EQ(cell.GetActorNode(), nullptr);
  // The smart pointer keeps the first tree alive, so the comparison with the second call's result
  // cannot be fooled by a new node at a reused address.
  NiNodePtr root = cell.Create3D();
  EXPECT_STREQ(root->GetName(), "Cell \"Hall\" (Interior) ");
  // Building the tree alone takes the cell to the detached state; it counts as attached after
  // AttachCell.
  EXPECT_EQ(cell.GetLoadState(), QRNObjectCELL::kLoadStateDetached);
  NiAVObject* actors = root->GetAt(0);
  EXPECT_FALSE(cell.GetCellChildNode(QRNObjectCELL::kCollisionNode)->GetAppCulled());
  // The interior's portal graph got its shared geometry node.
  ASSERT_NE(cell.GetPortalGraph(), nullptr);
  NiNode* shared = cell.GetPortalGraph()->GetPortalGeometryRoot();
  ASSERT_NE(shared, nullptr);
  EXPECT_STREQ(shared->GetName(), "Shared Portal Geometry");
  EXPECT_EQ(shared->GetFlags(), 0x800u);
  // The setting changes between the two calls, so the kept tree must show the new value: the same
  // root and first child, yet a collision node that is now culled.
  QRN::SetCollisionGeometryShown(false);
  EXPECT_EQ(cell.Create3D(), root.operator->());
  EXPECT_EQ(root->GetAt(0), actors);
  EXPECT_EQ(root->GetChildCount(), 9u);
  // Compares the node itself and not just its name, so a second call that built another shared
  // geometry node would fail here.
  EXPECT_EQ(cell.GetPortalGraph()->GetPortalGeometryRoot(), shared);
  EXPECT_TRUE(cell.GetCellChildNode(QRNObjectCELL::kCollisionNode)->GetAppCulled());
  cell.ClearLoadedState();
}

TEST(Cell3D, AttachingAndDetachingWalkTheLoadStatesWithTheirEventsInOrder) {
  ReportCapture capture;
  EventSource events;
  QRNObjectCELL cell;
  cell.SetGridCoordinates(0, 0);
  NiNodePtr scene = new NiNode();
  using Record = EventSource::Record;
  // Detaching a cell that is not attached changes nothing.
  cell.DetachCell(true);
  EXPECT_TRUE(events.m_events.empty());
  // No Create3D call comes first: AttachCell builds the missing tree itself before hanging it
  // under the scene node.
  cell.AttachCell(scene);
  EXPECT_EQ(cell.Get3D()->GetParent(), scene.operator->());
  EXPECT_EQ(cell.GetLoadState(), QRNObjectCELL::kLoadStateAttached);
  // FinishAttach moves the cell from attached to active and sends no event of its own. The four
  // records expected below come from AttachCell (kinds 0 and 1) and DetachCell (kinds 2 and 3).
  cell.FinishAttach(true);
  EXPECT_EQ(cell.GetLoadState(), QRNObjectCELL::kLoadStateActive);
  cell.DetachCell(true);
  // Detaching takes the tree out of the scene but keeps it in the cell, which is why Get3D can
  // still be asked for its parent here.
  EXPECT_EQ(cell.Get3D()->GetParent(), nullptr);
  EXPECT_TRUE(cell.IsDetached());
  // Each event goes out before the state it begins: attach from 0, detach from 7.
  const std::vector<Record> attachAndDetach = {{0, 0}, {1, 6}, {2, 7}, {3, 4}};
  EXPECT_EQ(events.m_events, attachAndDetach);
  // Built and detached (state 4): a second detach sends nothing.
  cell.DetachCell(true);
  EXPECT_EQ(events.m_events.size(), 4u);
  EXPECT_EQ(cell.GetLoadState(), QRNObjectCELL::kLoadStateDetached);
  // Attaching again reuses the tree.
  NiNode* root = cell.Get3D();
  cell.AttachCell(scene);
  EXPECT_EQ(cell.Get3D(), root);
  // Only the last record is compared: kind 1 again goes out in state 6, although this attach began
  // from the detached state and not from 0.
  EXPECT_EQ(events.m_events.back(), (Record{1, 6}));
  // This detach starts from a cell whose attach was never finished. ClearLoadedState then drops
  // the tree and the loaded data, after which the cell is in the none state and no longer counts
  // as detached.
  cell.DetachCell(false);
  cell.ClearLoadedState();
  EXPECT_EQ(cell.GetLoadState(), QRNObjectCELL::kLoadStateNone);
  EXPECT_EQ(cell.Get3D(), nullptr);
  EXPECT_EQ(cell.GetLoadedData(), nullptr);
  EXPECT_FALSE(cell.IsDetached());
  EXPECT_EQ(capture.Count("Improperly sized cell node array."), 0);
}

TEST(Cell3D, AnAttachedExteriorCellExpiresTwoSecondsLaterAndAnInteriorNever) {
  QRNObjectCELL exterior;
  exterior.SetGridCoordinates(3, 3);
  // The clock is read on both sides of the call because the exact tick inside it is unknown. With
  // readings of 1000 and 1003 the expiry has to lie between 3000 and 3003.
  const uint32_t before = uint32_t(timeGetTime());
  // A null scene node is accepted: the cell is attached without a parent, and the expiry is set
  // all the same.
  exterior.AttachCell(nullptr);
  const uint32_t after = uint32_t(timeGetTime());
  EXPECT_FALSE(exterior.IsExpired());
  EXPECT_GE(exterior.GetExpiry(), before + 2000u);
  EXPECT_LE(exterior.GetExpiry(), after + 2000u);
  QRNObjectCELL interior;
  interior.SetInterior(true);
  interior.AttachCell(nullptr);
  EXPECT_FALSE(interior.IsExpired());
  // The largest 32-bit value stands for no expiry, so an interior is never compared with a near
  // deadline.
  EXPECT_EQ(interior.GetExpiry(), 0xFFFFFFFFu);
  exterior.ClearLoadedState();
  interior.ClearLoadedState();
  // A cleared cell does not report itself as expired, even though it had a deadline while it was
  // attached.
  EXPECT_FALSE(exterior.IsExpired());
}

TEST(Cell3D, FinishingAnAttachPlacesMarkersAndOtherReferencesAndReportsMarkersOfAPlainExteriorWorldButPlacesThemToo) {
  ReportCapture capture;
  DataFolderScope data;
  data->CreateDefaultObjects();
  // The main shadow scene is set up once around both passes and destroyed after the last cell and
  // its references are gone.
  ShadowSceneNode::CreateMain();
  for (const bool interior : {true, false}) {
    QRNObjectCELL cell;
    cell.SetInterior(interior);
    if (!interior) cell.SetGridCoordinates(0, 0);
    QRNObjectREFR* marker = Make(BuiltInForm::MultiBoundMarker, {100.0f, 100.0f, 0.0f});
    QRNObjectREFR* xMarker = Make(BuiltInForm::XMarker, {200.0f, 100.0f, 0.0f});
    cell.AddReference(xMarker);
    cell.AddReference(marker);
    // The references join the cell before it has a tree and get their 3D after it. That leaves
    // their 3D without a parent, so a parent found after FinishAttach can only have come from that
    // call.
    cell.Create3D();
    // Loaded 3D that has not been placed yet, in a cell that is not loaded.
    marker->Set3D(new QXFadeNode(), false);
    xMarker->Set3D(new QXFadeNode(), false);
    cell.SetLoadState(QRNObjectCELL::kLoadStateNone);
    // The capture runs across both passes, so the count taken here is subtracted later to get the
    // reports of this pass alone.
    const int before = capture.Count("Found portal, room, or multibound in non-fixed exterior world");
    cell.FinishAttach(false);
    EXPECT_EQ(cell.GetLoadState(), QRNObjectCELL::kLoadStateActive);
    EXPECT_NE(xMarker->Get3D()->GetParent(), nullptr) << interior;
    // The exterior pass expects exactly 1 although two markers were placed: the MultiBoundMarker
    // is reported and the XMarker is not.
    const int reported = capture.Count("Found portal, room, or multibound in non-fixed exterior world") - before;
    // Reported in a plain exterior world, and placed all the same.
    EXPECT_EQ(reported, interior ? 0 : 1);
    EXPECT_EQ(marker->Get3D()->GetParent(), cell.GetCellChildNode(QRNObjectCELL::kMultiBoundNode));
    cell.ClearLoadedState();
    ReleaseReferences(cell);
  }
  ShadowSceneNode::DestroyMain();
}

TEST(Cell3D, TheCameraStartsAtTheBestMarkerOfTheCell) {
  DataFolderScope data;
  data->CreateDefaultObjects();
  QRNObjectCELL cell;
  cell.SetInterior(true);
  NiPoint3 position;
  NiPoint3 rotation;
  // Without any marker the start is the middle of the cell: half of 4096 in x and y, height 0. It
  // also gives both output points known values before FindCameraStart is called.
  cell.GetCenterPoint(position, rotation);
  EXPECT_EQ(position, NiPoint3(2048.0f, 2048.0f, 0.0f));
  // The marker is turned by 1.0 about z on purpose, so a rotation copied from it by mistake would
  // show up in the check below.
  cell.AddReference(Make(BuiltInForm::XMarker, {10.0f, 20.0f, 30.0f}, {0.0f, 0.0f, 1.0f}));
  cell.AddReference(Make(BuiltInForm::DoorMarker, {-5.0f, -5.0f, -5.0f}));
  cell.FindCameraStart(position, rotation);
  EXPECT_EQ(position, NiPoint3(10.0f, 20.0f, 30.0f));
  EXPECT_EQ(rotation, NiPoint3(0.0f, 0.0f, 0.0f));  // an XMarker gives its position only
  // Better markers are added while the weaker ones stay in the cell, so the result shows their
  // rank: COCMarkerHeading before XMarkerHeading before XMarker, with the DoorMarker behind them.
  // The two heading kinds also give their rotation.
  cell.AddReference(Make(BuiltInForm::XMarkerHeading, {1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 1.5f}));
  cell.FindCameraStart(position, rotation);
  EXPECT_EQ(position, NiPoint3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(rotation, NiPoint3(0.0f, 0.0f, 1.5f));
  cell.AddReference(Make(BuiltInForm::COCMarkerHeading, {7.0f, 8.0f, 9.0f}, {0.5f, 0.0f, 0.0f}));
  cell.FindCameraStart(position, rotation);
  EXPECT_EQ(position, NiPoint3(7.0f, 8.0f, 9.0f));
  EXPECT_EQ(rotation, NiPoint3(0.5f, 0.0f, 0.0f));
  ReleaseReferences(cell);
}

namespace {

// Counts the cells sent on one decal source.
class DecalSink : public QXTEventSink<CellDecalEvent> {
 public:
  // The sink binds to one entry of the shared source table, so two sinks on different entries tell
  // the first queueing from a repeat.
  explicit DecalSink(uint32_t entry) : m_source(AIEventSourceTable::GetCellDecalSource(entry)) {
    m_source.AddEventSink(this);
  }
  // The source belongs to the shared table and outlives this sink, so a sink left registered would
  // be called after its destruction.
  ~DecalSink() override { m_source.UnregisterSink(this); }
  QXEventResult ProcessEvent(const CellDecalEvent* event, QXTEventSource<CellDecalEvent>*) override {
    m_cells.push_back(event->m_cell);
    return QXEventResult::Continue;
  }
  QXTEventSource<CellDecalEvent>& m_source;
  std::vector<QRNObjectCELL*> m_cells;
};

struct StopAfterFirst : QRNObjectCELL::IDecalRefFunctor {
  uint32_t Visit(QRNObjectREFR* reference) override {
    m_seen.push_back(reference);
    return 0;
  }
  std::vector<QRNObjectREFR*> m_seen;
};

}  // namespace

TEST(Cell3D, DecalsAreQueuedOnceWhenNothingIsLoadingAndAgainOnTheSecondSourceWhenDue) {
  DecalSink first(AIEventSourceTable::kCellDecalEntry);
  DecalSink again(AIEventSourceTable::kCellDecalRequeueEntry);
  QRNObjectCELL cell;
  cell.SetInterior(true);
  cell.QueueDecals();  // not loaded: nothing
  EXPECT_TRUE(first.m_cells.empty());
  cell.Create3D();
  // The raised count stands in for a reference still being loaded; while it is above zero,
  // UpdateLoadedCell must hold the decals back.
  cell.IncrementQueuedRefCount();
  cell.UpdateLoadedCell(0.0f);  // a reference is still loading
  EXPECT_TRUE(first.m_cells.empty());
  cell.DecrementQueuedRefCount();
  cell.UpdateLoadedCell(0.0f);
  // The second update finds the decals already sent. Without that memory the cell would be sent
  // again on each update.
  cell.UpdateLoadedCell(0.0f);
  EXPECT_EQ(first.m_cells, std::vector<QRNObjectCELL*>{&cell});
  EXPECT_TRUE(again.m_cells.empty());
  // A new decal reference makes them due again.
  auto* decal = new QRNObjectREFR();
  // The reference gets 3D before it is added as a decal reference, so it stands for one that has
  // finished loading.
  decal->Set3D(new QXFadeNode(), false);
  cell.AddReference(decal);
  QXPointerHandle<QRNObjectREFR> handle;
  decal->GetHandle(handle);
  EXPECT_TRUE(cell.AddDecalReference(handle));
  cell.QueueDecals();
  // Asking twice must send once: the first call uses up what AddDecalReference made due. The cell
  // has been sent before, so it goes to the second source while the first stays at one.
  cell.QueueDecals();
  EXPECT_EQ(first.m_cells.size(), 1u);
  EXPECT_EQ(again.m_cells, std::vector<QRNObjectCELL*>{&cell});
  EXPECT_TRUE(cell.AddDecalReference(handle));
  StopAfterFirst functor;
  cell.ForEachDecalReference(functor);
  // The same handle has been added twice and Visit answers 0 on its first call; exactly one visit
  // is expected.
  EXPECT_EQ(functor.m_seen, std::vector<QRNObjectREFR*>{decal});
  cell.ClearLoadedState();
  ReleaseReferences(cell);
}

// Rebuilding the decals after a move: every decal reference drops its decal
// group and the decals are due again, so the next queueing resends the cell.
TEST(Cell3D, UpdatingAllDecalsDropsTheDecalGroupsAndQueuesTheCellAgain) {
  DecalSink first(AIEventSourceTable::kCellDecalEntry);
  DecalSink again(AIEventSourceTable::kCellDecalRequeueEntry);
  QRNObjectCELL cell;
  cell.SetInterior(true);
  cell.UpdateAllDecals();  // not loaded: nothing
  cell.Create3D();
  auto* decal = new QRNObjectREFR();
  decal->Set3D(new QXFadeNode(), false);
  cell.AddReference(decal);
  // The reference's extra data takes ownership of the group, so dropping the group later also
  // destroys it and no pointer to it may be kept.
  decal->GetExtraDataList().SetDecalGroup(std::make_unique<DecalGroupRecord>());
  ASSERT_NE(decal->GetDecalGroup(), nullptr);
  QXPointerHandle<QRNObjectREFR> handle;
  decal->GetHandle(handle);
  EXPECT_TRUE(cell.AddDecalReference(handle));
  // This uses up the first queueing. Only after it can a resend be told apart, because the first
  // send goes to the first source and later ones go to the other.
  cell.QueueDecals();
  cell.QueueDecals();
  EXPECT_EQ(first.m_cells.size(), 1u);
  EXPECT_TRUE(again.m_cells.empty());
  cell.UpdateAllDecals();
  EXPECT_EQ(decal->GetDecalGroup(), nullptr);
  cell.QueueDecals();
  EXPECT_EQ(again.m_cells, std::vector<QRNObjectCELL*>{&cell});
  cell.ClearLoadedState();
  ReleaseReferences(cell);
}

TEST(Cell3D, AnAnimatedLightWhoseReferenceIsGoneLeavesTheListsOnTheNextUpdate) {
  QRNObjectCELL cell;
  cell.SetInterior(true);
  cell.Create3D();
  // A light of another cell's: this cell does not see it go.
  auto* light = new QRNObjectREFR();
  light->Set3D(new NiNode(), false);
  QXPointerHandle<QRNObjectREFR> handle;
  light->GetHandle(handle);
  // The lists hold handles and not pointers, so a released light leaves a handle that no longer
  // resolves and can be noticed without touching freed memory.
  cell.AddAnimatedLight(handle);
  cell.AddAttachedAnimatedLight(handle);
  // With the light still alive an update must keep both entries; otherwise the empty lists further
  // down would prove nothing.
  cell.UpdateLoadedCell(0.5f);
  EXPECT_EQ(cell.GetLoadedData()->GetAnimatedLights().size(), 1u);
  EXPECT_EQ(cell.GetLoadedData()->GetAttachedAnimatedLights().size(), 1u);
  QRNObjectREFR::Release(light);
  // Releasing the light does not change the lists by itself. The stale entry stays until
  // UpdateLoadedCell walks them, so code reading a list in between has to cope with a dead handle.
  EXPECT_EQ(cell.GetLoadedData()->GetAnimatedLights().size(), 1u);
  cell.UpdateLoadedCell(0.5f);
  EXPECT_TRUE(cell.GetLoadedData()->GetAnimatedLights().empty());
  EXPECT_TRUE(cell.GetLoadedData()->GetAttachedAnimatedLights().empty());
  cell.ClearLoadedState();
}

TEST(Cell3D, MarkerNodeCullingPicksTheReferencesUnderTheMultiboundsByKind) {
  DataFolderScope data;
  data->CreateDefaultObjects();
  // The base forms live on the stack and are declared before the cell, and the references using
  // them are released before the test ends, so no reference outlives its base.
  QRNPlaceholderForm object(kFormTypeSTAT);
  QRNPlaceholderForm light(kFormTypeLIGH);
  QRNObjectCELL cell;
  cell.SetInterior(true);
  cell.Create3D();
  // Under a multibound node of "MultiBoundNode Node": an XMarker, a static and a light.
  NiPointer<QXMultiBoundNode> multiBound = new QXMultiBoundNode();
  cell.GetCellChildNode(QRNObjectCELL::kMultiBoundNode)->AttachChild(multiBound, true);
  QRNObjectREFR* marker = Make(BuiltInForm::XMarker, {0.0f, 0.0f, 0.0f});
  auto* plain = new QRNObjectREFR();
  plain->SetBaseObject(&object);
  auto* lamp = new QRNObjectREFR();
  lamp->SetBaseObject(&light);
  // A static outside the multibounds is never touched.
  auto* outside = new QRNObjectREFR();
  outside->SetBaseObject(&object);
  for (QRNObjectREFR* reference : {marker, plain, lamp, outside}) {
    reference->Set3D(new QXFadeNode(), false);
    cell.AddReference(reference);
    if (reference != outside) multiBound->AttachChild(reference->Get3D(), true);
  }
  struct Case {
    uint32_t kind;
    bool marker, plain, lamp;
  };
  // Kinds 1 and 7 both pick the marker. Kinds 3 and 4 pick the static, and the lamp tells them
  // apart, as 3 takes it along and 4 leaves it. Kinds 0 and 14 touch nothing.
  const Case cases[] = {{0, false, false, false}, {1, true, false, false}, {7, true, false, false},
                        {3, false, true, true},   {4, false, true, false}, {14, false, false, false}};
  for (const Case& test : cases) {
    // Culling is cleared before each case, so a result from the one before cannot leak in: the
    // marker culled by kind 7 must not look picked by kind 3.
    for (QRNObjectREFR* reference : {marker, plain, lamp, outside}) reference->Get3D()->SetAppCulled(false);
    cell.SetMarkerNodesCulled(true, test.kind);
    EXPECT_EQ(marker->Get3D()->GetAppCulled(), test.marker) << test.kind;
    EXPECT_EQ(plain->Get3D()->GetAppCulled(), test.plain) << test.kind;
    EXPECT_EQ(lamp->Get3D()->GetAppCulled(), test.lamp) << test.kind;
    EXPECT_FALSE(outside->Get3D()->GetAppCulled()) << test.kind;
  }
  cell.ClearLoadedState();
  ReleaseReferences(cell);
}

TEST(Cell3D, AttachingBuildsTheLightsAndDoorObstaclesThatDetachingTakesAway) {
  ReportCapture capture;
  QRNObjectLIGH lampBase;
  QRNPlaceholderForm doorBase(kFormTypeDOOR);
  // The obstacle manager is a singleton that may already exist. The test creates one when there is
  // none and later destroys only the one it created.
  const bool ownsObstacles = !NavMeshObstacleManager::HasSingleton();
  if (ownsObstacles) NavMeshObstacleManager::Create();
  NavMeshObstacleManager* obstacles = NavMeshObstacleManager::GetSingleton();
  {
    LoadedCell loaded;  // its cell starts out attached: detached first, so the attach below is the first
    loaded.cell.DetachCell(false);
    QRNObjectREFR* lamp = loaded.Place(&lampBase);
    QRNObjectREFR* hiddenLamp = loaded.Place(&lampBase);
    QRNObjectREFR* door = loaded.Place(&doorBase);
    QRNObjectREFR* openDoor = loaded.Place(&doorBase);
    // The open flag and the form IDs are set before the attach, because the obstacles are built
    // there and are looked up by form ID afterwards.
    openDoor->SetActionFlag(QRNObjectREFR::kActionOpenByDefault);
    door->SetFormID(0x00FE0301, false);
    openDoor->SetFormID(0x00FE0302, false);
    QXPointerHandle<QRNObjectREFR> hidden;
    hiddenLamp->GetHandle(hidden);
    SetReferenceEditorVisibility(hidden, ReferenceEditorVisibility::kHidden);
    NiNodePtr scene = new NiNode();
    loaded.cell.AttachCell(scene);
    EXPECT_NE(lamp->GetLight(), nullptr);
    EXPECT_EQ(hiddenLamp->GetLight(), nullptr);
    EXPECT_TRUE(obstacles->IsDoorClosed(0x00FE0301));
    EXPECT_TRUE(obstacles->IsDoorOpen(0x00FE0302));
    EXPECT_TRUE(obstacles->IsUpdateRequested());  // the attached 3D asks the manager to look again
    // Lights off and on again: the hidden lamp stays dark.
    loaded.cell.UpdateReferenceLights(false);
    EXPECT_EQ(lamp->GetLight(), nullptr);
    loaded.cell.UpdateReferenceLights(true);
    EXPECT_NE(lamp->GetLight(), nullptr);
    EXPECT_EQ(hiddenLamp->GetLight(), nullptr);
    // FindLight is asked after UpdateLighting has run, here and again after the detach, so that
    // lights added or removed since the last update are accounted for.
    ShadowSceneNode::Get(0)->UpdateLighting(nullptr);
    // The smart pointer keeps the light object alive after the reference lets go of it, so the
    // scene can still be asked about the same light once the cell is detached.
    NiPointer<NiLight> built = dynamic_cast<NiLight*>(lamp->GetLight());
    ASSERT_NE(ShadowSceneNode::Get(0)->FindLight(built), nullptr);
    loaded.cell.DetachCell(false);
    ShadowSceneNode::Get(0)->UpdateLighting(nullptr);
    EXPECT_EQ(lamp->GetLight(), nullptr);
    EXPECT_EQ(ShadowSceneNode::Get(0)->FindLight(built), nullptr);
    EXPECT_FALSE(obstacles->IsDoorClosed(0x00FE0301));
    EXPECT_FALSE(obstacles->IsDoorOpen(0x00FE0302));
    SetReferenceEditorVisibility(hidden, ReferenceEditorVisibility::kShown);
  }
  // Runs after the inner scope has destroyed the loaded cell, so the manager still exists while
  // the cell and its doors are taken down.
  obstacles->Clear();
  if (ownsObstacles) NavMeshObstacleManager::Destroy();
}
