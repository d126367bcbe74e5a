// The filtered dialogue window driven by messages over a small fixture: the
// two filter combos clear each other, a player voice adds the player once,
// the quest list's rows keep the record's quests, the seven tabs open their
// pages in speaker mode by category, the count button asks first and shows
// the count, a missing record fails the window, a second window is asked
// for, and closing keeps the placement.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/QRNForms/Dialogue/DialoguePanel.h"
#include "Mondrel/QRNForms/Quests/FilteredDialogueWindow.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/FlowchartWindowData.h"
#include "Mondrel/misc/Startup/ShellServices.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/VLTVoiceType.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/TemporaryWorkingFolder.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

namespace {

using Window = FilteredDialogueWindow;

// Google Test builds a new fixture for each test, so every test starts with its own handler and
// forms: two quests, and a topic of quests[0] holding one info that speaker says in two responses.
// The static helpers act on the window through messages and read the results back from its
// controls or from the filter record behind it.
class FilteredDialogueWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    voice = Add(new VLTVoiceType(), 0x6A01, "FdwVoiceLow");
    voice->SetVoiceFlags(VLTVoiceType::kAllowDefaultDialogue);
    playerVoice = Add(new VLTVoiceType(), 0x6A02, "FdwPlayerVoice");
    speaker = Add(new QRNNPC(), 0x6A10, "FdwSpeaker");
    // Of the two NPCs only the speaker is given a voice here. Choosing that voice must therefore
    // list the speaker alone, and the player can get into a list only by way of a player voice.
    speaker->QRNActorBaseData::SetVoiceType(voice);
    player = Add(new QRNNPC(), Window::kPlayerFormID, "FdwPlayer");
    // The editor IDs run against the array order: quests[0] ends in B and quests[1] in A. A list
    // sorted by editor ID thus shows quests[1] first, which form ID order would not do.
    quests[0] = Add(new QRNQuest(), 0x6A20, "FdwQuestB");
    quests[1] = Add(new QRNQuest(), 0x6A21, "FdwQuestA");
    auto* topic = Add(new QRNTopic(), 0x6A30, "FdwTopic");
    topic->SetQuest(quests[0]);
    topic->SetSubtype(1);
    auto* info = new QRNTopicInfo();
    info->SetFormID(0x6A31, false);
    topic->AddInfo(info);
    info->SetSpeaker(speaker);
    // Two responses in a single info let the count test tell lines from infos: it expects 2, not
    // 1.
    for (uint8_t number : {1, 2}) {
      QRNResponse response;
      response.m_responseNumber = number;
      response.m_text.SetText("FdwLine");
      info->GetResponses().push_back(response);
    }
  }
  // This runs before the fixture's members are destroyed, so windows close while the handler and
  // the forms they point to still exist.
  void TearDown() override { Window::CloseAll(); }

  template <class Form>
  Form* Add(Form* form, uint32_t id, const char* editorID) {
    form->SetFormID(id, false);
    form->SetEditorID(editorID);
    handler->AddForm(form);
    return form;
  }
  HWND Open() { return Window::Create(nullptr, new DialogExtraQuestFilter()); }
  // Selecting a combo row from code sends no CBN_SELCHANGE, so the notification is sent by hand,
  // with the control's handle in LPARAM as Windows does. Without it the window would never learn
  // of the choice. A null form means no filter.
  static void Choose(HWND window, int combo, QRNForm* form) {
    ComboBoxSelectByData(GetDlgItem(window, combo), form);
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), LPARAM(GetDlgItem(window, combo)));
  }
  static QRNForm* Chosen(HWND window, int combo) {
    return static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, combo)));
  }
  // Copies the record's quests in their stored order, so a comparison checks the order as well as
  // the content.
  static std::vector<QRNQuest*> RecordQuests(HWND window) {
    std::vector<QRNQuest*> list;
    for (QRNQuest* quest : Window::GetFilter(window)->m_quests) list.push_back(quest);
    return list;
  }
  static std::vector<QRNActorBase*> Speakers(HWND window) {
    std::vector<QRNActorBase*> list;
    for (QRNActorBase* actor : Window::GetFilter(window)->m_speakers) list.push_back(actor);
    return list;
  }
  // The buffer starts zeroed, so an empty field gives an empty string; a text over 63 characters
  // would be cut.
  static std::string Text(HWND window, int id) {
    char text[64] = {};
    GetDlgItemTextA(window, id, text, sizeof text);
    return text;
  }

  // Members are destroyed in reverse order, so the folder has to stay above the handler to outlast
  // it.
  TemporaryWorkingFolder folder;
  HandlerTestScope handler;
  ReportCapture reports;
  MessageBoxRecorder boxes;
  VLTVoiceType* voice = nullptr;
  VLTVoiceType* playerVoice = nullptr;
  QRNNPC* speaker = nullptr;
  QRNNPC* player = nullptr;
  QRNQuest* quests[2] = {};
};

}  // namespace

