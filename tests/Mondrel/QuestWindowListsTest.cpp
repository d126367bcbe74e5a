// The quest window's data page lists and buttons (the text globals, the
// scene and voice exports) and the dialogue jumps, driven by messages on the
// editor's own resources.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Mondrel/ModalDialogScript.h"
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/QRNForms/Quests/QRNQuest_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/ListViewDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/Exports/DialogueExportManager.h"
#include "Mondrel/misc/MainWindow/CommandAvailability.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNFileTestSupport.h"
#include "QRNShared/QRNForms/Dialogue/DialogueSubtypeTable.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueBranch.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueView.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/QRNQuestObjective.h"
#include "QRNShared/QRNForms/Quests/QRNQuestStage.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"
#include "QRNShared/QRNForms/Quests/VLTSceneActionDialogue.h"
#include "QRNShared/RecordsTestSupport.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

namespace {

using Editor = QRNQuestEditor;
// Forms loaded from the file use 0x8C0, 0x8D0 and 0x8D1; the tests give forms made in memory ids
// from 0x8E0 to 0x8F1. A new form needs an id outside those already taken in its test.
constexpr uint32_t kQuestID = 0x8C0;
constexpr uint32_t kGoldID = 0x8D0;
constexpr uint32_t kSilverID = 0x8D1;
constexpr int kGlobals = 5548;

// Loads a small data file with two globals and a bare quest, then works the quest window through
// the messages its controls would send. SendMessageA returns only when the dialog has handled the
// message, so a test can check the outcome on the next line without waiting.
class QuestWindowListsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QRNQuestEditor::Install();
    FixtureBuilder b(false);
    auto global = [&](uint32_t id, const char* editorID) {
      return b.Record("GLOB", id, b.Text("EDID", editorID) + b.Sub().Chunk("FLTV", b.Sub().U32(0).Get()).Get());
    };
    // The quest is written with nothing but its editor ID, so each test starts without text
    // globals, topics, scenes, stages or objectives and can count from zero.
    m_data.WriteFile("Quests.qdp", b.File(b.Group(0, CodeOf("GLOB"), global(kGoldID, "Gold") + global(kSilverID, "Silver")) +
                                          b.Group(0, CodeOf("QUST"), b.Record("QUST", kQuestID, b.Text("EDID", "Hunt")))));
    m_data.Select({}, "Quests.qdp");
    ASSERT_TRUE(m_data->LoadFiles(false));
    // The cast gives null both when the id finds no form and when the form is no quest, so the one
    // check below covers both.
    m_quest = dynamic_cast<QRNQuest*>(QRNForm::LookupByID(kQuestID));
    ASSERT_NE(m_quest, nullptr);
  }
  // Runs before m_data is destroyed, and also after a failed ASSERT in a test, so no window is
  // left showing forms of data that is gone.
  void TearDown() override { QRNDialog::CloseAllFormDialogs(); }

  // Sets the id and editor ID before the form joins the data, and returns the pointer in its own
  // type so that a new form can be made and registered in one expression.
  template <class Form>
  Form* Add(Form* form, uint32_t id, const char* editorID) {
    form->SetFormID(id, false);
    form->SetEditorID(editorID);
    m_data->AddForm(form);
    return form;
  }
  // A player dialogue branch of the quest with one topic in it.
  QRNTopic* AddBranchTopic(VLTDialogueBranch*& branch) {
    // Ids 0x8E1 and 0x8E2 are used up here, so a test calling this helper must number its own
    // forms differently. The branch goes back through the reference, the topic as the result.
    branch = Add(new VLTDialogueBranch(), 0x8E1, "HuntBranch");
    auto* topic = Add(new QRNTopic(), 0x8E2, "HuntTalk");
    branch->SetCategory(0);
    branch->SetQuest(m_quest);
    topic->SetBranch(branch);
    m_quest->AddTopic(topic);
    return topic;
  }
  // The window is looked up by its quest after opening; a null result means none is there, which
  // callers check before sending messages. It also serves to reopen the quest after OK.
  HWND Open() {
    QRNDialog::OpenFormDialog(m_quest, nullptr, false, 1);
    return QRNDialog::FindFormDialog(m_quest);
  }
  // The picker's row of the form is chosen and OK pressed.
  static ModalDialogScript::Step Pick(const char* editorID) {
    // The step runs later, when a picker opens, and holds only the pointer to the name. The name
    // must live until then, as the string literals passed here do.
    return [editorID](HWND picker) {
      HWND list = GetDlgItem(picker, QRNDialog::kFormPickerList);
      const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
      for (int row = 0; row < count; ++row) {
        const auto* form = static_cast<const QRNForm*>(ListViewGetItemData(list, row));
        // Rows without a form are passed over. If no row has the name, nothing is selected here
        // and OK is still pressed, so a wrong name shows up in the test's later checks, not in
        // this step.
        if (form != nullptr && std::string(form->GetFormEditorID()) == editorID) ListViewSelectItem(list, row, false);
      }
      SendMessageA(picker, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };
  }
  // Sends the dialog the notification a list view gives its parent for a key press, so the list
  // needs neither the focus nor a real keystroke. The row acted on is the selected one, as the
  // message names only the key.
  static void Key(HWND dialog, int list, WORD key) {
    NMLVKEYDOWN down{};
    down.hdr.hwndFrom = GetDlgItem(dialog, list);
    down.hdr.idFrom = UINT_PTR(list);
    down.hdr.code = LVN_KEYDOWN;
    down.wVKey = key;
    SendMessageA(dialog, WM_NOTIFY, WPARAM(list), LPARAM(&down));
  }
  // Asks the dialog for a cell as a list view does for text it does not store. The buffer itself
  // is returned, so the handler has to copy into pszText; one that leaves it alone yields an empty
  // string.
  static std::string CellText(HWND dialog, int list, int row, int column) {
    char text[64] = "";
    NMLVDISPINFOA info{};
    info.hdr.hwndFrom = GetDlgItem(dialog, list);
    info.hdr.idFrom = UINT_PTR(list);
    info.hdr.code = LVN_GETDISPINFOA;
    info.item.mask = LVIF_TEXT;
    info.item.iItem = row;
    info.item.iSubItem = column;
    info.item.pszText = text;
    info.item.cchTextMax = sizeof text;
    // The row's item data travels along in lParam, as in a real request, so a handler may find the
    // form by it and not by the row number.
    info.item.lParam = LPARAM(ListViewGetItemData(GetDlgItem(dialog, list), row));
    SendMessageA(dialog, WM_NOTIFY, WPARAM(list), LPARAM(&info));
    return text;
  }
  // Only the dialog is told of the click; the button gets no mouse or key message.
  static void Click(HWND dialog, int id) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id)));
  }
  static void Ok(HWND dialog) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0); }

  DataFolderScope m_data;
  QRNQuest* m_quest = nullptr;
};

}  // namespace

