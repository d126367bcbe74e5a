// Copying and comparing quests: a working copy equals its quest until the
// quest window has touched the scripts and the script side differs; stages
// and objectives compare as sets, aliases by position; text globals, scenes,
// the Object Window path, the fragment snapshot and check-in, and the stages
// tab's export; a deleted form leaving the quest's condition items.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Win32/Win32.h"

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/QRNQuestObjective.h"
#include "QRNShared/QRNForms/Quests/QRNQuestTarget.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/QRNForms/Gameplay/QRNGlobal.h"
#include "QRNShared/QRNForms/Quests/QRNQuestStage.h"
#include "QRNShared/QRNForms/Quests/QRNQuestStageItem.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXCore/QXString.h"

namespace {

// Builds a small data file byte by byte, loads it and exercises the quests it yields. The string
// helpers make the chunks, Records joins them into one global and four quests, and the fixture
// writes and loads that file before each test, so a test may change the loaded quests. Editor
// behaviour enters through hooks in the shared QRNFormEditorHooks object, and message boxes
// through a hook with a context pointer. Both outlive a test, so an installed hook has to be
// cleared again. Working copies are local quests that call MakeTemporary before CopyForm, because
// copying treats them differently.
std::string Z(const char* text) { return std::string(text) + std::string(1, '\0'); }
std::string Word(uint32_t value) { return Layout(false).U32(value).Get(); }

std::string Stage(uint16_t index, const char* log) {
  // The braces pick the initializer-list constructor of std::string, giving two NUL bytes that
  // fill the 16-bit index up to four bytes. The single QSDT and CNAM pair gives the stage one log
  // item, at position 0.
  return Layout(false)
      .Chunk("INDX", Layout(false).U16(index).Raw(std::string{0, 0}).Get())
      .Chunk("QSDT", std::string(1, '\0')).Chunk("CNAM", Z(log))
      .Get();
}

// The array reference accepts a literal of exactly four letters plus its terminator, which is the
// length of a chunk name. The opener decides the kind of alias, and the empty ALED chunk closes
// it.
std::string Alias(const char (&opener)[5], uint32_t id, const char* name) {
  return Layout(false).Chunk(opener, Word(id)).Chunk("ALID", Z(name)).Chunk("FNAM", Word(0)).Chunk("ALED", "").Get();
}

// Quests whose stages, aliases, text globals and filter differ in the ways the cases need.
std::vector<TestRecord> Records() {
  const std::string first = Stage(10, "Begin") + Stage(200, "End");
  const std::string reversed = Stage(200, "End") + Stage(10, "Begin");
  const std::string aliases = Layout(false).Chunk("ANAM", Word(2)).Get() + Alias("ALST", 0, "Boss") +
                              Alias("ALLS", 1, "Hideout");
  // The IDs travel with the names: Boss stays 0 and Hideout stays 1. Only the order in the list
  // changes, so a difference reported for this quest comes from position alone.
  const std::string swapped = Layout(false).Chunk("ANAM", Word(2)).Get() + Alias("ALLS", 1, "Hideout") +
                              Alias("ALST", 0, "Boss");
  const std::string globals = Layout(false).Chunk("QTGL", Word(0x9E0)).Get();
  const std::string filter = Layout(false).Chunk("FLTR", Z("Quests\\Main\\")).Get();
  // The first three quests share the global and the filter. The last has neither, and no aliases,
  // so it can also serve as the source that must empty another quest when copied over it.
  return {
      {"GLOB", 0x9E0, "Gold", 0, Layout(false).Chunk("FNAM", "s").Chunk("FLTV", Word(0)).Get()},
      {"QUST", 0x9E1, "Original", 0, globals + filter + first + aliases},
      {"QUST", 0x9E2, "Reordered", 0, globals + filter + reversed + aliases},
      {"QUST", 0x9E3, "Swapped", 0, globals + filter + first + swapped},
      {"QUST", 0x9E4, "Plain", 0, first},
  };
}

class QuestCopyCompare : public ::testing::Test {
 protected:
  void SetUp() override {
    m_data.WriteFile("Quests.qdp", BuildDataFile(false, {}, Records()));
    m_data.Select({}, "Quests.qdp");
    // A fatal failure here keeps the test body from running, so the tests can use the loaded
    // quests without checking each lookup.
    ASSERT_TRUE(m_data->LoadFiles(false));
  }
  // Runs even when an ASSERT has ended the test early, so a hook cannot leak into the next test.
  void TearDown() override {
    QRNFormEditorHooks::Get().m_questScriptsDiffer = nullptr;
    QRNFormEditorHooks::Get().m_questFragmentsCheckIn = nullptr;
  }

  // The cast yields null for a form of another type: 0x9E0, the global, would give null here.
  static QRNQuest* Quest(uint32_t id) { return dynamic_cast<QRNQuest*>(QRNForm::LookupByID(id)); }

