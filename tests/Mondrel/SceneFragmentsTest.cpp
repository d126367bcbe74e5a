// A scene's fragment panes against the fragment script map, with the
// stand-in script compiler (it fails on "error" and logs each run): loading
// by phase position, test compiles that store nothing, saving through the
// source scene's check-out, the remove question, and the scene data dialog's
// Cancel; then the action dialogs' phase choice, overlap refusal and fields.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Mondrel/BoundScriptsTestSupport.h"
#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/ModalDialogScript.h"
#include "Mondrel/QRNForms/EditorDialogs.h"
#include "Mondrel/QRNForms/Quests/VLTScene_EditorDialogs.h"
#include "Mondrel/Script/FragmentDlg.h"
#include "Mondrel/Script/ICanRemoveScriptFunctor.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"
#include "QRNShared/QRNForms/Quests/VLTSceneActionDialogue.h"
#include "QRNShared/QRNForms/Quests/VLTSceneActionTimer.h"
#include "QRNShared/QRNForms/Quests/VLTScenePhase.h"

namespace {

namespace dialogs = VLTSceneDialogs;
using FragmentPointer = MRScript::FragmentScriptInfo::Pointer;
using MRScript::FragmentSystem::PhaseFragments;

constexpr uint32_t kQuestID = 0x960, kSceneID = 0x961;
constexpr const char* kScriptName = "SF_FragmentsPlayScene_00000961";
constexpr uint32_t kTimerIndex = 4;

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

FragmentPointer Fragment(const char* function, const char* code) {
  FragmentPointer made(new MRScript::FragmentScriptInfo(kScriptName, function, true));
  made->SetCode(code);
  made->sourceLoaded = 1;
  return made;
}

PhaseFragments::Pointer Pair(FragmentPointer begin, FragmentPointer end) {
  PhaseFragments::Pointer pair(new PhaseFragments);
  pair->begin = begin;
  pair->end = end;
  return pair;
}

std::string Text(MRScript::FragmentDlg* pane) {
  std::string text;
  pane->GetFragmentText(text);
  return text;
}

class SceneFragmentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEditorDialogs();
    MondrelVM::Create();
    FixtureBuilder b(false);
    m_data.WriteFile("Scenes.qdp", b.File(b.Group(0, CodeOf("QUST"),
                                                  b.Record("QUST", kQuestID, b.Text("EDID", "FragmentsPlayQuest")))));
    m_data.Select({}, "Scenes.qdp");
    ASSERT_TRUE(m_data->LoadFiles(false));
    m_quest = dynamic_cast<QRNQuest*>(QRNForm::LookupByID(kQuestID));
    ASSERT_NE(m_quest, nullptr);
    m_scene = new VLTScene();
    m_scene->SetFormID(kSceneID, false);
    m_scene->SetEditorID("FragmentsPlayScene");
    m_scene->SetParentQuest(m_quest);
    m_data->AddForm(m_scene);
    for (int i = 0; i < 3; ++i) m_scene->InsertPhase(new VLTScenePhase(), -1);
    m_timer = new VLTSceneActionTimer();
    m_timer->SetIndex(kTimerIndex);
    m_scene->AddAction(m_timer);
    m_log = std::filesystem::absolute("scene-calls.log");
    std::filesystem::remove(m_log);
    MondrelVM::GetSingleton()->SetFolders("Source/Scripts/", "Data/Scripts/", TARNWICK_FAKE_COMPILER_DIR);
    std::filesystem::create_directories("Source/Scripts");
    setenv("FAKE_COMPILER_LOG", m_log.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("FAKE_COMPILER_LOG");
    MondrelVM::GetSingleton()->GetFragmentScriptMap().RemoveFormFragments(kSceneID);
    bound_scripts::Unbind(kSceneID);
    MondrelVM::GetSingleton()->SetFolders(MondrelVM::kDefaultSourceFolder, MondrelVM::kDefaultCompiledFolder,
                                          MondrelVM::kDefaultCompilerFolder);
  }
  MRScript::FragmentScriptMap& Map() { return MondrelVM::GetSingleton()->GetFragmentScriptMap(); }
  int Calls() const {
    const std::string log = ReadText(m_log);
    return int(std::count(log.begin(), log.end(), '\n'));
  }
  void Store(FragmentPointer begin, const MRScript::FragmentScriptMap::PhaseTable& phases) {
    Map().SetSceneFragments(kSceneID, kScriptName, begin, nullptr, {}, phases);
  }
  struct Stored {
    FragmentPointer begin, end;
    MRScript::FragmentScriptMap::KeyedFragments actions;
    MRScript::FragmentScriptMap::PhaseTable phases;
  };
  Stored Read() {
    Stored out;
    Map().GetSceneFragments(kSceneID, out.begin, out.end, out.actions, out.phases);
    return out;
  }

