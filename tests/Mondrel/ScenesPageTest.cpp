// The quest window's scenes page: the scene list with its flag column, the
// working copy made on selection and drawn in the chart, leaving a scene
// unchanged touches nothing, a changed flag reaches the scene when it is
// left, and an actor whose alias is gone is dropped when the scene is shown.

#include "Mondrel/QRNForms/Quests/VLTScene_Editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/QRNForms/Quests/QRNQuest_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTRefAlias.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"
#include "QRNShared/QRNForms/Quests/VLTScenePhase.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

namespace {

namespace S = VLTSceneEditor;
// SetUp writes the quest record under this ID and looks the quest up by it again.
constexpr uint32_t kQuestID = 0x8C4;

// Each entry reads "caption: text". The hook is a plain function without access to the fixture, so
// its record and its answer live in globals.
std::vector<std::string> g_sceneBoxes;
// It outlives a single test, so TearDown puts IDOK back after the delete test has changed it.
int g_sceneAnswer = IDOK;
// Stands in for the message box: nothing is shown, and the caller gets g_sceneAnswer as if that
// button had been pressed.
int RecordSceneBox(HWND, LPCSTR text, LPCSTR caption, UINT, void*) {
  g_sceneBoxes.push_back(std::string(caption) + ": " + text);
  return g_sceneAnswer;
}

class ScenesPageTest : public ::testing::Test {
 protected:
  // Builds one quest with one alias and two scenes, each scene with one phase and one actor that
  // points at the alias. The quest comes from a loaded plugin file, while the alias and scenes are
  // added in memory afterwards.
  void SetUp() override {
    QRNQuestEditor::Install();
    FixtureBuilder b(false);
    m_data.WriteFile("Scenes.qdp",
                     b.File(b.Group(0, CodeOf("QUST"), b.Record("QUST", kQuestID, b.Text("EDID", "ScenePageQuestZq")))));
    m_data.Select({}, "Scenes.qdp");
    ASSERT_TRUE(m_data->LoadFiles(false));
    m_quest = dynamic_cast<QRNQuest*>(QRNForm::LookupByID(kQuestID));
    ASSERT_NE(m_quest, nullptr);
    auto* alias = new VLTRefAlias(m_quest, m_quest->TakeNextAliasID());
    alias->SetName("ScenePageHeroZq");
    m_quest->AddAlias(alias);
    m_alias = alias->GetAliasID();
    // The later name is added first, so m_scenes[0] appears in row 1 of the list and m_scenes[1]
    // in row 0. Keep this order, since it shows that the list sorts by editor ID.
    for (const char* name : {"ScenePageLaterZq", "ScenePageEarlyZq"}) {
      auto* scene = dynamic_cast<VLTScene*>(m_data->CreateFormByType(kFormTypeSCEN));
      m_data->AddForm(scene);
      scene->SetEditorID(name);
      m_quest->AddScene(scene);
      scene->SetParentQuest(m_quest);
      auto* phase = new VLTScenePhase();
      phase->SetScene(scene);
      scene->InsertPhase(phase, -1);
      scene->AddActor(m_alias);
      // Building the scene may mark it altered. Clearing the mark here lets the tests tell whether
      // the page itself touched m_scenes[1].
      scene->SetAltered(false);
      m_scenes.push_back(scene);
    }
    m_scenes[0]->SetSceneFlags(VLTScene::kFlagBeginOnQuestStart | VLTScene::kFlagStopOnQuestEnd);
    m_quest->SetAltered(false);
    Win32SetMessageBoxHook(&RecordSceneBox, nullptr);
    g_sceneBoxes.clear();
  }
  // The dialogs close while the hook is still installed, so a box raised on closing is recorded
  // instead of waiting for a user.
  void TearDown() override {
    QRNDialog::CloseAllFormDialogs();
    Win32SetMessageBoxHook(nullptr, nullptr);
    g_sceneAnswer = IDOK;
  }