  DataFolderScope m_data;
};

QRNQuest* g_askedAbout = nullptr;
// Answers true whatever it is given, so a quest with equal data still counts as different once
// this is asked. The recorded pointer shows whether it was asked, and about which quest.
bool ScriptsDiffer(QRNQuest* temporary, const QRNFormEditorHooks::QuestFragmentSnapshot&) {
  g_askedAbout = temporary;
  return true;
}

}  // namespace

TEST_F(QuestCopyCompare, AWorkingCopyEqualsItsQuestUntilTouchedScriptsDiffer) {
  QRNQuest* original = Quest(0x9E1);
  ASSERT_NE(original, nullptr);
  QRNQuest copy;
  copy.MakeTemporary();
  copy.CopyForm(original);
  EXPECT_FALSE(copy.IsDifferentForm(original));
  EXPECT_FALSE(original->IsDifferentForm(&copy));
  ASSERT_EQ(copy.GetTextGlobalCount(), 1u);
  ASSERT_EQ(copy.GetAliasCount(), 2u);
  EXPECT_EQ(copy.GetAliasAt(0)->GetQuest(), &copy);
  // The script side counts only once the window touched the quest, and through the working copy.
  QRNFormEditorHooks::Get().m_questScriptsDiffer = &ScriptsDiffer;
  // Still null after the next compare, this proves that the hook was not called at all, rather
  // than called and ignored.
  g_askedAbout = nullptr;
  EXPECT_FALSE(original->IsDifferentForm(&copy));
  EXPECT_EQ(g_askedAbout, nullptr);
  copy.SetWindowTouched(true);
  EXPECT_TRUE(original->IsDifferentForm(&copy));
  // The compare was called on the original, yet the hook receives the working copy.
  EXPECT_EQ(g_askedAbout, &copy);
  // Not copied; cleared with the form data.
  QRNQuest again;
  again.MakeTemporary();
  // The source is touched at this point, so a copied mark would show up in the new quest.
  again.CopyForm(&copy);
  EXPECT_FALSE(again.IsWindowTouched());
  copy.InitFormData();
  EXPECT_FALSE(copy.IsWindowTouched());
}

TEST_F(QuestCopyCompare, StagesCompareAsSetsAndAliasesByPosition) {
  struct Case {
    uint32_t other;
    bool different;
  };
  // 0x9E2 has the same stages in reverse and must count as equal; 0x9E3 has its aliases swapped,
  // and 0x9E4 lacks globals, filter and aliases, so both must differ.
  for (const Case& c : {Case{0x9E2, false}, Case{0x9E3, true}, Case{0x9E4, true}}) {
    // Under the original's editor ID, so that only the quest data can differ.
    QRNQuest other;
    other.MakeTemporary();
    other.CopyForm(Quest(c.other));
    other.SetEditorID("Original");
    EXPECT_EQ(Quest(0x9E1)->IsDifferentForm(&other), c.different) << std::hex << c.other;
  }
}

TEST_F(QuestCopyCompare, ADeletedFormLeavesEveryConditionItemAndTextGlobalOfTheQuestWithTheItemsKept) {
  QRNQuest* quest = Quest(0x9E1);
  auto* gold = dynamic_cast<QRNGlobal*>(QRNForm::LookupByID(0x9E0));
  ASSERT_NE(gold, nullptr);
  // One item compares with the global, one runs on it as a reference.
  QRNConditionItem withGlobal;
  withGlobal.m_global = gold;
  withGlobal.m_globalID = gold->GetFormID();
  QRNConditionItem runOn;
  runOn.m_runOn = QRNConditionItem::kRunOnReference;
  runOn.m_referenceID = gold->GetFormID();
  auto* objective = new QRNQuestObjective;
  // The loaded quest has no objectives, so this one gets position 0 and its target can be reached
  // through both lists below.
  quest->AddObjective(objective);
  objective->AddTarget(new QRNQuestTarget);
  struct Case {
    const char* what;
    QRNCondition* conditions;
  };
  const Case cases[] = {
      {"stage item", &quest->GetStageAt(0)->GetItem(0)->GetConditions()},
      {"objective target", &objective->GetTarget(0)->GetConditions()},
  };
  // The order fixes the positions checked later: the item with the global is 0, the one with the
  // reference is 1.
  for (const Case& c : cases) {
    c.conditions->AppendItem(withGlobal);
    c.conditions->AppendItem(runOn);
  }
  ASSERT_EQ(quest->GetTextGlobalCount(), 1u);
  quest->RemoveFormReferences(gold);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing must not drop the items: both remain, with the pointer and the IDs reset. The
    // second even keeps its run-on kind and merely names no reference any more.
    ASSERT_EQ(c.conditions->GetCount(), 2u);
    EXPECT_EQ(c.conditions->GetItem(0)->m_global, nullptr);
    EXPECT_EQ(c.conditions->GetItem(0)->m_globalID, 0u);
    EXPECT_EQ(c.conditions->GetItem(1)->m_runOn, QRNConditionItem::kRunOnReference);
    EXPECT_EQ(c.conditions->GetItem(1)->m_referenceID, 0u);
  }
  EXPECT_EQ(quest->GetTextGlobalCount(), 0u);
}

