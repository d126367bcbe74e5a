// The reference dialog's list pages: linked references inserted, edited
// under another keyword and deleted through the reference-and-keyword
// picker; activate parents through their dialog, which refuses a parent
// closing a loop; bound contents by drop (a reference checked out by
// another user is reported and left alone) and deleted several at a time;
// reflections of a water reference; the popup menus' commands.

#include "Mondrel/QRNForms/ReferenceListPage.h"

#include "Mondrel/ListViewTestSupport.h"
#include "Mondrel/ModalDialogScript.h"
#include "Mondrel/QRNForms/ActivateParentDialog.h"
#include "Mondrel/ReferencePagesFixture.h"
#include "Mondrel/VersionControlUsers.h"
#include "Mondrel/misc/RenderWindow/SelectLinkedReferenceDialog.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Win32/Win32Menu.h"
#include "QRNShared/ExtraData/ExtraActivateRef.h"
#include "QRNShared/ExtraData/ExtraLinkedRef.h"
#include "QRNShared/ExtraData/ExtraReflectedRefs.h"
#include "QRNShared/ExtraData/ExtraReflectorRefs.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QXMain/QXMultiBoundNode.h"

namespace {

using R = ReferenceDialog;
using L = ReferenceListPage;
using K = SelectLinkedReferenceDialog;
using A = ActivateParentDialog;

// Each test places references, opens the reference dialog on one of them, switches to a list page
// and plays the user by sending the dialog the messages its list, buttons and popup menu would
// send. SendMessage returns only once the dialog has handled the message, so the lines after it
// can read the outcome at once. Edits go to the dialog's working copy, fetched with Copy, so most
// checks read the copy, while the placed reference serves to show that nothing reached it yet.
class ReferenceListPagesTest : public ReferencePagesFixture {
 protected:
  // The hook goes first: its context is the address of a local variable of the test, which no
  // longer exists here, and a popup menu opened later would read it.
  void TearDown() override {
    Win32SetPopupMenuHook(nullptr, nullptr);
    ReferencePagesFixture::TearDown();
  }
  static HWND List(HWND dialog) { return GetDlgItem(dialog, L::kList); }
  // Builds the notification the list sends its parent on a key press, so neither keyboard focus
  // nor real input is needed. With VK_INSERT or VK_F7 the call returns only after the modal picker
  // has closed, so a ModalDialogScript has to exist before it.
  static void Key(HWND dialog, WORD key) {
    NMLVKEYDOWN down{};
    down.hdr = NMHDR{List(dialog), UINT_PTR(L::kList), UINT(LVN_KEYDOWN)};
    down.wVKey = key;
    SendMessageA(dialog, WM_NOTIFY, WPARAM(L::kList), reinterpret_cast<LPARAM>(&down));
  }
  // Sends the bare header only, so it suits codes whose handling reads no item or position behind
  // it.
  static void Notify(HWND dialog, UINT code) {
    NMHDR header{List(dialog), UINT_PTR(L::kList), code};
    SendMessageA(dialog, WM_NOTIFY, WPARAM(L::kList), reinterpret_cast<LPARAM>(&header));
  }
  // The first row replaces the selection and the later ones extend it: {1, 2} selects row 1 with
  // add false, then row 2 with add true. An empty list leaves the selection as it was.
  static void SelectRows(HWND dialog, std::initializer_list<int> rows) {
    bool add = false;
    for (int row : rows) {
      ListViewSelectItem(List(dialog), row, add);
      add = true;
    }
  }
  static int Rows(HWND dialog) { return int(SendMessageA(List(dialog), LVM_GETITEMCOUNT, 0, 0)); }
  static std::vector<std::string> Column(HWND dialog, int column) { return ListViewColumnTexts(List(dialog), column); }
  // A step of a modal picker: the cell, then the reference, in the picker's combos.
  static void PickIn(HWND dialog, int cellCombo, int referenceCombo, QRNObjectREFR* reference) {
    Choose(dialog, cellCombo, reference->GetParentCell());
    // The cell combo is matched by the cell's pointer, the reference combo by the reference's
    // handle value stored as item data.
    Choose(dialog, referenceCombo, Data(HandleOf(reference)));
  }
  static void Ok(HWND dialog) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0); }
  // The message carries only a screen point, here the middle of the list; what is dropped has to
  // be in the render window's selection beforehand. Passing the address of a local is fine because
  // the message is sent, not posted.
  static void Drop(HWND dialog) {
    RECT rect{};
    GetWindowRect(List(dialog), &rect);
    POINT point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    SendMessageA(dialog, WM_USER + 7, 0, reinterpret_cast<LPARAM>(&point));
  }
  // Stands in for the user's choice in a popup menu: it returns the command its context points to,
  // so that UINT has to live as long as the hook is set.
  static UINT ChooseCommand(HMENU, int, int, HWND, void* context) { return *static_cast<UINT*>(context); }
};

