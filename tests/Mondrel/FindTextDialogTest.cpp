// The text search: which forms a text finds (names, models, string game
// settings, case, wildcards, form IDs, map-marker names, broken patterns),
// which topics and infos it finds,
// and the window's search button, tabs and lists over the same results.
#include "Mondrel/misc/Search/FindTextDialog.h"

#include "Mondrel/misc/Search/FindTextWorkingData.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/MapMarkerData.h"
#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "Mondrel/misc/Search/SearchResultOrdering.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/Magic/EffectSetting.h"
#include "QRNShared/QRNForms/Character/QRNFaction.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/QRNQuestObjective.h"
#include "QRNShared/QRNForms/Quests/QRNQuestStage.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXResource/FilePathUtilities.h"
#include "QXSystem/TemporaryWorkingFolder.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include "QRNShared/QRNForms/World/WorldFormFactories.h"

namespace {

class NamedNPC : public QRNPlaceholderForm, public QRNFullName {
 public:
  NamedNPC() : QRNPlaceholderForm(kFormTypeNPC_) { QRNFullName::InitComponent(); }
  const char* GetFullName() const override { return QRNFullName::GetFullName(); }
};

class ModelStatic : public QRNPlaceholderForm, public QRNModel {
 public:
  ModelStatic() : QRNPlaceholderForm(kFormTypeSTAT) { QRNModel::InitComponent(); }
};

// The extra-data lists of the test's references.
std::map<QRNForm*, ExtraDataList*>& ReferenceLists() {
  static std::map<QRNForm*, ExtraDataList*> lists;
  return lists;
}
ExtraDataList* ReferenceListOf(QRNForm* form) {
  auto found = ReferenceLists().find(form);
  return found != ReferenceLists().end() ? found->second : nullptr;
}

std::string CellText(HWND list, int row, int column) {
  char text[260] = "";
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

int RowCount(HWND window, int list) { return int(SendMessageA(GetDlgItem(window, list), LVM_GETITEMCOUNT, 0, 0)); }

class FindTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_formLists = ExtraDataList::GetFormListFunction();
    ExtraDataList::SetFormListFunction(&ReferenceListOf);
    // Game settings are static objects (the clear leaves them to their owner)
    // whose values come from the GMST records of the files read.
    m_setting = std::make_unique<GameSetting>("sFindTextWarning", "");
    LoadSettingFile();
    m_labels[m_setting.get()] = "setting";
    auto* guard = Add(new NamedNPC(), "GuardA");
    static_cast<NamedNPC*>(guard)->SetFullName("Fire Mage");
    m_labels[guard] = "npc";
    auto* camp = Add(new NamedNPC(), "CampNPC");
    static_cast<NamedNPC*>(camp)->SetFullName("Camp Fire\\");
    m_labels[camp] = "backslash";
    auto* rock = new ModelStatic();
    rock->SetModelPath("Rocks\\BonFire01.nif");
    m_labels[Add(rock, "RockA")] = "static";
    m_labels[Add(new QRNPlaceholderForm(kFormTypeMISC), "AmberB")] = "a..b";
    m_labels[Add(new QRNPlaceholderForm(kFormTypeMISC), "AmberC")] = "a..c";
    m_labels[Add(new QRNPlaceholderForm(kFormTypeMISC), "BambooB")] = "b..b";
    QRNForm* plain = Add(new QRNPlaceholderForm(kFormTypeMISC), "Plain", 0x9A3);
    m_labels[plain] = "9A3";
    // A reference without an editor ID with a map marker, and one without
    // either: it answers its base's editor ID, so it only repeats the base
    // and is never listed itself.
    m_labels[Place(nullptr, "Whiterun Gate")] = "marker";
    m_labels[Place(nullptr, nullptr)] = "plain reference";
  }
  void TearDown() override {
    if (HWND window = GetFindTextWindow()) DestroyWindow(window);
    // References belong to their cells, which these have none of; they are only in the form-ID map.
    for (QRNObjectREFR* reference : m_references) QRNObjectREFR::Release(reference);
    m_handler->ClearData();
    m_setting.reset();
    ReferenceLists().clear();
    m_lists.clear();
    ExtraDataList::SetFormListFunction(m_formLists);
  }
  // Reads a master holding the setting's GMST record, as the editor reads each file it loads.
  void LoadSettingFile() {
    std::filesystem::create_directories(m_folder.GetPath() / "Data");
    const std::string value = Bytes().Chunk("DATA", std::string("BEWARE OF FIRE") + '\0').Get();
    m_folder.Write("Data/Settings.qdm", BuildDataFile(true, {}, {{"GMST", 0x7F0, "sFindTextWarning", 0, value}}));
    QRNLoadSettings::bUseVersionControl.SetBool(false);
    m_handler->BuildFileList("Data\\");
    QRNFile* file = m_handler->LookupFileByName("Settings.qdm");
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(m_handler->LoadFile(file, true));
    QRNLoadSettings::bUseVersionControl.SetBool(true);
    ASSERT_STREQ(m_setting->GetString(), "BEWARE OF FIRE");
    ASSERT_EQ(QRNForm::LookupByID(0x7F0), m_setting.get());
  }
  QRNForm* Add(QRNForm* form, const char* editorID, uint32_t formID = 0) {
    form->SetFormID(formID != 0 ? formID : m_handler->GetNextID(), false);
    if (editorID != nullptr) form->SetEditorID(editorID);
    m_handler->AddForm(form);
    return form;
  }
  QRNForm* Place(const char* editorID, const char* markerName) {
    auto* reference = new QRNObjectREFR();
    reference->SetBaseObject(QRNForm::LookupByEditorID("RockA"));
    reference->SetFormID(m_handler->GetNextID(), false);
    if (editorID != nullptr) reference->SetEditorID(editorID);
    m_references.push_back(reference);
    if (markerName != nullptr) {
      auto list = std::make_unique<ExtraDataList>();
      auto marker = std::make_unique<MapMarkerData>();
      marker->SetName(markerName);
      list->SetMapMarker(std::move(marker));
      ReferenceLists()[reference] = list.get();
      m_lists.push_back(std::move(list));
    }
    return reference;
  }
  // The labels of the forms a search finds, in result order.
  std::vector<std::string> Find(const char* text, bool caseSensitive) {
    FindTextWorkingData data;
    const bool any = SearchAllText(text, data.m_scriptResults, data.m_topicResults, data.m_formResults,
                                   data.m_questResults, caseSensitive);
    std::vector<std::string> found;
    for (uint32_t i = 0; i < data.m_formResults.GetSize(); ++i) {
      const auto label = m_labels.find(data.m_formResults[i]);
      found.push_back(label != m_labels.end() ? label->second : data.m_formResults[i]->GetFormEditorID());
    }
    EXPECT_EQ(any, !found.empty()) << text;
    return found;
  }
  TemporaryWorkingFolder m_folder;  // the working folder outlives the handler
  ExtraDataList::FormListFunction m_formLists = nullptr;  // the program's, put back afterwards
  HandlerTestScope m_handler;
  std::map<QRNForm*, std::string> m_labels;
  std::vector<std::unique_ptr<ExtraDataList>> m_lists;
  std::vector<QRNObjectREFR*> m_references;
  std::unique_ptr<GameSetting> m_setting;
};

