// Cells and references of the data handler.

#include "QRNShared/FileIO/QRNDataHandler.h"

#include <gtest/gtest.h>

#include <vector>

#include "Platform/Gamebryo/NiCamera.h"
#include "QRNShared/AI/AIEventSourceTable.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FileIO/DataHandlerEditorHooks.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/FormThreadMarks.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXMain/MatrixToAngles.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

namespace {

// A handler, a world manager and one worldspace filed in the handler.
struct CellFixture {
  // Declared first, so it exists before the handler is set up and is destroyed last.
  ReportCapture capture;
  HandlerTestScope handler;
  QRNWorldSpace* world = new QRNWorldSpace();
  CellFixture() {
    QRN::Create();
    handler->AddForm(world);
  }
  // The body runs before the members are destroyed, so the handler is still there to be cleared,
  // and its forms are dropped while the world manager still exists.
  ~CellFixture() {
    handler->ClearData();
    QRN::Destroy();
  }
};

}  // namespace

TEST(QRNDataHandlerCells, PositionsMapToCellsByTruncationAndArithmeticShift) {
  CellFixture f;
  struct Case {
    float x;
    int32_t cell;
  };
  // The coordinate is cut to an integer toward zero and then shifted right by 12 bits, as a cell
  // is 4096 wide. So -0.5 becomes 0 and lands in cell 0, where rounding down would give -1; -1 and
  // -4096 both shift to -1, and -4097 to -2.
  const Case cases[] = {{-0.5f, 0}, {-1.0f, -1}, {-4096.0f, -1}, {-4097.0f, -2}, {4095.9f, 0}, {4096.0f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    // The last argument asks for a missing cell to be made. Cases that share a cell, such as -0.5
    // and 4095.9, find the one made earlier.
    QRNObjectCELL* cell = f.handler->GetCellAtPosition(c.x, 0.0f, f.world, true);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetGridX(), c.cell);
    EXPECT_EQ(cell->GetGridY(), 0);
    // The worldspace must file the cell under its packed coordinates, or later lookups would miss
    // it.
    EXPECT_EQ(f.world->GetCellAt(QRNWorldSpace::PackCoordinates(c.cell, 0)), cell);
  }
}

TEST(QRNDataHandlerCells, NoCellsAreMadeWithoutWorldspaceOrWhileBusy) {
  CellFixture f;
  EXPECT_EQ(f.handler->GetCellFromCellCoord(0, 0, nullptr, true), nullptr);
  EXPECT_EQ(f.capture.Count("QRNDataHandler::GetCellFromCellCoord: NULL worldspace."), 1);
  FormThreadMarks::Get().m_busy = true;
  // While the mark is set, the lookup makes no cell even though it is asked to. GetOrCreateCellAt
  // below still does.
  EXPECT_EQ(f.handler->GetCellFromCellCoord(3, 4, f.world, true), nullptr);
  bool created = false;
  QRNObjectCELL* cell = f.handler->GetOrCreateCellAt(3 * 4096.0f, 4 * 4096.0f, 0.0f, &created, f.world);
  // The mark is shared by the whole process, so it is taken back before the first ASSERT, which
  // could leave the test early.
  FormThreadMarks::Get().m_busy = false;
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(created);
  // 3 * 4096 shifted right by 12 is 3 again, and likewise for 4, so the cell made by position is
  // found by coordinate, this time without leave to create.
  EXPECT_EQ(f.handler->GetCellFromCellCoord(3, 4, f.world, false), cell);
}

TEST(QRNDataHandlerCells, CellOutsideTheGridRangeIsReportedButMade) {
  CellFixture f;
  QRNObjectCELL* cell = f.handler->NewCell("FarAway", 111, -5, f.world);
  ASSERT_NE(cell, nullptr);
  // Only 111 is out of range; -5 is accepted, so the Y check must stay silent. The report does not
  // stop the cell from being made.
  EXPECT_EQ(f.capture.Count("Invalid X coord passed to QRNDataHandler::NewCell"), 1);
  EXPECT_EQ(f.capture.Count("Invalid Y coord"), 0);
  EXPECT_TRUE(cell->IsAltered());
  // A second cell at the same place is refused by the worldspace and destroyed.
  EXPECT_EQ(f.handler->NewCell("", 111, -5, f.world), nullptr);
  EXPECT_EQ(f.capture.Count("already exists at coord (111, -5 )."), 1);
  // The refused second cell must not have pushed the first one out of the worldspace.
  EXPECT_EQ(f.handler->GetWorldSpaceOfCell(cell), f.world);
}

