// The quest window's alias page on its list: arrows reorder, Delete asks
// for an alias a scene uses, Ctrl+D duplicates, the Ctrl+Shift toggles ask
// first, the row texts come from the aliases, and a new alias's name is
// checked and asked for again.

#include "Mondrel/QRNForms/Quests/QuestAliasPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ModalDialogScript.h"
#include "Mondrel/misc/DialogFramework/ListViewDialog.h"
#include "QRNShared/AI/ConditionFunctionTable.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTRefAlias.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"
#include "QRNShared/RecordsTestSupport.h"

#include "Platform/Win32/Win32.h"

namespace {

// Answer fills shown with each box in the order raised. A test sets answer before the action that
// raises a box; the default IDYES lets confirmations go through.
struct Boxes {
  std::vector<std::string> shown;
  int answer = IDYES;
};

// Stands in for the real message box, so no test waits for a user. The context is the Boxes given
// to Win32SetMessageBoxHook, and caption and text are joined as "Confirm: Toggle ..." so that one
// string checks both.
int Answer(HWND, LPCSTR text, LPCSTR caption, UINT, void* context) {
  auto* boxes = static_cast<Boxes*>(context);
  boxes->shown.push_back(std::string(caption) + ": " + text);
  return boxes->answer;
}

// A window procedure has no argument for the quest, so it is passed here. It must be set before
// CreateWindowExA, which already sends messages to PageProc.
QRNQuest* g_pageQuest = nullptr;

// HandleMessage returns whether the page took the message and puts the reply in result; everything
// else gets the default handling.
LRESULT CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = 0;
  if (QuestAliasPage::HandleMessage(window, message, wParam, lParam, g_pageQuest, &result)) return result;
  return DefWindowProcA(window, message, wParam, lParam);
}

// A quest with one scene, shown on an alias page in a bare window. The message box hook, the key
// states and g_pageQuest are global, so only one PageWorld may live at a time.
struct PageWorld {
  ReportCapture capture;
  HandlerTestScope handler{0x1000};
  Boxes boxes;
  QRNQuest* quest = new QRNQuest();
  VLTScene* scene = new VLTScene();
  HWND page = nullptr;
  HWND list = nullptr;