  // Finds the tab by its item data, not its position, then selects it and sends the change
  // notification by hand. Returns null if the dialog did not open or has no scenes tab.
  HWND OpenScenesTab() {
    QRNDialog::OpenFormDialog(m_quest, nullptr, false, 1);
    HWND dialog = QRNDialog::FindFormDialog(m_quest);
    if (dialog == nullptr) return nullptr;
    HWND tabs = GetDlgItem(dialog, QRNQuestEditor::kTabs);
    const int count = int(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int tab = 0; tab < count; ++tab) {
      if (reinterpret_cast<intptr_t>(TabControlGetItemData(tabs, tab)) != QRNQuestEditor::kScenesTab) continue;
      SendMessageA(tabs, TCM_SETCURSEL, WPARAM(tab), 0);
      NMHDR header = {tabs, UINT_PTR(QRNQuestEditor::kTabs), UINT(TCN_SELCHANGE)};
      SendMessageA(dialog, WM_NOTIFY, QRNQuestEditor::kTabs, reinterpret_cast<LPARAM>(&header));
      return dialog;
    }
    return nullptr;
  }
  // Text longer than 127 characters is cut to fit the buffer.
  static std::string Cell(HWND list, int row, int column) {
    char text[128] = {};
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item));
    return text;
  }

  DataFolderScope m_data;
  QRNQuest* m_quest = nullptr;
  int32_t m_alias = -1;
  // In order of creation, which is the reverse of the row order.
  std::vector<VLTScene*> m_scenes;
};

TEST_F(ScenesPageTest, ListsScenesByIDWithTheirFlags) {
  HWND dialog = OpenScenesTab();
  ASSERT_NE(dialog, nullptr);
  HWND list = GetDlgItem(dialog, S::kSceneList);
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(Cell(list, 0, 0), "ScenePageEarlyZq");
  EXPECT_EQ(Cell(list, 0, 2), "");
  EXPECT_EQ(Cell(list, 1, 0), "ScenePageLaterZq");
  // Begin on quest start gives B and stop on quest end gives E. The next check has only the stop
  // flag and so gets E alone.
  EXPECT_EQ(Cell(list, 1, 2), "BE");
  EXPECT_EQ(S::GetFlagColumnText(VLTScene::kFlagStopOnQuestEnd), "E");
  EXPECT_TRUE(IsWindowEnabled(list));
  // No scene is selected yet, so there is nothing for the flag boxes to edit.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, S::kBeginCheck)));
  EXPECT_TRUE(g_sceneBoxes.empty());
}

// The working copy is a different object with the same form ID as its source. Deselecting drops
// both the copy and the chart, and the source must not be marked altered.
TEST_F(ScenesPageTest, SelectingDrawsACopyAndLeavingUnchangedTouchesNothing) {
  HWND dialog = OpenScenesTab();
  ASSERT_NE(dialog, nullptr);
  HWND list = GetDlgItem(dialog, S::kSceneList);
  ListViewSelectItemByData(list, m_scenes[1], false);
  VLTScene* working = S::GetWorkingCopy(dialog);
  ASSERT_NE(working, nullptr);
  EXPECT_NE(working, m_scenes[1]);
  EXPECT_EQ(S::GetSourceScene(dialog), m_scenes[1]);
  EXPECT_EQ(working->GetFormID(), m_scenes[1]->GetFormID());
  VLTSceneChart* chart = S::GetSceneChart(dialog);
  ASSERT_NE(chart, nullptr);
  EXPECT_NE(chart->FindActorLane(m_alias), nullptr);
  // The chart is built from the copy, so the header is looked up by the copy's phase and not by
  // the source's.
  EXPECT_NE(chart->FindPhaseHeader(working->GetPhaseAt(0)), nullptr);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, S::kBeginCheck)));
  ListViewDeselectItemByData(list, m_scenes[1]);
  EXPECT_EQ(S::GetWorkingCopy(dialog), nullptr);
  EXPECT_FALSE(m_scenes[1]->IsAltered());
  EXPECT_EQ(chart = S::GetSceneChart(dialog), nullptr);
  EXPECT_TRUE(g_sceneBoxes.empty());
}