TEST_F(ReferenceListPagesTest, LinkedReferencesAreInsertedEditedUnderANewKeywordAndDeleted) {
  QRNObjectREFR* edited = Place(kChest, 0xD00, "LinkingChest");
  QRNObjectREFR* first = Place(kChest, 0xD01, "FirstTarget");
  QRNObjectREFR* second = Place(kChest, 0xD02, "SecondTarget");
  QRNForm* keywordA = QRNForm::LookupByID(kKeywordA);
  QRNForm* keywordB = QRNForm::LookupByID(kKeywordB);
  ASSERT_NE(keywordA, nullptr);
  ASSERT_NE(keywordB, nullptr);
  HWND dialog = Open(edited);
  ASSERT_NE(dialog, nullptr);
  ChoosePage(dialog, R::kLinkedRefPage);
  EXPECT_EQ(ListViewGetColumnCount(List(dialog)), 3);
  QRNObjectREFR* copy = Copy(dialog);
  {
    ModalDialogScript script({[&](HWND picker) {
      PickIn(picker, K::kCellCombo, K::kReferenceCombo, first);
      ComboBoxSelectByData(GetDlgItem(picker, K::kKeywordCombo), keywordA);
      Ok(picker);
    }});
    Key(dialog, VK_INSERT);
    // Without this count the checks inside the script could go unrun unnoticed if no picker
    // opened.
    EXPECT_EQ(script.Opened(), 1);
  }
  EXPECT_EQ(copy->GetExtraDataList().GetLinkedRef(keywordA), first);
  EXPECT_EQ(Column(dialog, 0), (std::vector<std::string>{"LinkA"}));
  EXPECT_EQ(Column(dialog, 1), (std::vector<std::string>{"FirstTarget"}));
  EXPECT_EQ(Column(dialog, 2), (std::vector<std::string>{"(00000D01)"}));
  // Edit (F7) opens the picker on the pair; another reference under another keyword replaces it.
  SelectRows(dialog, {0});
  {
    ModalDialogScript script({[&](HWND picker) {
      EXPECT_EQ(ComboBoxGetSelectedData(GetDlgItem(picker, K::kKeywordCombo)), keywordA);
      // Item data is as wide as a pointer while a handle has 32 bits, hence the narrowing before
      // the comparison.
      EXPECT_EQ(uint32_t(uintptr_t(ComboBoxGetSelectedData(GetDlgItem(picker, K::kReferenceCombo)))), HandleOf(first));
      PickIn(picker, K::kCellCombo, K::kReferenceCombo, second);
      ComboBoxSelectByData(GetDlgItem(picker, K::kKeywordCombo), keywordB);
      Ok(picker);
    }});
    Key(dialog, VK_F7);
    EXPECT_EQ(script.Opened(), 1);
  }
  const ExtraLinkedRef* links = copy->GetExtraDataList().Find<ExtraLinkedRef>();
  ASSERT_NE(links, nullptr);
  // The size tells a replacement from an addition: had the pair under keywordA stayed beside the
  // new one under keywordB, there would be two.
  ASSERT_EQ(links->GetLinks().size(), 1u);
  EXPECT_EQ(links->GetLinks()[0].m_keyword, keywordB);
  EXPECT_EQ(links->GetLinks()[0].m_reference, second);
  EXPECT_EQ(Column(dialog, 1), (std::vector<std::string>{"SecondTarget"}));
  // A cancelled picker changes nothing.
  {
    ModalDialogScript script({[](HWND picker) { SendMessageA(picker, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0); }});
    Key(dialog, VK_INSERT);
  }
  EXPECT_EQ(Rows(dialog), 1);
  // Delete removes the pair.
  SelectRows(dialog, {0});
  Key(dialog, VK_DELETE);
  EXPECT_EQ(Rows(dialog), 0);
  // With its last pair gone the whole extra is removed from the copy, not kept as an empty list.
  EXPECT_EQ(copy->GetExtraDataList().Find<ExtraLinkedRef>(), nullptr);
  EXPECT_EQ(edited->GetExtraDataList().Find<ExtraLinkedRef>(), nullptr);
}