  // The names become aliases in the given order, with IDs drawn from the quest, so the index in
  // the list equals the row number. An empty name makes an unnamed alias.
  explicit PageWorld(std::initializer_list<const char*> names) {
    handler->AddForm(quest);
    handler->AddForm(scene);
    quest->AddScene(scene);
    for (const char* name : names) {
      auto* alias = new VLTRefAlias(quest, quest->TakeNextAliasID());
      alias->SetName(name);
      quest->AddAlias(alias);
    }
    WNDCLASSA page_class{};
    page_class.lpfnWndProc = &PageProc;
    page_class.lpszClassName = "QuestAliasPageTest";
    // Each test registers the same class name again. The result is not checked, since the class
    // from an earlier test in the process still serves.
    RegisterClassA(&page_class);
    g_pageQuest = quest;
    page = CreateWindowExA(0, "QuestAliasPageTest", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    // For a child window the menu argument carries the control ID, by which the page's list is
    // addressed in notifications.
    list = CreateWindowExA(0, "SysListView32", "", WS_CHILD | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 0, 300, 200, page,
                           reinterpret_cast<HMENU>(QuestAliasPage::kAliasList), nullptr, nullptr);
    // The aliases and the list control must exist by now, because this fills the rows. The hook
    // follows, so shown holds only boxes raised after the setup.
    QuestAliasPage::InitPage(quest, page, 0);
    Win32SetMessageBoxHook(&Answer, &boxes);
  }
  // The hook goes first because it points into this object. The window is destroyed while the
  // quest still exists, and the forms are cleared last. Key states are reset so that a held Ctrl
  // or Shift cannot reach the next test.
  ~PageWorld() {
    Win32SetMessageBoxHook(nullptr, nullptr);
    Win32SetKeyDown(VK_CONTROL, false);
    Win32SetKeyDown(VK_SHIFT, false);
    QRNDialog::DestroyExtraList(page);
    DestroyWindow(page);
    g_pageQuest = nullptr;
    handler->ClearData();
  }
  void Select(std::initializer_list<int> rows) {
    // Index -1 addresses all rows, so the selection afterwards is exactly the given rows and
    // nothing left from before.
    ListViewSelectItem(list, -1, false);
    for (int row : rows) ListViewSelectItem(list, row, true);
  }
  void Key(WORD key, bool control = false, bool shift = false) {
    // LVN_KEYDOWN carries only the virtual key, so Ctrl and Shift have to be set as key state
    // before the notification is sent. They are released again below, so each call states its own
    // modifiers.
    Win32SetKeyDown(VK_CONTROL, control);
    Win32SetKeyDown(VK_SHIFT, shift);
    NMLVKEYDOWN down{};
    down.hdr.hwndFrom = list;
    down.hdr.idFrom = QuestAliasPage::kAliasList;
    down.hdr.code = LVN_KEYDOWN;
    down.wVKey = key;
    SendMessageA(page, WM_NOTIFY, QuestAliasPage::kAliasList, reinterpret_cast<LPARAM>(&down));
    Win32SetKeyDown(VK_CONTROL, false);
    Win32SetKeyDown(VK_SHIFT, false);
  }
  // A command of the alias list's menu, as after a right click on the list.
  void Menu(uint32_t command) {
    // The page accepts a list command only when its popup menu is recorded as opened on the alias
    // list; the delete test sends the bare command to show this.
    SetComponentPopupMenuControl(page, QuestAliasPage::kListMenu, QuestAliasPage::kAliasList);
    SendMessageA(page, WM_COMMAND, command, 0);
  }
  // Reads the order from the quest, while RowTexts reads it from the list control. Comparing both
  // shows whether the rows followed a change in the data. An empty name appears as UNNAMED.
  std::string Names() const {
    std::string text;
    for (uint32_t i = 0; i < quest->GetAliasCount(); ++i) {
      text += std::string(i != 0 ? "," : "") + quest->GetAliasAt(i)->GetDisplayName();
    }
    return text;
  }
  std::string RowTexts() const {
    std::string text;
    const int rows = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row) {
      char cell[64] = {};
      LVITEMA item = {};
      item.iSubItem = 0;
      // The control copies the text into this buffer, so names in these tests must stay under 64
      // characters.
      item.pszText = cell;
      item.cchTextMax = sizeof cell;
      SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
      text += std::string(row != 0 ? "," : "") + cell;
    }
    return text;
  }
};

}  // namespace

TEST(QuestAliasPage, ArrowsMoveTheFirstSelectedAliasAndStopAtTheEnds) {
  PageWorld w({"A", "B", "C"});
  EXPECT_EQ(w.RowTexts(), "A,B,C");
  // The check after the next key covers this one too: a move without a selection would already
  // have changed the order.
  w.Key(VK_RIGHT);  // nothing selected
  w.Select({0});
  w.Key(VK_LEFT);
  EXPECT_EQ(w.Names(), "A,B,C");
  w.Key(VK_RIGHT);
  EXPECT_EQ(w.Names(), "B,A,C");
  // The selection moves along with A from row 0 to row 1. That is why the next command moves A
  // again, to row 2, instead of moving B back.
  EXPECT_EQ(ListViewGetSelectedIndex(w.list), 1);
  EXPECT_EQ(w.RowTexts(), "B,A,C");
  // ">>" sends the same key.
  SendMessageA(w.page, WM_COMMAND, QuestAliasPage::kMoveRightButton, 0);
  EXPECT_EQ(w.Names(), "B,C,A");
  // A is now in the last row, so the key neither moves it nor wraps it round to the front.
  w.Key(VK_RIGHT);
  EXPECT_EQ(w.Names(), "B,C,A");
  EXPECT_TRUE(w.boxes.shown.empty());
}

