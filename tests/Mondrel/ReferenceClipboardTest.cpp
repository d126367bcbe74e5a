// The reference edit module's clipboard and placement in a small interior:
// copy names, paste under the cursor and in place, links among the copies,
// moving the clipboard, forms dropped along a ray, dropping the selection to
// the floor and raising it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DialogClassSupport.h"
#include "Mondrel/Resources/EditorResources.h"
#include "Mondrel/misc/CellView/CellView.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/RenderWindow/BaseHotkeys.h"
#include "Mondrel/misc/RenderWindow/HotkeyRegistry.h"
#include "Mondrel/misc/RenderWindow/ReferenceDuplication.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModuleManager.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowReferenceEditModule.h"
#include "Mondrel/misc/Undo/UndoStack.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/ExtraData/TeleportData.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/Setting.h"
#include "QXShader/QXFadeNode.h"
#include "tools/SampleData/SampleBox.h"

namespace {

// Message boxes answered from a script, each recorded.
struct ClipboardBoxes {
  // One entry for each box shown, in order, so an empty list proves that nothing was asked.
  std::vector<std::string> captions;
  std::vector<int> answers;
  // Index of the next answer to give. A test that replaces answers after a box was shown must set
  // this back to 0, or the new answers are passed over.
  size_t next = 0;
};
// The hook is a plain function, so it reaches the running test's boxes through this pointer. It is
// set in SetUp and cleared in TearDown, before m_boxes is destroyed.
ClipboardBoxes* g_clipboardBoxes = nullptr;

// Answers in place of the user, so that no box blocks the run. Once the scripted answers are used
// up it returns IDOK: with answers {IDNO} the first box gets IDNO and a second one IDOK. The
// caption is recorded in either case, a null one as an empty string.
int ClipboardBoxHook(HWND, LPCSTR, LPCSTR caption, UINT, void*) {
  if (g_clipboardBoxes == nullptr) return IDOK;
  g_clipboardBoxes->captions.push_back(caption != nullptr ? caption : "");
  return g_clipboardBoxes->next < g_clipboardBoxes->answers.size() ? g_clipboardBoxes->answers[g_clipboardBoxes->next++]
                                                                    : IDOK;
}

// Holds an interior cell shown through QRN, a static base form, a render window with a fresh
// reference edit module, and a scene root for picking. Tests place references with Place, select
// them, call the module and look at the cell, the selection and the undo stack.
class ReferenceClipboardTest : public ::testing::Test {
 protected:
  // The order matters: the data folder comes before the handler's forms, the cell exists before
  // QRN shows it, and the window stands before the edit module is selected.
  void SetUp() override {
    ASSERT_TRUE(RegisterEditorResources());
    m_data = std::make_unique<DataFolderScope>();
    QRNDataHandler* handler = QRNDataHandler::GetSingleton();
    handler->CreateDefaultObjects();
    m_cell = handler->NewInteriorCell("ClipboardHall");
    QRN::Create();
    // Makes m_cell the shown cell, which is where pasted, dropped and moved references are
    // expected to land.
    QRN::GetSingleton()->SetInteriorCell(m_cell, nullptr);
    m_static = new QRNBoundObject(kFormTypeSTAT);
    m_static->SetFormID(0x7600, false);
    m_static->SetEditorID("ClipboardRockBase");
    const int16_t bounds[6] = {-5, -5, -5, 5, 5, 5};
    m_static->SetBounds(bounds);
    handler->AddForm(m_static);
    m_window = std::make_unique<VLTRenderWindow>();
    UndoStack::Create();
    // Made anew, whatever was active before: the new module registers its hotkeys.
    VLTRenderWindowEditModuleManager::Get().SelectModule("LandscapeEditModule");
    VLTRenderWindowEditModuleManager::Get().SelectModule("ReferenceEditModule");
    m_module = dynamic_cast<VLTRenderWindowReferenceEditModule*>(VLTRenderWindowEditModuleManager::Get().GetActiveModule());
    // The cast gives null when another kind of module is active; the tests use m_module without
    // checking it again.
    ASSERT_NE(m_module, nullptr);
    // Empty at first, so a ray meets nothing until a test calls AddSceneBox.
    m_pickRoot = new NiNode();
    m_window->SetPickRoot(m_pickRoot);
    Win32SetMessageBoxHook(&ClipboardBoxHook, nullptr);
    g_clipboardBoxes = &m_boxes;
  }