TEST_F(ScenesPageTest, AChangedFlagReachesTheSceneWhenItIsLeft) {
  HWND dialog = OpenScenesTab();
  ASSERT_NE(dialog, nullptr);
  HWND list = GetDlgItem(dialog, S::kSceneList);
  ListViewSelectItemByData(list, m_scenes[0], false);
  ASSERT_NE(S::GetWorkingCopy(dialog), nullptr);
  // CheckDlgButton sends no click to the dialog, so the page has to read the boxes when the scene
  // is left. Begin and stop become begin and interruptible.
  CheckDlgButton(dialog, S::kStopCheck, BST_UNCHECKED);
  CheckDlgButton(dialog, S::kInterruptibleCheck, BST_CHECKED);
  // Selecting the other scene is what leaves the first one and writes its flags back.
  ListViewSelectItemByData(list, m_scenes[1], false);
  EXPECT_EQ(S::GetSourceScene(dialog), m_scenes[1]);
  EXPECT_EQ(m_scenes[0]->GetSceneFlags(), VLTScene::kFlagBeginOnQuestStart | VLTScene::kFlagInterruptible);
  EXPECT_TRUE(m_scenes[0]->IsAltered());
  EXPECT_FALSE(m_scenes[1]->IsAltered());
}

TEST_F(ScenesPageTest, AnActorWhoseAliasIsGoneIsDroppedWhenShown) {
  // Done before the page opens, so both scenes still hold an actor for the missing alias. Showing
  // one drops the actor from the working copy (0 left), while the source keeps its 1.
  m_quest->DeleteAliasAt(0);
  HWND dialog = OpenScenesTab();
  ASSERT_NE(dialog, nullptr);
  ListViewSelectItemByData(GetDlgItem(dialog, S::kSceneList), m_scenes[1], false);
  ASSERT_NE(S::GetWorkingCopy(dialog), nullptr);
  EXPECT_EQ(S::GetWorkingCopy(dialog)->GetActorCount(), 0u);
  EXPECT_EQ(m_scenes[1]->GetActorCount(), 1u);
  EXPECT_TRUE(g_sceneBoxes.empty());
}

TEST_F(ScenesPageTest, DeleteAsksAndTakesTheSceneOutOfTheQuest) {
  HWND dialog = OpenScenesTab();
  ASSERT_NE(dialog, nullptr);
  HWND list = GetDlgItem(dialog, S::kSceneList);
  // The quest uses its scenes: after "Delete scene?" the form-in-use question
  // comes, answered here instead of by its modal dialog.
  auto& hooks = QRNFormEditorHooks::Get();
  // Saves the hook when declared, so it must come before the assignment below. The destructor puts
  // the hook back even when a failed ASSERT leaves the test early.
  struct Restore {
    decltype(hooks.m_confirmUsedFormDeletion) saved = QRNFormEditorHooks::Get().m_confirmUsedFormDeletion;
    ~Restore() { QRNFormEditorHooks::Get().m_confirmUsedFormDeletion = saved; }
  } restore;
  // A static can be used by the lambda without a capture. It keeps its value between runs, hence
  // the reset.
  static int s_inUseQuestions = 0;
  s_inUseQuestions = 0;
  hooks.m_confirmUsedFormDeletion = [](QRNForm*, const QRNFormList&) {
    ++s_inUseQuestions;
    return true;
  };
  // No comes first because Yes removes the scene: after No there are still 2 scenes and 2 rows,
  // after Yes 1 of each.
  for (int answer : {IDNO, IDYES}) {
    g_sceneAnswer = answer;
    g_sceneBoxes.clear();
    ListViewSelectItemByData(list, m_scenes[1], false);
    NMLVKEYDOWN down{};
    down.hdr.hwndFrom = list;
    down.hdr.idFrom = S::kSceneList;
    down.hdr.code = LVN_KEYDOWN;
    down.wVKey = VK_DELETE;
    SendMessageA(dialog, WM_NOTIFY, S::kSceneList, reinterpret_cast<LPARAM>(&down));
    ASSERT_EQ(g_sceneBoxes.size(), 1u);
    EXPECT_EQ(g_sceneBoxes[0], "Confirm: Delete scene?");
    EXPECT_EQ(m_scenes[1]->IsDeleted(), answer == IDYES);
    EXPECT_EQ(m_quest->GetSceneCount(), answer == IDYES ? 1u : 2u);
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), answer == IDYES ? 1 : 2);
    // The count runs across both rounds. Answering No must not reach the second question, and
    // answering Yes may ask it at most once.
    EXPECT_LE(s_inUseQuestions, answer == IDYES ? 1 : 0);
  }
  EXPECT_EQ(S::GetWorkingCopy(dialog), nullptr);
}

}  // namespace
