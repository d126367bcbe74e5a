// The property edit panes driven by messages: the key filters of the number
// edits, each scalar pane giving back the value it was given, the array
// pane's rows after a removal, and the reference filter of actor properties.

#include "Mondrel/Script/Properties/PropertyEditPanes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/DialogDrivingSupport.h"
#include "Mondrel/Script/HandlePolicy.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTRefAlias.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

namespace {

using MRScript::PropDlgInternal::AcceptsKey;
using MRScript::PropDlgInternal::ArrayEditPane;
using MRScript::PropDlgInternal::EditPaneSet;
using MRScript::PropDlgInternal::KeyFilter;
using PropertyValue = QXScriptBoundScript::PropertyValue;

// A host for the panes: the properties window's template, made modeless.
class PaneHost {
 public:
  // The host must be shown, because IsWindowVisible is true for a child only when its parents are
  // visible too. The scalar test depends on that to tell the shown pane from the hidden ones.
  PaneHost() {
    m_window = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(416), nullptr, &HostProc, 0);
    ShowWindow(m_window, SW_SHOW);
  }
  // Tests declare the host before their panes, so the panes are destroyed first and still have a
  // living parent window at that moment.
  ~PaneHost() { DestroyWindow(m_window); }
  HWND Window() const { return m_window; }
  HWND Placeholder() const { return GetDlgItem(m_window, 5432); }

 private:
  // Answering TRUE to WM_INITDIALOG lets the system set the focus; FALSE for the rest leaves those
  // messages to the default dialog handling.
  static INT_PTR CALLBACK HostProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }
  HWND m_window = nullptr;
};

// Reads one list cell as text. The row travels in WPARAM and the column in iSubItem. The buffer
// starts empty and holds 63 characters plus the terminator, so longer cell text would be cut.
std::string Cell(HWND list, int row, int column) {
  char text[64] = "";
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

}  // namespace

// Calls the filter directly with a text and a selection, so no window is needed. What counts is
// the text that would result once the key replaces the characters from start up to, but not
// including, end.
TEST(PropertyEditPanes, KeyFiltersTakeOnlyWhatKeepsANumberOrAName) {
  struct Case {
    KeyFilter filter;
    char key;
    const char* text;
    uint32_t start, end;
    bool taken;
  };
  // Two rows traced: a point typed over [0,2) of "1.5" leaves ".5", which has one point and is
  // taken, while over [2,3) it would leave "1.." and is refused. Likewise "-" over [0,1) of "-12"
  // gives "-12" again, but at [0,0) it would give "--12". Backspace arrives as a character too, so
  // a filter that refused it would stop the user from deleting.
  const Case cases[] = {
      {KeyFilter::kFloat, '.', "12", 0, 1, true},     // over a selected part of "12"
      {KeyFilter::kFloat, '.', "12", 2, 2, true},     // the first point
      {KeyFilter::kFloat, '.', "1.5", 3, 3, false},   // a second point
      {KeyFilter::kFloat, '.', "1.5", 2, 3, false},   // the point stays outside the selection
      {KeyFilter::kFloat, '.', "1.5", 0, 2, true},    // the point is replaced
      {KeyFilter::kInteger, '.', "12", 2, 2, false},  // ints take no point
      {KeyFilter::kInteger, '-', "12", 1, 1, false},  // "-" mid-number
      {KeyFilter::kInteger, '-', "12", 0, 0, true},   // "-" in front
      {KeyFilter::kInteger, '-', "-12", 0, 0, false}, // a second sign
      {KeyFilter::kInteger, '-', "-12", 0, 1, true},  // over a selection at 0
      {KeyFilter::kFloat, '-', "1.5", 0, 3, true},
      {KeyFilter::kInteger, '7', "12", 1, 1, true},
      {KeyFilter::kInteger, 'a', "12", 1, 1, false},
      {KeyFilter::kInteger, '\b', "12", 1, 1, true},
      {KeyFilter::kIdentifier, '1', "", 0, 0, false},  // no digit first
      {KeyFilter::kIdentifier, '1', "_a", 2, 2, true},
      {KeyFilter::kIdentifier, '_', "", 0, 0, true},
      {KeyFilter::kIdentifier, '/', "a", 1, 1, false},
      {KeyFilter::kIdentifier, '.', "a", 1, 1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AcceptsKey(c.filter, c.key, c.text, c.start, c.end), c.taken)
        << int(c.filter) << " '" << c.key << "' in \"" << c.text << "\" [" << c.start << "," << c.end << ")";
  }
}