  // Undoes SetUp roughly backwards: the hook goes before the boxes it writes to, the module is
  // replaced while the window still exists, and the references lose their 3D before the window,
  // QRN and the data folder go.
  void TearDown() override {
    Win32SetMessageBoxHook(nullptr, nullptr);
    g_clipboardBoxes = nullptr;
    VLTRenderWindowEditModuleManager::Get().SelectModule("LandscapeEditModule");
    VLTRenderWindowEditModuleManager::Get().SelectModule("ReferenceEditModule");
    for (QRNObjectREFR* reference : m_references) reference->Store3D(nullptr);
    m_window->SetPickRoot(nullptr);
    m_window->ClearSelectionGroup();
    UndoStack::Destroy();
    m_window.reset();
    QRN::Destroy();
    m_data.reset();
  }

  // A reference of base (the static when null) at position named editorID,
  // with a node as its 3D holding a box of half-size half at each offset.
  QRNObjectREFR* Place(const NiPoint3& position, const char* editorID = "", QRNForm* base = nullptr,
                       const std::vector<std::pair<NiPoint3, float>>& boxes = {}) {
    auto* reference = new QRNObjectREFR();
    // IDs count up from 0x7700 by the number placed so far, which keeps them clear of the static's
    // 0x7600. The first reference of a test is therefore 00007700, and a warning text checked
    // below relies on that.
    reference->SetFormID(0x7700 + static_cast<uint32_t>(m_references.size()), false);
    reference->SetBaseObject(base != nullptr ? base : m_static);
    reference->SetPosition({position.x, position.y, position.z});
    if (editorID[0] != '\0') reference->SetEditorID(editorID);
    m_cell->AddReference(reference);
    // Without boxes the reference gets no 3D at all, which is enough for tests that look only at
    // records.
    if (!boxes.empty()) {
      NiPointer<QXFadeNode> node = new QXFadeNode();
      node->SetOwner(reference);
      node->SetTranslate(position);
      for (const auto& [offset, half] : boxes) {
        // The offset is relative to the node: a box of half-size 5 at offset z = -4.5 on a
        // reference at z = 10 has its centre at 5.5 and its bottom at 0.5.
        NiPointer<NiTriShape> box = new NiTriShape(SampleData::BuildBoxData(half));
        box->SetTranslate(offset);
        node->AttachChild(box);
      }
      // Carries the translations down into the world transforms and bounds; it has to follow the
      // last AttachChild.
      node->Update(0.0f);
      reference->Store3D(node);
    }
    m_references.push_back(reference);
    return reference;
  }

  // A box of half-size half at centre in the picked scene.
  void AddSceneBox(const NiPoint3& centre, float half) {
    NiPointer<NiTriShape> box = new NiTriShape(SampleData::BuildBoxData(half));
    box->SetTranslate(centre);
    m_pickRoot->AttachChild(box);
    m_pickRoot->Update(0.0f);
  }

  static QXPointerHandle<QRNObjectREFR> HandleOf(QRNObjectREFR* reference) {
    QXPointerHandle<QRNObjectREFR> handle;
    reference->GetHandle(handle);
    return handle;
  }

  // Adds to the selection without clearing it, so a test that needs a fresh one clears it first.
  void Select(std::initializer_list<QRNObjectREFR*> references) {
    for (QRNObjectREFR* reference : references) m_window->SelectReference(HandleOf(reference), false);
  }

  // Keeps the order of the selection's Visit. After a paste the tests take entry 0 as the copy of
  // the first source and entry 1 as that of the second.
  std::vector<QRNObjectREFR*> SelectedReferences() {
    std::vector<QRNObjectREFR*> selected;
    m_window->GetSelection().Visit([&selected](QRNObjectREFR* reference) { selected.push_back(reference); });
    return selected;
  }

  // Feeds the module a mouse move of which only the world point matters here; a paste that is not
  // in place centres the group on it.
  void SetPickPoint(const NiPoint3& point) { m_module->OnMouseMove(0, 0, 0, 0, point, nullptr, 0); }