TEST_F(QuestWindowListsTest, TextGlobalsAreAddedOnceRemovedAndSavedWithTheQuest) {
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  HWND list = GetDlgItem(dialog, kGlobals);
  ASSERT_NE(list, nullptr);
  {
    // Insert twice with Gold (the second adds nothing), then the menu's New with Silver.
    ModalDialogScript script({Pick("Gold"), Pick("Gold"), Pick("Silver")});
    Key(dialog, kGlobals, VK_INSERT);
    Key(dialog, kGlobals, VK_INSERT);
    // WM_COMMAND carries just the command's id, so the list the menu belongs to has to be set
    // first.
    SetComponentPopupMenuControl(dialog, Editor::kListMenu, kGlobals);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(Editor::kNewCommand, 0), 0);
    // Three openings but two rows: the picker comes up for the second Gold as well, and the
    // duplicate is turned down only after it was chosen.
    EXPECT_EQ(script.Opened(), 3);
  }
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(CellText(dialog, kGlobals, 0, 0), "Gold");
  // Column 1 holds the form ID as eight hex digits in brackets, so 0x8D1 reads (000008D1).
  EXPECT_EQ(CellText(dialog, kGlobals, 1, 1), "(000008D1)");
  ListViewSelectItem(list, 0, false);
  Key(dialog, kGlobals, VK_DELETE);
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1);
  Ok(dialog);
  // Gold was deleted from the list, so OK leaves the quest with Silver alone, now at index 0.
  ASSERT_EQ(m_quest->GetTextGlobalCount(), 1u);
  EXPECT_EQ(m_quest->GetTextGlobalID(0), kSilverID);
  EXPECT_TRUE(m_quest->IsAltered());
  // Saved: one QTGL naming Silver.
  ASSERT_TRUE(m_data->Save(nullptr));
  const std::string saved = m_data.ReadFile("Quests.qdp");
  // The whole chunk is searched for, tag and id together, because the globals' own records stay in
  // the file and hold the same ids. A search for the bare id would find Gold there too.
  const std::string silver = Layout().Chunk("QTGL", Layout().U32(kSilverID).Get()).Get();
  EXPECT_NE(saved.find(silver), std::string::npos);
  EXPECT_EQ(saved.find(Layout().Chunk("QTGL", Layout().U32(kGoldID).Get()).Get()), std::string::npos);
  // Reopened, the list shows it; removing it leaves the quest without text globals.
  dialog = Open();
  list = GetDlgItem(dialog, kGlobals);
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1);
  ListViewSelectItem(list, 0, false);
  SetComponentPopupMenuControl(dialog, Editor::kListMenu, kGlobals);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(Editor::kDeleteCommand, 0), 0);
  Ok(dialog);
  EXPECT_EQ(m_quest->GetTextGlobalCount(), 0u);
}

