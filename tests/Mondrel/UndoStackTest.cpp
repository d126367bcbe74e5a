// The render window's undo history: reference groups, the transform's two
// groups, the end of the redo chain, trimming, and land strokes restored
// across the lands of a cell corner.

#include "Mondrel/misc/Undo/UndoStack.h"

#include <gtest/gtest.h>

#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/Undo/MainWindowUndo.h"

#include <vector>

#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/WorldTestSupport.h"

namespace {

// Keeps the two undo limits for the scope.
class LimitScope {
 public:
  // The old values are read in the initialiser list, so they are already held when the body
  // overwrites the two settings.
  LimitScope(uint32_t maximum, uint32_t buffer)
      : m_maximum(UndoStackSettings::uMaxUndoCount.GetUnsigned()),
        m_buffer(UndoStackSettings::uUndoClearBuffer.GetUnsigned()) {
    UndoStackSettings::uMaxUndoCount.SetUnsigned(maximum);
    UndoStackSettings::uUndoClearBuffer.SetUnsigned(buffer);
  }
  // Both settings are written back, not just the ones a test set on purpose: trimming can itself
  // rewrite the clear buffer (500 becomes 50 in one case below), and the settings are global, so
  // the change would leak into later tests.
  ~LimitScope() {
    UndoStackSettings::uMaxUndoCount.SetUnsigned(m_maximum);
    UndoStackSettings::uUndoClearBuffer.SetUnsigned(m_buffer);
  }
  // A copy would write the saved limits back a second time, possibly after another scope had set
  // its own.
  LimitScope(const LimitScope&) = delete;
  LimitScope& operator=(const LimitScope&) = delete;

 private:
  uint32_t m_maximum;
  uint32_t m_buffer;
};

// Adds a worldspace and one static base to the world fixture. Tests place references of that base,
// wrap them in a selection and hand it to a history. Most use a history local to the test; the
// ones that go through UndoStack::Create must end with Destroy, because that history is shared by
// the whole process.
class UndoStackTest : public WorldTest::WorldFixture {
 protected:
  // The base class is set up first because the lines after it already use its form handler.
  void SetUp() override {
    WorldFixture::SetUp();
    m_worldSpace = new QRNWorldSpace();
    m_worldSpace->SetEditorID("TestWorld");
    (*m_handler)->AddForm(m_worldSpace);
    m_base = MakeStatic("Crate", "meshes\\Box.nif");
  }

  // The reference goes into cell (0, 0) whatever x and y are, so callers pass coordinates below
  // 4096, the width of a cell.
  QRNObjectREFR* NewReference(float x, float y) {
    QRNObjectREFR* reference = Place(Cell(0, 0), m_base);
    reference->SetPosition({x, y, 0.0f});
    return reference;
  }
  static VLTRenderWindowSelection::Handle HandleOf(QRNObjectREFR* reference) {
    VLTRenderWindowSelection::Handle handle;
    reference->GetHandle(handle);
    return handle;
  }
  static VLTRenderWindowSelection SelectionOf(const std::vector<QRNObjectREFR*>& references) {
    VLTRenderWindowSelection selection;
    for (QRNObjectREFR* reference : references) selection.AddReference(HandleOf(reference), false);
    return selection;
  }