TEST(QuestAliasPage, DeleteAsksForAnAliasASceneUsesAndNoKeepsItAndTheRest) {
  PageWorld w({"A", "B", "C"});
  // The scene refers to an alias by ID, not by object or row, so B counts as used wherever it
  // stands in the list.
  w.scene->AddActor(w.quest->GetAliasAt(1)->GetAliasID());
  w.Select({0, 1, 2});
  // A is used by no scene and goes without a box. B raises the question, and No ends the whole
  // run, so C stays although it is selected and unused.
  w.boxes.answer = IDNO;
  w.Key(VK_DELETE);
  EXPECT_EQ(w.Names(), "B,C");
  EXPECT_EQ(w.RowTexts(), "B,C");
  EXPECT_EQ(w.boxes.shown, (std::vector<std::string>{"警告: Alias 'B' is used by one or more scenes. Continue?"}));
  // Yes goes on through the rest.
  w.Select({0, 1});
  w.boxes.answer = IDYES;
  // Without the menu opened on the list the command is not the page's.
  SendMessageA(w.page, WM_COMMAND, QuestAliasPage::kDeleteCommand, 0);
  EXPECT_EQ(w.Names(), "B,C");
  w.Menu(QuestAliasPage::kDeleteCommand);
  EXPECT_EQ(w.Names(), "");
  EXPECT_EQ(SendMessageA(w.list, LVM_GETITEMCOUNT, 0, 0), 0);
}

TEST(QuestAliasPage, CtrlDDuplicatesAndTheCtrlShiftKeysToggleTheirFlagAfterAsking) {
  PageWorld w({"Guard", "Guard000", ""});
  w.Select({0});
  w.Key('D');
  EXPECT_EQ(w.Names(), "Guard,Guard000,UNNAMED");
  // The copy lands directly after its original. Guard000 is taken, so the number goes up to
  // Guard001, and the selection stays on the original in row 0.
  w.Key('D', true);
  EXPECT_EQ(w.Names(), "Guard,Guard001,Guard000,UNNAMED");
  EXPECT_EQ(ListViewGetSelectedIndex(w.list), 0);
  // After the insertion the unnamed alias is in row 3. Its copy takes its name from the display
  // text, giving UNNAMED000.
  w.Select({3});
  w.Menu(QuestAliasPage::kDuplicateCommand);
  EXPECT_EQ(w.Names(), "Guard,Guard001,Guard000,UNNAMED,UNNAMED000");

  struct Toggle {
    WORD key;
    uint32_t flag;
    const char* question;
  };
  const Toggle toggles[] = {
      {'D', VLTBaseAlias::kFlagAllowDisabled, "Confirm: Toggle Allow Disabled flag on the selected aliases?"},
      {'O', VLTBaseAlias::kFlagOptional, "Confirm: Toggle Optional flag on the selected aliases?"},
      {'R', VLTBaseAlias::kFlagAllowReserved, "Confirm: Toggle Allow Reserved flag on the selected aliases?"},
  };
  // Row 1 stays unselected as a control: its flags must not change while rows 0 and 2 are toggled
  // together.
  w.Select({0, 2});
  for (const Toggle& t : toggles) {
    SCOPED_TRACE(t.question);
    w.boxes.shown.clear();
    w.boxes.answer = IDNO;
    w.Key(t.key, true, true);
    EXPECT_EQ(w.quest->GetAliasAt(0)->GetFlags() & t.flag, 0u);
    w.boxes.answer = IDYES;
    w.Key(t.key, true, true);
    // A toggle here would clear the flag again and add a third box. The two boxes expected below
    // come from the No and the Yes, one per key press and not one per selected alias.
    w.Key(t.key);  // without Ctrl nothing
    EXPECT_EQ(w.boxes.shown, (std::vector<std::string>{t.question, t.question}));
    EXPECT_EQ(w.quest->GetAliasAt(0)->GetFlags() & t.flag, t.flag);
    EXPECT_EQ(w.quest->GetAliasAt(2)->GetFlags() & t.flag, t.flag);
    EXPECT_EQ(w.quest->GetAliasAt(1)->GetFlags() & t.flag, 0u);
  }
}