TEST_F(QuestWindowListsTest, TheExportButtonsRunTheExporterForTheQuestAndItsPickedScenes) {
  auto* topic = Add(new QRNTopic(), 0x8E0, "HuntGreet");
  topic->SetQuest(m_quest);
  auto* info = new QRNTopicInfo();
  // Two responses in the one info make the 2 expected in control 2161 below.
  info->GetResponses().resize(2);
  topic->AddInfo(info);
  auto* scene = Add(new VLTScene(), 0x8F0, "HuntScene");
  m_quest->AddScene(scene);
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  char text[16] = "";
  GetDlgItemTextA(dialog, 2161, text, sizeof text);
  EXPECT_STREQ(text, "2");
  // The voice count shows the exporter's number of lines.
  SetDlgItemTextA(dialog, 5086, "x");
  Click(dialog, 1594);
  GetDlgItemTextA(dialog, 5086, text, sizeof text);
  // The placeholder "x" was written before the click, so a number in the field can only have come
  // from the button. It is compared with what the exporter returns for the same quest.
  EXPECT_EQ(std::to_string(DialogueExportManager::Get().ExportDialogue(m_quest, nullptr, false)), text);
  // The scene export offers the quest's scenes and hands the picked ones on.
  ResetCommandAvailabilityReports();
  ReportCapture capture;
  ModalDialogScript script({[&](HWND picker) {
    HWND list = GetDlgItem(picker, QRNDialog::kFormPickerList);
    // EXPECT and not ASSERT: a return at this point would skip the pick and leave the modal picker
    // open with the test waiting on it.
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1);
    Pick("HuntScene")(picker);
  }});
  Click(dialog, 5631);
  EXPECT_EQ(script.Opened(), 1);
  EXPECT_EQ(capture.Count("not available"), 0);
  ResetCommandAvailabilityReports();
}