TEST(QRNDataHandlerCells, SortingInteriorsPutsUnnamedCellsFirstAndEmptySlotsLast) {
  CellFixture f;
  QRNObjectCELL* b = f.handler->NewInteriorCell("bravo");
  QRNObjectCELL* unnamed = f.handler->NewInteriorCell("");
  QRNObjectCELL* gone = f.handler->NewInteriorCell("gone");
  QRNObjectCELL* a = f.handler->NewInteriorCell("Alpha");
  // Taken out of the handler's lists before it is deleted, so that sorting does not meet a
  // dangling pointer.
  f.handler->RemoveFormFromLists(gone);
  delete gone;
  f.handler->SortInteriorCells();
  // Made in the order bravo, unnamed, gone, Alpha; after sorting the unnamed cell leads, then
  // Alpha and bravo. The emptied slot no longer counts, so index 3 gives null.
  EXPECT_EQ(f.handler->GetInteriorCellCount(), 3u);
  EXPECT_EQ(f.handler->GetInteriorCellAt(0), unnamed);
  EXPECT_EQ(f.handler->GetInteriorCellAt(1), a);
  EXPECT_EQ(f.handler->GetInteriorCellAt(2), b);
  EXPECT_EQ(f.handler->GetInteriorCellAt(3), nullptr);
  f.handler->NewCell("", 1, 1, f.world);
  // The overall index runs through the interiors first and then the worldspaces: three interiors
  // and one exterior make 4, the exterior has index 3, and 4 is past the end.
  EXPECT_EQ(f.handler->GetTotalCellCount(), 4u);
  EXPECT_EQ(f.handler->GetCellByIndex(3), f.world->GetCellAt(QRNWorldSpace::PackCoordinates(1, 1)));
  EXPECT_EQ(f.handler->GetCellByIndex(4), nullptr);
}

TEST(QRNDataHandlerCells, ReferencesGoToTheirCellOrTheWorldspacesPersistentCell) {
  CellFixture f;
  auto* base = new QRNObjectSTAT();
  f.handler->AddForm(base);
  QRNObjectCELL* cell = f.handler->NewCell("", 0, 0, f.world);
  QXPointerHandle<QRNObjectREFR> placed;
  QXPointerHandle<QRNObjectREFR> far;
  f.handler->CreateReference(placed, base, {100, 200, 0}, {0, 0, 1}, cell, f.world, nullptr, nullptr, nullptr, false);
  // No cell is passed, and none has been made at 9000, which lies in grid square 2 (8192 to
  // 12287). The reference goes to the worldspace's persistent cell and becomes persistent.
  f.handler->CreateReference(far, base, {9000, 9000, 0}, {}, nullptr, f.world, nullptr, nullptr, nullptr, false);
  ASSERT_EQ(cell->GetReferenceCount(), 1u);
  QRNObjectREFR* reference = cell->GetReferenceAt(0);
  EXPECT_FALSE(reference->IsPersistent());
  EXPECT_FLOAT_EQ(reference->GetAngle().z, 1.0f);
  ASSERT_NE(f.world->GetPersistentCell(), nullptr);
  ASSERT_EQ(f.world->GetPersistentCell()->GetReferenceCount(), 1u);
  EXPECT_TRUE(f.world->GetPersistentCell()->GetReferenceAt(0)->IsPersistent());
  EXPECT_EQ(f.handler->GetWorldSpaceOfCell(f.world->GetPersistentCell()), f.world);

  // Walks: persistent cell first; a visitor answer other than 1 stops.
  uint32_t visits = 0;
  // The visitor captures nothing; its counter travels through the data pointer. Returning 1 keeps
  // the walk going.
  auto count = [](QRNForm*, void* data) -> uint32_t {
    ++*static_cast<uint32_t*>(data);
    return 1;
  };
  EXPECT_EQ(f.handler->ForEachReferenceInWorld(f.world, count, &visits, nullptr), 1u);
  // One reference in the cell and one in the persistent cell.
  EXPECT_EQ(visits, 2u);
  auto stop = [](QRNForm*, void*) -> uint32_t { return 0; };
  EXPECT_EQ(f.handler->ForEachReferenceInWorld(f.world, stop, nullptr, nullptr), 0u);

  // A static with special placement makes its references persistent in a worldspace, with flag 0x10000.
  auto* special = new QRNObjectSTAT();
  special->SetSpecialPlacement(true);
  f.handler->AddForm(special);
  QXPointerHandle<QRNObjectREFR> specialHandle;
  f.handler->CreateReference(specialHandle, special, {50, 50, 0}, {}, nullptr, f.world, nullptr, nullptr, nullptr,
                             false);
  // Again no cell was passed, but position 50, 50 falls into the existing cell 0, 0, so the
  // reference joins that cell as its second entry.
  ASSERT_EQ(cell->GetReferenceCount(), 2u);
  EXPECT_TRUE(cell->GetReferenceAt(1)->IsPersistent());
  EXPECT_NE(cell->GetReferenceAt(1)->GetFlags() & 0x10000u, 0u);
  // Made persistent in its exterior cell, it is held by the persistent cell too.
  EXPECT_EQ(cell->GetReferenceAt(1)->GetExtraDataList().GetPersistentCell(), f.world->GetPersistentCell());
  // Up from 1: the special reference is counted in its own cell and here too, so code that goes
  // through both lists can meet it twice.
  EXPECT_EQ(f.world->GetPersistentCell()->GetReferenceCount(), 2u);

  f.handler->DeleteReferencesOfBase(base, true);
  // The reference is marked as deleted and loses its base, but the object stays in memory, since
  // these checks still read it.
  EXPECT_TRUE(reference->IsDeleted());
  EXPECT_EQ(reference->GetBaseObject(), nullptr);
}