TEST(QuestAliasPage, ATakenOrEmptyNameIsRefusedAndAskedForAgainUntilValidOrCancelled) {
  PageWorld w({"Guard", "Thief"});
  // This alias belongs to the quest but is not in its list, as with a new alias still being
  // edited. Validation therefore compares its name with Guard and Thief only.
  VLTRefAlias fresh(w.quest, w.quest->TakeNextAliasID());
  fresh.SetName("Fresh");
  EXPECT_TRUE(QuestAliasPage::ValidateAliasName(nullptr, &fresh));
  EXPECT_TRUE(QuestAliasPage::ValidateAliasName(nullptr, w.quest->GetAliasAt(0)));  // its own name
  EXPECT_TRUE(w.boxes.shown.empty());

  w.boxes.answer = IDOK;
  fresh.SetName("Guard");
  std::vector<std::string> fields;
  // Builds one step for the name dialog: note what the edit field shows, type the text and press
  // OK. The steps keep a reference to fields, which must outlive the script.
  auto type = [&fields](const char* text) {
    return [&fields, text](HWND dialog) {
      char shown[64] = "";
      GetDlgItemTextA(dialog, QRNDialog::kTextInputEdit, shown, sizeof shown);
      fields.push_back(shown);
      SetDlgItemTextA(dialog, QRNDialog::kTextInputEdit, text);
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };
  };
  {
    // Guard is refused before the first dialog opens, then Thief and the empty text are refused in
    // turn, and Scout ends the loop. That makes three dialogs and three boxes.
    ModalDialogScript script({type("Thief"), type(""), type("Scout")});
    EXPECT_TRUE(QuestAliasPage::ValidateAliasName(nullptr, &fresh));
  }
  EXPECT_STREQ(fresh.GetName().c_str(), "Scout");
  // Only the first dialog opens with the refused name in its field; the ones after a refused entry
  // start empty.
  EXPECT_EQ(fields, (std::vector<std::string>{"Guard", "", ""}));
  const std::string tail = "' is already in use or is invalid. Please select another name.";
  EXPECT_EQ(w.boxes.shown, (std::vector<std::string>{"Invalid Name: Alias name 'Guard" + tail,
                                                     "Invalid Name: Alias name 'Thief" + tail,
                                                     "Invalid Name: Alias name '" + tail}));
  // Cancel keeps the name and answers false.
  fresh.SetName("Thief");
  ModalDialogScript script({[](HWND dialog) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }});
  EXPECT_FALSE(QuestAliasPage::ValidateAliasName(nullptr, &fresh));
  EXPECT_STREQ(fresh.GetName().c_str(), "Thief");
}

TEST(QuestAliasPage, ANameThatDiffersOnlyInLetterCaseIsTaken) {
  PageWorld w({"SampleHero"});
  // The lookup by name ignores letter case as well, in line with the check below.
  EXPECT_EQ(w.quest->GetAliasByName("samplehero"), w.quest->GetAliasAt(0));
  VLTRefAlias fresh(w.quest, w.quest->TakeNextAliasID());
  w.boxes.answer = IDOK;
  const std::string tail = "' is already in use or is invalid. Please select another name.";
  for (const char* name : {"samplehero", "SAMPLEHERO"}) {
    SCOPED_TRACE(name);
    w.boxes.shown.clear();
    fresh.SetName(name);
    ModalDialogScript script({[](HWND dialog) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }});
    EXPECT_FALSE(QuestAliasPage::ValidateAliasName(nullptr, &fresh));
    // The box quotes the name in the letters it was given, not those of the stored SampleHero.
    EXPECT_EQ(w.boxes.shown, (std::vector<std::string>{"Invalid Name: Alias name '" + std::string(name) + tail}));
  }
  // The alias itself may keep its name in another case; the stored name keeps its letters.
  w.quest->GetAliasAt(0)->SetName("SAMPLEhero");
  w.boxes.shown.clear();
  EXPECT_TRUE(QuestAliasPage::ValidateAliasName(nullptr, w.quest->GetAliasAt(0)));
  EXPECT_STREQ(w.quest->GetAliasAt(0)->GetName().c_str(), "SAMPLEhero");
  EXPECT_TRUE(w.boxes.shown.empty());
}