TEST_F(QuestWindowListsTest, ADialogueJumpSelectsItsRowsOnItsDialogueTabAndDoesNothingWhileItsPageIsNotBuilt) {
  VLTDialogueBranch* branch = nullptr;
  QRNTopic* player = AddBranchTopic(branch);
  auto* combat = Add(new QRNTopic(), 0x8E4, "HuntShout");
  // The category of a topic's subtype decides its tab: category 3 is expected on tab 8 and
  // category 2 on tab 7, while the player topic in its branch belongs on tab 5.
  combat->SetSubtype(DialogueSubtypeTable::GetCategory(3)->m_firstSubtype);
  m_quest->AddTopic(combat);
  auto* combatInfo = new QRNTopicInfo();
  combat->AddInfo(combatInfo);
  auto* spoken = Add(new QRNTopic(), 0x8E3, "HuntSceneLine");
  spoken->SetSubtype(DialogueSubtypeTable::GetCategory(2)->m_firstSubtype);
  ASSERT_EQ(spoken->GetSubtypeCategory(), 2);
  auto* scene = Add(new VLTScene(), 0x8F0, "HuntScene");
  auto* action = new VLTSceneActionDialogue();
  action->SetIndex(scene->NextActionIndex());
  action->SetTopic(spoken);
  scene->AddAction(action);
  // The action names the topic and the topic records the scene as its user, so the link can be
  // followed from either end. FindSceneOfTopic below starts from the topic.
  spoken->AddFormUser(scene);
  m_quest->AddScene(scene);
  scene->SetParentQuest(m_quest);
  auto* view = Add(new VLTDialogueView(), 0x8F1, "HuntView");
  view->SetQuest(m_quest);
  auto* playerInfo = new QRNTopicInfo();
  auto* sceneInfo = new QRNTopicInfo();
  player->AddInfo(playerInfo);
  spoken->AddInfo(sceneInfo);
  // A scene topic's info is reached through the scene that says it.
  EXPECT_EQ(Editor::FindSceneOfTopic(spoken), scene);
  EXPECT_EQ(Editor::FindSceneOfTopic(player), nullptr);
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  const struct {
    const char* name;
    std::function<bool()> jump;
    bool jumps;
    int tab;               // the tab selected after the jump
    const QRNForm* topic;  // the topic row then selected
  } cases[] = {
      {"branch", [&] { return Editor::ShowBranchInQuestWindow(dialog, branch, player); }, true, 5, player},
      {"dialogue view", [&] { return Editor::ShowDialogueItemInQuestWindow(dialog, view); }, true, 4, nullptr},
      {"scene", [&] { return Editor::ShowSceneInQuestWindow(dialog, scene); }, true, 7, nullptr},
      {"player topic info", [&] { return Editor::ShowTopicInfoInQuestWindow(dialog, playerInfo); }, true, 5, player},
      {"combat topic info", [&] { return Editor::ShowTopicInfoInQuestWindow(dialog, combatInfo); }, true, 8, combat},
      {"scene topic info", [&] { return Editor::ShowTopicInfoInQuestWindow(dialog, sceneInfo); }, true, 7, nullptr},
      {"no info", [&] { return Editor::ShowTopicInfoInQuestWindow(dialog, nullptr); }, false, 0, nullptr},
  };
  HWND tabs = GetDlgItem(dialog, Editor::kTabs);
  for (const auto& c : cases) {
    // TCM_SETCURSEL sends no TCN_SELCHANGE, so the notification is sent by hand. Starting each
    // case from the first tab keeps one jump's result from passing for the next, and lets the
    // failing jump prove that the tab stays at 0.
    SendMessageA(tabs, TCM_SETCURSEL, 0, 0);
    NMHDR header = {tabs, UINT_PTR(Editor::kTabs), UINT(TCN_SELCHANGE)};
    SendMessageA(dialog, WM_NOTIFY, Editor::kTabs, reinterpret_cast<LPARAM>(&header));
    EXPECT_EQ(c.jump(), c.jumps) << c.name;
    const int selected = int(SendMessageA(tabs, TCM_GETCURSEL, 0, 0));
    // Tabs are told apart by their item data, not their position.
    EXPECT_EQ(reinterpret_cast<intptr_t>(TabControlGetItemData(tabs, selected)), c.tab) << c.name;
    if (c.topic != nullptr) {
      EXPECT_EQ(ListViewGetSelectedData(GetDlgItem(dialog, Editor::kTopicList)), c.topic) << c.name;
    }
  }
}