TEST_F(QuestCopyCompare, CopyingKeepsTheOrderOfObjectivesOfOneIndex) {
  QRNQuest* original = Quest(0x9E4);
  // A new objective goes in front of those of its index: the list is Find, Fight, Flee.
  for (const auto& [index, text] : {std::pair<uint16_t, const char*>{10, "Fight"}, {10, "Find"}, {20, "Flee"}}) {
    auto* objective = new QRNQuestObjective;
    objective->SetIndex(index);
    objective->GetDisplayText().SetText(text);
    original->AddObjective(objective);
  }
  const auto texts = [](const QRNQuest& quest) {
    std::vector<std::string> list;
    for (uint32_t i = 0; i < quest.GetObjectiveCount(); ++i) {
      list.emplace_back(quest.GetObjectiveAt(i)->GetDisplayText().GetText());
    }
    return list;
  };
  // Fight is added first, Find then goes in front of it because both have index 10, and Flee
  // follows with 20.
  ASSERT_EQ(texts(*original), (std::vector<std::string>{"Find", "Fight", "Flee"}));
  QRNQuest copy;
  copy.MakeTemporary();
  copy.CopyForm(original);
  // A copy that simply added the objectives one after another would turn the pair round: Find goes
  // in, then Fight lands in front of it.
  EXPECT_EQ(texts(copy), texts(*original));
  EXPECT_EQ(copy.GetObjectiveAt(0)->GetQuest(), &copy);
  // Copying back must replace the three objectives already there; adding to them would leave six.
  original->CopyForm(&copy);
  EXPECT_EQ(texts(*original), (std::vector<std::string>{"Find", "Fight", "Flee"}));
}

TEST_F(QuestCopyCompare, CopyingTakesTheOthersGlobalsAndOnlyAWorkingCopyTakesTheScenes) {
  QRNQuest* withGlobals = Quest(0x9E2);
  QRNQuest* plain = Quest(0x9E4);
  auto* scene = new VLTScene();
  ASSERT_TRUE(m_data->AddForm(scene));
  plain->AddScene(scene);
  // The target starts with one text global and two aliases, so the zeros below show that they were
  // replaced, not merged. It is no working copy, hence no scene either.
  withGlobals->CopyForm(plain);
  EXPECT_EQ(withGlobals->GetTextGlobalCount(), 0u);
  EXPECT_EQ(withGlobals->GetAliasCount(), 0u);
  EXPECT_EQ(withGlobals->GetSceneCount(), 0u);
  EXPECT_EQ(withGlobals->GetStageCount(), plain->GetStageCount());
  QRNQuest copy;
  copy.MakeTemporary();
  copy.CopyForm(plain);
  EXPECT_EQ(copy.GetSceneCount(), 1u);
  // The working copy refers to the very same scene object, not to a duplicate.
  EXPECT_EQ(copy.GetSceneAt(0), scene);
  plain->RemoveScene(scene);

  // The Object Window path is the filter, empty without one.
  QXString path;
  Quest(0x9E1)->GetModelPath(path);
  EXPECT_STREQ(path.c_str(), "Quests\\Main\\");
  // The string still holds the path of the previous call, so the quest without a filter has to
  // overwrite it with nothing.
  plain->GetModelPath(path);
  EXPECT_STREQ(path.c_str(), "");
}