  DataFolderScope m_data;
  QRNQuest* m_quest = nullptr;
  VLTScene* m_scene = nullptr;
  VLTSceneActionTimer* m_timer = nullptr;
  std::filesystem::path m_log;
};

}  // namespace

TEST_F(SceneFragmentsTest, FragmentsOfAPhaseBeyondThePhasesWarnOnceAndTheRestLoad) {
  MRScript::FragmentScriptMap::PhaseTable phases;
  phases.Set(1, Pair(Fragment("Fragment_1", "Debug.Trace(\"one\")"), nullptr));
  phases.Set(5, Pair(Fragment("Fragment_5", "Debug.Trace(\"five\")"), nullptr));
  Store(Fragment("Fragment_0", "Debug.Trace(\"begin\")"), phases);
  LoadCapture reports;
  dialogs::LoadFragmentPanes(m_scene);
  EXPECT_EQ(reports.Count("", int(WarningCategory::Scripts)), 1);
  EXPECT_EQ(reports.Count("Found fragment data for invalid phase index 5. This fragment data will be lost.",
                          int(WarningCategory::Scripts)),
            1);
  EXPECT_EQ(Text(dialogs::GetBeginFragmentPane(m_scene)), "Debug.Trace(\"begin\")");
  EXPECT_EQ(Text(dialogs::GetPhaseBeginFragmentPane(m_scene, m_scene->GetPhaseAt(1))), "Debug.Trace(\"one\")");
  EXPECT_EQ(Text(dialogs::GetPhaseBeginFragmentPane(m_scene, m_scene->GetPhaseAt(0))), "");
  EXPECT_EQ(Text(dialogs::GetPhaseEndFragmentPane(m_scene, m_scene->GetPhaseAt(2))), "");
}

TEST_F(SceneFragmentsTest, ATestCompileRunsTheCompilerAndStoresNothing) {
  const FragmentPointer begin = Fragment("Fragment_0", "Debug.Trace(\"begin\")");
  Store(begin, {});
  dialogs::LoadFragmentPanes(m_scene);
  const Stored before = Read();
  std::string messages = "old";
  EXPECT_TRUE(dialogs::CompileEndFragment(m_scene, "Debug.Trace(\"end\")", messages));
  EXPECT_EQ(Calls(), 1);
  EXPECT_FALSE(dialogs::CompilePhaseBeginFragment(m_scene, "error here", 0, messages));
  EXPECT_EQ(Calls(), 2);
  const Stored after = Read();
  ASSERT_TRUE(after.begin);
  EXPECT_EQ(after.begin->code, before.begin->code);
  EXPECT_FALSE(after.end);
  EXPECT_TRUE(after.phases.IsEmpty());
  EXPECT_EQ(Text(dialogs::GetEndFragmentPane(m_scene)), "");
}