TEST_F(QuestWindowListsTest, AWindowOpenedAtAFormOrRowShowsItsTabAndRowAndNoRequestOutlivesTheOpening) {
  VLTDialogueBranch* branch = nullptr;
  QRNTopic* topic = AddBranchTopic(branch);
  auto* info = new QRNTopicInfo();
  topic->AddInfo(info);
  auto* view = Add(new VLTDialogueView(), 0x8F1, "HuntView");
  view->SetQuest(m_quest);
  auto* scene = Add(new VLTScene(), 0x8F0, "HuntScene");
  m_quest->AddScene(scene);
  scene->SetParentQuest(m_quest);
  m_quest->AddStage(10);
  // The second stage is the one asked for, so its expected row 1 cannot be mistaken for a list
  // that simply starts on row 0.
  const QRNQuestStage* stage = m_quest->AddStage(20);
  auto* objective = new QRNQuestObjective();
  objective->SetIndex(30);
  objective->GetDisplayText().SetText("Track the boar");
  m_quest->AddObjective(objective);
  // Each case fills one target and leaves the others null, so the tab shown follows from that
  // target alone.
  const auto request = [&](const QRNForm* form, const QRNQuestStage* atStage, const QRNQuestObjective* atObjective) {
    Editor::OpenRequest r;
    r.m_quest = m_quest;
    r.m_form = form;
    r.m_stage = atStage;
    r.m_objective = atObjective;
    return r;
  };
  const struct {
    const char* name;
    Editor::OpenRequest request;
    int tab;    // the tab the window shows
    int list;   // the list whose selected row is checked
    int row;    // that row
  } cases[] = {
      {"topic", request(topic, nullptr, nullptr), 5, Editor::kTopicList, 0},
      {"branch", request(branch, nullptr, nullptr), 5, Editor::kBranchList, 0},
      {"topic info", request(info, nullptr, nullptr), 5, Editor::kInfoList, 0},
      {"dialogue view", request(view, nullptr, nullptr), 4, Editor::kDialogueViewList, 0},
      {"scene", request(scene, nullptr, nullptr), 7, Editor::kSceneList, 0},
      {"stage", request(nullptr, stage, nullptr), 1, 2172, 1},
      {"objective", request(nullptr, nullptr, objective), 2, 2263, 0},
  };
  const auto selectedKind = [](HWND dialog) {
    HWND tabs = GetDlgItem(dialog, Editor::kTabs);
    return int(reinterpret_cast<intptr_t>(TabControlGetItemData(tabs, int(SendMessageA(tabs, TCM_GETCURSEL, 0, 0)))));
  };
  for (const auto& c : cases) {
    // A new window, and one open already on its data page.
    for (const bool openFirst : {false, true}) {
      // Clears the window of the previous round; otherwise the first pass of a case would find one
      // already open.
      QRNDialog::CloseAllFormDialogs();
      if (openFirst) {
        ASSERT_NE(Open(), nullptr) << c.name;
      }
      HWND dialog = Editor::OpenQuestWindowAt(c.request);
      ASSERT_NE(dialog, nullptr) << c.name;
      EXPECT_EQ(selectedKind(dialog), c.tab) << c.name << (openFirst ? " (open already)" : "");
      HWND list = GetDlgItem(dialog, c.list);
      // The search starts before row 0 and gives the first selected row, or -1 without a
      // selection, which matches none of the cases.
      EXPECT_EQ(int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)), c.row)
          << c.name << (openFirst ? " (open already)" : "");
    }
  }
  // The request went with its opening: a window opened afterwards shows its data page.
  QRNDialog::CloseAllFormDialogs();
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(selectedKind(dialog), 0);
  // A request for a quest without a window of its own opens nothing and is gone as well.
  QRNDialog::CloseAllFormDialogs();
  // The quest is left unset, so there is no window to open although a form is named. The next
  // lines check that the refused request does not reach the window opened after it.
  Editor::OpenRequest none;
  none.m_form = topic;
  EXPECT_EQ(Editor::OpenQuestWindowAt(none), nullptr);
  EXPECT_FALSE(Editor::TakeOpenRequest(Open()));
  EXPECT_EQ(selectedKind(QRNDialog::FindFormDialog(m_quest)), 0);
}

TEST_F(QuestWindowListsTest, AFormArrayGivesAListDialogOneRowPerElementInOrder) {
  QRNForm* gold = QRNForm::LookupByID(kGoldID);
  QRNForm* silver = QRNForm::LookupByID(kSilverID);
  ASSERT_TRUE(gold != nullptr && silver != nullptr);
  VLTListViewDialog dialog(nullptr, nullptr);
  // The null is skipped and the repeated form kept: four elements give three rows, silver, gold,
  // silver.
  Editor::AddArrayToListDialog(&dialog, {silver, nullptr, gold, silver});
  ASSERT_EQ(dialog.GetItemCount(), 3u);
  EXPECT_EQ(dialog.GetItem(0), silver);
  EXPECT_EQ(dialog.GetItem(1), gold);
  EXPECT_EQ(dialog.GetItem(2), silver);
  // Without a dialog the call has to return quietly; there is nothing further to check.
  Editor::AddArrayToListDialog(nullptr, {gold});
}