TEST_F(ReferenceListPagesTest, AnActivateParentClosingALoopIsRefusedAndAParentChosenTwiceKeepsOneEntry) {
  QRNObjectREFR* edited = Place(kChest, 0xD10, "ActivatedChest");
  QRNObjectREFR* looping = Place(kChest, 0xD11, "LoopingParent");
  QRNObjectREFR* parent = Place(kChest, 0xD12, "GoodParent");
  // The edited chest activates the looping one already.
  looping->GetExtraDataList().SetActivateParent(edited, 0.5f);
  HWND dialog = Open(edited);
  ASSERT_NE(dialog, nullptr);
  ChoosePage(dialog, R::kActivateParentsPage);
  QRNObjectREFR* copy = Copy(dialog);
  // Run twice with the same parent. The delay starts at 0.0000 both times, so inserting does not
  // take over the delay of the entry already there.
  auto choose = [&](const char* delay) {
    ModalDialogScript script({[&](HWND picker) {
      EXPECT_EQ(DialogText(picker, A::kDelayEdit), "0.0000");
      Choose(picker, A::kCellCombo, m_hall);
      // The refusal shows as absence: neither the parent that would close the loop nor the edited
      // chest itself is offered.
      EXPECT_FALSE(Lists(picker, A::kReferenceCombo, looping));
      EXPECT_FALSE(Lists(picker, A::kReferenceCombo, edited));
      EXPECT_TRUE(Lists(picker, A::kReferenceCombo, parent));
      Choose(picker, A::kReferenceCombo, Data(HandleOf(parent)));
      SetDlgItemTextA(picker, A::kDelayEdit, delay);
      Ok(picker);
    }});
    Key(dialog, VK_INSERT);
    EXPECT_EQ(script.Opened(), 1);
  };
  choose("1.5");
  choose("2.25");
  const QXSimpleList<ActivateParentEntry*>* parents = copy->GetExtraDataList().GetActivateParents();
  ASSERT_NE(parents, nullptr);
  // The second choice updates the entry found for the parent: 1.5 becomes 2.25 and the count stays
  // 1.
  ASSERT_EQ(parents->GetCount(), 1u);
  EXPECT_EQ((*parents->begin())->m_parent, HandleOf(parent));
  EXPECT_FLOAT_EQ((*parents->begin())->m_delay, 2.25f);
  EXPECT_EQ(Column(dialog, 0), (std::vector<std::string>{"GoodParent"}));
  EXPECT_EQ(Column(dialog, 2), (std::vector<std::string>{"2.25"}));
  // The activate-only-from-parents box.
  Click(dialog, L::kActivateOnlyBox, true);
  EXPECT_TRUE(copy->GetExtraDataList().IsActivateParentFlagSet());
  // Delete removes the parent.
  SelectRows(dialog, {0});
  Key(dialog, VK_DELETE);
  EXPECT_EQ(Rows(dialog), 0);
  EXPECT_EQ(copy->GetExtraDataList().FindActivateParentEntry(parent), nullptr);
  EXPECT_EQ(edited->GetExtraDataList().GetActivateParents(), nullptr);
}