namespace {

// The references the created-reference entry tells of, each with the count it had then.
struct CreatedReferenceRecorder : QXTEventSink<ReferenceCreatedEvent> {
  CreatedReferenceRecorder() { AIEventSourceTable::GetReferenceCreatedSource().AddEventSink(this); }
  // The event source is reached through a global getter and may outlive the recorder, so the sink
  // has to be taken out before it is gone.
  ~CreatedReferenceRecorder() override { AIEventSourceTable::GetReferenceCreatedSource().UnregisterSink(this); }
  QXEventResult ProcessEvent(const ReferenceCreatedEvent* event, QXTEventSource<ReferenceCreatedEvent>*) override {
    m_references.push_back(event->m_reference);
    return QXEventResult::Continue;
  }
  // In the order of the events, with repeats kept, so the size tells how often listeners were
  // called.
  std::vector<QRNObjectREFR*> m_references;
};

}  // namespace

// Each reference the handler makes is told once, placed; one it only places again is not.
TEST(QRNDataHandlerCells, EveryNewReferenceIsToldOnceToTheCreatedReferenceListeners) {
  CellFixture f;
  // Declared after the fixture and so destroyed before it: the recorder stops listening before the
  // handler is cleared.
  CreatedReferenceRecorder recorder;
  auto* base = new QRNObjectSTAT();
  f.handler->AddForm(base);
  QRNObjectCELL* cell = f.handler->NewCell("", 0, 0, f.world);
  QXPointerHandle<QRNObjectREFR> placed;
  QXPointerHandle<QRNObjectREFR> far;
  f.handler->CreateReference(placed, base, {100, 200, 0}, {}, cell, f.world, nullptr, nullptr, nullptr, false);
  f.handler->CreateReference(far, base, {9000, 9000, 0}, {}, nullptr, f.world, nullptr, nullptr, nullptr, false);
  ASSERT_EQ(recorder.m_references.size(), 2u);
  ASSERT_EQ(cell->GetReferenceCount(), 1u);
  EXPECT_EQ(recorder.m_references[0], cell->GetReferenceAt(0));
  EXPECT_EQ(recorder.m_references[0]->GetParentCell(), cell);
  EXPECT_EQ(recorder.m_references[1], f.world->GetPersistentCell()->GetReferenceAt(0));

  QXPointerHandle<QRNObjectREFR> again;
  // An existing reference passed in is placed again instead of a new one being made, so the list
  // of events stays at two.
  f.handler->CreateReference(again, base, {300, 300, 0}, {}, nullptr, f.world, recorder.m_references[0], nullptr,
                             nullptr, false);
  EXPECT_EQ(recorder.m_references.size(), 2u);
}

