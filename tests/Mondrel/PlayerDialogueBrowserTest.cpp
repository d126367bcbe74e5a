// The player dialogue browser over topics built in code: what the list
// holds with and without the quest and type filters, the texts of its
// columns, the orderings of its columns, and renaming in place.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Mondrel/QRNForms/Dialogue/PlayerDialogueBrowser.h"
#include "Mondrel/VersionControlUsers.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"

namespace {

// Each test starts from a small web of quests, topics and infos that SetUp registers with the
// handler, and drives the browser through its static functions and its real list controls. List
// rows carry form pointers as item data, so Rows reads back what is shown, in display order, and
// the tests compare pointers rather than texts. The browser's window, filters and sort state are
// static and would outlive a test, which is why TearDown closes it before clearing the forms its
// rows point to. Anything that reads a list needs Open to have succeeded first.
class PlayerDialogueBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_questA = Add(new QRNQuest(), "BrowserQuestAlphaQ9");
    m_questB = Add(new QRNQuest(), "BrowserQuestBetaQ9");
    m_greet = Topic("BrowserGreetQ9", "Hello there", m_questA, 0);
    m_ask = Info(m_greet, "Ask about the road");
    // The empty prompt is deliberate: this info must stay out of the list, so six topics and infos
    // give five rows.
    m_silent = Info(m_greet, "");
    m_favor = Topic("BrowserFavorQ9", "Could you help", m_questB, 3);
    m_help = Info(m_favor, "Offer help");
    // A topic with no quest shows "-" in the quest column and drops out as soon as a quest filter
    // is set.
    m_loose = Topic("BrowserLooseQ9", "Stray words", nullptr, 0);
  }
  void TearDown() override {
    PlayerDialogueBrowser::Close();
    m_handler->ClearData();
  }
  template <class T>
  T* Add(T* form, const char* editorID) {
    // The IDs come in creation order, and the ordering tests lean on that: m_favor is made after
    // m_greet and m_help after m_ask, so the later ones count as greater.
    form->SetFormID(m_handler->GetNextID(), false);
    form->SetEditorID(editorID);
    m_handler->AddForm(form);
    return form;
  }
  QRNTopic* Topic(const char* editorID, const char* text, QRNForm* quest, uint16_t subtype) {
    auto* topic = Add(new QRNTopic(), editorID);
    topic->SetText(text);
    topic->SetQuest(quest);
    topic->SetSubtype(subtype);
    return topic;
  }
  QRNTopicInfo* Info(QRNTopic* topic, const char* prompt) {
    // Passing the current count as the index appends, so a topic's infos keep the order of the
    // calls. An info reaches the browser through its topic and is not added to the handler here.
    QRNTopicInfo* info = topic->CreateInfoAt(topic->GetInfoCount());
    info->SetFormID(m_handler->GetNextID(), false);
    info->SetPrompt(prompt);
    return info;
  }
  static HWND List(int id) { return GetDlgItem(PlayerDialogueBrowser::GetWindow(), id); }
  static std::vector<QRNForm*> Rows() {
    std::vector<QRNForm*> rows;
    HWND list = List(PlayerDialogueBrowser::kItemList);
    const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) rows.push_back(static_cast<QRNForm*>(ListViewGetItemData(list, i)));
    return rows;
  }
  // Selects (or deselects) the row of a list holding data, as a user's click would.
  static void SetRowSelected(int id, void* data, bool selected) {
    // For the quest list data is a quest pointer, with nullptr meaning the "ALL" row; for the type
    // list it is the type number cast to a pointer.
    HWND list = List(id);
    if (selected) {
      ListViewSelectItemByData(list, data, true);
    } else {
      ListViewDeselectItemByData(list, data);
    }
  }
  static std::set<QRNForm*> RowSet() {
    // Dropping the order lets a test ignore how rows of equal rank fall, but it would also hide a
    // row listed twice, so the first test checks the row count as well.
    const std::vector<QRNForm*> rows = Rows();
    return {rows.begin(), rows.end()};
  }
  static std::string Text(const QRNForm* item, int column) {
    char text[64];
    PlayerDialogueBrowser::GetItemText(item, column, text, sizeof(text));
    return text;
  }

  HandlerTestScope m_handler;
  QRNQuest* m_questA = nullptr;
  QRNQuest* m_questB = nullptr;
  QRNTopic* m_greet = nullptr;
  QRNTopicInfo* m_ask = nullptr;
  QRNTopicInfo* m_silent = nullptr;
  QRNTopic* m_favor = nullptr;
  QRNTopicInfo* m_help = nullptr;
  QRNTopic* m_loose = nullptr;
};

