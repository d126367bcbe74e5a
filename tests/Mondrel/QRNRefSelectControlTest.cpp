// Reference pickers: cells and their references in the two combos, the
// filter, drops, picking's capture, and the modal select-reference dialog.

#include "Mondrel/misc/Pickers/QRNRefSelectControl.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/Resources/EditorResources.h"
#include "Mondrel/VersionControlUsers.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/RenderWindow/PickPreferences.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowSelection.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/Objects/QRNObject.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace {

using Handle = QRNRefSelectControl::Handle;
// Tests how references are chosen in the editor: with the picker control's two combos, with the
// modal select dialog, and with the render window's selection and its pick filter. PickerFixture
// sets up a handler, a render window and a host dialog with the three controls a picker is
// attached to. Tests place references in an interior cell and keep their handles, since a handle
// can go stale while something still holds it. Messages are passed straight to the control or to
// QRNDialog's dispatcher, and the result is read back from the combos or from the selection.
constexpr int kIDs[3] = {1982, 2063, 1983};

// Returns the entries in list order, so a comparison checks the order as well as the texts.
std::vector<std::string> Texts(HWND combo) {
  std::vector<std::string> texts;
  const int count = int(SendMessageA(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[260] = {};
    SendMessageA(combo, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
    texts.emplace_back(text);
  }
  return texts;
}

// Answers TRUE to WM_INITDIALOG and FALSE to the rest. It does not forward anything to the picker,
// which is why the tests call HandleMessage themselves.
INT_PTR CALLBACK HostProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

struct PickerFixture {
  // The capture comes first and so is destroyed last; the destructor can still ask it for leak
  // reports after the data is cleared.
  ReportCapture capture;
  HandlerTestScope handler;
  VLTRenderWindow renderWindow;
  HWND dialog = nullptr;
  QRNObjectSTAT* bowl = nullptr;

  PickerFixture() {
    QRN::Create();
    Win32DialogTemplate t;
    t.caption = "Host";
    t.style = WS_POPUP | WS_CAPTION;
    t.cx = 300;
    t.cy = 100;
    // The templates follow kIDs: the pick button, then the cell combo, then the reference combo.
    // Item and CentreOf use the same indexes. The button is an auto checkbox drawn as a push
    // button, so its checked state shows whether picking is on.
    t.items.push_back({WORD(kIDs[0]), "Button", "Pick", WS_VISIBLE | BS_AUTOCHECKBOX | BS_PUSHLIKE, 0, 10, 10, 40, 14});
    t.items.push_back({WORD(kIDs[1]), "ComboBox", "", WS_VISIBLE | CBS_DROPDOWNLIST, 0, 60, 10, 100, 80});
    t.items.push_back({WORD(kIDs[2]), "ComboBox", "", WS_VISIBLE | CBS_DROPDOWNLIST, 0, 170, 10, 100, 80});
    Win32RegisterDialogTemplate("RefSelectHost", t);
    dialog = CreateDialogParamA(nullptr, "RefSelectHost", nullptr, &HostProc, 0);
    QRNDialog::CreateExtraList(dialog);
    bowl = new QRNObjectSTAT();
    bowl->SetEditorID("Bowl");
    handler->AddForm(bowl);
  }
  // The order matters: the picker's list goes while its window still exists, and the leak count is
  // read after ClearData, which is what lets the placed references go.
  ~PickerFixture() {
    QRNDialog::DestroyExtraList(dialog);
    DestroyWindow(dialog);
    handler->ClearData();
    // Whatever the test placed went with the data.
    EXPECT_EQ(capture.Count("was not freed"), 0);
    QRN::Destroy();
  }
  // CreateReference fills the handle passed in. The editor ID is set afterwards because the combo
  // texts and the filter go by it.
  Handle Place(QRNObjectCELL* cell, const char* editorID) {
    Handle handle;
    handler->CreateReference(handle, bowl, {}, {}, cell, nullptr, nullptr, nullptr, nullptr, false);
    MakeReferencePointerFromConstHandle(handle)->SetEditorID(editorID);
    return handle;
  }
  HWND Item(int index) const { return GetDlgItem(dialog, kIDs[index]); }
  // In screen coordinates, as the drop tests put the cursor there.
  POINT CentreOf(int index) const {
    RECT r;
    GetWindowRect(Item(index), &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
};

// A filter answers true for a reference that may be listed. Here userData is the one editor ID to
// leave out.
bool NotNamedSkip(QRNObjectREFR* reference, void* userData) {
  return std::string(reference->GetFormEditorID()) != static_cast<const char*>(userData);
}

}  // namespace

TEST(QRNRefSelectControl, CellsListTheirFilteredReferencesAndExteriorsShowTheirGrid) {
  PickerFixture f;
  QRNObjectCELL* room = f.handler->NewInteriorCell("Room");
  const Handle cup = f.Place(room, "CupRef");
  const Handle skip = f.Place(room, "Skip");
  const Handle plate = f.Place(room, "PlateRef");
  // The control uses userData on later refills too, so it has to outlive the control; a string
  // literal does.
  QRNRefSelectControl* control =
      QRNDialog::AddRefSelectControl(f.dialog, kIDs, &NotNamedSkip, const_cast<char*>("Skip"), false);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(QRNDialog::AddRefSelectControl(f.dialog, kIDs, nullptr, nullptr, false), nullptr);  // same key
  // Reset lists the cells and leaves the references of no cell disabled.
  EXPECT_EQ(Texts(f.Item(1)), std::vector<std::string>{"Room"});
  EXPECT_FALSE(IsWindowEnabled(f.Item(2)));

  control->SetReferences(plate, Handle());
  // The entry is the reference's editor ID with that of its base in brackets. "Skip" is missing
  // though it was placed between the two.
  EXPECT_EQ(Texts(f.Item(2)), (std::vector<std::string>{"CupRef (Bowl)", "PlateRef (Bowl)"}));
  // The item data is the handle's value, not a pointer, so it is compared with GetValue.
  EXPECT_EQ(control->GetSelectedItemData(), plate.GetValue());
  EXPECT_TRUE(IsWindowEnabled(f.Item(2)));
  // A filtered-out reference is not listed, so the first entry is selected.
  control->SetReferences(skip, Handle());
  EXPECT_EQ(control->GetSelectedItemData(), cup.GetValue());

  // Choosing in the reference combo keeps its choice; the cell combo refills.
  ComboBoxSetCurSel(f.Item(2), 1);
  INT_PTR result = 0;
  control->HandleMessage(f.dialog, WM_COMMAND, MAKEWPARAM(kIDs[2], CBN_SELCHANGE), LPARAM(f.Item(2)), &result);
  EXPECT_EQ(control->GetSelectedItemData(), plate.GetValue());

  // An exterior cell that is not listed yet joins as its editor ID and two-digit grid.
  QRNObjectCELL wilds;
  wilds.SetFormID(0x7700, false);
  wilds.SetEditorID("Wilds");
  wilds.SetGridCoordinates(3, -7);
  auto* rockReference = new QRNObjectREFR();
  rockReference->IncRefCount();  // held as a cell holds it
  rockReference->SetFormID(0x7701, false);
  rockReference->SetBaseObject(f.bowl);
  wilds.AddReference(rockReference);
  Handle rock;
  rockReference->GetHandle(rock);
  control->SetReferences(Handle(), rock);
  // Both numbers are padded to two characters: 3 becomes "03", while -7 already fills them. The
  // new cell is appended after "Room".
  EXPECT_EQ(Texts(f.Item(1)).back(), "Wilds (03, -7)");
  EXPECT_EQ(control->GetSelectedItemData(), rock.GetValue());
  // Taken out of the cell before it is released, so that the cell does not keep a pointer to a
  // freed reference when it is destroyed itself.
  wilds.RemoveReference(rockReference);
  rockReference->DecRefCount();
  // Its handle goes with it, as a cell lets go of its references.
  QRNObjectREFR::Release(rockReference);
  wilds.SetEditorID("");

  // Deleted and temporary references are never accepted.
  QRNObjectREFR* plateReference = MakeReferencePointerFromConstHandle(plate).Get();
  EXPECT_TRUE(control->AcceptsReference(plateReference));
  plateReference->SetFlags(plateReference->GetFlags() | QRNForm::kFlagDeleted);
  // The same reference was accepted two lines above, so the deleted flag alone makes the
  // difference.
  EXPECT_FALSE(control->AcceptsReference(plateReference));
  EXPECT_FALSE(control->AcceptsReference(nullptr));
}

TEST(QRNRefSelectControl, DropsTakeReferencesOnlyAndPickingHoldsTheCapture) {
  PickerFixture f;
  QRNObjectCELL* room = f.handler->NewInteriorCell("Room");
  f.Place(room, "CupRef");
  const Handle plate = f.Place(room, "PlateRef");
  QRNRefSelectControl* control = QRNDialog::AddRefSelectControl(f.dialog, kIDs, nullptr, nullptr, false);
  ASSERT_NE(control, nullptr);

  // Outside the control the drop messages are not its own.
  Win32SetCursorPosition({-500, -500});
  // The return value tells whether the message was the control's own; result tells whether the
  // drop is welcome. Outside the control the first is FALSE. Over it the first is TRUE, and the
  // second depends on the type in wParam.
  INT_PTR result = -1;
  EXPECT_FALSE(control->HandleMessage(f.dialog, QRNRefSelectControl::kDropQueryMessage, 61, 0, &result));
  Win32SetCursorPosition(f.CentreOf(2));
  EXPECT_TRUE(control->HandleMessage(f.dialog, QRNRefSelectControl::kDropQueryMessage, 61, 0, &result));
  EXPECT_EQ(result, TRUE);
  EXPECT_TRUE(control->HandleMessage(f.dialog, QRNRefSelectControl::kDropQueryMessage, 36, 0, &result));
  EXPECT_EQ(result, FALSE);  // not a reference

  // A drop selects the render window's first live selected reference with its cell.
  f.renderWindow.GetSelection().AddReference(plate, false);
  EXPECT_TRUE(QRNDialog::HandleRefSelectControls(f.dialog, QRNRefSelectControl::kDropMessage, 0, 0, &result));
  EXPECT_EQ(control->GetSelectedItemData(), plate.GetValue());
  EXPECT_EQ(std::string(Texts(f.Item(1))[size_t(SendMessageA(f.Item(1), CB_GETCURSEL, 0, 0))]), "Room");

  // The pick button starts picking with the capture; a right click ends it.
  CheckDlgButton(f.dialog, kIDs[0], BST_CHECKED);
  EXPECT_TRUE(control->HandleMessage(f.dialog, WM_COMMAND, MAKEWPARAM(kIDs[0], BN_CLICKED), 0, &result));
  EXPECT_EQ(result, BN_CLICKED);
  EXPECT_TRUE(control->IsPicking());
  EXPECT_EQ(GetCapture(), f.dialog);
  EXPECT_EQ(GetCursor(), LoadEditorCursor(278));  // the program's pick cursor
  // Rules out that the comparison above held because both cursors were null.
  EXPECT_NE(GetCursor(), nullptr);
  // Ending the pick undoes each thing the start did: the capture is let go, the arrow comes back
  // and the button is no longer pressed.
  EXPECT_TRUE(control->HandleMessage(f.dialog, WM_RBUTTONDOWN, 0, 0, &result));
  EXPECT_FALSE(control->IsPicking());
  EXPECT_NE(GetCapture(), f.dialog);
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_EQ(IsDlgButtonChecked(f.dialog, kIDs[0]), UINT(BST_UNCHECKED));
  // A double click over nothing picks nothing: the references of no cell remain.
  control->SetPicking(true);
  EXPECT_TRUE(control->HandleMessage(f.dialog, WM_LBUTTONDBLCLK, 0, 0, &result));
  EXPECT_FALSE(control->IsPicking());
  // The render window is told to pass over one click, so the click that ended the pick does not
  // act there as well.
  EXPECT_TRUE(f.renderWindow.IsIgnoringNextClick());
  EXPECT_EQ(control->GetSelectedItemData(), 0u);
}

TEST(VLTRenderWindowSelection, StaleHandlesAreDroppedAndTheBoxSpansThePositions) {
  PickerFixture f;
  QRNObjectCELL* room = f.handler->NewInteriorCell("Room");
  const Handle a = f.Place(room, "A");
  const Handle b = f.Place(room, "B");
  MakeReferencePointerFromConstHandle(a)->SetPosition({0.0f, 0.0f, 0.0f});
  MakeReferencePointerFromConstHandle(b)->SetPosition({10.0f, 20.0f, -4.0f});
  VLTRenderWindowSelection selection;
  // Four adds give two entries: the second add of the same handle and the null handle are both
  // dropped.
  selection.AddReference(a, false);
  selection.AddReference(a, false);
  selection.AddReference(b, false);
  selection.AddReference(Handle(), false);
  EXPECT_EQ(selection.GetCount(), 2u);
  NiPoint3 centre, extents;
  // The box runs from (0, 0, -4) to (10, 20, 0). Its middle is (5, 10, -2), and the extents are
  // half its size, so y gives 20 / 2 = 10.
  ASSERT_TRUE(selection.GetCentreAndExtents(centre, extents));
  EXPECT_FLOAT_EQ(centre.x, 5.0f);
  EXPECT_FLOAT_EQ(centre.y, 10.0f);
  EXPECT_FLOAT_EQ(centre.z, -2.0f);
  EXPECT_FLOAT_EQ(extents.y, 10.0f);
  // Makes the handle stale while the reference itself still exists. Asking for the first reference
  // then has to pass over it to the next one and drop it, which the count below shows.
  MakeReferencePointerFromConstHandle(a)->DestroyHandle();
  EXPECT_EQ(selection.GetFirstReference(), MakeReferencePointerFromConstHandle(b).Get());
  EXPECT_EQ(selection.GetCount(), 1u);
}

namespace {

// Answers the modal picker from inside its loop: a posted message to a helper window.
UINT g_answer = IDOK;
// Finds the picker by its caption and presses the chosen button as a click would. If no such
// window is open, nothing is pressed.
LRESULT CALLBACK AnswerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 50) {
    HWND picker = FindWindowA(nullptr, "Select Reference");
    if (picker != nullptr) SendMessageA(picker, WM_COMMAND, MAKEWPARAM(g_answer, BN_CLICKED), 0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

TEST(QRNRefSelectControl, SelectReferenceDialogAnswersTheChosenHandleOrZero) {
  PickerFixture f;
  QRNObjectCELL* room = f.handler->NewInteriorCell("Room");
  f.Place(room, "CupRef");
  const Handle plate = f.Place(room, "PlateRef");
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = &AnswerProc;
  windowClass.lpszClassName = "PickerAnswer";
  RegisterClassA(&windowClass);
  HWND helper = CreateWindowExA(0, "PickerAnswer", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);

  // Starts at a value that neither outcome gives, so both the chosen handle and the 0 prove that
  // it was written.
  uint32_t out = 77;
  g_answer = IDOK;
  // Posted, not sent: the call below does not return until the dialog ends, and the dialog's own
  // message loop delivers this once the picker is up. It must therefore come before the call.
  PostMessageA(helper, WM_USER + 50, 0, 0);
  EXPECT_EQ(QRNDialog::ShowSelectReferenceDialog(&out, nullptr, plate.GetValue(), nullptr, nullptr), plate.GetValue());
  EXPECT_EQ(out, plate.GetValue());
  g_answer = IDCANCEL;
  PostMessageA(helper, WM_USER + 50, 0, 0);
  // Cancel answers 0 though the plate was preselected, and it also overwrites the handle left in
  // out by the first call.
  EXPECT_EQ(QRNDialog::ShowSelectReferenceDialog(&out, nullptr, plate.GetValue(), nullptr, nullptr), 0u);
  EXPECT_EQ(out, 0u);
  DestroyWindow(helper);
}

TEST(VLTRenderWindowSelection, AWalkDropsStaleEntriesAndRemovalLeavesTheBoundsWithoutTheReference) {
  PickerFixture f;
  QRNObjectCELL* room = f.handler->NewInteriorCell("Room");
  const Handle a = f.Place(room, "A");
  const Handle b = f.Place(room, "B");
  const Handle c = f.Place(room, "C");
  MakeReferencePointerFromConstHandle(a)->SetPosition({0.0f, 0.0f, 0.0f});
  MakeReferencePointerFromConstHandle(b)->SetPosition({100.0f, 0.0f, 0.0f});
  MakeReferencePointerFromConstHandle(c)->SetPosition({40.0f, 0.0f, 0.0f});
  VLTRenderWindowSelection selection;
  // The box spans 0 to 100, so its centre is at 50; c at 40 lies inside and does not move it. Once
  // b is removed it spans 0 to 40, centre 20.
  for (const Handle& handle : {a, b, c}) selection.Add(handle);
  selection.Add(Handle());
  EXPECT_EQ(selection.GetCount(), 3u);
  EXPECT_FLOAT_EQ(selection.GetCentre().x, 50.0f);
  // After a removal the bounds hold only what is left.
  EXPECT_TRUE(selection.Remove(b));
  // A second removal finds nothing and answers false, leaving the count as it was.
  EXPECT_FALSE(selection.Remove(b));
  EXPECT_EQ(selection.GetCount(), 2u);
  EXPECT_FLOAT_EQ(selection.GetCentre().x, 20.0f);
  // A walk over handles that are all stale empties the list and its count.
  MakeReferencePointerFromConstHandle(a)->DestroyHandle();
  MakeReferencePointerFromConstHandle(c)->DestroyHandle();
  uint32_t iterator = selection.Begin();
  // Starts as a handle with a value, so the null found afterwards shows that Next cleared it at
  // the end of the walk.
  Handle handle = a;
  EXPECT_FALSE(selection.Next(iterator, handle));
  EXPECT_TRUE(handle.IsNull());
  EXPECT_TRUE(selection.IsEmpty());
  EXPECT_EQ(selection.GetCount(), 0u);
}

TEST(VLTRenderWindowSelection, AReferenceWithItsFormDialogOpenIsNeverAdded) {
  PickerFixture f;
  QRNObjectCELL* room = f.handler->NewInteriorCell("Room");
  const Handle a = f.Place(room, "A");
  // Checked before the dialog opens, so the false below can be put down to the dialog.
  EXPECT_TRUE(HasNoOpenFormDialog(a));
  QRNDialog::OpenFormDialog(MakeReferencePointerFromConstHandle(a).Get(), nullptr, false, 1);
  HWND dialog = QRNDialog::FindFormDialog(MakeReferencePointerFromConstHandle(a).Get());
  // Without an open dialog the rest would prove nothing, so the test stops here.
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(HasNoOpenFormDialog(a));
  VLTRenderWindowSelection selection;
  selection.Add(a);
  EXPECT_TRUE(selection.IsEmpty());
  DestroyWindow(dialog);
  // A null handle answers false although it has no dialog open, so callers can use this one check
  // to refuse both.
  EXPECT_FALSE(HasNoOpenFormDialog(Handle()));
}

// The selection is a group of forms: a reference is a member once, the
// group counts and measures its members, and a member deleted meanwhile
// leaves both lists without being read.
TEST(VLTRenderWindowSelection, TheSelectionIsAGroupOfItsReferencesAndADeletedOneLeavesIt) {
  PickerFixture f;
  QRNObjectCELL* room = f.handler->NewInteriorCell("Room");
  const Handle a = f.Place(room, "A");
  const Handle b = f.Place(room, "B");
  const Handle c = f.Place(room, "C");
  QRNObjectREFR* first = MakeReferencePointerFromConstHandle(a).Get();
  QRNObjectREFR* gone = MakeReferencePointerFromConstHandle(b).Get();
  QRNObjectREFR* last = MakeReferencePointerFromConstHandle(c).Get();
  first->SetPosition({0.0f, 0.0f, 0.0f});
  gone->SetPosition({500.0f, 0.0f, 0.0f});
  last->SetPosition({100.0f, 0.0f, 0.0f});
  VLTRenderWindowSelection selection;
  // The same object seen through its base: the checks below compare the group's list of forms with
  // the selection's list of handles, which have to stay in step.
  const QRNObjectGroup& group = selection;
  EXPECT_TRUE(selection.Add(a));
  EXPECT_FALSE(selection.Add(a));
  EXPECT_TRUE(selection.Add(b));
  EXPECT_EQ(group.GetCount(), 2u);
  EXPECT_EQ(group.GetReferenceCount(), 2u);
  EXPECT_TRUE(group.Contains(gone));
  // Between 0 and 500 the centre is 250. It has to change once the middle reference is gone.
  EXPECT_FLOAT_EQ(group.GetCentre().x, 250.0f);
  room->RemoveReference(gone);
  // The selection is not told of this. From here on gone points to freed memory, and the group
  // still lists that pointer, so the selection has to recognise the entry by its stale handle.
  QRNObjectREFR::Release(gone);
  // Adding the third reference clears out the stale entry, so the count stays at 2: one left, one
  // joined.
  EXPECT_TRUE(selection.Add(c));
  EXPECT_EQ(selection.GetCount(), 2u);
  // Asserted because the next lines index the list.
  ASSERT_EQ(group.GetCount(), 2u);
  EXPECT_EQ(group.GetObjects()[0], first);
  EXPECT_EQ(group.GetObjects()[1], last);
  // Measured anew over 0 and 100, giving 50; had the freed reference still counted, the box would
  // reach to 500.
  EXPECT_FLOAT_EQ(group.GetCentre().x, 50.0f);
  EXPECT_TRUE(selection.Remove(a));
  EXPECT_FALSE(group.Contains(first));
  selection.Clear(true);
  EXPECT_TRUE(group.IsEmpty());
  EXPECT_EQ(last->GetSelectionMarker(), nullptr);
}

TEST(VLTRenderWindowSelection, KeepOnlyEditableDropsWhatAnotherUserHoldsUnderVersionControl) {
  PickerFixture f;
  QRNObjectCELL* room = f.handler->NewInteriorCell("Room");
  QRNFile master("Shared.qdm");
  master.SetStateFlag0(true);
  struct Case {
    const char* what;
    bool services;
    uint32_t holder;
    bool kept;
    // What KeepOnlyEditable returns is true in both cases, so it does not tell whether a reference
    // was dropped; kept is checked separately for that.
    bool answer;
  } cases[] = {
      {"no version control installed", false, 7, true, true},
      {"held by another user", true, 7, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MessageBoxRecorder boxes;
    // Exists for the second case only and ends with each pass, so the first case runs without any
    // version control service.
    std::unique_ptr<VersionControlUsers> users = c.services ? std::make_unique<VersionControlUsers>() : nullptr;
    // The setting is global, so its value is kept here and put back at the end of the pass for the
    // tests that follow.
    const bool versionControl = QRNLoadSettings::bUseVersionControl.GetBool();
    QRNLoadSettings::bUseVersionControl.SetBool(c.services);
    ASSERT_FALSE(QRNVersionControlServices::IsNetworkOn());
    const Handle handle = f.Place(room, "Held");
    MakeReferencePointerFromConstHandle(handle)->AddFile(&master);
    // The user holding the form is read from the top byte of the stamp: 7 << 24 is 0x07000000.
    MakeReferencePointerFromConstHandle(handle)->SetStamp(c.holder << 24);
    VLTRenderWindowSelection selection;
    selection.Add(handle);
    ASSERT_EQ(selection.GetCount(), 1u);
    EXPECT_EQ(selection.KeepOnlyEditable(), c.answer);
    EXPECT_EQ(selection.Contains(handle), c.kept);
    QRNLoadSettings::bUseVersionControl.SetBool(versionControl);
    // master is a local declared after the fixture and so is destroyed before it. The reference
    // must let go of the file first, or it would still point to it when the handler's data is
    // cleared.
    MakeReferencePointerFromConstHandle(handle)->ClearFileList();
  }
}

TEST(PickPreferences, EachCategoryIsExcludedOrMadeTheOnlyOnePicked) {
  PickerFixture f;
  QRNObjectCELL* room = f.handler->NewInteriorCell("Room");
  const auto make = [](uint32_t type) { return IFormFactory::GetFormFactory(type)->Create(); };
  auto* water = new QRNObjectACTI();
  // A water form makes this activator count as water. The plain activator at index 6 has none and
  // falls into another category.
  water->SetWaterForm(water);
  // A static standing in for the built-in portal marker.
  QRNForm* portal = make(kFormTypeSTAT);
  // The built-in forms are shared by the whole program, so the former marker is kept and put back
  // at the end.
  QRNForm* const previousPortal = QRNBuiltInForms::Get(BuiltInForm::PortalMarker);
  QRNBuiltInForms::Set(BuiltInForm::PortalMarker, portal);
  QRNForm* marker = make(kFormTypeSTAT);
  marker->SetFlags(marker->GetFlags() | QRNObject::kFlagMarker);
  // One base per category in index order, then one of no category.
  QRNForm* bases[] = {water,
                      marker,
                      make(kFormTypeSTAT),
                      make(kFormTypeTREE),
                      make(kFormTypeNPC_),
                      portal,
                      new QRNObjectACTI(),
                      make(kFormTypeFURN),
                      make(kFormTypeCONT)};
  std::vector<Handle> handles;
  for (QRNForm* base : bases) {
    f.handler->AddForm(base);  // the handler frees the bases with its data
    Handle handle;
    f.handler->CreateReference(handle, base, {}, {}, room, nullptr, nullptr, nullptr, nullptr, false);
    handles.push_back(handle);
  }
  for (int i = 0; i < PickPreferences::kCategoryCount; ++i)
    EXPECT_EQ(PickPreferences::GetCategory(MakeReferencePointerFromConstHandle(handles[i]).Get()), i);
  EXPECT_EQ(PickPreferences::GetCategory(MakeReferencePointerFromConstHandle(handles.back()).Get()),
            PickPreferences::kNone);
  // With category 3, mode 0 lets all references through, mode 1 refuses the tree and takes the
  // others, and mode 2 takes the tree alone. The base of no category passes in mode 1 and is
  // refused in mode 2.
  for (int mode = 0; mode <= 2; ++mode) {
    for (int category = 0; category < PickPreferences::kCategoryCount; ++category) {
      SCOPED_TRACE("mode " + std::to_string(mode) + " of category " + std::to_string(category));
      // Without this the mode set for the previous category would still apply and mix with the
      // next.
      PickPreferences::Reset();
      PickPreferences::SetMode(PickPreferences::Category(category), PickPreferences::Mode(mode));
      for (size_t i = 0; i < handles.size(); ++i) {
        const bool same = int(i) == category;
        const bool expected = mode == 0 || (mode == 1 && !same) || (mode == 2 && same);
        EXPECT_EQ(PickPreferences::CanPickReference(handles[i]), expected) << "reference " << i;
      }
    }
  }
  // The portal marker is a portal even when it carries the marker flag too.
  portal->SetFlags(portal->GetFlags() | QRNObject::kFlagMarker);
  EXPECT_EQ(PickPreferences::GetCategory(MakeReferencePointerFromConstHandle(handles[5]).Get()),
            PickPreferences::kPortals);
  // Brings back the defaults for later tests. It also means the null handle below is refused for
  // being null and not because of a category mode.
  PickPreferences::Reset();
  EXPECT_FALSE(PickPreferences::CanPickReference(Handle()));
  // Must come before the fixture goes, since the handler frees portal with its data and the table
  // would be left pointing to it.
  QRNBuiltInForms::Set(BuiltInForm::PortalMarker, previousPortal);
}