TEST(QRNDataHandlerCells, AddFormPutsAReferenceWithoutCellIntoTheOpenInterior) {
  CellFixture f;
  QRNObjectCELL* interior = f.handler->NewInteriorCell("Room");
  // The open interior is state of the world manager, and AddForm falls back on it when a reference
  // has no cell of its own.
  QRN::GetSingleton()->SetCurrentInteriorCell(interior);
  auto* reference = new QRNObjectREFR();
  EXPECT_TRUE(f.handler->AddForm(reference));
  EXPECT_EQ(reference->GetParentCell(), interior);
  // The reference is held by its cell, not in the handler's list for its form type.
  EXPECT_EQ(f.handler->GetFormCount(kFormTypeREFR), 0u);
  uint32_t visits = 0;
  f.handler->ForEachReferenceInInteriors(
      [](QRNForm*, void* data) -> uint32_t {
        ++*static_cast<uint32_t*>(data);
        return 1;
      },
      &visits, nullptr);
  EXPECT_EQ(visits, 1u);
  f.handler->UnloadCell(interior);
  EXPECT_FALSE(interior->IsAttached());
  // The unloading mark must be off again once the call has returned.
  EXPECT_FALSE(QRNDataHandler::IsUnloadingCell());
}

TEST(QRNDataHandlerCells, AReferenceDeletedDirectlyLeavesNoLiveHandle) {
  CellFixture f;
  QRNObjectCELL* interior = f.handler->NewInteriorCell("Room");
  QXPointerHandle<QRNObjectREFR> handle;
  // The worldspace serves as the base form, which saves making another one; only the handle
  // matters here.
  f.handler->CreateReference(handle, f.world, {}, {}, interior, nullptr, nullptr, nullptr, nullptr, false);
  ASSERT_EQ(interior->GetReferenceCount(), 1u);
  delete interior->GetReferenceAt(0);  // leaves its cell and its handle entry
  EXPECT_EQ(interior->GetReferenceCount(), 0u);
  QXHandleRefPointer<QRNObjectREFR> resolved;
  // The lookup must fail cleanly, as a handle that still resolved would lead to freed memory.
  EXPECT_FALSE(QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(handle, resolved));
}

namespace {

// The Cell View refreshes the hook saw, and the view camera the hook gives.
std::vector<QRNPoint3> g_cellViewRefreshes;
NiPointer<NiCamera> g_placementCamera;

// Ties the hooks to a test's scope: they go in at construction and come out at destruction, so no
// later test calls them. The lambdas capture nothing, which is why what they record and return
// lives in globals.
struct PlacementHooks {
  PlacementHooks() {
    g_cellViewRefreshes.clear();
    // The corner arrives as three floats and is copied at once, so nothing depends on how long the
    // caller's array lives.
    DataHandlerEditorHooks::InstallCellViewRefresh(
        [](const float* corner) { g_cellViewRefreshes.push_back({corner[0], corner[1], corner[2]}); });
    DataHandlerEditorHooks::InstallViewCamera([]() -> NiCamera* { return g_placementCamera; });
  }
  ~PlacementHooks() {
    DataHandlerEditorHooks::InstallCellViewRefresh(nullptr);
    DataHandlerEditorHooks::InstallViewCamera(nullptr);
    // Drops the global's hold on the camera, so the next test starts without one.
    g_placementCamera = nullptr;
  }
};

// Gives null for a handle that does not resolve. The counted pointer is released on return, so the
// result is only good as long as something else, such as the cell, holds the reference.
QRNObjectREFR* Resolve(const QXPointerHandle<QRNObjectREFR>& handle) {
  QXHandleRefPointer<QRNObjectREFR> resolved;
  return QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(handle, resolved) ? resolved.Get()
                                                                                                : nullptr;
}

}  // namespace