TEST_F(SceneFragmentsTest, EmptyTextsAndPhasesPastTheEndPassWithoutTheCompiler) {
  struct Case {
    const char* name;
    bool (*compile)(VLTScene*, std::string&);
  } cases[] = {
      {"begin", [](VLTScene* s, std::string& m) { return dialogs::CompileBeginFragment(s, "", m); }},
      {"end", [](VLTScene* s, std::string& m) { return dialogs::CompileEndFragment(s, "", m); }},
      {"action", [](VLTScene* s, std::string& m) { return dialogs::CompileActionFragment(s, "", kTimerIndex, m); }},
      {"phase begin", [](VLTScene* s, std::string& m) { return dialogs::CompilePhaseBeginFragment(s, "", 0, m); }},
      {"phase 3 of 3", [](VLTScene* s, std::string& m) { return dialogs::CompilePhaseEndFragment(s, "x = 1", 3, m); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string messages = "old";
    EXPECT_TRUE(c.compile(m_scene, messages));
    EXPECT_EQ(messages, "");
  }
  EXPECT_EQ(Calls(), 0);
}

TEST_F(SceneFragmentsTest, RemovingTheFragmentScriptAsksOnlyWhileAPaneHasText) {
  Store(nullptr, {});
  NiPointer<MRScript::ICanRemoveScriptFunctor> check = dialogs::NewFragmentRemoveCheck(m_scene);
  const auto fragmentScript = VLTMRModifiableBoundScript::Create(QXFixedString(kScriptName), 0);
  const auto otherScript = VLTMRModifiableBoundScript::Create(QXFixedString("FragmentsPlayOther"), 0);
  MessageBoxRecorder boxes;
  boxes.m_answers = {IDNO, IDYES};
  EXPECT_TRUE(check->CanRemoveScript(nullptr, *fragmentScript));
  EXPECT_TRUE(boxes.m_boxes.empty());
  const std::string code = "Debug.Trace(\"timer\")";
  dialogs::GetTimerFragmentPane(m_scene, m_timer)->SetFragmentText(&code);
  EXPECT_TRUE(check->CanRemoveScript(nullptr, *otherScript));
  EXPECT_TRUE(boxes.m_boxes.empty());
  EXPECT_FALSE(check->CanRemoveScript(nullptr, *fragmentScript));
  EXPECT_TRUE(check->CanRemoveScript(nullptr, *fragmentScript));
  ASSERT_EQ(boxes.m_boxes.size(), 2u);
  EXPECT_EQ(boxes.m_boxes[0].text,
            "Are you sure you wish to remove the fragment script? If you do, fragments will stop working.");
  EXPECT_EQ(boxes.m_boxes[0].caption, "Scene Script Dialog");
}

TEST_F(SceneFragmentsTest, ARefusedCheckOutStoresNothing) {
  Store(Fragment("Fragment_0", "Debug.Trace(\"begin\")"), {});
  dialogs::LoadFragmentPanes(m_scene);
  const std::string code = "Debug.Trace(\"changed\")";
  dialogs::GetBeginFragmentPane(m_scene)->SetFragmentText(&code);
  // A temporary form never checks out.
  VLTScene refusing;
  refusing.SetFormID(kSceneID, false);
  refusing.MakeTemporary();
  dialogs::SaveFragments(m_scene, &refusing, nullptr);
  EXPECT_EQ(Read().begin->code, "Debug.Trace(\"begin\")");
  EXPECT_EQ(Calls(), 0);
  refusing.SetFormID(0, false);
}

TEST_F(SceneFragmentsTest, FragmentsFollowTheirPhasesAndANewPhaseKeepsItsFragmentThroughTheSave) {
  MRScript::FragmentScriptMap::PhaseTable phases;
  phases.Set(0, Pair(Fragment("Fragment_1", "Debug.Trace(\"first\")"), nullptr));
  Store(nullptr, phases);
  dialogs::LoadFragmentPanes(m_scene);
  // A phase made in the editor goes in front of the loaded ones.
  auto* made = new VLTScenePhase();
  ASSERT_EQ(made->GetIndex(), -1);
  m_scene->InsertPhase(made, 0);
  const std::string code = "Debug.Trace(\"new\")";
  dialogs::GetPhaseEndFragmentPane(m_scene, made)->SetFragmentText(&code);
  EXPECT_TRUE(dialogs::FragmentsDifferFromStore(m_scene));
  dialogs::SaveFragments(m_scene, m_scene, nullptr);
  const Stored after = Read();
  ASSERT_EQ(after.phases.GetCount(), 2u);
  const auto* first = after.phases.Find(0);
  const auto* second = after.phases.Find(1);
  ASSERT_TRUE(first != nullptr && *first && (*first)->end);
  EXPECT_EQ((*first)->end->code, "Debug.Trace(\"new\")");
  EXPECT_FALSE((*first)->begin);
  ASSERT_TRUE(second != nullptr && *second && (*second)->begin);
  EXPECT_EQ((*second)->begin->code, "Debug.Trace(\"first\")");
  EXPECT_EQ((*second)->begin->functionName, "Fragment_1");
  EXPECT_NE((*first)->end->functionName, "Fragment_1");
  EXPECT_EQ(Calls(), 1);
  EXPECT_FALSE(dialogs::FragmentsDifferFromStore(m_scene));
}

TEST_F(SceneFragmentsTest, CancelInTheSceneDataDialogPutsBackTextsFlagAndConditions) {
  Store(Fragment("Fragment_0", "Debug.Trace(\"begin\")"), {});
  dialogs::LoadFragmentPanes(m_scene);
  m_scene->SetSceneFlags(0);
  const size_t conditions = m_scene->GetConditions().GetCount();
  bool readable = false;
  ModalDialogScript script({[&](HWND dialog) {
    readable = IsDlgButtonChecked(dialog, dialogs::kRepeatConditionsCheck) == BST_UNCHECKED &&
               dialogs::GetBeginFragmentPane(m_scene)->HasWindow();
    const std::string typed = "Debug.Trace(\"typed\")";
    dialogs::GetBeginFragmentPane(m_scene)->SetFragmentText(&typed);
    dialogs::GetEndFragmentPane(m_scene)->SetFragmentText(&typed);
    CheckDlgButton(dialog, dialogs::kRepeatConditionsCheck, BST_CHECKED);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(dialogs::kRepeatConditionsCheck, BN_CLICKED), 0);
    m_scene->GetConditions().AppendItem(QRNConditionItem());
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  }});
  EXPECT_FALSE(dialogs::ShowSceneDataDialog(m_scene, nullptr));
  EXPECT_TRUE(readable);
  EXPECT_EQ(Text(dialogs::GetBeginFragmentPane(m_scene)), "Debug.Trace(\"begin\")");
  EXPECT_EQ(Text(dialogs::GetEndFragmentPane(m_scene)), "");
  EXPECT_EQ(m_scene->GetSceneFlags(), 0u);
  EXPECT_EQ(m_scene->GetConditions().GetCount(), conditions);
  EXPECT_FALSE(dialogs::GetBeginFragmentPane(m_scene)->HasWindow());
}

TEST_F(SceneFragmentsTest, OkInTheSceneDataDialogKeepsTheEdits) {
  m_scene->SetSceneFlags(0);
  ModalDialogScript script({[&](HWND dialog) {
    const std::string typed = "Debug.Trace(\"typed\")";
    dialogs::GetBeginFragmentPane(m_scene)->SetFragmentText(&typed);
    CheckDlgButton(dialog, dialogs::kRepeatConditionsCheck, BST_CHECKED);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(dialogs::kRepeatConditionsCheck, BN_CLICKED), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  }});
  EXPECT_TRUE(dialogs::ShowSceneDataDialog(m_scene, nullptr));
  EXPECT_EQ(Text(dialogs::GetBeginFragmentPane(m_scene)), "Debug.Trace(\"typed\")");
  EXPECT_EQ(m_scene->GetSceneFlags(), VLTScene::kFlagRepeatConditionsWhileTrue);
}

// ---- the action dialogs ----

namespace {

std::vector<int32_t> ComboData(HWND dialog, int id) {
  std::vector<int32_t> out;
  HWND combo = GetDlgItem(dialog, id);
  const int count = int(SendMessageA(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) out.push_back(int32_t(reinterpret_cast<intptr_t>(ComboBoxGetItemData(combo, i))));
  return out;
}

std::string ComboText(HWND dialog, int id, int index) {
  char text[300] = {};
  SendMessageA(GetDlgItem(dialog, id), CB_GETLBTEXT, WPARAM(index), LPARAM(text));
  return text;
}

}  // namespace

TEST_F(SceneFragmentsTest, PhaseCombosOfferOnlyPhasesUpToAnotherActionOfTheKindAndActor) {
  while (m_scene->GetPhaseCount() < 5) m_scene->InsertPhase(new VLTScenePhase(), -1);
  m_scene->GetPhaseAt(1)->SetName("Greet");
  m_scene->AddActor(7);
  auto* edited = new VLTSceneActionDialogue();
  edited->SetIndex(11);
  edited->SetActorAlias(7);
  edited->SetStartPhase(1);
  edited->SetEndPhase(2);
  m_scene->AddAction(edited);
  auto* later = new VLTSceneActionDialogue();
  later->SetIndex(12);
  later->SetActorAlias(7);
  later->SetStartPhase(4);
  later->SetEndPhase(4);
  m_scene->AddAction(later);
  std::vector<int32_t> starts, ends;
  std::string greet;
  ModalDialogScript script({[&](HWND dialog) {
    starts = ComboData(dialog, dialogs::kStartPhaseCombo);
    ends = ComboData(dialog, dialogs::kEndPhaseCombo);
    greet = ComboText(dialog, dialogs::kStartPhaseCombo, 1);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  }});
  EXPECT_FALSE(dialogs::OpenSceneActionDialog(edited, nullptr));
  EXPECT_EQ(starts, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(ends, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(greet, "Phase 2: Greet");
}

TEST_F(SceneFragmentsTest, OkRefusesAnOverlappingPhaseChangeAndTakesTheOtherFields) {
  m_scene->AddActor(7);
  auto* other = new VLTSceneActionTimer();
  other->SetIndex(21);
  other->SetActorAlias(7);
  other->SetStartPhase(2);
  other->SetEndPhase(2);
  m_scene->AddAction(other);
  // The page edits a copy of the action, outside the scene.
  VLTSceneActionTimer copy;
  copy.SetScene(m_scene);
  copy.SetIndex(22);
  copy.SetActorAlias(7);
  MessageBoxRecorder boxes;
  ModalDialogScript script({[&](HWND dialog) {
    SetDlgItemTextA(dialog, dialogs::kNameEdit, "Wait a little");
    SetDlgItemTextA(dialog, dialogs::kTimerSecondsEdit, "2.5");
    // The end jumps past the other timer's phase as a stored value would.
    copy.SetEndPhase(2);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  }});
  EXPECT_TRUE(dialogs::OpenSceneActionDialog(&copy, nullptr));
  ASSERT_EQ(boxes.m_boxes.size(), 1u);
  EXPECT_EQ(boxes.m_boxes[0].text,
            "Scene has overlapping actions. Changes to start and end phase will not be saved.");
  EXPECT_EQ(boxes.m_boxes[0].caption, "Error");
  EXPECT_EQ(copy.GetEndPhase(), 0);
  EXPECT_EQ(copy.GetName(), "Wait a little");
  EXPECT_FLOAT_EQ(copy.GetSeconds(), 2.5f);
  EXPECT_EQ(copy.GetActorAlias(), 7);
}

TEST_F(SceneFragmentsTest, TheDialogueDialogReadsItsSwitchesAndLeavesLoopDelaysOfANonLoopingAction) {
  m_scene->AddActor(7);
  VLTSceneActionDialogue action;
  action.SetScene(m_scene);
  action.SetActorAlias(7);
  action.SetFlags(0x1);
  struct Case {
    const char* name;
    bool looping;
    float expectedMin;
  } cases[] = {{"looping", true, 3.0f}, {"not looping", false, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    action.SetLoopDelays(1.0f, 10.0f);
    bool minEnabled = !c.looping;
    ModalDialogScript script({[&](HWND dialog) {
      CheckDlgButton(dialog, 5396, c.looping ? BST_CHECKED : BST_UNCHECKED);
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(5396, BN_CLICKED), 0);
      minEnabled = IsWindowEnabled(GetDlgItem(dialog, 5494)) != FALSE;
      CheckDlgButton(dialog, 5402, BST_CHECKED);
      SetDlgItemTextA(dialog, 5494, "3.0");
      SetDlgItemTextA(dialog, 2171, "250");
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }});
    EXPECT_TRUE(dialogs::OpenSceneActionDialog(&action, nullptr));
    EXPECT_EQ(minEnabled, c.looping);
    EXPECT_EQ(action.IsLooping(), c.looping);
    EXPECT_TRUE(action.FacesTarget());
    EXPECT_EQ(action.GetFlags() & 0x1u, 0x1u);
    EXPECT_FLOAT_EQ(action.GetLoopMin(), c.expectedMin);
    EXPECT_EQ(action.GetEmotionValue(), 100u);
  }
}