TEST_F(FindTextTest, TextsFindTheFormsTheyOccurIn) {
  struct Case {
    const char* text;
    bool caseSensitive;
    std::set<std::string> expected;
  };
  const Case cases[] = {
      // A name, a model path and a string game setting, in any case.
      {"fire", false, {"npc", "static", "setting", "backslash"}},
      {"FIRE", false, {"npc", "static", "setting", "backslash"}},
      // Case on: only the exact case.
      {"FIRE", true, {"setting"}},
      {"Fire", true, {"npc", "static", "backslash"}},
      {"fire", true, {}},
      // An asterisk turns the wrapping off: begins with a, ends with b.
      {"a*b", false, {"a..b"}},
      {"amber", false, {"a..b", "a..c"}},
      // A form ID in hexadecimal, with or without asterisks.
      {"9a3", false, {"9A3"}},
      {"*9A3*", false, {"9A3"}},
      {"9a3x", false, {}},
      // A reference without an editor ID is found by its map-marker name only.
      {"whiterun", false, {"marker"}},
      {"rocka", false, {"static"}},
      // Broken patterns and an empty text find nothing.
      {"[", false, {}},
      {"[fire", false, {}},
      {"fire\\", false, {}},
      {"*fire\\", false, {}},
      {"*fire\\\\", false, {"backslash"}},
      {"fi[re", false, {}},
      {"", false, {}},
      // A closed set and an escaped character are patterns like any other.
      {"[bg]uard*", false, {"npc"}},
      {"*\\[*", false, {}},
      // A plain text and a text with a wildcard find alike; stars alone find every form.
      {"re m", false, {"npc"}},
      {"?ire", false, {"npc", "static", "setting", "backslash"}},
      {"*", false, {"npc", "backslash", "static", "setting", "a..b", "a..c", "b..b", "9A3", "marker"}},
      {"**", false, {"npc", "backslash", "static", "setting", "a..b", "a..c", "b..b", "9A3", "marker"}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> found = Find(c.text, c.caseSensitive);
    EXPECT_EQ(std::set<std::string>(found.begin(), found.end()), c.expected) << c.text << " case " << c.caseSensitive;
    EXPECT_EQ(found.size(), c.expected.size()) << c.text << ": listed once each";
  }
}

TEST_F(FindTextTest, TheSearchLeavesTheMatchersCaseSwitchAsItWas) {
  SetPathMatchOptions(kPathMatchSkipBlanks);
  Find("Fire", true);
  EXPECT_EQ(GetPathMatchOptions(), kPathMatchSkipBlanks);
  SetPathMatchOptions(0);
}

TEST_F(FindTextTest, TheWindowSearchesAndListsFormsAndQuestStagesOnTheirTabs) {
  auto* quest = new QRNQuest();
  quest->AddStage(10)->AddItem()->GetLogText().SetText("Nothing here");
  quest->AddStage(20)->AddItem()->GetLogText().SetText("The fire spreads");
  for (const char* text : {"Find the well", "Put out the fire"}) {
    auto* objective = new QRNQuestObjective();
    objective->SetIndex(uint16_t(quest->GetObjectiveCount() * 10 + 10));
    objective->GetDisplayText().SetText(text);
    quest->AddObjective(objective);
  }
  Add(quest, "FireQuest");
  // A faction found by its female rank title alone.
  auto* order = new QRNFaction();
  auto* rank = new QRNFaction::FactionRank();
  rank->m_maleTitle.SetText("Warden");
  rank->m_femaleTitle.SetText("Firekeeper");
  order->InsertRank(0, rank);
  Add(order, "OrderOfTheHearth");
  auto* effect = new EffectSetting();
  effect->SetDescription("Sets the target on fire.");
  Add(effect, "BurnEffect");

  HWND window = OpenFindTextWindow(nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(GetFindTextWindow(), window);
  EXPECT_EQ(OpenFindTextWindow(nullptr), window);  // one window at a time
  HWND tabs = GetDlgItem(window, kFindTextTabs);
  EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 5);

  // An empty text does nothing.
  SendMessageA(window, WM_COMMAND, MAKEWPARAM(kFindTextSearch, BN_CLICKED), 0);
  EXPECT_TRUE(GetFindTextWorkingData(window)->m_formResults.IsEmpty());

  SetDlgItemTextA(window, kFindTextEdit, "fire");
  SendMessageA(window, WM_COMMAND, MAKEWPARAM(kFindTextSearch, BN_CLICKED), 0);
  FindTextWorkingData* data = GetFindTextWorkingData(window);
  ASSERT_NE(data, nullptr);
  // The quest is found by its editor ID and again by its stage's log entry.
  uint32_t questRows = 0;
  for (uint32_t i = 0; i < data->m_formResults.GetSize(); ++i) questRows += data->m_formResults[i] == quest ? 1 : 0;
  EXPECT_EQ(questRows, 2u);
  EXPECT_EQ(data->m_formResults.GetSize(), 8u);
  uint32_t factionRows = 0;
  for (uint32_t i = 0; i < data->m_formResults.GetSize(); ++i) factionRows += data->m_formResults[i] == order ? 1 : 0;
  EXPECT_EQ(factionRows, 1u);
  EXPECT_NE(std::find(data->m_formResults.begin(), data->m_formResults.end(), effect), data->m_formResults.end());

  const auto selectTab = [&](int tab) {
    SendMessageA(tabs, TCM_SETCURSEL, WPARAM(tab), 0);
    NMHDR change{};
    change.hwndFrom = tabs;
    change.idFrom = kFindTextTabs;
    change.code = TCN_SELCHANGE;
    SendMessageA(window, WM_NOTIFY, kFindTextTabs, reinterpret_cast<LPARAM>(&change));
  };
  selectTab(2);
  EXPECT_EQ(data->m_currentTab, 2);
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(window, kFindTextFormList)));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, kFindTextStageList)));
  ASSERT_EQ(RowCount(window, kFindTextFormList), 8);
  char heading[64] = "";
  GetDlgItemTextA(window, kFindTextHeading, heading, sizeof heading);
  EXPECT_STREQ(heading, "物件");
  std::multiset<std::string> secondColumn;
  for (int row = 0; row < 8; ++row) secondColumn.insert(CellText(GetDlgItem(window, kFindTextFormList), row, 1));
  // A game setting shows its setting name (as the setting holds it once a file set its value).
  EXPECT_EQ(secondColumn.count(m_setting->GetName()), 1u);

  selectTab(3);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, kFindTextFormList)));
  ASSERT_EQ(RowCount(window, kFindTextStageList), 1);
  EXPECT_EQ(CellText(GetDlgItem(window, kFindTextStageList), 0, 0), "FireQuest");
  EXPECT_EQ(CellText(GetDlgItem(window, kFindTextStageList), 0, 1), "20");
  selectTab(4);
  ASSERT_EQ(RowCount(window, kFindTextObjectiveList), 1);
  EXPECT_EQ(CellText(GetDlgItem(window, kFindTextObjectiveList), 0, 0), "FireQuest");
  EXPECT_EQ(CellText(GetDlgItem(window, kFindTextObjectiveList), 0, 1), "20");
  EXPECT_EQ(CellText(GetDlgItem(window, kFindTextObjectiveList), 0, 2), "Put out the fire");

  // A new search replaces the results; one that finds nothing leaves the lists empty.
  SetDlgItemTextA(window, kFindTextEdit, "[");
  SendMessageA(window, WM_COMMAND, MAKEWPARAM(kFindTextSearch, BN_CLICKED), 0);
  EXPECT_TRUE(data->m_formResults.IsEmpty());
  EXPECT_TRUE(data->m_questResults.IsEmpty());
  EXPECT_EQ(RowCount(window, kFindTextStageList), 0);

  // Close (command 2) ends the window and its registration.
  SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(GetFindTextWindow(), nullptr);
}