TEST(QRNDataHandlerCells, ANewReferenceTakesItsPrimitivePortalLinkAndMoveDataAndTheCellViewFollows) {
  CellFixture f;
  PlacementHooks hooks;
  // Makes the built-in forms; the loop below needs the portal marker among them.
  f.handler->CreateDefaultObjects();
  QRNObjectCELL* interior = f.handler->NewInteriorCell("Room");
  auto* base = new QRNObjectSTAT();
  f.handler->AddForm(base);
  QXPointerHandle<QRNObjectREFR> roomHandle;
  f.handler->CreateReference(roomHandle, base, {1, 2, 3}, {}, interior, nullptr, nullptr, nullptr, nullptr, false);
  QRNObjectREFR* room = Resolve(roomHandle);
  ASSERT_NE(room, nullptr);

  // The portal marker's first connection is the link; any other base ignores it.
  for (QRNForm* placed : {QRNBuiltInForms::Get(BuiltInForm::PortalMarker), static_cast<QRNForm*>(base)}) {
    auto primitive = VLTPrimitive::Create(1u, NiPoint3(10.0f, 10.0f, 10.0f), VLTPrimitive::Colour{});
    // Remembered before std::move empties the owner. The later comparison is by address, so the
    // reference must hold this very primitive and not a copy.
    VLTPrimitive* given = primitive.get();
    QXPointerHandle<QRNObjectREFR> handle;
    f.handler->CreateReference(handle, placed, {10, 20, 30}, {}, interior, nullptr, nullptr, std::move(primitive),
                               room, false);
    QRNObjectREFR* reference = Resolve(handle);
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->GetExtraDataList().GetPrimitive(), given);
    ExtraRefHandle side;
    reference->GetExtraDataList().GetPortalConnection(side, 0);
    // True on both sides for the marker and false on both for the static, so one line covers both
    // cases.
    EXPECT_EQ(side == roomHandle, placed != base);
    QRNPoint3 moved;
    reference->GetEditorMoveData(moved);
    EXPECT_FLOAT_EQ(moved.y, 20.0f);
  }
  // One refresh for the room and one for each of the two references in the loop. The last one
  // carries the position as it was passed in.
  ASSERT_EQ(g_cellViewRefreshes.size(), 3u);
  EXPECT_FLOAT_EQ(g_cellViewRefreshes.back().x, 10.0f);
  EXPECT_FLOAT_EQ(g_cellViewRefreshes.back().z, 30.0f);
}

TEST(QRNDataHandlerCells, PlacingInFrontOfTheViewMovesByTheBoundRadiusUpTo2048AndTakesTheViewsRotation) {
  CellFixture f;
  PlacementHooks hooks;
  QRNObjectCELL* interior = f.handler->NewInteriorCell("Room");
  QRN::GetSingleton()->SetCurrentInteriorCell(interior);
  g_placementCamera = new NiCamera();
  NiMatrix3 turn;
  turn.FromEulerAnglesXYZ(0.0f, 0.0f, 1.0f);
  g_placementCamera->SetRotate(turn);
  // The world rotation is derived from the local one only by an update, so direction and angles
  // must be read after it.
  g_placementCamera->Update(0.0f);
  const NiPoint3 forward = g_placementCamera->GetWorldDirection();
  NiPoint3 viewAngles;
  MatrixToAngles(g_placementCamera->GetWorldRotate(), viewAngles);

  auto* small = new QRNObjectSTAT();
  small->SetBounds({-10, -10, -10, 10, 10, 10});
  auto* huge = new QRNObjectSTAT();
  huge->SetBounds({-2000, -2000, -2000, 2000, 2000, 2000});
  auto* lamp = new QRNObjectLIGH();
  for (QRNForm* form : {static_cast<QRNForm*>(small), static_cast<QRNForm*>(huge), static_cast<QRNForm*>(lamp)}) {
    f.handler->AddForm(form);
  }
  // The distance is the bound radius * 2.5 + 60, capped at 2048. The cap sets in at a radius of
  // (2048 - 60) / 2.5 = 795.2, which a box reaching 2000 along each axis is well past.
  const struct {
    QRNForm* base;
    bool moveForward;
    float distance;  // along the view; -1: the position and rotation stay as given
  } cases[] = {
      {small, true, small->GetBoundRadius() * 2.5f + 60.0f},
      {huge, true, 2048.0f},
      {lamp, true, 0.0f},  // a light stays where it is but turns with the view
      {small, false, -1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base->GetFormType());
    QXPointerHandle<QRNObjectREFR> handle;
    f.handler->PlaceObject(handle, c.base, {100, 200, 300}, {0.5f, 0, 0}, c.moveForward, nullptr, nullptr);
    QRNObjectREFR* reference = Resolve(handle);
    ASSERT_NE(reference, nullptr);
    // No cell is passed to PlaceObject; the reference lands in the open interior set above.
    EXPECT_EQ(reference->GetParentCell(), interior);
    const float along = c.distance < 0.0f ? 0.0f : c.distance;
    EXPECT_NEAR(reference->GetPosition().x, 100.0f + forward.x * along, 1e-3f);
    EXPECT_NEAR(reference->GetPosition().y, 200.0f + forward.y * along, 1e-3f);
    // When not moved, the reference keeps the given angle of 0.5; otherwise the view's angles
    // replace it, even for the lamp, which moves by 0.
    EXPECT_NEAR(reference->GetAngle().x, c.distance < 0.0f ? 0.5f : viewAngles.x, 1e-5f);
    EXPECT_NEAR(reference->GetAngle().z, c.distance < 0.0f ? 0.0f : viewAngles.z, 1e-5f);
  }
  // Nothing is placed without a base object.
  QXPointerHandle<QRNObjectREFR> none;
  f.handler->PlaceObject(none, nullptr, {}, {}, true, nullptr, nullptr);
  EXPECT_EQ(Resolve(none), nullptr);
  QRN::GetSingleton()->SetCurrentInteriorCell(nullptr);
}