  QRNObjectSTAT* m_base = nullptr;
};

// A transform is recorded twice, once before the change and once after it, so that undo has the
// old placement and redo the new one. The test checks that the pair counts as a single step.
TEST_F(UndoStackTest, MovingThreeReferencesUndoesAndRedoesInOneStep) {
  std::vector<QRNObjectREFR*> references = {NewReference(100, 100), NewReference(200, 300), NewReference(900, 50)};
  VLTRenderWindowSelection selection = SelectionOf(references);
  UndoStack history;
  history.AddReferenceChange(kUndoReferenceTransform, selection);
  for (QRNObjectREFR* reference : references) {
    const QRNPoint3 p = reference->GetPosition();
    // The third reference goes from (900, 50, 0) to (1900, 550, 64). Each axis changes, so the
    // checks after undo and redo can look at a different axis for each reference.
    reference->SetPosition({p.x + 1000.0f, p.y + 500.0f, 64.0f});
  }
  history.AddReferenceChange(kUndoReferenceTransform, selection);
  // Two recordings of three references, one record per reference: 2 * 3 = 6.
  ASSERT_EQ(history.GetCount(), 6u);
  // The head carries no change itself; the first record is the one after it, and it knows the size
  // of its whole group.
  EXPECT_EQ(history.GetHead()->next->groupSize, 3u);

  // One call has to pass both groups, the after state and the before state. Stopping between them
  // would leave CanUndo true.
  history.Undo();
  EXPECT_FALSE(history.CanUndo());
  EXPECT_EQ(references[0]->GetPosition().x, 100.0f);
  EXPECT_EQ(references[1]->GetPosition().y, 300.0f);
  EXPECT_EQ(references[2]->GetPosition().z, 0.0f);
  history.Undo();  // at the head: nothing
  EXPECT_EQ(references[2]->GetPosition().x, 900.0f);

  history.Redo();
  EXPECT_FALSE(history.CanRedo());
  EXPECT_EQ(references[0]->GetPosition().x, 1100.0f);
  EXPECT_EQ(references[1]->GetPosition().y, 800.0f);
  EXPECT_EQ(references[2]->GetPosition().z, 64.0f);
}

// An NPC's height is part of its reference's scale in the world but not of
// the reference's own scale: undoing a move leaves the own scale as it was.
TEST_F(UndoStackTest, UndoingAMoveOfATallOrShortNPCKeepsItsScale) {
  uint32_t formID = 0x7A00;
  // A tall, a short and a neutral height. Were the scale in the world written back as the
  // reference's own, the first would come back as 1.2 * 1.5 = 1.8, or 180 percent, and the second
  // as 96 percent instead of 120.
  for (const float height : {1.5f, 0.8f, 1.0f}) {
    SCOPED_TRACE(height);
    auto* npc = new QRNNPC();
    npc->SetFormID(formID++, false);
    npc->SetHeight(height);
    (*m_handler)->AddForm(npc);
    QRNObjectREFR* reference = Place(Cell(0, 0), npc);
    reference->SetScale(1.2f);
    // Place chose the starting position, so it is read here instead of assumed.
    const float x = reference->GetPosition().x;
    VLTRenderWindowSelection selection = SelectionOf({reference});
    UndoStack history;
    history.AddReferenceChange(kUndoReferenceTransform, selection);
    reference->SetPosition({x + 300.0f, 0.0f, 0.0f});
    history.AddReferenceChange(kUndoReferenceTransform, selection);
    history.Undo();
    EXPECT_EQ(reference->GetPosition().x, x);
    EXPECT_EQ(reference->GetScalePercent(), 120u);
    history.Redo();
    EXPECT_EQ(reference->GetPosition().x, x + 300.0f);
    EXPECT_EQ(reference->GetScalePercent(), 120u);
  }
}

TEST_F(UndoStackTest, AMoveIntoAnotherCellIsUndoneIntoTheFirstCell) {
  QRNObjectREFR* reference = NewReference(4000, 100);
  VLTRenderWindowSelection selection = SelectionOf({reference});
  UndoStack history;
  history.AddReferenceChange(kUndoReferenceTransform, selection);
  // Cells are 4096 units wide, so x = 4000 lies in cell 0 and x = 4200 in cell 1. The position and
  // the parent cell are changed by separate calls, and the second recording has to follow both to
  // capture the new cell.
  reference->SetPosition({4200.0f, 100.0f, 0.0f});
  ASSERT_TRUE((*m_handler)->MoveReferenceToCell(Cell(1, 0), reference));
  history.AddReferenceChange(kUndoReferenceTransform, selection);
  history.Undo();
  EXPECT_EQ(reference->GetPosition().x, 4000.0f);
  EXPECT_EQ(reference->GetParentCell(), Cell(0, 0));
  history.Redo();
  EXPECT_EQ(reference->GetParentCell(), Cell(1, 0));
}

TEST_F(UndoStackTest, AReferenceGoneSinceTheMoveIsSkippedButTheHistoryStepsBack) {
  QRNObjectREFR* kept = NewReference(100, 100);
  QRNObjectREFR* gone = NewReference(500, 500);
  VLTRenderWindowSelection selection = SelectionOf({kept, gone});
  UndoStack history;
  history.AddReferenceChange(kUndoReferenceTransform, selection);
  kept->SetPosition({2000.0f, 100.0f, 0.0f});
  gone->SetPosition({3000.0f, 500.0f, 0.0f});
  history.AddReferenceChange(kUndoReferenceTransform, selection);
  // The reference is detached from its cell before it is released. The history still has records
  // for it in both groups, next to those of the kept reference.
  Cell(0, 0)->RemoveReference(gone);
  QRNObjectREFR::Release(gone);
  history.Undo();
  EXPECT_EQ(kept->GetPosition().x, 100.0f);
  // The group counts as undone although one of its references no longer exists; otherwise the
  // history would be stuck at that step.
  EXPECT_FALSE(history.CanUndo());
}

TEST_F(UndoStackTest, ANewActionAfterAnUndoEndsTheRedoChain) {
  QRNObjectREFR* first = NewReference(100, 100);
  QRNObjectREFR* second = NewReference(200, 200);
  VLTRenderWindowSelection deleted = SelectionOf({first, second});
  UndoStack history;
  // Unlike a transform, a deletion is recorded once. Recording does not delete anything, which is
  // why SetDeleted is called separately below.
  history.AddReferenceChange(kUndoReferencesDeleted, deleted);
  first->SetDeleted(true);
  second->SetDeleted(true);
  history.Undo();
  EXPECT_FALSE(first->IsDeleted());
  EXPECT_FALSE(second->IsDeleted());
  EXPECT_TRUE(history.CanRedo());

  QRNObjectREFR* third = NewReference(300, 300);
  VLTRenderWindowSelection created = SelectionOf({third});
  history.AddReferenceChange(kUndoReferencesCreated, created);
  EXPECT_FALSE(history.CanRedo());
  // The two undone deletion records are dropped as the new one is added: 2 - 2 + 1 = 1. The first
  // two references can no longer be deleted again by a redo.
  EXPECT_EQ(history.GetCount(), 1u);
  EXPECT_EQ(history.GetCurrent()->kind, uint32_t(kUndoReferencesCreated));
  history.Undo();  // undoing the creation deletes the new reference again
  EXPECT_TRUE(third->IsDeleted());
  EXPECT_TRUE(third->IsAltered());
  history.Redo();
  EXPECT_FALSE(third->IsDeleted());
  EXPECT_FALSE(history.CanRedo());
}

TEST_F(UndoStackTest, ReferencesKeptOutOfTheSelectionLeaveItWhenRecorded) {
  QRNObjectREFR* shown = NewReference(100, 100);
  QRNObjectREFR* hidden = NewReference(200, 200);
  // Flag 0x1 marks a reference to be kept out of the selection. Recording acts on it and then
  // clears it.
  hidden->GetExtraDataList().SetEditorFlags(0x1, true);
  VLTRenderWindowSelection selection = SelectionOf({shown, hidden});
  UndoStack history;
  // The call changes its argument: both references are recorded, then the flagged one is taken out
  // of the caller's selection. Code that goes on using the selection afterwards sees the shorter
  // one.
  history.AddReferenceChange(kUndoReferencesCreated, selection);
  EXPECT_EQ(history.GetCount(), 2u);
  EXPECT_EQ(selection.GetCount(), 1u);
  EXPECT_TRUE(selection.Contains(HandleOf(shown)));
  EXPECT_FALSE(hidden->GetExtraDataList().HasEditorFlags(0x1));
}

// Trimming starts when the count passes the maximum and frees the oldest records until the maximum
// less the buffer is left. In the second case 101 records pass 100, the buffer drops from 500 to
// 50, and 100 - 50 = 50 records stay.
TEST_F(UndoStackTest, TrimmingKeepsTheMaximumLessTheBuffer) {
  struct Case {
    uint32_t maximum;
    uint32_t buffer;
    uint32_t records;        // single-reference groups added
    uint32_t bufferAfter;    // the clear buffer setting afterwards
    uint32_t countAfter;
  };
  const Case cases[] = {
      {100, 500, 100, 500, 100},  // not past the maximum yet
      {100, 500, 101, 50, 50},    // a buffer above the maximum becomes half of it
      {10, 10, 11, 10, 0},        // a buffer equal to the maximum frees everything
      {0, 0, 1, 0, 0},            // so does a maximum of 0
  };
  QRNObjectREFR* reference = NewReference(100, 100);
  for (const Case& test : cases) {
    // Declared inside the loop so that the settings are restored before the next case sets its
    // own.
    LimitScope limits(test.maximum, test.buffer);
    UndoStack history;
    for (uint32_t i = 0; i < test.records; ++i) {
      VLTRenderWindowSelection selection = SelectionOf({reference});
      history.AddReferenceChange(kUndoReferencesCreated, selection);
    }
    EXPECT_EQ(UndoStackSettings::uUndoClearBuffer.GetUnsigned(), test.bufferAfter) << test.maximum;
    EXPECT_EQ(history.GetCount(), test.countAfter) << test.maximum;
    if (test.countAfter == 0) {
      // With every record freed, the current position has to return to the head, or it would point
      // at a freed record. Undo and redo must then cope with an empty list.
      EXPECT_EQ(history.GetCurrent(), history.GetHead());
      EXPECT_EQ(history.GetHead()->next, nullptr);
      history.Undo();
      history.Redo();
    } else {
      // The current position stays on the newest record, since trimming takes records from the old
      // end.
      EXPECT_EQ(history.GetCurrent()->next, nullptr);
    }
  }
}

TEST_F(UndoStackTest, TrimmingNeverLeavesPartOfAGroup) {
  // With a buffer of 0, trimming aims for five records. The groups of 3, 2 and 1 make six, just
  // one too many, but freeing a single record would split the oldest group, so three go and 2 + 1
  // = 3 stay.
  LimitScope limits(5, 0);
  std::vector<QRNObjectREFR*> references = {NewReference(1, 1), NewReference(2, 2), NewReference(3, 3)};
  UndoStack history;
  VLTRenderWindowSelection three = SelectionOf(references);
  history.AddReferenceChange(kUndoReferencesCreated, three);
  VLTRenderWindowSelection pair = SelectionOf({references[0], references[1]});
  history.AddReferenceChange(kUndoReferencesCreated, pair);
  VLTRenderWindowSelection one = SelectionOf({references[2]});
  history.AddReferenceChange(kUndoReferencesCreated, one);  // six records: the group of three goes whole
  EXPECT_EQ(history.GetCount(), 3u);
  // Index 0 with a group size of 2 shows that the list now begins at the start of the pair, not in
  // the middle of a group.
  EXPECT_EQ(history.GetHead()->next->index, 0);
  EXPECT_EQ(history.GetHead()->next->groupSize, 2u);
}

TEST_F(UndoStackTest, AStrokeOnACellCornerRestoresFourLandsEachUpdatedOnce) {
  QRN* world = StartWorld();
  world->SetWorldSpace(m_worldSpace, true);
  const float centre[2] = {100.0f, 100.0f};
  world->SetExteriorCentre(centre, false);
  // The four cells that meet at (4096, 4096). The update counts below are compared in this same
  // order.
  QRNObjectLAND* lands[4] = {Cell(0, 0)->GetOrCreateLand(), Cell(1, 0)->GetOrCreateLand(),
                             Cell(0, 1)->GetOrCreateLand(), Cell(1, 1)->GetOrCreateLand()};
  for (QRNObjectLAND* land : lands) ASSERT_NE(land, nullptr);
  // Heights over the square of radius 2 around the corner (4096, 4096).
  const auto each = [](float value, const auto& write) {
    // Five by five vertices, 128 units apart, from 3840 to 4352 on both axes, so the square
    // reaches into all four lands.
    for (int i = -2; i <= 2; ++i) {
      for (int j = -2; j <= 2; ++j) write(4096.0f + 128.0f * float(i), 4096.0f + 128.0f * float(j), value);
    }
  };
  const auto setHeight = [this](float x, float y, float value) {
    // Shifting by 12 divides by 4096: x = 3968 gives cell 0 and x = 4096 gives cell 1. A vertex on
    // the shared edge is therefore written through the higher cell.
    Cell(int32_t(x) >> 12, int32_t(y) >> 12)->GetLand()->SetHeightAt(value, x, y);
  };
  UndoStack history;
  uint32_t updates[4];
  each(10.0f, setHeight);
  LandChange before;
  before.point[0] = 4096.0f;
  before.point[1] = 4096.0f;
  before.radius = 2;
  // The change carries only a point and a radius; the heights are taken from the lands during this
  // call. It has to come after the 10s are written and before the 99s.
  history.AddLandChange(kUndoLandHeights, &before);
  each(99.0f, setHeight);
  LandChange after;
  after.point[0] = 4096.0f;
  after.point[1] = 4096.0f;
  after.radius = 2;
  history.AddLandChange(kUndoLandHeights, &after);
  // Counted after the second recording, so that only the updates made by undo and redo are
  // measured. One update per vertex instead of per land would raise the counts by more than one.
  for (int i = 0; i < 4; ++i) updates[i] = lands[i]->GetAreaUpdateCount();
  history.Undo();
  EXPECT_FALSE(history.CanUndo());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(lands[i]->GetAreaUpdateCount(), updates[i] + 1) << i;
  each(10.0f, [world](float x, float y, float value) {
    const float position[3] = {x, y, 0.0f};
    float height = 0.0f;
    EXPECT_TRUE(world->GetLandHeight(position, height));
    EXPECT_EQ(height, value) << x << ", " << y;
  });
  history.Redo();
  EXPECT_FALSE(history.CanRedo());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(lands[i]->GetAreaUpdateCount(), updates[i] + 2) << i;
  each(99.0f, [world](float x, float y, float value) {
    const float position[3] = {x, y, 0.0f};
    float height = 0.0f;
    world->GetLandHeight(position, height);
    EXPECT_EQ(height, value) << x << ", " << y;
  });
}

TEST_F(UndoStackTest, ColourStrokesRestoreTheVertexValues) {
  QRN* world = StartWorld();
  world->SetWorldSpace(m_worldSpace, true);
  const float centre[2] = {100.0f, 100.0f};
  world->SetExteriorCentre(centre, false);
  QRNObjectLAND* land = Cell(0, 0)->GetOrCreateLand();
  // These fractions are exact in binary, which lets the checks below compare floats with plain
  // equality.
  land->SetVertexValueAt(1024.0f, 1024.0f, {0.5f, 0.25f, 0.125f, 1.0f});
  UndoStack history;
  LandChange before;
  before.point[0] = 1024.0f;
  before.point[1] = 1024.0f;
  history.AddLandChange(kUndoLandColours, &before);
  land->SetVertexValueAt(1024.0f, 1024.0f, {1.0f, 0.0f, 0.0f, 1.0f});
  LandChange after;
  after.point[0] = 1024.0f;
  after.point[1] = 1024.0f;
  history.AddLandChange(kUndoLandColours, &after);
  history.Undo();
  const float position[3] = {1024.0f, 1024.0f, 0.0f};
  // Zeroed first, so a read that fills in nothing fails the checks instead of passing on leftover
  // values.
  float value[4] = {};
  world->GetLandVertexValueAt(position, value);
  EXPECT_EQ(value[0], 0.5f);
  EXPECT_EQ(value[1], 0.25f);
  EXPECT_EQ(value[2], 0.125f);
}

TEST_F(UndoStackTest, TextureStrokesRestoreTheLayersOfTheLand) {
  QRN* world = StartWorld();
  world->SetWorldSpace(m_worldSpace, true);
  const float centre[2] = {100.0f, 100.0f};
  world->SetExteriorCentre(centre, false);
  QRNObjectLAND* land = Cell(0, 0)->GetOrCreateLand();
  // An ID is taken from the handler only when the land has none, so one that is already assigned
  // stays.
  if (land->GetFormID() == 0) land->SetFormID((*m_handler)->GetNextID(), false);
  QRNLandTexture dirt, rock;
  land->AddLayer(1, &dirt, nullptr);
  UndoStack history;
  LandChange before;
  before.point[0] = 2048.0f;
  before.point[1] = 2048.0f;
  before.radius = 4;
  history.AddLandChange(kUndoLandTextures, &before);
  // Swaps the texture in place under the same first index, 1, so the test can tell the two states
  // apart by the texture's address alone.
  land->ReplaceTexture(1, &dirt, &rock);
  LandChange after;
  after.point[0] = 2048.0f;
  after.point[1] = 2048.0f;
  after.radius = 4;
  history.AddLandChange(kUndoLandTextures, &after);
  history.Undo();
  EXPECT_EQ(land->GetLayerTexture(1, 0), &dirt);
  history.Redo();
  EXPECT_EQ(land->GetLayerTexture(1, 0), &rock);
  history.Clear();  // the snapshots go with their records
  EXPECT_EQ(history.GetCount(), 0u);
}

TEST_F(UndoStackTest, ANullLandChangeIsReportedAndNotRecorded) {
  UndoStack history;
  history.AddLandChange(kUndoLandHeights, nullptr);
  EXPECT_EQ(history.GetCount(), 0u);
  EXPECT_EQ(m_capture->CountText("Program tried to add null land change to undo list."), 1);
  LandChange huge;
  // Here 2r + 1 is 0x80000001, and its square cut to 32 bits is 1, so a size check on the wrapped
  // product would take this for a single point. The radius is the 1073741824 of the message below.
  huge.radius = 0x40000000;  // (2r+1)^2 would not even fit 32 bits
  history.AddLandChange(kUndoLandHeights, &huge);
  EXPECT_EQ(history.GetCount(), 0u);
  EXPECT_EQ(m_capture->CountText("Program tried to add a land change of radius 1073741824"), 1);
}

// Settings are looked up as name:section. The defaults are only seen here if the tests that change
// the limits have put them back.
TEST(UndoStackSettings, TheLimitsAreINISettingsWithTheirDefaults) {
  const Setting* maximum = INISettingCollection::GetSingleton()->Find("uMaxUndoCount:General");
  const Setting* buffer = INISettingCollection::GetSingleton()->Find("uUndoClearBuffer:General");
  ASSERT_NE(maximum, nullptr);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(maximum->GetUnsigned(), 10000u);
  EXPECT_EQ(buffer->GetUnsigned(), 2000u);
}

TEST_F(UndoStackTest, TheEditorMakesClearsAndDeletesTheHistory) {
  UndoStack::Create();
  ASSERT_NE(UndoStack::Get(), nullptr);
  VLTRenderWindowSelection selection = SelectionOf({NewReference(1, 1)});
  UndoStack::Get()->AddReferenceChange(kUndoReferencesCreated, selection);
  // Resetting the editor empties the history but keeps the object, so Get still returns it; only
  // Destroy makes Get return null.
  ResetEditorState();
  EXPECT_EQ(UndoStack::Get()->GetCount(), 0u);
  UndoStack::Destroy();
  EXPECT_EQ(UndoStack::Get(), nullptr);
}

}  // namespace