TEST_F(QuestCopyCompare, TheFragmentSnapshotHoldsOnlyStagesWithFragments) {
  QRNQuest* quest = Quest(0x9E1);
  EXPECT_FALSE(quest->HasStageFragments());
  QRNQuestStage* stage = quest->GetStageAt(1);
  // Stage 200 already has its "End" item at position 0, so the new item gets position 1, the inner
  // key expected in the snapshot.
  QRNQuestStageItem* item = stage->AddItem();
  NiRefObject* fragment = new NiRefObject();
  item->SetFragment(fragment);
  EXPECT_TRUE(quest->HasStageFragments());
  QRNQuest copy;
  copy.MakeTemporary();
  copy.CopyForm(quest);
  EXPECT_FALSE(copy.HasStageFragments());  // fragments are not copied
  QRNFormEditorHooks::QuestFragmentSnapshot snapshot;
  // A leftover entry for a stage the quest does not have; building the snapshot must discard it,
  // or the size below would be 2.
  snapshot[7][0] = nullptr;
  std::vector<std::unique_ptr<QRNQuestStage>> stages;
  for (uint32_t i = 0; i < quest->GetStageCount(); ++i) {
    stages.push_back(std::make_unique<QRNQuestStage>());
    // The copies get their fragments one by one from the item at the same position, as the
    // snapshot is built from this separate list and not from the quest.
    stages.back()->CopyFrom(*quest->GetStageAt(i), quest);
    for (uint32_t j = 0; j < quest->GetStageAt(i)->GetItemCount(); ++j) {
      stages.back()->GetItem(j)->SetFragment(quest->GetStageAt(i)->GetItem(j)->GetFragment());
    }
  }
  QRNQuest::BuildFragmentSnapshot(stages, snapshot);
  ASSERT_EQ(snapshot.size(), 1u);
  ASSERT_EQ(snapshot.count(200), 1u);
  ASSERT_EQ(snapshot[200].size(), 1u);
  // The outer key is the stage index and the inner one the item position. Stage 10 and the first
  // item of stage 200 have no fragment and so do not appear.
  EXPECT_EQ(snapshot[200][1], fragment);
  stages.clear();
  item->SetFragment(nullptr);
}

namespace {

struct Answers {
  std::vector<int> answers;
  std::vector<std::string> captions;
};

// Takes the answers from the front, one for each box. A box beyond the prepared ones gets
// IDCANCEL, and its caption is recorded all the same, so an unexpected question shows up in the
// final comparison.
int Answer(HWND, LPCSTR, LPCSTR caption, UINT, void* context) {
  auto* answers = static_cast<Answers*>(context);
  answers->captions.push_back(caption);
  const int answer = answers->answers.empty() ? IDCANCEL : answers->answers.front();
  if (!answers->answers.empty()) answers->answers.erase(answers->answers.begin());
  return answer;
}

}  // namespace

TEST_F(QuestCopyCompare, TheStagesTabsExportWritesEveryItemAfterAskingAndKeepsAFileWhenTold) {
  QRNQuest* quest = Quest(0x9E4);
  Answers answers;
  Win32SetMessageBoxHook(&Answer, &answers);
  answers.answers = {IDCANCEL};
  EXPECT_FALSE(quest->ExportStagesToFile(nullptr));
  answers.answers = {IDOK};
  EXPECT_TRUE(quest->ExportStagesToFile(nullptr));
  const std::string path = (m_data.GetPath() / "questStageExport_Plain.txt").string();
  // Binary mode keeps the carriage returns, which text mode on Windows would strip before the
  // comparison.
  auto read = [&path] {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  EXPECT_EQ(read(), "10\tBegin\t\r\n200\tEnd\t\r\n");
  // An existing file is kept on No.
  quest->GetStageAt(0)->GetItem(0)->GetLogText().SetText("Changed");
  // OK agrees to the export and No declines to replace the file. The call still returns true, and
  // the old text stays although the log entry has changed.
  answers.answers = {IDOK, IDNO};
  EXPECT_TRUE(quest->ExportStagesToFile(nullptr));
  EXPECT_EQ(read(), "10\tBegin\t\r\n200\tEnd\t\r\n");
  // The hook holds the address of a local object and must be gone before that object is destroyed.
  Win32SetMessageBoxHook(nullptr, nullptr);
  // One box for the cancelled export, one for the first written file and two for the last call,
  // whose second box concerns the existing file.
  EXPECT_EQ(answers.captions, (std::vector<std::string>{"Export Quest Stages", "Export Quest Stages",
                                                        "Export Quest Stages", "警告"}));
}

TEST_F(QuestCopyCompare, AFragmentScriptThatCannotBeCheckedInFailsTheQuestUnlessItIsDeleted) {
  QRNQuest* quest = Quest(0x9E4);
  EXPECT_TRUE(quest->CheckFormReferences(nullptr));
  QRNFormEditorHooks::Get().m_questFragmentsCheckIn = [](QRNQuest*, const QRNFormList*) { return false; };
  EXPECT_FALSE(quest->CheckFormReferences(nullptr));
  QXString report;
  quest->ReportFormReferences(nullptr, report);
  EXPECT_NE(std::string(report.c_str()).find("Ostrel Fragments, "), std::string::npos) << report.c_str();
  // The failing hook is still installed, so the check passes because of the deleted flag alone.
  quest->SetFlags(quest->GetFlags() | QRNForm::kFlagDeleted);
  EXPECT_TRUE(quest->CheckFormReferences(nullptr));
  quest->SetFlags(quest->GetFlags() & ~QRNForm::kFlagDeleted);
  QRNFormEditorHooks::Get().m_questFragmentsCheckIn = nullptr;
}