TEST(QRNDataHandlerCells, UnloadingAnExteriorCellGivesBackItsLandUnlessEditedOrMarkedToStay) {
  CellFixture f;
  // The land is given this file's address. Being declared after the fixture, the file is destroyed
  // first, so each round clears the land's file list before it ends.
  QRNFile file("Land.qdm", "Data\\");
  struct Case {
    const char* name;
    bool contents, inFile, altered, stay, deleted;
    bool released;
  };
  // Land is given back when there is nothing to lose: either it has no contents, or a file holds
  // them and they were not edited. A cell marked to stay or deleted keeps its land whatever the
  // other columns say.
  const Case cases[] = {
      {"nothing read", false, false, false, false, false, true},
      {"read from its file", true, true, false, false, false, true},
      {"edited", true, true, true, false, false, false},
      {"contents no file holds", true, false, false, false, false, false},
      {"marked to stay loaded", true, true, false, true, false, false},
      {"deleted cell", true, true, false, false, true, false},
  };
  int x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a cell of its own: x is 10, 4106, 8202 and so on, which fall into cells 0, 1,
    // 2.
    QRNObjectCELL* cell = f.handler->GetCellAtPosition(float(x++) * 4096.0f + 10.0f, 10.0f, f.world, true);
    ASSERT_NE(cell, nullptr);
    QRNObjectLAND* land = cell->GetOrCreateLand();
    ASSERT_NE(land, nullptr);
    // Loaded in every case, even where nothing was read, so that the check after unloading can see
    // the data go.
    ASSERT_TRUE(land->LoadData(false, false));
    if (c.contents) land->SetLandFlags(land->GetLandFlags() | QRNObjectLAND::kFlagVertexData);
    if (c.inFile) land->AddFile(&file);
    if (c.altered) land->SetAltered(true);
    cell->SetMarkedToStayLoaded(c.stay);
    if (c.deleted) cell->SetDeleted(true);
    // A known state that differs from unloaded, so the check below can tell whether UnloadCell
    // acted on the cell or left it alone.
    cell->SetLoadState(QRNObjectCELL::kLoadStateDetached);
    f.handler->UnloadCell(cell);
    EXPECT_EQ(land->IsDataLoaded(), !c.released);
    // A cell kept whole is not unloaded at all.
    EXPECT_EQ(cell->GetLoadState(), c.stay || c.deleted ? QRNObjectCELL::kLoadStateDetached
                                                        : QRNObjectCELL::kLoadStateUnloaded);
    // The marks are taken back so that a kept cell and its land do not go into the fixture's
    // teardown as deleted or edited.
    if (c.deleted) cell->SetDeleted(false);
    land->SetAltered(false);
    land->ClearFileList();
  }
  EXPECT_FALSE(QRNDataHandler::IsUnloadingCell());
}