// Sends real WM_CHAR messages to the edit, which shows that the pane has connected the filter to
// its control and has chosen the integer rules for an int value.
TEST(PropertyEditPanes, TypedKeysReachTheNumberEditThroughItsFilter) {
  PaneHost host;
  ASSERT_NE(host.Window(), nullptr);
  EditPaneSet panes;
  ASSERT_TRUE(panes.Create(host.Window(), host.Placeholder()));
  PropertyValue value(PropertyValue::kInt);
  value.SetInt(12);
  panes.SetValue(QXScriptVariable::kInt, value, nullptr, "Count");
  HWND edit = panes.GetPane(EditPaneSet::kInt)->GetItem(MRScript::PropDlgInternal::kValueEdit);
  // Puts the caret between the 1 and the 2 with nothing selected. The "-" has to vanish there and
  // the 5 goes in, giving "152"; an unfiltered edit would end up with "1-52".
  SendMessageA(edit, EM_SETSEL, 1, 1);
  SendMessageA(edit, WM_CHAR, '-', 0);  // refused
  SendMessageA(edit, WM_CHAR, '5', 0);
  EXPECT_EQ(DialogDriving::Text(panes.GetPane(EditPaneSet::kInt)->GetWindow(), MRScript::PropDlgInternal::kValueEdit), "152");
  EXPECT_EQ(DialogDriving::Text(panes.GetPane(EditPaneSet::kInt)->GetWindow(), MRScript::PropDlgInternal::kValueLabel),
            "Int Value:");
}

// Sends one value of each scalar type through the same pane set: set, show, read back, compare.
// Because the set is reused, every round also checks that the pane of the previous round has been
// hidden.
TEST(PropertyEditPanes, EachScalarPaneGivesBackItsValue) {
  PaneHost host;
  EditPaneSet panes;
  ASSERT_TRUE(panes.Create(host.Window(), host.Placeholder()));
  struct Case {
    QXScriptVariable::TypeWord type;
    uint32_t kind;
    PropertyValue value;
  };
  std::vector<Case> cases;
  PropertyValue value(PropertyValue::kBool);
  value.SetBool(true);
  // The case takes a copy, so the one local value can be reassigned for the next type without
  // changing the cases already stored.
  cases.push_back({QXScriptVariable::kBool, EditPaneSet::kBool, value});
  value = PropertyValue(PropertyValue::kInt);
  value.SetInt(-42);
  cases.push_back({QXScriptVariable::kInt, EditPaneSet::kInt, value});
  value = PropertyValue(PropertyValue::kFloat);
  // 2.5 has an exact binary form and survives the six-decimal text of the edit, so the comparison
  // after the round trip can be exact.
  value.SetFloat(2.5f);
  cases.push_back({QXScriptVariable::kFloat, EditPaneSet::kFloat, value});
  value = PropertyValue(PropertyValue::kString);
  value.SetString(QXFixedString("PaneGreetingText"));
  cases.push_back({QXScriptVariable::kString, EditPaneSet::kString, value});
  for (const Case& c : cases) {
    panes.SetValue(c.type, c.value, nullptr, "PaneLabel");
    EXPECT_EQ(panes.GetKind(), c.kind);
    panes.Show(true);
    // Goes through all the panes, not just the expected one, so a pane left visible next to the
    // right one fails as well.
    for (uint32_t kind = EditPaneSet::kBool; kind < EditPaneSet::kKindCount; ++kind) {
      EXPECT_EQ(IsWindowVisible(panes.GetPane(kind)->GetWindow()) != FALSE, kind == c.kind) << kind;
    }
    PropertyValue back;
    panes.GetValue(c.type, back);
    EXPECT_TRUE(back == c.value) << c.kind;
  }
  // The bool pane was filled in the first round and other kinds have been shown since. Its label
  // is the text of the check box itself, and it is still there.
  EXPECT_EQ(DialogDriving::Text(panes.GetPane(EditPaneSet::kBool)->GetWindow(), MRScript::PropDlgInternal::kBoolCheck),
            "PaneLabel");
  EXPECT_EQ(DialogDriving::Text(panes.GetPane(EditPaneSet::kFloat)->GetWindow(), MRScript::PropDlgInternal::kValueEdit),
            "2.500000");
  // An object without type information and a kind without a pane show nothing.
  panes.SetValue(QXScriptVariable::kObject, PropertyValue(PropertyValue::kObject), nullptr, "");
  EXPECT_EQ(panes.GetKind(), uint32_t(EditPaneSet::kNone));
  panes.SetValue(QXScriptVariable::kNone, PropertyValue(), nullptr, "");
  EXPECT_EQ(panes.GetKind(), uint32_t(EditPaneSet::kNone));
}