TEST_F(PlayerDialogueBrowserTest, FiltersListTopicsAndTheirPromptedInfosOnly) {
  ASSERT_NE(PlayerDialogueBrowser::Open(), nullptr);
  EXPECT_EQ(PlayerDialogueBrowser::GetSortState(), 2);
  // Sort state 2: by type name (an info stands for its topic); each info follows its topic.
  const std::set<QRNForm*> all = {m_greet, m_ask, m_loose, m_favor, m_help};
  const std::vector<QRNForm*> rows = Rows();
  EXPECT_EQ(std::set<QRNForm*>(rows.begin(), rows.end()), all);
  // Greet, its info and the loose topic share one type and fill rows 0 to 2 in an order left open;
  // the favour pair sorts after them as rows 3 and 4.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[3], m_favor);
  EXPECT_EQ(rows[4], m_help);
  // The quest list: "ALL" first, then the two quests.
  HWND quests = List(PlayerDialogueBrowser::kQuestList);
  ASSERT_EQ(SendMessageA(quests, LVM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(ListViewGetItemData(quests, 0), nullptr);

  SetRowSelected(PlayerDialogueBrowser::kQuestList, m_questA, true);
  EXPECT_EQ(Rows(), (std::vector<QRNForm*>{m_greet, m_ask}));
  // Selecting a second quest adds to the filter instead of replacing it: two rows for each quest
  // make four.
  SetRowSelected(PlayerDialogueBrowser::kQuestList, m_questB, true);
  EXPECT_EQ(Rows().size(), 4u);
  SetRowSelected(PlayerDialogueBrowser::kQuestList, m_questA, false);
  EXPECT_EQ(Rows(), (std::vector<QRNForm*>{m_favor, m_help}));
  // Selecting "ALL" empties the set of selected quests, and an empty set means no quest filter, so
  // the topic without a quest returns too.
  SetRowSelected(PlayerDialogueBrowser::kQuestList, nullptr, true);
  EXPECT_TRUE(PlayerDialogueBrowser::GetSelectedQuests().IsEmpty());
  EXPECT_EQ(RowSet(), all);

  // Type 1 ("有利对话") holds the favour topic only.
  SetRowSelected(PlayerDialogueBrowser::kTypeList, reinterpret_cast<void*>(uintptr_t(1)), true);
  EXPECT_TRUE(PlayerDialogueBrowser::IsTypeSelected(1));
  EXPECT_EQ(Rows(), (std::vector<QRNForm*>{m_favor, m_help}));
  // With its last type deselected the type filter is off again; it does not leave an empty list.
  SetRowSelected(PlayerDialogueBrowser::kTypeList, reinterpret_cast<void*>(uintptr_t(1)), false);
  EXPECT_EQ(RowSet(), all);

  // Closing forgets the filters and the sort state.
  PlayerDialogueBrowser::SortByColumn(3);
  // A filter and a sort state other than 2 must both be in place before Close, or the checks below
  // would pass without any reset.
  SetRowSelected(PlayerDialogueBrowser::kQuestList, m_questA, true);
  PlayerDialogueBrowser::Close();
  EXPECT_EQ(PlayerDialogueBrowser::GetWindow(), nullptr);
  EXPECT_TRUE(PlayerDialogueBrowser::GetSelectedQuests().IsEmpty());
  EXPECT_EQ(PlayerDialogueBrowser::GetSortState(), 2);
}

TEST_F(PlayerDialogueBrowserTest, ColumnsShowTheTopicOrTheInfo) {
  char id[16];
  // An info answers columns 2 to 4 from its topic: m_ask gives the editor ID, form ID and quest of
  // m_greet. Column 5 is the info's own ID, so a topic shows "-" there.
  const struct {
    const QRNForm* item;
    int column;
    std::string text;
  } cases[] = {
      {m_greet, 0, "Hello there"},
      {m_ask, 0, "Ask about the road"},
      {m_favor, 1, "有利对话"},
      {m_ask, 1, "Topic"},
      {m_ask, 2, "BrowserGreetQ9"},
      {m_ask, 4, "BrowserQuestAlphaQ9"},
      {m_loose, 4, "-"},
      {m_greet, 5, "-"},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(c.item, c.column), c.text) << c.text;
  std::snprintf(id, sizeof(id), "%08X", m_greet->GetFormID());
  EXPECT_EQ(Text(m_ask, 3), id);
  std::snprintf(id, sizeof(id), "%08X", m_ask->GetFormID());
  EXPECT_EQ(Text(m_ask, 5), id);
  // A text longer than the buffer is cut.
  char small[6];
  // Six bytes hold five characters and the terminator, so "Hello there" comes out as "Hello".
  PlayerDialogueBrowser::GetItemText(m_greet, 0, small, sizeof(small));
  EXPECT_STREQ(small, "Hello");
}

TEST_F(PlayerDialogueBrowserTest, OrderingsOfTheColumns) {
  // The forms travel as LPARAMs, the way a list view hands item data to its sort callback. The
  // size of state is the column plus one and its sign the direction, so column 0 can be descending
  // too: 1 and -1.
  const auto compare = [](const QRNForm* a, const QRNForm* b, int32_t state) {
    return PlayerDialogueBrowser::CompareItems(reinterpret_cast<LPARAM>(a), reinterpret_cast<LPARAM>(b), state);
  };
  // The answers are compared exactly, so CompareItems must return -1, 0 or 1 and not just a value
  // of the right sign.
  const struct {
    const char* name;
    const QRNForm* a;
    const QRNForm* b;
    int32_t state;
    int answer;
  } cases[] = {
      {"texts ignore case", m_greet, m_ask, 1, 1},
      {"equal texts are equal", m_greet, m_greet, 1, 0},
      {"descending reverses", m_greet, m_ask, -1, -1},
      {"an info stands for its topic's type", m_ask, m_greet, 2, 0},
      {"greater topic IDs first", m_favor, m_greet, 4, -1},
      {"equal topic IDs are equal", m_ask, m_greet, 4, 0},
      {"topics without a quest last", m_loose, m_greet, 5, 1},
      {"two without a quest are equal", m_loose, m_loose, 5, 0},
      {"topics before infos", m_greet, m_ask, 6, -1},
      {"greater info IDs first", m_help, m_ask, 6, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(compare(c.a, c.b, c.state), c.answer) << c.name;

  ASSERT_NE(PlayerDialogueBrowser::Open(), nullptr);
  PlayerDialogueBrowser::SortByColumn(4);
  EXPECT_EQ(PlayerDialogueBrowser::GetSortState(), 5);
  // Equal quests keep their listing order; the topic without a quest comes last.
  EXPECT_EQ(Rows(), (std::vector<QRNForm*>{m_greet, m_ask, m_favor, m_help, m_loose}));
  // Sorting by the same column again flips the sign, 5 to -5. The quest groups reverse, but inside
  // a group the info still follows its topic because equal rows are not swapped.
  PlayerDialogueBrowser::SortByColumn(4);
  EXPECT_EQ(PlayerDialogueBrowser::GetSortState(), -5);
  EXPECT_EQ(Rows(), (std::vector<QRNForm*>{m_loose, m_favor, m_help, m_greet, m_ask}));
}

TEST_F(PlayerDialogueBrowserTest, RenamingChangesTextsOnlyWhenTheyDifferAndTheFormIsFree) {
  // The flag is cleared first so that the checks below show what RenameItem did and not what
  // building the form left behind.
  m_ask->SetAltered(false);
  // A text differing only in case counts as the same: the call answers false, the old spelling
  // stays and the form is not marked altered.
  EXPECT_FALSE(PlayerDialogueBrowser::RenameItem(m_ask, "ASK ABOUT THE ROAD"));
  EXPECT_STREQ(m_ask->GetPrompt(), "Ask about the road");
  EXPECT_FALSE(m_ask->IsAltered());
  EXPECT_TRUE(PlayerDialogueBrowser::RenameItem(m_ask, "Ask about the bridge"));
  EXPECT_STREQ(m_ask->GetPrompt(), "Ask about the bridge");
  EXPECT_TRUE(m_ask->IsAltered());
  EXPECT_TRUE(PlayerDialogueBrowser::RenameItem(m_greet, "Good day"));
  EXPECT_STREQ(m_greet->GetText(), "Good day");
  // A text past 4096 characters is cut there.
  const std::string longText(5000, 'x');
  EXPECT_TRUE(PlayerDialogueBrowser::RenameItem(m_help, longText.c_str()));
  EXPECT_EQ(std::string(m_help->GetPrompt()).size(), PlayerDialogueBrowser::kMaxText);

  // Through the list's label edit.
  ASSERT_NE(PlayerDialogueBrowser::Open(), nullptr);
  HWND list = List(PlayerDialogueBrowser::kItemList);
  const int row = ListViewFindItemByData(list, m_loose);
  ASSERT_GE(row, 0);
  // A writable array, since pszText is not a pointer to const.
  char edited[] = "Scattered words";
  NMLVDISPINFOA edit = {};
  edit.hdr.hwndFrom = list;
  edit.hdr.idFrom = PlayerDialogueBrowser::kItemList;
  edit.hdr.code = LVN_ENDLABELEDITA;
  edit.item.iItem = row;
  edit.item.pszText = edited;
  // The notification goes straight to the browser's window, as the list would send it when an edit
  // ends, so no edit box has to be opened.
  SendMessageA(PlayerDialogueBrowser::GetWindow(), WM_NOTIFY, PlayerDialogueBrowser::kItemList,
               reinterpret_cast<LPARAM>(&edit));
  EXPECT_STREQ(m_loose->GetText(), "Scattered words");
}

TEST_F(PlayerDialogueBrowserTest, AFormAnotherUserHoldsKeepsItsText) {
  VersionControlUsers users;
  // The setting is global and outlives the test, so its old value is kept and put back at the end.
  const bool versionControlWas = QRNLoadSettings::bUseVersionControl.GetBool();
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  QRNFile master("BrowserOthersQ9.qdm", "");
  master.SetStateFlags(0x1);
  m_greet->SetAltered(false);
  m_greet->AddFile(&master);
  m_greet->SetStamp(0x07000000);
  // EXPECT rather than ASSERT matters here: after a failure the test still runs on to the
  // restoring lines.
  EXPECT_FALSE(PlayerDialogueBrowser::RenameItem(m_greet, "Taken words"));
  EXPECT_STREQ(m_greet->GetText(), "Hello there");
  // The file is a local and is destroyed before TearDown clears the handler, so the topic's file
  // and stamp are reset while it still exists.
  m_greet->AddFile(nullptr);
  m_greet->SetStamp(0);
  QRNLoadSettings::bUseVersionControl.SetBool(versionControlWas);
}

}  // namespace