TEST(QuestAliasPage, TheConditionsUsingAnAliasAreListedOrABoxSaysThereAreNone) {
  PageWorld w({"Unused", "Used"});
  w.quest->SetFormID(0x1100, false);
  w.quest->SetEditorID("AliasQuest");
  // Both conditions below name this ID, one as the target it runs on and one as a function
  // parameter, so the search has to look at both places.
  const int32_t used = w.quest->GetAliasAt(1)->GetAliasID();
  // The quest's dialogue conditions run an item on the alias; a topic info of the quest names it as a parameter.
  QRNConditionItem runOn;
  runOn.m_runOn = QRNConditionItem::kRunOnQuestAlias;
  runOn.m_thirdValue = used;
  w.quest->GetDialogueConditions().SetOwner(w.quest);
  w.quest->GetDialogueConditions().AppendItem(runOn);
  auto* topic = new QRNTopic();
  auto* info = new QRNTopicInfo();
  topic->SetFormID(0x1101, false);
  info->SetFormID(0x1102, false);
  w.handler->AddForm(topic);  // the topic owns its info
  topic->SetSubtype(73);
  w.quest->AddTopic(topic);
  topic->AddInfo(info);
  QRNConditionItem named;
  named.m_parameters.SetFunction(ConditionFunctionTable::kGetIsAliasRef);
  named.m_parameters.Set(0, uint32_t(used));
  info->GetConditions()->SetOwner(info);
  info->GetConditions()->AppendItem(named);

  w.Select({0});
  w.Menu(QuestAliasPage::kFindConditionsCommand);
  EXPECT_EQ(w.boxes.shown, (std::vector<std::string>{"Alias Conditions Use: Alias is not used by any conditions."}));
  // With no match the box takes the place of the list window, so none may be open.
  EXPECT_EQ(GetOpenListViewDialogCount(), 0u);

  w.Select({1});
  w.Menu(QuestAliasPage::kFindConditionsCommand);
  ASSERT_EQ(GetOpenListViewDialogCount(), 1u);
  VLTListViewDialog* dialog = GetOpenListViewDialog(0);
  EXPECT_STREQ(dialog->GetTitle(), "Alias Conditions Use");
  ASSERT_EQ(dialog->GetColumnCount(), 3u);
  EXPECT_STREQ(dialog->GetColumn(1)->header, "NumericID");
  std::vector<std::string> rows;
  for (uint32_t i = 0; i < dialog->GetItemCount(); ++i) {
    char type[16] = {};
    char id[16] = {};
    dialog->GetCellText(type, sizeof type, dialog->GetItem(i), 0);
    dialog->GetCellText(id, sizeof id, dialog->GetItem(i), 1);
    rows.push_back(std::string(type) + " " + id);
  }
  // Sorting keeps the test independent of the order in which the search visits the quest and its
  // topics.
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<std::string>{"INFO (00001102)", "QUST (00001100)"}));
  // The count is still one, from the search on the unused alias; a search with matches opens the
  // window and shows no box.
  EXPECT_EQ(w.boxes.shown.size(), 1u);
  CloseListViewDialogs();
}
