// Combo-box fillers: the right forms in order, with the leading entries.

#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"

#include <gtest/gtest.h>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using Entries = std::vector<std::pair<std::string, intptr_t>>;

// Reads the combo back through its own messages, so a test compares the texts as shown together
// with the item data behind them. The fixture's combo has no CBS_SORT style, so the pairs come
// back in the order the filler inserted them.
Entries EntriesOf(HWND combo) {
  Entries entries;
  const int count = (int)SendMessageA(combo, CB_GETCOUNT, 0, 0);
  for (int i = 0; i < count; ++i) {
    // CB_GETLBTEXT takes no buffer size, so an entry has to fit in 259 characters plus the
    // terminator.
    char text[260] = {};
    SendMessageA(combo, CB_GETLBTEXT, i, (LPARAM)text);
    entries.emplace_back(text, (intptr_t)ComboBoxGetItemData(combo, i));
  }
  return entries;
}

// Members are built in declaration order: the handler scope exists before the windows, and parent
// before combo, which needs it as its parent window.
struct FillerFixture {
  ReportCapture capture;
  HandlerTestScope handler;
  HWND parent = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
  HWND combo = CreateWindowExA(0, "ComboBox", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 200, 200, parent, nullptr,
                               nullptr, nullptr);
  FillerFixture() { QRN::Create(); }
  // Destroying parent also destroys its child windows, the combo and a list view a test may have
  // added. The body runs before the members are destroyed, so the handler can still be used here.
  ~FillerFixture() {
    DestroyWindow(parent);
    handler->ClearData();
    QRN::Destroy();
  }
  QRNForm* Add(uint8_t type, const char* editorID, uint32_t flags = 0) {
    QRNForm* form = handler->CreateFormByType(type);
    form->SetEditorID(editorID);
    // The extra flags are ORed in, so flags the form received at creation stay set.
    form->SetFlags(form->GetFlags() | flags);
    handler->AddForm(form);
    return form;
  }
};

intptr_t Data(const void* form) { return (intptr_t)form; }

}  // namespace