TEST_F(FilteredDialogueWindowTest, EachFilterComboClearsTheOtherAndAPlayerVoiceAddsThePlayerOnce) {
  // The voice counts as a player voice through its default object slot, here the third one from
  // kFirstPlayerVoice. Nothing on the voice type itself marks it.
  VLTDefaultObjectManager::GetSingleton()->SetDefaultObject(Window::kFirstPlayerVoice + 2, playerVoice);
  HWND window = Open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Window::GetRememberedWindow(), window);
  EXPECT_EQ(Chosen(window, Window::kSpeakerCombo), nullptr);
  EXPECT_EQ(Chosen(window, Window::kVoiceTypeCombo), nullptr);
  struct Step {
    int combo;
    QRNForm* form;
    QRNForm* otherCombo;  // what the other combo shows afterwards
    std::vector<QRNActorBase*> speakers;
  };
  // The steps build on each other. Going from voice back to speaker must empty the speaker list
  // again, and choosing playerVoice twice must leave {player}, not {player, player}. The last step
  // clears the filter through the combo that set it.
  const Step steps[] = {
      {Window::kSpeakerCombo, speaker, nullptr, {}},
      {Window::kVoiceTypeCombo, voice, nullptr, {speaker}},
      {Window::kSpeakerCombo, speaker, nullptr, {}},
      {Window::kVoiceTypeCombo, playerVoice, nullptr, {player}},
      {Window::kVoiceTypeCombo, playerVoice, nullptr, {player}},
      {Window::kVoiceTypeCombo, nullptr, nullptr, {}},
  };
  for (const Step& step : steps) {
    Choose(window, step.combo, step.form);
    const int other = step.combo == Window::kSpeakerCombo ? Window::kVoiceTypeCombo : Window::kSpeakerCombo;
    // Both combos write the same m_filterForm, which is why a choice in one has to clear the
    // other.
    EXPECT_EQ(Window::GetFilter(window)->m_filterForm, step.form) << step.combo;
    EXPECT_EQ(Chosen(window, step.combo), step.form);
    EXPECT_EQ(Chosen(window, other), step.otherCombo);
    EXPECT_EQ(Speakers(window), step.speakers);
  }
  EXPECT_EQ(reports.m_reports.size(), 0u);
}

TEST_F(FilteredDialogueWindowTest, QuestRowsKeepTheRecordsQuestsAndTheAllRowAloneLeavesItEmpty) {
  HWND window = Open();
  ASSERT_NE(window, nullptr);
  HWND list = GetDlgItem(window, Window::kQuestList);
  // "ALL" first, then the quests by editor ID.
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(ListViewGetItemData(list, 0), nullptr);
  EXPECT_EQ(ListViewGetItemData(list, 1), quests[1]);
  EXPECT_EQ(ListViewGetItemData(list, 2), quests[0]);
  char cell[32] = {};
  LVITEMA item = {};
  item.pszText = cell;
  item.cchTextMax = sizeof cell;
  SendMessageA(list, LVM_GETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_STREQ(cell, "ALL");
  // A stale count is planted here; the check further down that the field is empty shows that
  // changing the quest selection discards it.
  SetDlgItemTextA(window, Window::kVoiceCountEdit, "12");
  ListViewSelectItem(list, 0, false);
  EXPECT_TRUE(RecordQuests(window).empty());
  ListViewSelectItem(list, 2, true);
  ListViewSelectItem(list, 1, true);
  // The record follows row order, not the order of selection: row 2 was picked first, yet the
  // quest of row 1 leads. The "ALL" row has null data and adds no entry.
  EXPECT_EQ(RecordQuests(window), (std::vector<QRNQuest*>{quests[1], quests[0]}));
  EXPECT_EQ(Text(window, Window::kVoiceCountEdit), "");
  ListViewSelectItem(list, 0, false);
  EXPECT_TRUE(RecordQuests(window).empty());
}

TEST_F(FilteredDialogueWindowTest, TheSevenTabsOpenTheirPagesInSpeakerModeByCategory) {
  HWND window = Open();
  ASSERT_NE(window, nullptr);
  HWND tabs = GetDlgItem(window, Window::kTabs);
  ASSERT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 7);
  // Tab index, kind and category are three different numberings. Tab 2 has kind 9 and category 4,
  // tab 3 has kind 8 and category 3. In each pair the category is the kind less 5, and kind 7 with
  // category 2 has no tab.
  const int kinds[] = {5, 6, 9, 8, 10, 11, 12};
  const uint8_t categories[] = {0, 1, 4, 3, 5, 6, 7};
  for (int tab = 0; tab < 7; ++tab) {
    EXPECT_EQ(reinterpret_cast<intptr_t>(TabControlGetItemData(tabs, tab)), kinds[tab]);
    SendMessageA(tabs, TCM_SETCURSEL, WPARAM(tab), 0);
    // TCM_SETCURSEL moves the tab without sending TCN_SELCHANGE, so the header is built and sent
    // by hand to make the window switch pages.
    NMHDR header = {tabs, UINT_PTR(Window::kTabs), UINT(TCN_SELCHANGE)};
    SendMessageA(window, WM_NOTIFY, Window::kTabs, reinterpret_cast<LPARAM>(&header));
    // The page data is fetched again after each switch, so no pointer from an earlier tab is used.
    const FlowchartWindowData* page = FlowchartWindowData::Get(window);
    ASSERT_NE(page, nullptr) << tab;
    EXPECT_EQ(page->m_category, categories[tab]);
    EXPECT_EQ(page->m_speakerMode, 1);
    EXPECT_NE(GetDlgItem(window, DialoguePanel::kTopicList), nullptr);
  }
  // Destroying the window directly, without its close command, must still take it off the open
  // list and clear the remembered window.
  DestroyWindow(window);
  EXPECT_TRUE(Window::GetOpenWindows().IsEmpty());
  EXPECT_EQ(Window::GetRememberedWindow(), nullptr);
}