TEST_F(FindTextTest, TheMainWindowsCommandOpensTheWindow) {
  HWND main = CreateWindowExA(0, "Static", "main", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_EQ(GetFindTextWindow(), nullptr);
  MainWindowProc(main, WM_COMMAND, kCommandFindText, 0);
  EXPECT_NE(GetFindTextWindow(), nullptr);
  DestroyWindow(main);
}

}  // namespace

// Topics are found by their editor ID or name (both lower-cased, so a
// case-sensitive search with a capital letter never finds a topic by its
// name), their infos by a response's text or notes, or else their prompt.
TEST_F(FindTextTest, TopicsAndTheirInfosAreFoundByNamesResponsesAndPrompts) {
  auto* topic = new QRNTopic();
  topic->SetText("Camp talk");
  Add(topic, "CampTalk");
  QRNTopicInfo* warning = topic->CreateInfoAt(0);
  warning->SetPrompt("Ask about the camp");
  warning->GetResponses().emplace_back();
  warning->GetResponses().back().m_text.SetText("Mind the embers.");
  QRNTopicInfo* order = topic->CreateInfoAt(1);
  order->GetResponses().emplace_back();
  order->GetResponses().back().m_text.SetText("Hold!");
  order->GetResponses().back().m_notes = "Shouted at the Guard";
  struct Case {
    const char* text;
    bool caseSensitive;
    uint32_t topics;
    std::vector<const QRNTopicInfo*> infos;
  };
  const Case cases[] = {
      {"camp", false, 1, {warning}},           // the name and the first info's prompt
      {"embers", false, 1, {warning}},         // a response
      {"guard", false, 1, {order}},            // a response's notes
      {"Camp", true, 0, {}},                   // no topic by its name, no info holds "Camp"
      {"Guard", true, 1, {order}},             // the info still is
      {"nothing like it", false, 0, {}},
  };
  for (const Case& c : cases) {
    FindTextWorkingData data;
    SearchAllText(c.text, data.m_scriptResults, data.m_topicResults, data.m_formResults, data.m_questResults,
                  c.caseSensitive);
    ASSERT_EQ(uint32_t(data.m_topicResults.GetCount()), c.topics) << c.text;
    if (c.topics == 0) continue;
    const TopicSearchRow* row = *data.m_topicResults.begin();
    EXPECT_EQ(row->m_topic, topic);
    EXPECT_STREQ(row->m_categoryName, "Topic");
    std::vector<const QRNTopicInfo*> infos;
    for (QRNForm* info : row->m_infos) infos.push_back(static_cast<const QRNTopicInfo*>(info));
    EXPECT_EQ(infos, c.infos) << c.text;
  }
}