// "Zed" is added before "Anna", so a filler that sorted by name would fail here. The deleted and
// the unnamed form stand between them and must leave no row.
TEST(QRNDialogFillers, FormComboListsNamedLiveFormsInArrayOrderAfterTheLeadingEntry) {
  FillerFixture f;
  QRNForm* zed = f.Add(kFormTypeNPC_, "Zed");
  f.Add(kFormTypeNPC_, "Gone", QRNForm::kFlagDeleted);
  f.Add(kFormTypeNPC_, "");
  QRNForm* anna = f.Add(kFormTypeNPC_, "Anna");

  QRNDialog::FillFormComboBox(f.combo, kFormTypeNPC_, true, true, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(EntriesOf(f.combo), (Entries{{" NONE ", 0}, {"Zed", Data(zed)}, {"Anna", Data(anna)}}));

  // The test does not reset the combo between fills, so rows left over from the previous call
  // would show in the comparison. The caller's text replaces "NONE" and gains a space on both
  // sides, while the pattern "A*" drops Zed but leaves the leading entry alone.
  QRNDialog::FillFormComboBox(f.combo, kFormTypeNPC_, true, true, nullptr, nullptr, "Nobody", "A*");
  EXPECT_EQ(EntriesOf(f.combo), (Entries{{" Nobody ", 0}, {"Anna", Data(anna)}}));

  const auto onlyZed = [](QRNForm* form, void*) { return form->GetFormEditorID()[0] == 'Z'; };
  // With the second flag false there is no leading entry, so the one form the filter accepts is
  // the whole list.
  QRNDialog::FillFormComboBox(f.combo, kFormTypeNPC_, true, false, onlyZed, nullptr, nullptr, nullptr);
  EXPECT_EQ(EntriesOf(f.combo), (Entries{{"Zed", Data(zed)}}));

  QRNDialog::FillNPCComboBox(f.combo, true);
  EXPECT_EQ(EntriesOf(f.combo), (Entries{{" NONE ", 0}, {"Zed", Data(zed)}, {"Anna", Data(anna)}}));
}

TEST(QRNDialogFillers, WorldspaceComboLeadsWithInteriorsAndDefaultTypesWithDefault) {
  FillerFixture f;
  QRNWorldSpace* north = new QRNWorldSpace();
  north->SetEditorID("North");
  f.handler->AddForm(north);
  // For type 71 the leading text is fixed: the caller's "ignored" has no effect, unlike "Nobody"
  // for the NPC type above.
  QRNDialog::FillFormComboBox(f.combo, 71, true, true, nullptr, nullptr, "ignored", nullptr);
  EXPECT_EQ(EntriesOf(f.combo), (Entries{{" Interiors ", 0}, {"North", Data(north)}}));

  for (uint8_t type : {80, 89, 109}) {
    // No forms of these types are added, so the leading entry is expected to stand alone.
    QRNDialog::FillFormComboBox(f.combo, type, true, true, nullptr, nullptr, nullptr, nullptr);
    // The cast makes a failure print the type as a number; a uint8_t would be streamed as a
    // character.
    EXPECT_EQ(EntriesOf(f.combo), (Entries{{" DEFAULT ", 0}})) << int(type);
  }
}

TEST(QRNDialogFillers, CellCombosLeaveOutDeletedCellsAndWithNamedOnlyUnnamedOnes) {
  FillerFixture f;
  QRNObjectCELL* cave = f.handler->NewInteriorCell("Cave");
  f.handler->NewInteriorCell("");
  QRNObjectCELL* gone = f.handler->NewInteriorCell("Gone");
  gone->SetFlags(gone->GetFlags() | QRNForm::kFlagDeleted);

  // Asks for named cells with a leading entry, so of the three cells just Cave remains.
  QRNDialog::FillCellComboBox(f.combo, true, true);
  EXPECT_EQ(EntriesOf(f.combo), (Entries{{" NONE ", 0}, {"Cave", Data(cave)}}));
  QRNDialog::FillInteriorCellComboBox(f.combo, false);
  // Two entries are Cave and the unnamed cell, which leaves no room for the deleted cell or a
  // leading entry.
  EXPECT_EQ(EntriesOf(f.combo).size(), 2u);  // the unnamed cell too
}

TEST(QRNDialogFillers, FixedChoiceCombosCarryTheirCodes) {
  FillerFixture f;
  QRNDialog::FillAxisComboBox(f.combo);
  // The data are the character codes of the letters: 'X' is 88, 'Y' 89 and 'Z' 90.
  EXPECT_EQ(EntriesOf(f.combo), (Entries{{"X", 88}, {"Y", 89}, {"Z", 90}}));
  QRNDialog::FillSexComboBox(f.combo);
  EXPECT_EQ(EntriesOf(f.combo), (Entries{{"Male", 0}, {"女性", 1}}));

  QRNDialog::FillCrimeTypeComboBox(f.combo);
  const Entries crimes = EntriesOf(f.combo);
  // Eight entries are the leading one plus seven crime names. The leading entry shifts the rows by
  // one, so row 6 carries code 5.
  ASSERT_EQ(crimes.size(), 8u);
  EXPECT_EQ(crimes[0], (std::pair<std::string, intptr_t>{" ANY ", 0}));
  EXPECT_EQ(crimes[6], (std::pair<std::string, intptr_t>{"Escape Jail", 5}));
  // The codes run from 0 to 6, so -1 and 7 are the nearest values outside the range, and both must
  // give null instead of reading past the names.
  EXPECT_EQ(GetCrimeTypeName(-1), nullptr);
  EXPECT_EQ(GetCrimeTypeName(7), nullptr);

  // The action combo does not reset, and its leading entry shares datum 0 with the first action.
  SendMessageA(f.combo, CB_RESETCONTENT, 0, 0);
  QRNDialog::FillActionComboBox(f.combo, true);
  const Entries actions = EntriesOf(f.combo);
  // Thirteen entries are the leading one plus twelve actions, so the last action sits in row 12
  // with datum 11. Without the reset above, the eight crime entries would still be counted.
  ASSERT_EQ(actions.size(), 13u);
  EXPECT_EQ(actions[0], (std::pair<std::string, intptr_t>{" NONE ", 0}));
  EXPECT_EQ(actions[1], (std::pair<std::string, intptr_t>{"Unarmed Attack", 0}));
  EXPECT_EQ(actions[12], (std::pair<std::string, intptr_t>{"Player Death", 11}));
}

TEST(QRNDialogFillers, EnchantmentValidatorWantsALiveNamedForm) {
  FillerFixture f;
  // The functor rejects an unnamed form, a deleted one and a null pointer, so a caller may pass
  // null without testing for it first.
  const EnchantmentComboBoxValidationFunctor valid;
  EXPECT_TRUE(valid(f.Add(21, "Fire")));
  EXPECT_FALSE(valid(f.Add(21, "")));
  EXPECT_FALSE(valid(f.Add(21, "Old", QRNForm::kFlagDeleted)));
  EXPECT_FALSE(valid(nullptr));
}

TEST(QRNDialogFillers, ReferenceComboNamesReferencesByTheirOwnOrTheirBasesEditorID) {
  FillerFixture f;
  QRNObjectCELL* room = f.handler->NewInteriorCell("Room");
  auto* bowl = new QRNObjectSTAT();
  bowl->SetEditorID("Bowl");
  f.handler->AddForm(bowl);
  // CreateReference fills these handles, but the test reaches the references through the room's
  // list, where they stand in order of creation.
  QXPointerHandle<QRNObjectREFR> named, unnamed, gone, player;
  f.handler->CreateReference(named, bowl, {}, {}, room, nullptr, nullptr, nullptr, nullptr, false);
  f.handler->CreateReference(unnamed, bowl, {}, {}, room, nullptr, nullptr, nullptr, nullptr, false);
  f.handler->CreateReference(gone, bowl, {}, {}, room, nullptr, nullptr, nullptr, nullptr, false);
  // An assertion that stops the test, because the indices 0 to 2 used below depend on all three
  // references being in the room.
  ASSERT_EQ(room->GetReferenceCount(), 3u);
  QRNObjectREFR* namedReference = room->GetReferenceAt(0);
  namedReference->SetEditorID("BowlRef");
  QRNObjectREFR* unnamedReference = room->GetReferenceAt(1);
  room->GetReferenceAt(2)->SetFlags(room->GetReferenceAt(2)->GetFlags() | QRNForm::kFlagDeleted);

  // The combo's item data are handle values, not pointers as in the form combos, so the expected
  // values have to be taken from the references.
  QXPointerHandle<QRNObjectREFR> namedHandle, unnamedHandle;
  namedReference->GetHandle(namedHandle);
  unnamedReference->GetHandle(unnamedHandle);
  char unnamedText[64];
  // An unnamed reference shows its base's editor ID and its own form ID as eight upper-case hex
  // digits: an ID of 0x801 would read "Bowl 00000801".
  std::snprintf(unnamedText, sizeof(unnamedText), "Bowl %08X", unnamedReference->GetFormID());

  QRNDialog::FillReferenceComboBox(f.combo, room, nullptr, nullptr, true, true);
  EXPECT_EQ(EntriesOf(f.combo), (Entries{{" NONE ", 0},
                                         {"BowlRef (Bowl)", (intptr_t)namedHandle.GetValue()},
                                         {unnamedText, (intptr_t)unnamedHandle.GetValue()}}));

  // Across all cells only named references are listed; the filter sees each with the context.
  static QRNObjectREFR* s_context = nullptr;
  s_context = unnamedReference;
  // The lambda reads a static variable because a lambda without captures can convert to a plain
  // function pointer.
  const auto onlyWithContext = [](QRNObjectREFR*, QRNObjectREFR* context) { return context == s_context; };
  // The context matches, so the filter accepts both live references; the unnamed one is missing
  // because this listing leaves it out, not because of the filter.
  QRNDialog::FillReferenceComboBox(f.combo, kAllReferencesCell, onlyWithContext, unnamedReference, false, true);
  EXPECT_EQ(EntriesOf(f.combo), (Entries{{"BowlRef (Bowl)", (intptr_t)namedHandle.GetValue()}}));
  // A null context makes the filter refuse each reference, and with no leading entry requested the
  // combo ends up empty.
  QRNDialog::FillReferenceComboBox(f.combo, kAllReferencesCell, onlyWithContext, nullptr, false, true);
  EXPECT_TRUE(EntriesOf(f.combo).empty());
}

TEST(QRNDialogFillers, ListViewFillersAddOnRequestRowsInOrderLeavingOutTheHiddenInterior) {
  FillerFixture f;
  // As a child of the fixture's parent, the list is destroyed together with it.
  HWND list = CreateWindowExA(0, "SysListView32", "", WS_CHILD | LVS_REPORT, 0, 0, 200, 200, f.parent, nullptr,
                              nullptr, nullptr);
  const auto rows = [&] {
    std::vector<intptr_t> data;
    const int count = (int)SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) data.push_back((intptr_t)ListViewGetItemData(list, i));
    return data;
  };
  QRNForm* a = f.Add(kFormTypeNPC_, "A");
  QRNForm* b = f.Add(kFormTypeNPC_, "B");
  QRNForm* c = f.Add(kFormTypeNPC_, "C");
  // The array order differs from the order in which the forms were added, so the expected rows C,
  // A prove that the filler follows the array.
  QRNForm* const array[] = {c, a, b};
  const auto notB = [](QRNForm* form, void*) { return form->GetFormEditorID()[0] != 'B'; };
  QRNDialog::FillFormListView(list, array, 3, notB, nullptr, nullptr);
  EXPECT_EQ(rows(), (std::vector<intptr_t>{Data(c), Data(a)}));

  QRNObjectCELL* first = f.handler->NewInteriorCell("First");
  QRNObjectCELL* hidden = f.handler->NewInteriorCell("Hidden");
  // The form ID 0x25 is what sets this cell apart; its name plays no part, as the unnamed cell
  // after it is listed.
  hidden->SetFormID(0x25, false);
  QRNObjectCELL* last = f.handler->NewInteriorCell("");
  QRNDialog::FillCellListView(list, nullptr, true);
  // The two form rows from the first fill must be gone as well, so the cell filler has to start
  // from an empty list.
  EXPECT_EQ(rows(), (std::vector<intptr_t>{Data(first), Data(last)}));
}