TEST_F(FilteredDialogueWindowTest, CountingAsksFirstAndShowsTheFiltersVoiceLines) {
  HWND window = Open();
  ASSERT_NE(window, nullptr);
  Choose(window, Window::kSpeakerCombo, speaker);
  // Answers are used in order, one per box: the first press gets No and leaves the field empty,
  // the second gets Yes and counts.
  boxes.m_answers = {IDNO, IDYES};
  SendMessageA(window, WM_COMMAND, MAKEWPARAM(Window::kCountButton, BN_CLICKED), 0);
  EXPECT_EQ(Text(window, Window::kVoiceCountEdit), "");
  SendMessageA(window, WM_COMMAND, MAKEWPARAM(Window::kCountButton, BN_CLICKED), 0);
  ASSERT_EQ(boxes.m_boxes.size(), 2u);
  EXPECT_EQ(boxes.m_boxes[1].caption, "Continue?");
  EXPECT_EQ(boxes.m_boxes[1].text, "This might take a while.");
  // The speaker's info has two responses.
  EXPECT_EQ(Text(window, Window::kVoiceCountEdit), "2");
}

TEST_F(FilteredDialogueWindowTest, AWindowWithoutARecordFailsWithAWarning) {
  EXPECT_EQ(Window::Create(nullptr, nullptr), nullptr);
  // The failure must be reported exactly once, and the window must not stay registered.
  EXPECT_EQ(reports.Count("Dialog box instantiated incorrectly.", int(WarningCategory::Dialogue)), 1);
  EXPECT_TRUE(Window::GetOpenWindows().IsEmpty());
}

TEST_F(FilteredDialogueWindowTest, ASecondWindowIsAskedForAndNoKeepsTheFirst) {
  HWND first = Window::OpenFromMainWindow(nullptr);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(boxes.m_boxes.empty());
  boxes.m_answers = {IDNO, IDYES};
  // With one window open the question comes up, and No makes the call return null without creating
  // anything.
  EXPECT_EQ(Window::OpenFromMainWindow(nullptr), nullptr);
  ASSERT_EQ(boxes.m_boxes.size(), 1u);
  EXPECT_EQ(boxes.m_boxes[0].caption, "Multiple Dialogue Windows");
  HWND second = Window::OpenFromMainWindow(nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Window::GetOpenWindows().GetCount(), 2u);
  // The remembered window stays the first one opened, even though a newer one exists.
  EXPECT_EQ(Window::GetRememberedWindow(), first);
  // An actor's window comes with the actor as its filter, in the speaker combo.
  boxes.m_answers = {IDNO};
  EXPECT_EQ(Window::OpenForActor(nullptr, speaker), nullptr);
  HWND actor = Window::OpenForActor(nullptr, speaker);
  ASSERT_NE(actor, nullptr);
  EXPECT_EQ(Window::GetFilter(actor)->m_filterForm, speaker);
  EXPECT_EQ(Chosen(actor, Window::kSpeakerCombo), speaker);
  EXPECT_EQ(Chosen(actor, Window::kVoiceTypeCombo), nullptr);
}

TEST_F(FilteredDialogueWindowTest, ClosingKeepsThePlacementUnderItsName) {
  HWND window = Open();
  ASSERT_NE(window, nullptr);
  MoveWindow(window, 31, 42, 900, 500, FALSE);
  // SendMessageA returns only after the command is handled, so the window is already gone at the
  // next check.
  SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_FALSE(IsWindow(window));
  // The four values are left, top, width and height. A right edge would read 931 instead of 900.
  int rectangle[4] = {};
  ASSERT_TRUE(LoadWindowPlacement(Window::kPlacementName, rectangle));
  EXPECT_EQ(rectangle[0], 31);
  EXPECT_EQ(rectangle[1], 42);
  EXPECT_EQ(rectangle[2], 900);
  EXPECT_EQ(rectangle[3], 500);
}