// Follows one array through selection, edit, removal, add and move: {10, 20, 30} becomes {10, 30},
// then {10, 30, 0}, then {10, 0, 30}. The list rows, the selection and the element pane must agree
// after each step.
TEST(PropertyEditPanes, RemovingTheMiddleElementShiftsTheLaterOnesDown) {
  PaneHost host;
  ArrayEditPane::Pointer pane(new ArrayEditPane);
  ASSERT_TRUE(pane->Create(MRScript::PropDlgInternal::kArrayPaneResource, host.Window(), host.Placeholder()));
  QXTArray<PropertyValue> elements;
  for (int32_t number : {10, 20, 30}) {
    PropertyValue element(PropertyValue::kInt);
    element.SetInt(number);
    elements.Add(element);
  }
  PropertyValue array;
  array.SetArrayFromValues(elements);
  pane->Load(QXScriptVariable::kIntArray, array, nullptr);
  HWND list = pane->GetItem(MRScript::PropDlgInternal::kElementList);
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 3);
  // Column 0 shows the element's index and column 1 its value. The index is a position and not a
  // fixed name, so it has to be renumbered after a removal.
  EXPECT_EQ(Cell(list, 2, 0), "2");
  EXPECT_EQ(Cell(list, 1, 1), "20");
  // Selecting the row is enough: the pane follows the list, loads element 1 into the element pane
  // and enables Remove.
  ListViewSelectItem(list, 1, false);
  EXPECT_EQ(pane->GetSelection(), 1);
  EXPECT_EQ(pane->GetElementPanes().GetKind(), uint32_t(EditPaneSet::kInt));
  EXPECT_NE(IsWindowEnabled(pane->GetItem(MRScript::PropDlgInternal::kRemoveButton)), FALSE);
  // The element pane's edit is read back into the element it shows.
  HWND elementPane = pane->GetElementPanes().GetPane(EditPaneSet::kInt)->GetWindow();
  // The edit now holds text that the array has not received. Removing the element must take the 25
  // away with it; if the edit were read back after the shift, the 25 would overwrite the 30 that
  // moved into row 1.
  SetDlgItemTextA(elementPane, MRScript::PropDlgInternal::kValueEdit, "25");
  DialogDriving::Command(pane->GetWindow(), MRScript::PropDlgInternal::kRemoveButton, BN_CLICKED);
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(Cell(list, 0, 0), "0");
  EXPECT_EQ(Cell(list, 1, 0), "1");
  EXPECT_EQ(Cell(list, 1, 1), "30");
  // The row stays selected and now shows the element that moved into it.
  EXPECT_EQ(pane->GetSelection(), 1);
  EXPECT_EQ(DialogDriving::Text(elementPane, MRScript::PropDlgInternal::kValueEdit), "30");
  // Add appends after the last element, Move Up swaps it with its neighbour.
  DialogDriving::Command(pane->GetWindow(), MRScript::PropDlgInternal::kAddButton, BN_CLICKED);
  // The new element becomes the selected one. It holds 0, as the committed numbers show.
  EXPECT_EQ(pane->GetSelection(), 2);
  DialogDriving::Command(pane->GetWindow(), MRScript::PropDlgInternal::kMoveUpButton, BN_CLICKED);
  // The selection travels with the moved element from row 2 to row 1, so pressing Move Up again
  // would carry on with the same element.
  EXPECT_EQ(pane->GetSelection(), 1);
  QXTArray<PropertyValue> committed;
  pane->Commit(committed);
  // Must stop the test on a wrong size, since the loop below indexes three elements.
  ASSERT_EQ(committed.GetSize(), 3u);
  int32_t numbers[3] = {};
  for (uint32_t i = 0; i < 3; ++i) committed[i].GetInt(numbers[i]);
  EXPECT_EQ(numbers[0], 10);
  EXPECT_EQ(numbers[1], 0);
  EXPECT_EQ(numbers[2], 30);
}