  std::unique_ptr<DataFolderScope> m_data;
  std::unique_ptr<VLTRenderWindow> m_window;
  QRNObjectCELL* m_cell = nullptr;
  QRNBoundObject* m_static = nullptr;
  VLTRenderWindowReferenceEditModule* m_module = nullptr;
  NiPointer<NiNode> m_pickRoot;
  // What Place made, in order. Its size gives the next form ID, and TearDown walks it to drop the
  // 3D.
  std::vector<QRNObjectREFR*> m_references;
  ClipboardBoxes m_boxes;
};

}  // namespace

TEST_F(ReferenceClipboardTest, CopiesTakeTheNextFreeNumberedEditorID) {
  Place(NiPoint3(0, 0, 0), "Rock001");
  const struct {
    const char* source;
    // Trailing digits are read as a number, raised by one and padded to at least three digits:
    // Lamp12 gives 013, Rock0999 gives 1000. Rock has no number and starts at 001, which is taken,
    // so it gets 002. A name of digits only counts as the stem, so 7 becomes 7001, and an empty
    // name stays empty.
    const char* copy;
  } cases[] = {{"Rock", "Rock002"}, {"Rock0999", "Rock1000"}, {"Lamp12", "Lamp013"},
               {"Chair007", "Chair008"}, {"7", "7001"},     {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(NextFreeDuplicateEditorID(c.source), c.copy) << c.source;
  // Duplicating Rock twice with Rock001 taken gives Rock002, then Rock003.
  QRNObjectREFR* rock = Place(NiPoint3(0, 0, 0), "Rock");
  std::vector<std::string> names;
  for (int i = 0; i < 2; ++i) {
    QXHandleRefPointer<QRNObjectREFR> copy =
        MakeReferencePointerFromConstHandle(m_module->DuplicateReference(HandleOf(rock), QRNPoint3{}));
    ASSERT_TRUE(copy);
    names.push_back(copy->GetFormEditorID());
    EXPECT_EQ(copy->GetParentCell(), m_cell);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Rock002", "Rock003"}));
  // Only a reference with a base is copied.
  QRNObjectREFR* bare = Place(NiPoint3(0, 0, 0));
  // Place swaps a null base for the static, so the base has to be taken away afterwards.
  bare->SetBaseObject(nullptr);
  EXPECT_TRUE(m_module->DuplicateReference(HandleOf(bare), QRNPoint3{}).IsNull());
}

TEST_F(ReferenceClipboardTest, PasteCentresTheGroupUnderTheCursorInPlaceSitsOnTheSourcesAndLeavesDoorMarkers) {
  QRNObjectREFR* first = Place(NiPoint3(0, 0, 0), "Crate");
  QRNObjectREFR* second = Place(NiPoint3(100, 40, 10), "Crate");
  // Lies within the crates' extents, so it would not show in their midpoint; the reference count
  // is what shows that it was left out.
  QRNObjectREFR* marker = Place(NiPoint3(50, 0, 0), "", QRNBuiltInForms::Get(BuiltInForm::DoorMarker));
  Select({first, second, marker});
  m_module->Copy();
  EXPECT_FALSE(m_module->IsClipboardEmpty());
  const uint32_t references = m_cell->GetReferenceCount();
  const uint32_t records = UndoStack::Get()->GetCount();
  const struct {
    bool inPlace;
    // The crates at (0,0,0) and (100,40,10) have their middle at (50,20,5). Bringing that to the
    // pick point (1000,2000,30) shifts each by (950,1980,25). In place the shift is zero, whatever
    // the pick point.
    NiPoint3 shift;  // where the first copy lies from its source
  } cases[] = {{false, NiPoint3(1000.0f - 50.0f, 2000.0f - 20.0f, 30.0f - 5.0f)}, {true, NiPoint3(0, 0, 0)}};
  // Runs on through both cases, since the first paste's copies are still in the cell at the
  // second: 2, then 4.
  uint32_t made = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.inPlace);
    SetPickPoint(NiPoint3(1000, 2000, 30));
    m_module->Paste(c.inPlace);
    made += 2;
    // Two copies: the door marker is never copied; the copies are the selection.
    EXPECT_EQ(m_cell->GetReferenceCount(), references + made);
    const std::vector<QRNObjectREFR*> copies = SelectedReferences();
    ASSERT_EQ(copies.size(), 2u);
    const QRNPoint3& a = copies[0]->GetPosition();
    const QRNPoint3& b = copies[1]->GetPosition();
    // The first source stands at the origin, so its copy's position is the shift itself.
    EXPECT_FLOAT_EQ(a.x, c.shift.x);
    EXPECT_FLOAT_EQ(a.y, c.shift.y);
    EXPECT_FLOAT_EQ(a.z, c.shift.z);
    // The group keeps its layout.
    EXPECT_FLOAT_EQ(b.x - a.x, 100.0f);
    EXPECT_FLOAT_EQ(b.y - a.y, 40.0f);
    EXPECT_FLOAT_EQ(b.z - a.z, 10.0f);
    // An in-place copy has its source's coordinates, so only the pointer tells them apart.
    EXPECT_NE(copies[0], first);
  }
  // Each paste is one step of the history: undo takes the last copies away.
  EXPECT_GT(UndoStack::Get()->GetCount(), records);
  UndoStack::Get()->Undo();
  uint32_t live = 0;
  // Undone copies stay in the cell's list marked as deleted, so the plain reference count would
  // not show the undo.
  for (uint32_t i = 0; i < m_cell->GetReferenceCount(); ++i) live += m_cell->GetReferenceAt(i)->IsDeleted() ? 0 : 1;
  // Only the second paste is undone; the two copies of the first remain.
  EXPECT_EQ(live, references + 2);
}

TEST_F(ReferenceClipboardTest, CopiesArePersistentAndInitiallyDisabledLikeTheirSourcesAndLinkedToEachOthersCopies) {
  QRNObjectREFR* parent = Place(NiPoint3(0, 0, 0), "Lever");
  QRNObjectREFR* child = Place(NiPoint3(10, 0, 0), "Gate");
  // Each source gets one property the other lacks, so a value applied to the whole group would
  // show on the wrong copy.
  parent->SetPersistent(true);
  child->SetFlags(child->GetFlags() | 0x800);
  // The links run both ways, so one of them must point to a copy made later than the copy that
  // holds it.
  child->GetExtraDataList().SetLinkedRef(parent, nullptr);
  parent->GetExtraDataList().SetLinkedRef(child, nullptr);
  Select({parent, child});
  m_module->Copy();
  m_module->Paste(true);
  const std::vector<QRNObjectREFR*> copies = SelectedReferences();
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_TRUE(copies[0]->IsPersistent());
  EXPECT_FALSE(copies[1]->IsPersistent());
  EXPECT_EQ(copies[0]->GetFlags() & 0x800, 0u);
  EXPECT_EQ(copies[1]->GetFlags() & 0x800, 0x800u);
  // The links lead to the other copy, not back to the sources.
  EXPECT_EQ(copies[0]->GetExtraDataList().GetLinkedRef(nullptr), copies[1]);
  EXPECT_EQ(copies[1]->GetExtraDataList().GetLinkedRef(nullptr), copies[0]);
  // Pasting must not redirect the sources' own links.
  EXPECT_EQ(parent->GetExtraDataList().GetLinkedRef(nullptr), child);
}

TEST_F(ReferenceClipboardTest, CutThenMoveClipboardBringsTheReferencesBackAfterYesAndNoChangesNothing) {
  QRNObjectREFR* crate = Place(NiPoint3(5, 6, 7), "Crate");
  Select({crate});
  m_module->Cut();
  // A cut marks the reference deleted but keeps it on the clipboard, from where the move can bring
  // it back.
  EXPECT_TRUE(crate->IsDeleted());
  EXPECT_FALSE(m_module->IsClipboardEmpty());
  // No: nothing moves, the history stays.
  m_boxes.answers = {IDNO};
  // Counted after the cut, so that the cut's own record is not taken for a change made by the
  // refused move.
  const uint32_t records = UndoStack::Get()->GetCount();
  m_module->MoveClipboardReferences(false);
  EXPECT_EQ(m_boxes.captions, (std::vector<std::string>{"Move References?"}));
  EXPECT_TRUE(crate->IsDeleted());
  EXPECT_EQ(UndoStack::Get()->GetCount(), records);
  // Yes: the cut reference is back in the shown cell, at its coordinates, selected; no undo.
  m_boxes.answers = {IDYES};
  // The No used up index 0; without this the Yes would be passed over and the box would get IDOK.
  m_boxes.next = 0;
  m_module->MoveClipboardReferences(false);
  EXPECT_FALSE(crate->IsDeleted());
  EXPECT_EQ(crate->GetParentCell(), m_cell);
  EXPECT_FLOAT_EQ(crate->GetPosition().x, 5.0f);
  EXPECT_TRUE(m_window->IsSelected(HandleOf(crate)));
  // The move empties the whole history, the cut's record included.
  EXPECT_EQ(UndoStack::Get()->GetCount(), 0u);
  // Without a shown cell the reference stays and the warning names it.
  QRN::GetSingleton()->SetInteriorCell(nullptr, nullptr);
  ReportCapture capture;
  m_module->MoveReferenceToCell(HandleOf(crate), QRNPoint3{});
  // The text holds the editor ID and the form ID that Place gave the first reference.
  EXPECT_EQ(capture.Count("Failed to move reference 'Crate' (00007700). Unable to find new parent cell."), 1);
  EXPECT_EQ(crate->GetParentCell(), m_cell);
}

// A door moved into the shown cell takes the marker of its far door, which
// stands at this door, along by the same offset.
TEST_F(ReferenceClipboardTest, ADoorMovedToTheShownCellTakesItsFarDoorsMarkerAlong) {
  QRNObjectREFR* door = Place(NiPoint3(100, 0, 0), "NearDoor");
  QRNObjectREFR* farDoor = Place(NiPoint3(900, 900, 0), "FarDoor");
  // Each door's teleport data names the other door. The marker kept in the far door's data stands
  // beside this door, at x = 110.
  door->GetOrCreateTeleportData()->SetLinkedDoor(farDoor);
  TeleportData* farSide = farDoor->GetOrCreateTeleportData();
  farSide->SetLinkedDoor(door);
  farSide->SetMarkerPosition({110.0f, 0.0f, 0.0f});
  // The last argument is an offset, not a destination: the door goes from x = 100 to 150, and the
  // marker by the same 50 from 110 to 160.
  m_module->MoveReferenceToCell(HandleOf(door), QRNPoint3{50.0f, -20.0f, 4.0f});
  EXPECT_FLOAT_EQ(door->GetPosition().x, 150.0f);
  EXPECT_FLOAT_EQ(farSide->GetMarkerPosition().x, 160.0f);
  EXPECT_FLOAT_EQ(farSide->GetMarkerPosition().y, -20.0f);
  EXPECT_FLOAT_EQ(farSide->GetMarkerPosition().z, 4.0f);
  // The marker belongs to the far door's record, so that door must count as changed although it
  // did not move itself.
  EXPECT_TRUE(farDoor->IsAltered());
}

TEST_F(ReferenceClipboardTest, ThreeStaticsDroppedOnAWallLandAtTheHitAsOneUndoStep) {
  // The setting decides where dropped forms go and is shared beyond this test, so its value is
  // kept and put back at the end. Find may give null, hence the checks.
  Setting* atTarget = INIPrefSettingCollection::GetSingleton()->Find("bPlaceCreatedRefsAtTarget:General");
  const bool saved = atTarget != nullptr && atTarget->GetBool();
  if (atTarget != nullptr) atTarget->SetBool(true);
  AddSceneBox(NiPoint3(0, 200, 0), 32.0f);  // its near face at y = 168
  // The same form three times asks for three separate references, not one.
  const std::vector<QRNForm*> group = {m_static, m_static, m_static};
  EXPECT_TRUE(m_module->CanAcceptDrop(group));
  const uint32_t references = m_cell->GetReferenceCount();
  // A ray from the origin along +y; it meets the box's near face at 200 - 32 = 168.
  m_module->OnDrop(group, NiPoint3(0, 0, 0), NiPoint3(0, 1, 0));
  const std::vector<QRNObjectREFR*> placed = SelectedReferences();
  ASSERT_EQ(placed.size(), 3u);
  for (QRNObjectREFR* reference : placed) {
    EXPECT_EQ(reference->GetParentCell(), m_cell);
    EXPECT_NEAR(reference->GetPosition().y, 168.0f, 1e-3f);
    EXPECT_NEAR(reference->GetPosition().x, 0.0f, 1e-3f);
  }
  EXPECT_EQ(m_cell->GetReferenceCount(), references + 3);
  // One undo takes all three away.
  UndoStack::Get()->Undo();
  for (QRNObjectREFR* reference : placed) EXPECT_TRUE(reference->IsDeleted());
  if (atTarget != nullptr) atTarget->SetBool(saved);
}

TEST_F(ReferenceClipboardTest, DroppedFormsThatAreRefusedSayWhyOrStaySilent) {
  QRNForm* north = QRNBuiltInForms::Get(BuiltInForm::NorthMarker);
  ASSERT_NE(north, nullptr);
  // Gives the cell its one NorthMarker, so that the drop below would be the second.
  Place(NiPoint3(0, 0, 0), "", north);
  auto* gone = new QRNBoundObject(kFormTypeSTAT);
  gone->SetFormID(0x7601, false);
  gone->SetEditorID("GoneRock");
  QRNDataHandler::GetSingleton()->AddForm(gone);
  // With this flag on the form the drop is refused with the "Object Deleted" box.
  gone->SetFlags(gone->GetFlags() | 0x20);
  // Counted after the NorthMarker was placed, so any increase comes from a drop.
  const uint32_t references = m_cell->GetReferenceCount();
  const struct {
    QRNForm* form;
    std::vector<std::string> boxes;
  } cases[] = {{north, {}},                                      // a second NorthMarker in an interior
               {QRNBuiltInForms::Get(BuiltInForm::DoorMarker), {}},  // door markers belong to doors
               {gone, {"Object Deleted"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form->GetFormEditorID());
    // The hook keeps adding to the list; without clearing, a later case would see the boxes of
    // earlier ones.
    m_boxes.captions.clear();
    m_module->OnDrop({c.form}, NiPoint3(0, 0, 0), NiPoint3(0, 1, 0));
    // An empty expected list means a silent refusal, so a needless box fails as well.
    EXPECT_EQ(m_boxes.captions, c.boxes);
    EXPECT_EQ(m_cell->GetReferenceCount(), references);
  }
}

TEST_F(ReferenceClipboardTest, DropRestsOnTheSmallestGapOfAtLeastATenthBelowTheLowestPoints) {
  AddSceneBox(NiPoint3(0, 0, -32), 32.0f);  // a floor whose top is z = 0 for |x|, |y| < 32
  const struct {
    const char* what;
    NiPoint3 position;
    std::vector<std::pair<NiPoint3, float>> boxes;
    // Expected change in z, negative for down. The gap is the position plus the box offset less
    // the half-size: 5.05 - 5 = 0.05 is under a tenth and stays, 5.2 - 5 = 0.2 is closed. The legs
    // give 10 - 4.5 - 5 = 0.5 and 10 - 4.7 - 5 = 0.3. At x = 500 there is no floor below, so
    // nothing moves.
    float drop;
  } cases[] = {
      {"resting 0.05 above", NiPoint3(0, 0, 5.05f), {{NiPoint3(0, 0, 0), 5.0f}}, 0.0f},
      {"floating 0.2 above", NiPoint3(0, 0, 5.2f), {{NiPoint3(0, 0, 0), 5.0f}}, -0.2f},
      // Legs ending 0.5 and 0.3 above the floor: the smaller gap counts.
      {"table legs", NiPoint3(0, 0, 10.0f), {{NiPoint3(-10, 0, -4.5f), 5.0f}, {NiPoint3(10, 0, -4.7f), 5.0f}}, -0.3f},
      {"over empty space", NiPoint3(500, 0, 20.0f), {{NiPoint3(0, 0, 0), 5.0f}}, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QRNObjectREFR* reference = Place(c.position, "", nullptr, c.boxes);
    // Otherwise the reference of the case before would still be selected and be dropped along with
    // this one.
    m_window->ClearSelection(false);
    Select({reference});
    m_module->DropSelectionToGround();
    EXPECT_NEAR(reference->GetPosition().z - c.position.z, c.drop, 2e-3f);
    // The record and the shown node must move together.
    EXPECT_NEAR(reference->Get3D()->GetTranslate().z, reference->GetPosition().z, 1e-5f);
  }
}

TEST_F(ReferenceClipboardTest, TwoRaisesLiftBySixUnitsWithOneUndoRecordEach) {
  QRNObjectREFR* crate = Place(NiPoint3(0, 0, 10), "", nullptr, {{NiPoint3(0, 0, 0), 5.0f}});
  Select({crate});
  const uint32_t records = UndoStack::Get()->GetCount();
  // Found through the registry as a key press would be; the module made in SetUp registered the
  // row.
  HotkeyFunction raise = FindHotkeyFunction('G', false, false, true);
  ASSERT_NE(raise, nullptr);
  raise(m_module);
  raise(m_module);
  EXPECT_FLOAT_EQ(crate->GetPosition().z, 16.0f);
  // Both the record and its node go from 10 to 16.
  EXPECT_FLOAT_EQ(crate->Get3D()->GetTranslate().z, 16.0f);
  // Repeated raises are not merged, so each can be undone by itself.
  EXPECT_EQ(UndoStack::Get()->GetCount(), records + 2);
}

// Paste (Ctrl+V), duplicate (Ctrl+D) and a multibound around the selection
// (Ctrl+B) make references the Cell View lists at once, each one row.
TEST_F(ReferenceClipboardTest, ReferencesMadeByPasteDuplicateAndMultiboundShowInTheCellViewAtOnce) {
  // The base rows, then the reference module's own rows as it becomes active again.
  InstallRenderWindowHotkeys();
  VLTRenderWindowEditModuleManager::Get().SelectModule("LandscapeEditModule");
  VLTRenderWindowEditModuleManager::Get().SelectModule("ReferenceEditModule");
  // Switching modules made a new one, so the pointer taken in SetUp must be fetched again.
  m_module = dynamic_cast<VLTRenderWindowReferenceEditModule*>(VLTRenderWindowEditModuleManager::Get().GetActiveModule());
  ASSERT_NE(m_module, nullptr);
  VLTRenderWindow::InstallSelectionBox();
  RegisterDialogClassClone("ViewerClass");
  // The box gives the rock the 3D that the multibound is built around.
  QRNObjectREFR* rock = Place(NiPoint3(0, 0, 0), "CellViewRock", nullptr, {{NiPoint3(0, 0, 0), 8.0f}});
  HWND view = CreateCellView();
  ASSERT_NE(view, nullptr);
  HWND cells = GetDlgItem(view, kCellViewCellList);
  HWND objects = GetDlgItem(view, kCellViewObjectList);
  // The object list shows the references of the cell chosen here; the check after it makes sure
  // the click took effect.
  ListViewClickItem(cells, ListViewFindItemByData(cells, m_cell));
  ASSERT_EQ(GetCellViewCurrentCell(), m_cell);
  const struct {
    const char* name;
    uint8_t key;
  } cases[] = {{"paste", 'V'}, {"duplicate", 'D'}, {"multibound", 'B'}};
  Select({rock});
  // Copied once before the loop; of the three cases only paste uses the clipboard.
  m_module->Copy();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The second of the three flags is Ctrl.
    HotkeyFunction function = FindHotkeyFunction(c.key, false, true, false);
    ASSERT_NE(function, nullptr);
    // New references are added at the end of the cell's list, so this is also the index of the
    // first one made.
    const uint32_t before = m_cell->GetReferenceCount();
    // The multibound is built around the selection's 3D: the rock again.
    m_module->ClearSelection(true);
    Select({rock});
    SetPickPoint(NiPoint3(300, 0, 0));
    function(m_module);
    // Without a new reference the loop below would check nothing and pass.
    ASSERT_GT(m_cell->GetReferenceCount(), before);
    for (uint32_t i = before; i < m_cell->GetReferenceCount(); ++i) {
      QRNObjectREFR* made = m_cell->GetReferenceAt(i);
      // A row carries its reference as item data; a negative index means there is no such row.
      EXPECT_GE(ListViewFindItemByData(objects, made), 0) << i;
    }
    int live = 0;
    for (uint32_t i = 0; i < m_cell->GetReferenceCount(); ++i) live += m_cell->GetReferenceAt(i)->IsDeleted() ? 0 : 1;
    // Finding a row for each new reference does not rule out a second one; an equal count of rows
    // and live references does.
    EXPECT_EQ(int(SendMessageA(objects, LVM_GETITEMCOUNT, 0, 0)), live);
  }
  // The view lists m_cell and its references, so it closes before TearDown takes them away.
  DestroyWindow(view);
  // The registry is shared by the tests, so the rows installed here must not stay for the next
  // one.
  UnregisterAllHotkeys();
}