// The main menu's undo (40097, 40143), redo (40162, 40164) and landscape
// editing switch (40191) reach the editor's one history.
TEST_F(UndoStackTest, TheMainMenuCommandsUndoRedoAndClearTheEditorsHistory) {
  RouteUndoCommand(40097);  // before start-up made the history: nothing happens
  UndoStack::Create();
  UndoStack* history = UndoStack::Get();
  ASSERT_NE(history, nullptr);
  QRNObjectREFR* reference = NewReference(100, 100);
  VLTRenderWindowSelection selection = SelectionOf({reference});
  history->AddReferenceChange(kUndoReferenceTransform, selection);
  reference->SetPosition({700.0f, 100.0f, 0.0f});
  history->AddReferenceChange(kUndoReferenceTransform, selection);
  // The x position follows the commands: 700 back to 100 here, 700 again with 40164, then once
  // more back and forth with the other undo and redo IDs.
  RouteUndoCommand(40143);
  EXPECT_EQ(reference->GetPosition().x, 100.0f);
  RouteUndoCommand(40164);
  EXPECT_EQ(reference->GetPosition().x, 700.0f);
  RouteUndoCommand(40097);
  RouteUndoCommand(40162);
  EXPECT_EQ(reference->GetPosition().x, 700.0f);
  // The landscape editing switch drops the records, while the history object itself stays in
  // place.
  RouteUndoCommand(40191);
  EXPECT_EQ(history->GetCount(), 0u);
  EXPECT_FALSE(history->CanUndo());
  // The shared history must not outlive the test: its records refer to a reference of this
  // fixture's world, and other tests expect to start without a history.
  UndoStack::Destroy();
}