TEST_F(ReferenceListPagesTest, DroppedReferencesAreBoundUnlessCheckedOutByAnotherUser) {
  QRNObjectREFR* marker = Place(QRNBuiltInForms::Get(BuiltInForm::MultiBoundMarker), 0xD20, "HallBounds");
  marker->GetExtraDataList().SetMultiBound(new QXMultiBoundNode());
  QRNObjectREFR* first = Place(kChest, 0xD21, "BoundFirst");
  QRNObjectREFR* held = Place(kChest, 0xD22, "BoundHeld");
  QRNObjectREFR* last = Place(kChest, 0xD23, "BoundLast");
  QRNObjectREFR* before = Place(kChest, 0xD24, "BoundBefore");
  // Bound before the dialog opens, so it is the one row the page shows at first.
  before->SetMultiBoundRef(marker);
  HWND dialog = Open(marker);
  ASSERT_NE(dialog, nullptr);
  // The working copy does not carry the marker's multibound node, so the
  // tab is added here as the dialog shows it for a marker carrying one.
  HWND tabs = GetDlgItem(dialog, R::kTabs);
  TabControlInsertItem(tabs, int(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0)), "Bound Contents",
                       Data(R::kBoundContentsPage));
  ChoosePage(dialog, R::kBoundContentsPage);
  EXPECT_EQ(Column(dialog, 0), (std::vector<std::string>{"BoundBefore"}));
  VLTRenderWindow renderWindow;
  for (QRNObjectREFR* reference : {first, held, last}) {
    QXPointerHandle<QRNObjectREFR> handle;
    reference->GetHandle(handle);
    renderWindow.GetSelection().AddReference(handle, false);
  }
  VersionControlUsers users;
  // The setting is shared beyond this test, so its value is kept here and put back right after the
  // drop.
  const bool versionControl = QRNLoadSettings::bUseVersionControl.GetBool();
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  // Held by user 7: a reference of a master file checked out by another user.
  QRNFile master("Held.qdm");
  master.SetStateFlag0(true);
  held->AddFile(&master);
  // The user number sits in the top byte: 0x07000000 >> 24 is 7.
  held->SetStamp(0x07000000);
  Drop(dialog);
  QRNLoadSettings::bUseVersionControl.SetBool(versionControl);
  held->SetStamp(0);
  // The file list points to master, a local of this test, so it is emptied before master goes out
  // of scope.
  held->QRNForm::ClearFileList();
  EXPECT_EQ(Reported(WarningCategory::Forms, "Could not checkout form 00000D22."), 1);
  EXPECT_EQ(first->GetMultiBoundRef(), marker);
  // The held reference was selected between the other two, so both being bound shows that a
  // refusal does not end the drop.
  EXPECT_EQ(last->GetMultiBoundRef(), marker);
  EXPECT_EQ(held->GetMultiBoundRef(), nullptr);
  // Rows run from the cell's last reference to its first.
  EXPECT_EQ(Column(dialog, 0), (std::vector<std::string>{"BoundBefore", "BoundLast", "BoundFirst"}));
  EXPECT_EQ(Column(dialog, 1)[0], "(00000D24)");
  // Deleting two rows unbinds both, last row first, and clicks the last deleted index.
  SelectRows(dialog, {1, 2});
  // Going from the last row up keeps the remaining indices valid: removing row 2 leaves row 1 in
  // place, whereas removing row 1 first would move row 2 up to 1.
  Key(dialog, VK_DELETE);
  EXPECT_EQ(Column(dialog, 0), (std::vector<std::string>{"BoundBefore"}));
  EXPECT_EQ(first->GetMultiBoundRef(), nullptr);
  EXPECT_EQ(last->GetMultiBoundRef(), nullptr);
  // The last deleted index is 1, but one row is left, so the selection ends on row 0.
  EXPECT_EQ(ListViewGetSelectedIndex(List(dialog)), 0);
  // The drop query answers for references over the list.
  RECT rect{};
  GetWindowRect(List(dialog), &rect);
  // The query message carries no point, so the cursor itself is put over the list.
  Win32SetCursorPosition({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
  EXPECT_EQ(SendMessageA(dialog, WM_USER + 8, 61, 0), TRUE);
  // Moves the cursor off the list again so that its place does not affect later tests.
  Win32SetCursorPosition({-500, -500});
}

TEST_F(ReferenceListPagesTest, AWaterReflectsPickedReferencesAndItsPickerRefusesWater) {
  QRNObjectREFR* water = Place(WaterBase(), 0xD30, "HallPool");
  QRNObjectREFR* otherWater = Place(WaterBase(), 0xD31, "HallPuddle");
  QRNObjectREFR* chest = Place(kChest, 0xD32, "MirroredChest");
  NiPointer<NiNode> node = new NiNode();
  chest->Store3D(node);
  HWND dialog = Open(water);
  ASSERT_NE(dialog, nullptr);
  ChoosePage(dialog, R::kReflectsPage);
  {
    ModalDialogScript script({[&](HWND picker) {
      Choose(picker, 2063, m_hall);
      EXPECT_FALSE(Lists(picker, 1983, otherWater));
      Choose(picker, 1983, Data(HandleOf(chest)));
      Ok(picker);
    }});
    Key(dialog, VK_INSERT);
    EXPECT_EQ(script.Opened(), 1);
  }
  // The chest lists the water as its reflector at once; the water's working copy lists the chest.
  const ExtraReflectorRefs* reflectors = chest->GetExtraDataList().GetReflectorRefs();
  ASSERT_NE(reflectors, nullptr);
  // The entry holds the handle of the placed water, not of the dialog's working copy.
  EXPECT_TRUE(reflectors->Contains(HandleOf(water)));
  EXPECT_TRUE(chest->IsAltered());
  EXPECT_EQ(Column(dialog, 0), (std::vector<std::string>{"MirroredChest"}));
  // Delete from the popup menu: its command 251 deletes only when the menu was opened over the list.
  INT_PTR result = 0;
  SelectRows(dialog, {0});
  // Called directly, not sent, so that both the return value and the result can be checked. The
  // row is selected, yet without a menu opened over the list the command leaves it alone.
  EXPECT_FALSE(R::HandleMessage(Copy(dialog), dialog, WM_COMMAND, MAKEWPARAM(L::kDeleteCommand, 0), 0, &result));
  EXPECT_EQ(result, L::kNotHandled);
  EXPECT_EQ(Rows(dialog), 1);
  UINT chosen = L::kDeleteCommand;
  Win32SetPopupMenuHook(&ChooseCommand, &chosen);
  Notify(dialog, NM_RCLICK);
  // The chosen command can arrive as a posted message, so the queue is drained before the rows are
  // counted.
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  EXPECT_EQ(Rows(dialog), 0);
  EXPECT_FALSE(chest->GetExtraDataList().GetReflectorRefs()->Contains(HandleOf(water)));
  const ExtraReflectedRefs* reflected = Copy(dialog)->GetExtraDataList().GetReflectedRefs();
  // Either outcome counts as no reflections: the extra removed, or kept with an empty list.
  EXPECT_TRUE(reflected == nullptr || reflected->IsEmpty());
  chest->Store3D(nullptr);
}

}  // namespace