// The filter looks through the reference to the type of its base object. Both references here are
// alike apart from that base, so only form type 43 against 40 can explain the different answers. A
// null reference is refused.
TEST(PropertyEditPanes, AnActorPropertyOffersOnlyReferencesToCharacters) {
  QRNForm npc;
  npc.SetFormType(43);
  QRNForm furniture;
  furniture.SetFormType(40);
  QRNObjectREFR toNPC;
  toNPC.SetBaseObject(&npc);
  QRNObjectREFR toFurniture;
  toFurniture.SetBaseObject(&furniture);
  const QXFixedString actor("角色");
  EXPECT_TRUE(MRScript::PropDlgInternal::RefEditPane::ReferenceFilter(&toNPC, actor));
  EXPECT_FALSE(MRScript::PropDlgInternal::RefEditPane::ReferenceFilter(&toFurniture, actor));
  EXPECT_FALSE(MRScript::PropDlgInternal::RefEditPane::ReferenceFilter(nullptr, actor));
}

// Opens the alias pane with no alias set but with an owning quest, then chooses an alias, then
// another quest, checking the handle after each step. The VM must be created first because the
// expected handle comes from its handle policy.
TEST(PropertyEditPanes, AnAliasPropertyOfAQuestsScriptPreselectsThatQuest) {
  MondrelVM::Create();
  DataFolderScope data;
  // The second quest makes the preselection a real choice between two, and having no aliases it
  // also serves for the last step.
  auto* other = new QRNQuest;
  other->SetFormID(0x9BC, true);
  other->SetEditorID("PaneOtherQuest");
  data->AddForm(other);
  auto* quest = new QRNQuest;
  quest->SetFormID(0x9BB, true);
  quest->SetEditorID("PaneAliasQuest");
  data->AddForm(quest);
  auto* hero = new VLTRefAlias(nullptr, 4);
  hero->SetName("PaneHeroAlias");
  quest->AddAlias(hero);
  {
    // The inner block destroys the windows before the data folder scope ends. The quest list keeps
    // plain form pointers as its item data, so it should not outlive the forms.
    PaneHost host;
    EditPaneSet panes;
    ASSERT_TRUE(panes.Create(host.Window(), host.Placeholder()));
    auto* pane = static_cast<MRScript::PropDlgInternal::AliasEditPane*>(panes.GetPane(EditPaneSet::kAlias));
    // The empty handle names no quest, so the preselected one can only come from the quest passed
    // here.
    pane->SetAlias(MRScript::HandlePolicy::kEmptyHandle, quest, MRScript::PropDlgInternal::kAliasKindReference,
                   QXFixedString(""));
    HWND quests = pane->GetItem(MRScript::PropDlgInternal::kQuestList);
    HWND aliases = pane->GetItem(MRScript::PropDlgInternal::kAliasList);
    EXPECT_EQ(ComboBoxGetSelectedData(quests), static_cast<void*>(quest));
    ASSERT_EQ(SendMessageA(aliases, CB_GETCOUNT, 0, 0), 2);  // " NONE " and the alias
    EXPECT_NE(IsWindowEnabled(aliases), FALSE);
    // Nothing chosen yet: the empty handle; the alias chosen: its handle.
    EXPECT_EQ(pane->GetHandle(), MRScript::HandlePolicy::kEmptyHandle);
    // Index 0 is the " NONE " entry, which makes index 1 the hero alias.
    DialogDriving::Choose(pane->GetWindow(), MRScript::PropDlgInternal::kAliasList, 1);
    EXPECT_EQ(pane->GetHandle(), MondrelVM::GetSingleton()->GetHandlePolicy().GetHandleForObject(
                                     MRScript::PropDlgInternal::kAliasKindReference, hero));
    // Another quest without aliases leaves the alias list empty and disabled.
    DialogDriving::Choose(pane->GetWindow(), MRScript::PropDlgInternal::kQuestList,
                          ComboBoxFindData(quests, other));
    // Only the " NONE " entry is left. The alias chosen a moment ago must not linger, so the
    // handle is empty again although no one picked " NONE ".
    EXPECT_EQ(SendMessageA(aliases, CB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(IsWindowEnabled(aliases), FALSE);
    EXPECT_EQ(pane->GetHandle(), MRScript::HandlePolicy::kEmptyHandle);
  }
}
