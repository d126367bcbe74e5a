// A scene's fragment panes against the fragment script map, with our own
// script compiler (a compile shows in the compiled file it writes): loading
// by phase position, test compiles that store nothing, saving through the
// source scene's check-out, the remove question, and the scene data dialog's
// Cancel, the phase dialog's two panes, no map entry left by a cancelled
// dialog; then the action dialogs' phase choice, overlap refusal and fields,
// and their package and info lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Mondrel/BoundScriptsTestSupport.h"
#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/RealScriptCompilerScope.h"
#include "Mondrel/ModalDialogScript.h"
#include "Mondrel/QRNForms/EditorDialogs.h"
#include "Mondrel/QRNForms/Quests/VLTScene_EditorDialogs.h"
#include "Mondrel/QRNForms/Quests/VLTScene_EditorPhaseDialog.h"
#include "Mondrel/Script/Compile/ScriptErrorDlg.h"
#include "Mondrel/Script/Fragments/FragmentDlg.h"
#include "Mondrel/Script/ICanRemoveScriptFunctor.h"
#include "Mondrel/Script/ListDlg.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/DialogFramework/QRNObjectGroup.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/AI/QRNPackage.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"
#include "QRNShared/QRNForms/Quests/VLTSceneActionDialogue.h"
#include "QRNShared/QRNForms/Quests/VLTSceneActionPackage.h"
#include "QRNShared/QRNForms/Quests/VLTSceneActionTimer.h"
#include "QRNShared/QRNForms/Quests/VLTScenePhase.h"

namespace {

namespace dialogs = VLTSceneDialogs;
using FragmentPointer = MRScript::FragmentScriptInfo::Pointer;
using MRScript::FragmentSystem::PhaseFragments;

// The numbers are shared by the whole fixture. The package tests add forms with the IDs 0x962 to
// 0x964 and 0x968 to 0x96A, so another fixed ID has to stay clear of those ranges.
constexpr uint32_t kQuestID = 0x960, kSceneID = 0x961;
// Joins the editor ID set in SetUp and kSceneID written as eight hex digits: 0x961 gives 00000961.
// Change the three together, since the compile checks look for a compiled script of exactly this
// name.
constexpr const char* kScriptName = "SF_FragmentsPlayScene_00000961";
// The index SetUp gives the scene's one timer action, and the key under which a test compile names
// that action's fragment.
constexpr uint32_t kTimerIndex = 4;

// Makes a fragment with a chosen function name and doesn't enter it in the map; only Store or a
// pane takes it further. The fixture's Typed() is the counterpart that lets the map make the
// function. sourceLoaded is set by hand because the code comes from the argument and not from a
// loaded source.
FragmentPointer Fragment(const char* function, const char* code) {
  FragmentPointer made(new MRScript::FragmentScriptInfo(kScriptName, function, true));
  made->SetCode(code);
  made->sourceLoaded = 1;
  return made;
}

// Either side may be null, which gives a phase with only a begin or only an end fragment.
PhaseFragments::Pointer Pair(FragmentPointer begin, FragmentPointer end) {
  PhaseFragments::Pointer pair(new PhaseFragments);
  pair->begin = begin;
  pair->end = end;
  return pair;
}

// The pane's fragment code, "" without a fragment.
std::string Text(MRScript::FragmentDlg* pane) {
  // Starts null, and the check below turns a pane without a fragment into "" instead of reading
  // through null. A fragment with empty code gives "" as well, so callers can't tell these two
  // apart.
  FragmentPointer fragment;
  pane->GetFragmentText(fragment);
  return fragment ? fragment->code : std::string();
}

// Gives "" for a null window, because the buffer starts zeroed. The buffer holds 255 characters
// and the terminator; longer text is cut, so a search in the result sees only the start of the
// window's text.
std::string WindowText(HWND window) {
  char text[256] = {};
  if (window != nullptr) GetWindowTextA(window, text, sizeof text);
  return text;
}

// The code edit of a pane's text page (null without a window).
HWND CodeEdit(MRScript::FragmentDlg* pane) { return pane->GetTextPage()->GetItem(MRScript::EditDialogBase::kCodeEdit); }

// Gives each test a quest loaded from a small plugin and a scene built in memory with three empty
// phases and one timer. Tests seed the VM's fragment map with Store(), let the dialog functions
// work on the scene's panes, and then compare what the panes hold (Text) with what the map holds
// (Read). An edit that shows in one and not in the other has not been saved.
class SceneFragmentsTest : public ::testing::Test {
 protected:
  // The VM is created before the first ASSERT, because TearDown runs even when SetUp stops at one,
  // and it uses the VM.
  void SetUp() override {
    RegisterEditorDialogs();
    MondrelVM::Create();
    FixtureBuilder b(false);
    // The plugin holds the quest alone. The scene is not in it, so whatever fragments a test finds
    // for the scene were put there by that test.
    m_data.WriteFile("Scenes.qdp", b.File(b.Group(0, CodeOf("QUST"),
                                                  b.Record("QUST", kQuestID, b.Text("EDID", "FragmentsPlayQuest")))));
    m_data.Select({}, "Scenes.qdp");
    ASSERT_TRUE(m_data->LoadFiles(false));
    // The cast gives null both when the ID isn't found and when it belongs to another kind of
    // form, so the one ASSERT below covers both.
    m_quest = dynamic_cast<QRNQuest*>(QRNForm::LookupByID(kQuestID));
    ASSERT_NE(m_quest, nullptr);
    m_scene = new VLTScene();
    m_scene->SetFormID(kSceneID, false);
    m_scene->SetEditorID("FragmentsPlayScene");
    m_scene->SetParentQuest(m_quest);
    m_data->AddForm(m_scene);
    // Phases at the positions 0, 1 and 2. Tests rely on the count: 2 is the last valid position, 3
    // is the first one past the end, and 5 is invalid.
    for (int i = 0; i < 3; ++i) m_scene->InsertPhase(new VLTScenePhase(), -1);
    m_timer = new VLTSceneActionTimer();
    m_timer->SetIndex(kTimerIndex);
    m_scene->AddAction(m_timer);
    // Held by pointer so that TearDown can end the scope at a fixed moment, before the members are
    // destroyed.
    m_compiler = std::make_unique<RealScriptCompilerScope>();
  }
  // The fragment map and the script bindings are keyed by form ID and live outside the fixture.
  // The next test uses the same scene ID, so whatever this one stored or bound has to go first.
  void TearDown() override {
    MondrelVM::GetSingleton()->GetFragmentScriptMap().RemoveFormFragments(kSceneID);
    bound_scripts::Unbind(kSceneID);
    m_compiler.reset();
  }
  MRScript::FragmentScriptMap& Map() { return MondrelVM::GetSingleton()->GetFragmentScriptMap(); }
  // A fragment as a pane's text page makes it for typed code: a new function of the scene's script.
  FragmentPointer Typed(const char* code) {
    FragmentPointer made;
    // The map fills in the pointer and picks the function name. This also leaves an entry for the
    // scene in the map, so a test that expects no entry can't call Typed() before it checks.
    Map().AddFragment(kSceneID, made);
    made->SetCode(code);
    return made;
  }
  // Whether the scene's fragment script was compiled since the last mark; marks again.
  static bool CompiledSinceMark() {
    // The answer is read before the new mark is set; the other way round the mark would hide the
    // compile being asked about. Asking uses the answer up: a second call gives false unless the
    // script was compiled in between.
    const bool compiled = RealScriptCompilerScope::Compiled(kScriptName);
    RealScriptCompilerScope::Mark();
    return compiled;
  }
  // Always passes a null end fragment and an empty action table, so a test that later finds either
  // of them knows that the code under test put it there.
  void Store(FragmentPointer begin, const MRScript::FragmentScriptMap::PhaseTable& phases) {
    Map().SetSceneFragments(kSceneID, kScriptName, begin, nullptr, {}, phases);
  }
  // The four results of GetSceneFragments in one value. A null begin or end, or an empty table,
  // means that the map has nothing for that place.
  struct Stored {
    FragmentPointer begin, end;
    MRScript::FragmentScriptMap::KeyedFragments actions;
    MRScript::FragmentScriptMap::PhaseTable phases;
  };
  // Asks the map and never the panes, so text that was only typed doesn't count as stored. Call it
  // again after each step; a result taken earlier doesn't stand for the state after a save.
  Stored Read() {
    Stored out;
    Map().GetSceneFragments(kSceneID, out.begin, out.end, out.actions, out.phases);
    return out;
  }

  // Declared first and so destroyed last, after the raw pointers below and the compiler scope.
  DataFolderScope m_data;
  QRNQuest* m_quest = nullptr;
  VLTScene* m_scene = nullptr;
  VLTSceneActionTimer* m_timer = nullptr;
  std::unique_ptr<RealScriptCompilerScope> m_compiler;
};

}  // namespace

// The scene has the phases 0 to 2, so the entry for 1 fits and the one for 5 has no phase to go
// to. Loading must report that one and still fill the panes of the others.
TEST_F(SceneFragmentsTest, FragmentsOfAPhaseBeyondThePhasesWarnOnceAndTheRestLoad) {
  MRScript::FragmentScriptMap::PhaseTable phases;
  phases.Set(1, Pair(Fragment("Fragment_1", "Debug.Trace(\"one\")"), nullptr));
  phases.Set(5, Pair(Fragment("Fragment_5", "Debug.Trace(\"five\")"), nullptr));
  Store(Fragment("Fragment_0", "Debug.Trace(\"begin\")"), phases);
  // Has to exist before the panes are loaded, since the warning is raised during that call.
  LoadCapture reports;
  dialogs::LoadFragmentPanes(m_scene);
  EXPECT_EQ(reports.Count("", int(WarningCategory::Scripts)), 1);
  EXPECT_EQ(reports.Count("Found fragment data for invalid phase index 5. This fragment data will be lost.",
                          int(WarningCategory::Scripts)),
            1);
  EXPECT_EQ(Text(dialogs::GetBeginFragmentPane(m_scene)), "Debug.Trace(\"begin\")");
  // The table's key is the phase's position: the entry under 1 shows up in the pane of
  // GetPhaseAt(1), the second phase.
  EXPECT_EQ(Text(dialogs::GetPhaseBeginFragmentPane(m_scene, m_scene->GetPhaseAt(1))), "Debug.Trace(\"one\")");
  // Neither phase 0 nor phase 2 has an entry. Their empty panes show that the code for index 5 was
  // dropped and not moved to a phase that exists.
  EXPECT_EQ(Text(dialogs::GetPhaseBeginFragmentPane(m_scene, m_scene->GetPhaseAt(0))), "");
  EXPECT_EQ(Text(dialogs::GetPhaseEndFragmentPane(m_scene, m_scene->GetPhaseAt(2))), "");
}

// Compiles one good text for the end slot and one bad text for phase 0, while only a begin
// fragment is stored. Neither text may reach the map or a pane.
TEST_F(SceneFragmentsTest, ATestCompileRunsTheCompilerAndStoresNothing) {
  const FragmentPointer begin = Fragment("Fragment_0", "Debug.Trace(\"begin\")");
  Store(begin, {});
  dialogs::LoadFragmentPanes(m_scene);
  const Stored before = Read();
  std::string messages = "old";
  EXPECT_TRUE(dialogs::CompileEndFragment(m_scene, "Debug.Trace(\"end\")", messages));
  // Besides checking the good compile, this sets a new mark. Without it the check after the
  // refused text would still see the first compile and fail.
  EXPECT_TRUE(CompiledSinceMark());
  // The compiler's own message names the temporary source it refused.
  EXPECT_FALSE(dialogs::CompilePhaseBeginFragment(m_scene, "error here", 0, messages));
  EXPECT_NE(messages.find(kScriptName), std::string::npos) << messages;
  EXPECT_FALSE(CompiledSinceMark());
  // Read after both compiles, so one comparison covers the accepted and the refused text: the
  // begin code is as before, and the end slot and phase table are still empty.
  const Stored after = Read();
  ASSERT_TRUE(after.begin);
  EXPECT_EQ(after.begin->code, before.begin->code);
  EXPECT_FALSE(after.end);
  EXPECT_TRUE(after.phases.IsEmpty());
  // The accepted text was compiled for the end slot, yet the end pane stays empty: a test compile
  // doesn't write to the panes either.
  EXPECT_EQ(Text(dialogs::GetEndFragmentPane(m_scene)), "");
}

TEST_F(SceneFragmentsTest, EmptyTextsAndPhasesPastTheEndPassWithoutTheCompiler) {
  // The lambdas capture nothing, which lets them convert to plain function pointers. A case can
  // therefore use only its arguments and constants such as kTimerIndex.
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
  // Four cases pass an empty text for a valid place. The last passes the text "x = 1" for position
  // 3 of a scene whose last position is 2, so there it is the position alone that keeps the
  // compiler out.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Filled beforehand so that the check for "" proves the call clears the messages, even on the
    // path where the compiler never runs.
    std::string messages = "old";
    EXPECT_TRUE(c.compile(m_scene, messages));
    EXPECT_EQ(messages, "");
  }
  // Stands after the loop on purpose: no mark is set inside it, so this one check covers all five
  // cases.
  EXPECT_FALSE(CompiledSinceMark());
}

// The question depends on two things, the script asked about and whether a pane has text. The
// calls go through no text, text with another script, and text with the fragment script.
TEST_F(SceneFragmentsTest, RemovingTheFragmentScriptAsksOnlyWhileAPaneHasText) {
  // Stores the script's name with no fragment at all, so the first call asks about the scene's own
  // fragment script while there is nothing to lose.
  Store(nullptr, {});
  NiPointer<MRScript::ICanRemoveScriptFunctor> check = dialogs::NewFragmentRemoveCheck(m_scene);
  const auto fragmentScript = VLTMRModifiableBoundScript::Create(QXFixedString(kScriptName), 0);
  const auto otherScript = VLTMRModifiableBoundScript::Create(QXFixedString("FragmentsPlayOther"), 0);
  MessageBoxRecorder boxes;
  // Answers are used up in order, one for each box. The first two CanRemove calls show no box, so
  // No goes to the third call and Yes to the fourth; an extra box earlier would shift them.
  boxes.m_answers = {IDNO, IDYES};
  EXPECT_TRUE(check->CanRemove(nullptr, *fragmentScript));
  EXPECT_TRUE(boxes.m_boxes.empty());
  // One action's pane is enough to bring up the question; the scene's and the phases' panes remain
  // empty.
  dialogs::GetTimerFragmentPane(m_scene, m_timer)->SetFragmentText(Typed("Debug.Trace(\"timer\")"));
  EXPECT_TRUE(check->CanRemove(nullptr, *otherScript));
  EXPECT_TRUE(boxes.m_boxes.empty());
  EXPECT_FALSE(check->CanRemove(nullptr, *fragmentScript));
  EXPECT_TRUE(check->CanRemove(nullptr, *fragmentScript));
  ASSERT_EQ(boxes.m_boxes.size(), 2u);
  EXPECT_EQ(boxes.m_boxes[0].text,
            "Are you sure you wish to remove the fragment script? If you do, fragments will stop working.");
  EXPECT_EQ(boxes.m_boxes[0].caption, "Scene Script Dialog");
}

// The pane holds "changed" while the map holds "begin". Saving against a source scene that can't
// be checked out must leave the map as it is.
TEST_F(SceneFragmentsTest, ARefusedCheckOutStoresNothing) {
  Store(Fragment("Fragment_0", "Debug.Trace(\"begin\")"), {});
  dialogs::LoadFragmentPanes(m_scene);
  // Has the stored fragment's function name, so the code is all that differs between the pane and
  // the map.
  dialogs::GetBeginFragmentPane(m_scene)->SetFragmentText(Fragment("Fragment_0", "Debug.Trace(\"changed\")"));
  // A temporary form never checks out.
  VLTScene refusing;
  refusing.SetFormID(kSceneID, false);
  refusing.MakeTemporary();
  // The result is true although nothing is stored. A caller can't learn from it that the check-out
  // was refused.
  EXPECT_TRUE(dialogs::SaveFragments(m_scene, &refusing, nullptr));
  EXPECT_EQ(Read().begin->code, "Debug.Trace(\"begin\")");
  EXPECT_FALSE(CompiledSinceMark());
  // The local scene gives up the ID it shares with m_scene before it goes out of scope.
  refusing.SetFormID(0, false);
}

// Starts with one stored fragment at position 0, puts a new phase in front, and saves. The stored
// code has to move to position 1 with its phase, and the new phase's code has to land at position
// 0.
TEST_F(SceneFragmentsTest, FragmentsFollowTheirPhasesAndANewPhaseKeepsItsFragmentThroughTheSave) {
  MRScript::FragmentScriptMap::PhaseTable phases;
  phases.Set(0, Pair(Fragment("Fragment_1", "Debug.Trace(\"first\")"), nullptr));
  Store(nullptr, phases);
  dialogs::LoadFragmentPanes(m_scene);
  // A phase made in the editor goes in front of the loaded ones.
  auto* made = new VLTScenePhase();
  // A phase made with new has no index yet. Its fragment must still be kept and saved, so the pane
  // can't depend on a valid index at the time it is asked for.
  ASSERT_EQ(made->GetIndex(), -1);
  // Moves the loaded phase from position 0 to 1 after its pane was filled. From here on the map's
  // key 0 and the scene's position 0 mean different phases until the save.
  m_scene->InsertPhase(made, 0);
  dialogs::GetPhaseEndFragmentPane(m_scene, made)->SetFragmentText(Typed("Debug.Trace(\"new\")"));
  EXPECT_TRUE(dialogs::FragmentsDifferFromStore(m_scene));
  // The scene is its own source here, so the check-out succeeds, unlike with the temporary form in
  // the refusal test.
  EXPECT_TRUE(dialogs::SaveFragments(m_scene, m_scene, nullptr));
  const Stored after = Read();
  // Only the two phases with code get an entry. The scene has four phases by now, and the two
  // empty ones at the end are left out of the table.
  ASSERT_EQ(after.phases.GetCount(), 2u);
  const auto* first = after.phases.Find(0);
  const auto* second = after.phases.Find(1);
  // Three things can be missing in turn: the table's entry, the pair it points to, and the side of
  // the pair. The ASSERT checks them in this order before the code is read.
  ASSERT_TRUE(first != nullptr && *first && (*first)->end);
  EXPECT_EQ((*first)->end->code, "Debug.Trace(\"new\")");
  EXPECT_FALSE((*first)->begin);
  ASSERT_TRUE(second != nullptr && *second && (*second)->begin);
  EXPECT_EQ((*second)->begin->code, "Debug.Trace(\"first\")");
  // The function name goes along with the code and is not renumbered by position: Fragment_1 now
  // belongs to position 1, as it did to position 0.
  EXPECT_EQ((*second)->begin->functionName, "Fragment_1");
  // The map chose this name in Typed(). If it were Fragment_1 too, two phases would share one
  // function in the script.
  EXPECT_NE((*first)->end->functionName, "Fragment_1");
  EXPECT_TRUE(CompiledSinceMark());
  // Saving brings the map level with the panes, so the same question that gave true before the
  // save now gives false.
  EXPECT_FALSE(dialogs::FragmentsDifferFromStore(m_scene));
}

TEST_F(SceneFragmentsTest, CancelInTheSceneDataDialogPutsBackTextsFlagAndConditions) {
  Store(Fragment("Fragment_0", "Debug.Trace(\"begin\")"), {});
  dialogs::LoadFragmentPanes(m_scene);
  m_scene->SetSceneFlags(0);
  // Counted before the dialog opens, so the check at the end doesn't depend on how many conditions
  // a new scene has.
  const size_t conditions = m_scene->GetConditions().GetCount();
  bool readable = false;
  // Runs while the dialog is open, inside the ShowSceneDataDialog call below. It has to end by
  // closing the dialog, since the modal call returns only then.
  ModalDialogScript script({[&](HWND dialog) {
    // Notes what the dialog shows on opening, before anything is changed. It is checked after the
    // dialog has closed.
    readable = IsDlgButtonChecked(dialog, dialogs::kRepeatConditionsCheck) == BST_UNCHECKED &&
               WindowText(CodeEdit(dialogs::GetBeginFragmentPane(m_scene))) == "Debug.Trace(\"begin\")";
    for (MRScript::FragmentDlg* pane : {dialogs::GetBeginFragmentPane(m_scene), dialogs::GetEndFragmentPane(m_scene)}) {
      // Setting the text moves no focus, so the edit would not report that it was left. The
      // EN_KILLFOCUS sent next stands in for that and makes the pane take the text over before
      // Cancel.
      SetWindowTextA(CodeEdit(pane), "Debug.Trace(\"typed\")");
      SendMessageA(pane->GetTextPage()->GetWindow(), WM_COMMAND,
                   MAKEWPARAM(MRScript::EditDialogBase::kCodeEdit, EN_KILLFOCUS), LPARAM(CodeEdit(pane)));
    }
    // CheckDlgButton changes the mark and sends no BN_CLICKED, so the click has to be reported to
    // the dialog separately.
    CheckDlgButton(dialog, dialogs::kRepeatConditionsCheck, BST_CHECKED);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(dialogs::kRepeatConditionsCheck, BN_CLICKED), 0);
    // Added to the scene directly and not through a control. Cancel has to put the scene's own
    // list back, not merely ignore what the controls hold.
    m_scene->GetConditions().AppendItem(QRNConditionItem());
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  }});
  EXPECT_FALSE(dialogs::ShowSceneDataDialog(m_scene, nullptr));
  EXPECT_TRUE(readable);
  EXPECT_EQ(Text(dialogs::GetBeginFragmentPane(m_scene)), "Debug.Trace(\"begin\")");
  // The end pane had no fragment before, so Cancel must empty it again; the begin pane, which had
  // one, gets its old code back.
  EXPECT_EQ(Text(dialogs::GetEndFragmentPane(m_scene)), "");
  EXPECT_EQ(m_scene->GetSceneFlags(), 0u);
  EXPECT_EQ(m_scene->GetConditions().GetCount(), conditions);
  // The pane outlives the dialog, but its window does not. Code that uses a pane between dialogs
  // has to expect a null window.
  EXPECT_EQ(dialogs::GetBeginFragmentPane(m_scene)->GetWindow(), nullptr);
}

// No EN_KILLFOCUS is sent to the code edit here, unlike in the Cancel test: OK itself has to fetch
// text that is still only in the edit.
TEST_F(SceneFragmentsTest, OkInTheSceneDataDialogKeepsTheEdits) {
  m_scene->SetSceneFlags(0);
  ModalDialogScript script({[&](HWND dialog) {
    SetWindowTextA(CodeEdit(dialogs::GetBeginFragmentPane(m_scene)), "Debug.Trace(\"typed\")");
    CheckDlgButton(dialog, dialogs::kRepeatConditionsCheck, BST_CHECKED);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(dialogs::kRepeatConditionsCheck, BN_CLICKED), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  }});
  EXPECT_TRUE(dialogs::ShowSceneDataDialog(m_scene, nullptr));
  EXPECT_EQ(Text(dialogs::GetBeginFragmentPane(m_scene)), "Debug.Trace(\"typed\")");
  EXPECT_EQ(m_scene->GetSceneFlags(), VLTScene::kFlagRepeatConditionsWhileTrue);
}

// Merely opening the dialogs loads the stored code into edits and reads it back on OK. That round
// trip must not count as a change, or each OK would save and compile the script again.
TEST_F(SceneFragmentsTest, OkWithoutAChangeLeavesTheFragmentsAsStored) {
  MRScript::FragmentScriptMap::PhaseTable phases;
  phases.Set(1, Pair(Fragment("Fragment_1", "Debug.Trace(\"okOne\")"),
                     Fragment("Fragment_2", "Debug.Trace(\"okTwo\")")));
  Store(Fragment("Fragment_0", "Debug.Trace(\"okBegin\")"), phases);
  dialogs::LoadFragmentPanes(m_scene);
  VLTScenePhase* phase = m_scene->GetPhaseAt(1);
  // The order matters below: panes[2] is the begin pane of phase 1, whose code is "okOne".
  MRScript::FragmentDlg* panes[] = {dialogs::GetBeginFragmentPane(m_scene), dialogs::GetEndFragmentPane(m_scene),
                                    dialogs::GetPhaseBeginFragmentPane(m_scene, phase),
                                    dialogs::GetPhaseEndFragmentPane(m_scene, phase)};
  const struct {
    const char* name;
    bool (*open)(VLTScene*);
  } cases[] = {{"scene data", [](VLTScene* s) { return dialogs::ShowSceneDataDialog(s, nullptr); }},
               {"phase", [](VLTScene* s) { return s->GetPhaseAt(1)->OpenEditDialog(nullptr); }}};
  // Both dialogs work on the same scene and panes without a reload in between, so anything the
  // first OK changed would show in the second round too.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ModalDialogScript script({[](HWND dialog) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }});
    EXPECT_TRUE(c.open(m_scene));
    EXPECT_FALSE(dialogs::FragmentsDifferFromStore(m_scene));
    for (MRScript::FragmentDlg* pane : panes) EXPECT_FALSE(pane->IsModified());
  }
  EXPECT_EQ(Text(panes[2]), "Debug.Trace(\"okOne\")");
  // No mark is set in the loop, so this covers the OK of both dialogs.
  EXPECT_FALSE(CompiledSinceMark());
}

// ---- the phase dialog's fragment panes ----

namespace {

// TCM_SETCURSEL switches the tab but sends no TCN_SELCHANGE, and it is this message that tells the
// dialog to change the page. So it is built and sent by hand, with the tab control as its sender.
void SelectPhaseTab(HWND dialog, int tab) {
  HWND tabs = GetDlgItem(dialog, ScenePhaseDialog::kTabs);
  SendMessageA(tabs, TCM_SETCURSEL, WPARAM(tab), 0);
  NMHDR header = {tabs, UINT_PTR(ScenePhaseDialog::kTabs), UINT(TCN_SELCHANGE)};
  SendMessageA(dialog, WM_NOTIFY, ScenePhaseDialog::kTabs, reinterpret_cast<LPARAM>(&header));
}

}  // namespace

// Types the same text into both panes through one dialog, then leaves it with Cancel or OK. Before
// the dialog the begin pane has code and the end pane has none, so the two tabs can be told apart
// by what they show.
TEST_F(SceneFragmentsTest, ThePhaseDialogShowsTheEndPaneOnCompletionTheBeginPaneOnStartAndCancelPutsBackTheTexts) {
  // Cancel must give back "pdBegin" and the empty end pane; OK must keep the typed text in both,
  // including the pane that is hidden when OK is pressed.
  const struct {
    int answer;
    const char* begin;  // the begin pane's text after the dialog
    const char* end;
  } cases[] = {{IDCANCEL, "Debug.Trace(\"pdBegin\")", ""},
               {IDOK, "Debug.Trace(\"pdTyped\")", "Debug.Trace(\"pdTyped\")"}};
  for (const auto& entry : cases) {
    VLTScenePhase* phase = m_scene->GetPhaseAt(1);
    MRScript::FragmentDlg* beginPane = dialogs::GetPhaseBeginFragmentPane(m_scene, phase);
    MRScript::FragmentDlg* endPane = dialogs::GetPhaseEndFragmentPane(m_scene, phase);
    const std::string begin = "Debug.Trace(\"pdBegin\")";
    // Both panes are set again for each case, so what the case before left in them doesn't matter.
    beginPane->SetFragmentText(Typed(begin.c_str()));
    endPane->SetFragmentText(FragmentPointer());
    // The edit of the one pane shown.
    auto shownEdit = [&]() -> HWND {
      // Exactly one pane may be visible. With both or neither shown the lambda gives null, which
      // is then recorded as "no pane" and fails the comparison.
      const bool beginShown = IsWindowVisible(beginPane->GetWindow()) != 0;
      const bool endShown = IsWindowVisible(endPane->GetWindow()) != 0;
      if (beginShown == endShown) return nullptr;
      return CodeEdit(beginShown ? beginPane : endPane);
    };
    // "?" matches none of the expected texts, so the checks also fail if the dialog step never
    // runs.
    std::string onCompletion = "?", onStart = "?";
    bool placeholderHidden = false;
    ModalDialogScript script({[&](HWND dialog) {
      placeholderHidden = !IsWindowVisible(GetDlgItem(dialog, ScenePhaseDialog::kFragmentPlaceholder));
      // No tab has been chosen yet, so this is the pane the dialog opens with: the end pane, which
      // is empty.
      HWND edit = shownEdit();
      onCompletion = edit != nullptr ? WindowText(edit) : "no pane";
      SetWindowTextA(edit, "Debug.Trace(\"pdTyped\")");
      // The end pane is hidden from here on with its typed text. In the OK case that text must
      // survive the switch.
      SelectPhaseTab(dialog, ScenePhaseDialog::kStartTab);
      edit = shownEdit();
      onStart = edit != nullptr ? WindowText(edit) : "no pane";
      SetWindowTextA(edit, "Debug.Trace(\"pdTyped\")");
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(entry.answer, BN_CLICKED), 0);
    }});
    EXPECT_EQ(phase->OpenEditDialog(nullptr), entry.answer == IDOK);
    EXPECT_EQ(script.Opened(), 1);
    EXPECT_TRUE(placeholderHidden);
    EXPECT_EQ(onCompletion, "");
    EXPECT_EQ(onStart, begin);
    EXPECT_EQ(Text(beginPane), entry.begin);
    EXPECT_EQ(Text(endPane), entry.end);
    EXPECT_EQ(beginPane->GetWindow(), nullptr);
    EXPECT_EQ(endPane->GetWindow(), nullptr);
  }
}

// Presses the pane's compile button for a good text, a bad one, and a bad one in a phase whose
// index is -1. The last must neither compile nor show an error, although the same text fails at
// index 1.
TEST_F(SceneFragmentsTest, ThePhaseDialogsCompileTestsThePhasesSlotAndAPhaseWithoutIndexPasses) {
  const struct {
    int32_t index;
    const char* code;
    bool compiled;
    bool failed;  // the error window shows the compiler's output
  } cases[] = {{1, "Debug.Trace(\"pdFine\")", true, false}, {1, "error here", false, true},
               {-1, "error here", false, false}};
  for (const auto& entry : cases) {
    // Compiled() is asked at the end of each round and answers for the time since the last mark,
    // so each round needs its own.
    RealScriptCompilerScope::Mark();
    VLTScenePhase* phase = m_scene->GetPhaseAt(1);
    // Changes the index of a phase that stays in the scene; it is set back to 1 once the dialog
    // has closed.
    phase->SetIndex(entry.index);
    MRScript::FragmentDlg* pane = dialogs::GetPhaseEndFragmentPane(m_scene, phase);
    std::string errors;
    // The first step runs for the phase dialog, the second for the error window. That window opens
    // while the first step is still waiting in its compile message, so the second step has to
    // close it before the first can go on to Cancel.
    ModalDialogScript script({[&](HWND dialog) {
                                SetWindowTextA(CodeEdit(pane), entry.code);
                                HWND compile = pane->GetTextPage()->GetItem(MRScript::EditDialogBase::kCompileButton);
                                SendMessageA(pane->GetTextPage()->GetWindow(), WM_COMMAND,
                                             MAKEWPARAM(MRScript::EditDialogBase::kCompileButton, BN_CLICKED),
                                             LPARAM(compile));
                                SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                              },
                              [&](HWND window) {
                                // WindowText keeps 255 characters, so the script's name has to
                                // occur within that much of the output.
                                errors = WindowText(GetDlgItem(window, MRScript::ErrorDlg::kText));
                                SendMessageA(window, WM_COMMAND, IDOK, 0);
                              }});
    phase->OpenEditDialog(nullptr);
    phase->SetIndex(1);
    EXPECT_EQ(RealScriptCompilerScope::Compiled(kScriptName), entry.compiled) << entry.index << entry.code;
    // The refused text opens a second window, the error window; the other two cases open the phase
    // dialog only.
    EXPECT_EQ(script.Opened(), entry.failed ? 2 : 1) << entry.index << entry.code;
    EXPECT_EQ(errors.find(kScriptName) != std::string::npos, entry.failed) << errors;
    // Holds for the successful compile too: the button tests the code and stores nothing.
    EXPECT_TRUE(Read().phases.IsEmpty());
  }
}

// Typed code makes a function in the map as soon as the edit is left, before the user has chosen
// OK or Cancel. Cancel must therefore undo the map entry as well as the text, in each of the three
// kinds of dialog.
TEST_F(SceneFragmentsTest, ADialogCancelledAfterCodeWasTypedLeavesNoFragmentEntryAndListsNoScript) {
  // Each case names a pane and the dialog that shows it. All functions take both the scene and the
  // timer so that they fit one pointer type, and each uses what it needs.
  struct Case {
    const char* name;
    MRScript::FragmentDlg* (*pane)(VLTScene*, VLTSceneActionTimer*);
    bool (*open)(VLTScene*, VLTSceneActionTimer*);
  } cases[] = {
      {"scene data", [](VLTScene* s, VLTSceneActionTimer*) { return dialogs::GetBeginFragmentPane(s); },
       [](VLTScene* s, VLTSceneActionTimer*) { return dialogs::ShowSceneDataDialog(s, nullptr); }},
      {"phase", [](VLTScene* s, VLTSceneActionTimer*) { return dialogs::GetPhaseEndFragmentPane(s, s->GetPhaseAt(0)); },
       [](VLTScene* s, VLTSceneActionTimer*) { return s->GetPhaseAt(0)->OpenEditDialog(nullptr); }},
      {"timer", [](VLTScene* s, VLTSceneActionTimer* t) { return dialogs::GetTimerFragmentPane(s, t); },
       [](VLTScene*, VLTSceneActionTimer* t) { return dialogs::OpenSceneActionDialog(t, nullptr); }},
  };
  // The scene editor gives the timer dialog a copy of the action.
  VLTSceneActionTimer timer;
  timer.CopyFrom(*m_timer);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this an entry left by the case before would make the check inside the dialog pass
    // for the wrong reason.
    ASSERT_FALSE(Map().HasEntry(kSceneID));
    MRScript::FragmentDlg* pane = c.pane(m_scene, &timer);
    bool made = false;
    ModalDialogScript script({[&](HWND dialog) {
      SetWindowTextA(CodeEdit(pane), "Debug.Trace(\"cancelled\")");
      // Leaving the edit stores the code: the pane's fragment is a new function.
      SendMessageA(pane->GetTextPage()->GetWindow(), WM_COMMAND,
                   MAKEWPARAM(MRScript::EditDialogBase::kCodeEdit, EN_KILLFOCUS), LPARAM(CodeEdit(pane)));
      // Taken while the dialog is still open. Together with the check after Cancel it shows that
      // the entry was made and then removed, not that it never existed.
      made = Map().HasEntry(kSceneID);
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }});
    EXPECT_FALSE(c.open(m_scene, &timer));
    EXPECT_TRUE(made);
    EXPECT_FALSE(Map().HasEntry(kSceneID));
    EXPECT_FALSE(dialogs::HasFragmentText(m_scene));
    EXPECT_TRUE(dialogs::GetScriptListPane(m_scene)->GetScripts().empty());
  }
}

// ---- the action dialogs ----

namespace {

// The item data is pointer-sized, so it goes through intptr_t before it is cut to 32 bits. A count
// of 0 or an error (-1) gives an empty list.
std::vector<int32_t> ComboData(HWND dialog, int id) {
  std::vector<int32_t> out;
  HWND combo = GetDlgItem(dialog, id);
  const int count = int(SendMessageA(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) out.push_back(int32_t(reinterpret_cast<intptr_t>(ComboBoxGetItemData(combo, i))));
  return out;
}

// CB_GETLBTEXT takes no buffer size, so an entry must fit in 299 characters and the terminator. An
// index the combo doesn't have leaves the buffer zeroed and gives "".
std::string ComboText(HWND dialog, int id, int index) {
  char text[300] = {};
  SendMessageA(GetDlgItem(dialog, id), CB_GETLBTEXT, WPARAM(index), LPARAM(text));
  return text;
}

}  // namespace

// With five phases, the edited action on 1 to 2 and another of the same kind and actor on 4, the
// choices are bounded by the action's own range and by its neighbour.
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
  // Takes up the last phase, position 4, for the same actor. This is what stops the end combo at
  // 3.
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
  // The start may not pass the current end, 2, so 0, 1 and 2 are offered.
  EXPECT_EQ(starts, (std::vector<int32_t>{0, 1, 2}));
  // The end may not come before the current start, 1, nor reach the other action at 4, so 1, 2 and
  // 3 are offered.
  EXPECT_EQ(ends, (std::vector<int32_t>{1, 2, 3}));
  // The item data counts from 0 and the label from 1: position 1 reads "Phase 2".
  EXPECT_EQ(greet, "Phase 2: Greet");
}

// The other timer holds phase 2 for the same actor. The copy starts with the range 0 to 0, and the
// range 0 to 2 it is given while the dialog is open would run into that.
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
  // The copy is not among the scene's actions, so it needs the scene set by hand for the dialog to
  // compare it with them.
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
  // True in spite of the error box: only the phase change is refused, and the dialog still closes
  // as accepted.
  EXPECT_TRUE(dialogs::OpenSceneActionDialog(&copy, nullptr));
  ASSERT_EQ(boxes.m_boxes.size(), 1u);
  EXPECT_EQ(boxes.m_boxes[0].text,
            "Scene has overlapping actions. Changes to start and end phase will not be saved.");
  EXPECT_EQ(boxes.m_boxes[0].caption, "Error");
  // Back at the value from before the dialog, while the name and the seconds entered in the same
  // dialog are kept.
  EXPECT_EQ(copy.GetEndPhase(), 0);
  EXPECT_EQ(copy.GetName(), "Wait a little");
  EXPECT_FLOAT_EQ(copy.GetSeconds(), 2.5f);
  EXPECT_EQ(copy.GetActorAlias(), 7);
}

// Both cases use one action, so the second begins with looping switched on by the first and also
// shows that clearing the check switches it off.
TEST_F(SceneFragmentsTest, TheDialogueDialogReadsItsSwitchesAndLeavesLoopDelaysOfANonLoopingAction) {
  m_scene->AddActor(7);
  VLTSceneActionDialogue action;
  action.SetScene(m_scene);
  action.SetActorAlias(7);
  // This flag is checked again after OK: the dialog may change the flags it has switches for and
  // must leave the others alone.
  action.SetFlags(0x1);
  struct Case {
    const char* name;
    bool looping;
    float expectedMin;
  } cases[] = {{"looping", true, 3.0f}, {"not looping", false, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set again for each case, because the looping case leaves 3.0 as the smaller delay.
    action.SetLoopDelays(1.0f, 10.0f);
    // Starts as the opposite of what is expected, so the check fails if the dialog step doesn't
    // run.
    bool minEnabled = !c.looping;
    ModalDialogScript script({[&](HWND dialog) {
      CheckDlgButton(dialog, 5396, c.looping ? BST_CHECKED : BST_UNCHECKED);
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(5396, BN_CLICKED), 0);
      minEnabled = IsWindowEnabled(GetDlgItem(dialog, 5494)) != FALSE;
      CheckDlgButton(dialog, 5402, BST_CHECKED);
      // The text is set even when the edit is disabled, so OK finds "3.0" in both cases. Only the
      // looping action takes it; the other keeps 1.0.
      SetDlgItemTextA(dialog, 5494, "3.0");
      // Above the limit: 250 is stored as 100.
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

// The copy has the scene's form ID, so its panes load from the same map entry. The forms then
// compare as equal until the text in one of the copy's panes is changed.
TEST_F(SceneFragmentsTest, AWorkingCopyDiffersFromItsSceneByAPhaseFragmentTextAlone) {
  MRScript::FragmentScriptMap::PhaseTable phases;
  phases.Set(0, Pair(Fragment("Fragment_1", "Debug.Trace(\"first\")"), nullptr));
  Store(nullptr, phases);
  // A saved scene has its fragment script bound.
  bound_scripts::Bind(kSceneID, bound_scripts::Script(kScriptName));
  VLTScene copy;
  copy.MakeTemporary();
  copy.CopyForm(m_scene);
  ASSERT_EQ(copy.GetFormID(), kSceneID);
  dialogs::LoadFragmentPanes(&copy);
  // These two checks set the baseline. Without them the difference found at the end could come
  // from the copying and not from the text.
  EXPECT_FALSE(dialogs::FragmentsDifferFromStore(&copy));
  EXPECT_FALSE(m_scene->IsDifferentForm(&copy));
  dialogs::GetPhaseBeginFragmentPane(&copy, copy.GetPhaseAt(0))->SetFragmentText(Typed("Debug.Trace(\"changed\")"));
  // Asked from both sides, as only the copy's pane holds the new text and the answer must not
  // depend on which form is asked.
  EXPECT_TRUE(m_scene->IsDifferentForm(&copy));
  EXPECT_TRUE(copy.IsDifferentForm(m_scene));
}

// Left and right move the selected package by one place and stop at the ends; delete takes it out.
// From A, B, C with row 1 selected, left gives B, A, C and delete gives A, C.
TEST_F(SceneFragmentsTest, PackageListKeysReorderAndDropPackages) {
  const char* names[] = {"FragmentsPlayPackA", "FragmentsPlayPackB", "FragmentsPlayPackC"};
  std::vector<QRNForm*> packages;
  for (uint32_t i = 0; i < 3; ++i) {
    auto* package = new QRNPackage();
    package->SetFormID(0x962 + i, false);
    package->SetEditorID(names[i]);
    m_data->AddForm(package);
    packages.push_back(package);
  }
  using Names = std::vector<std::string>;
  const std::string a = names[0], b = names[1], c = names[2];
  struct Case {
    const char* name;
    int row;
    WORD key;
    Names expected;
  } cases[] = {
      {"left of the first", 0, VK_LEFT, {a, b, c}}, {"left", 1, VK_LEFT, {b, a, c}},
      {"right", 1, VK_RIGHT, {a, c, b}},            {"right of the last", 2, VK_RIGHT, {a, b, c}},
      {"delete", 1, VK_DELETE, {a, c}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A new action for each case, so each one starts from the order A, B, C.
    VLTSceneActionPackage action;
    action.SetScene(m_scene);
    for (QRNForm* package : packages) action.AddPackage(package);
    Names shown;
    std::string conditions;
    ModalDialogScript script({[&](HWND dialog) {
      HWND list = GetDlgItem(dialog, 1018);
      // The key message carries no row, so the selection made here decides which package the key
      // acts on.
      ListViewSelectItem(list, k.row, false);
      NMLVKEYDOWN key{};
      key.hdr = {list, 1018, UINT(LVN_KEYDOWN)};
      key.wVKey = k.key;
      SendMessageA(dialog, WM_NOTIFY, 1018, reinterpret_cast<LPARAM>(&key));
      const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
      // Reads the first column of each row. The list on screen and the action's own packages are
      // compared with the expected order separately, so a list that wasn't refreshed would show.
      for (int row = 0; row < count; ++row) {
        char text[128] = {};
        LVITEMA item{};
        item.iSubItem = 0;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item));
        shown.push_back(text);
      }
      char text[128] = {};
      LVITEMA item{};
      // Column 2 of the first row, which reads "None" here because the packages have no
      // conditions.
      item.iSubItem = 2;
      item.pszText = text;
      item.cchTextMax = sizeof text;
      SendMessageA(list, LVM_GETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&item));
      conditions = text;
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }});
    dialogs::OpenSceneActionDialog(&action, nullptr);
    Names kept;
    for (const AliasFormSlot& slot : action.GetPackages()) kept.push_back(slot.m_form->GetFormEditorID());
    // The dialog was left with Cancel, yet the new order stays: list keys change the action at
    // once, and Cancel doesn't take that back.
    EXPECT_EQ(kept, k.expected);
    EXPECT_EQ(shown, k.expected);
    EXPECT_EQ(conditions, "None");
  }
}

// The same commands are sent after a menu over the list, a menu over another control, and no menu
// at all; only the first may have an effect. The drop cases check which forms the list takes and
// that the drop point has to lie on it.
TEST_F(SceneFragmentsTest, PackageListMenuCommandsActOnlyWhenOpenedOverTheListAndDropsTakeNewNonTemplatePackages) {
  const char* names[] = {"FragmentsMenuPackA", "FragmentsMenuPackB", "FragmentsMenuPackT"};
  std::vector<QRNPackage*> packages;
  for (uint32_t i = 0; i < 3; ++i) {
    auto* package = new QRNPackage();
    package->SetFormID(0x968 + i, false);
    package->SetEditorID(names[i]);
    m_data->AddForm(package);
    packages.push_back(package);
  }
  // The third package is a template and must be left out when it is dropped along with the others.
  packages[2]->SetPackageType(QRNPackage::kTypeTemplate);
  const std::string a = names[0], b = names[1];
  using Names = std::vector<std::string>;
  enum How { kMenuOverList, kMenuOverName, kNoMenu, kDropOnList, kDropBeside };
  struct Case {
    const char* name;
    How how;
    int command;
    Names expected;  // "*" stands for a new package
  } cases[] = {
      {"duplicate", kMenuOverList, 248, {a, b, "*"}},
      {"delete", kMenuOverList, 251, {a}},
      {"menu over another control", kMenuOverName, 251, {a, b}},
      {"no menu", kNoMenu, 248, {a, b}},
      {"drop on the list", kDropOnList, 0, {a, b}},
      {"drop beside the list", kDropBeside, 0, {a}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    VLTSceneActionPackage action;
    action.SetScene(m_scene);
    action.AddPackage(packages[0]);
    // The drop cases begin with package A alone, so that B is new to the list when it is dropped.
    if (k.how != kDropOnList && k.how != kDropBeside) action.AddPackage(packages[1]);
    // Both start as the opposite of the expected answers, so a query that was never sent can't
    // pass.
    LRESULT acceptsPackage = 0, acceptsQuest = 1;
    ModalDialogScript script({[&](HWND dialog) {
      HWND list = GetDlgItem(dialog, 1018);
      ListViewSelectItem(list, 1, false);
      if (k.how == kMenuOverList || k.how == kMenuOverName) {
        HWND over = k.how == kMenuOverList ? list : GetDlgItem(dialog, dialogs::kNameEdit);
        SendMessageA(dialog, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(over), 0);
      }
      // Sent as a menu choice would arrive, whether or not a menu was opened before. The dialog
      // has to remember where the menu was opened to know if the command is meant for the list.
      if (k.command != 0) SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(k.command, 0), 0);
      if (k.how == kDropOnList || k.how == kDropBeside) {
        acceptsPackage = SendMessageA(dialog, QRNDialog::kAcceptsFormDropMessage, kFormTypePACK, LPARAM(list));
        acceptsQuest = SendMessageA(dialog, QRNDialog::kAcceptsFormDropMessage, kFormTypeQUST, LPARAM(list));
        // Of the four forms dragged only B may be added: A is in the list already, the third
        // package is a template, and the quest is no package. The result is A, B.
        for (QRNForm* form : {static_cast<QRNForm*>(packages[0]), static_cast<QRNForm*>(packages[1]),
                              static_cast<QRNForm*>(packages[2]), static_cast<QRNForm*>(m_quest)}) {
          ObjectWindow::GetDragGroup().AddObject(form, false);
        }
        RECT rect{};
        GetWindowRect(list, &rect);
        // In screen coordinates: two pixels inside the list's corner, or for the miss five pixels
        // beyond its lower right corner.
        POINT point = {rect.left + 2, rect.top + 2};
        if (k.how == kDropBeside) point = {rect.right + 5, rect.bottom + 5};
        SendMessageA(dialog, kTakeDragGroupMessage, 0, reinterpret_cast<LPARAM>(&point));
      }
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }});
    dialogs::OpenSceneActionDialog(&action, nullptr);
    Names kept;
    for (const AliasFormSlot& slot : action.GetPackages()) {
      // Packages are compared by pointer, so a duplicate counts as new whatever its editor ID is;
      // it is written as "*".
      const bool known = std::find(packages.begin(), packages.end(), slot.m_form) != packages.end();
      kept.push_back(known ? slot.m_form->GetFormEditorID() : "*");
    }
    EXPECT_EQ(kept, k.expected);
    if (k.how == kDropOnList) {
      EXPECT_EQ(acceptsPackage, 1);
      EXPECT_EQ(acceptsQuest, 0);
    }
    if (k.how == kMenuOverList && k.command == 248) {
      ASSERT_EQ(action.GetPackages().size(), 3u);
      QRNForm* copy = action.GetPackages()[2].m_form;
      // The duplicate must be a form of its own that can be found by its ID, and it must be marked
      // as altered.
      EXPECT_EQ(QRNForm::LookupByID(copy->GetFormID()), copy);
      EXPECT_TRUE(copy->IsAltered());
    }
    // The drag group is shared and outlasts the dialog. Forms left in it would join the next
    // case's drop.
    ObjectWindow::GetDragGroup().Clear(true);
  }
}

// Run once with OK and once with Cancel in the package's own dialog. Only OK may leave a package
// in the list.
TEST_F(SceneFragmentsTest, NewOnThePackageListMenuAppendsThePackageMadeInItsDialogOwnedByTheScenesQuest) {
  for (const int answer : {IDOK, IDCANCEL}) {
    VLTSceneActionPackage action;
    action.SetScene(m_scene);
    QRNForm* owner = nullptr;
    ModalDialogScript script({[&](HWND dialog) {
                                SendMessageA(dialog, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(GetDlgItem(dialog, 1018)), 0);
                                // Opens the package dialog, which the second step answers before
                                // this call returns. The Cancel that follows closes the action
                                // dialog and doesn't remove the package.
                                SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(249, 0), 0);
                                SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                              },
                              [&](HWND packageDialog) {
                                SendMessageA(packageDialog, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
                              }});
    dialogs::OpenSceneActionDialog(&action, nullptr);
    EXPECT_EQ(script.Opened(), 2);
    ASSERT_EQ(action.GetPackages().size(), answer == IDOK ? 1u : 0u);
    if (answer == IDOK) {
      auto* made = dynamic_cast<QRNPackage*>(action.GetPackages()[0].m_form);
      ASSERT_NE(made, nullptr);
      // The owner is taken from the quest of the scene the action belongs to, which is why the
      // action needs SetScene above.
      owner = made->GetOwnerQuest();
      EXPECT_EQ(QRNForm::LookupByID(made->GetFormID()), made);
      EXPECT_EQ(owner, m_quest);
    }
  }
}

// The action starts with no topic. Insert first has to make one for the scene's quest and then the
// info inside it, so that a single key press gives both.
TEST_F(SceneFragmentsTest, InsertOnTheInfoListOfADialogueActionWithoutTopicMakesTheSceneTopicAndAnInfo) {
  m_scene->AddActor(7);
  auto* action = new VLTSceneActionDialogue();
  action->SetIndex(31);
  action->SetActorAlias(7);
  m_scene->AddAction(action);
  int rows = -1;
  ModalDialogScript script({[&](HWND dialog) {
                              HWND list = GetDlgItem(dialog, 1449);
                              NMLVKEYDOWN key{};
                              key.hdr = {list, 1449, UINT(LVN_KEYDOWN)};
                              key.wVKey = VK_INSERT;
                              // Returns once the new info's dialog has been closed by the second
                              // step, so the row count below already includes the new info.
                              SendMessageA(dialog, WM_NOTIFY, 1449, reinterpret_cast<LPARAM>(&key));
                              rows = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
                              SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                            },
                            // The new info's own dialog.
                            [](HWND info) { SendMessageA(info, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }});
  EXPECT_TRUE(dialogs::OpenSceneActionDialog(action, nullptr));
  QRNTopic* topic = action->GetTopic();
  ASSERT_NE(topic, nullptr);
  EXPECT_EQ(topic->GetSubtype(), 14);
  EXPECT_EQ(topic->GetQuest(), m_quest);
  // The topic has to be listed by the quest as well as point to it, so both directions are
  // checked.
  const auto topics = m_quest->GetAllTopics();
  EXPECT_NE(std::find(topics.begin(), topics.end(), topic), topics.end());
  // The info stays although its own dialog was left with Cancel; the list's single row agrees with
  // it.
  EXPECT_EQ(topic->GetInfoCount(), 1u);
  EXPECT_EQ(rows, 1);
}

// Arrows move an info by one place, and with Ctrl to the end of the list. From 012 with the first
// info selected, right gives 102 and Ctrl with right gives 120. Duplicating info 1 puts the copy
// straight after it: 01+2.
TEST_F(SceneFragmentsTest, InfoListArrowsAndMenuDuplicateReorderAndCopyTheTopicsInfos) {
  enum How { kKey, kCtrlKey, kMenuCommand, kCommandWithoutMenu };
  struct Case {
    const char* name;
    How how;
    int row;
    int what;  // key or command
    const char* order;  // the topic's infos by their first positions; "+" a new copy
  } cases[] = {
      {"right", kKey, 0, VK_RIGHT, "102"},
      {"left", kKey, 2, VK_LEFT, "021"},
      {"left of the first", kKey, 0, VK_LEFT, "012"},
      {"ctrl right", kCtrlKey, 0, VK_RIGHT, "120"},
      {"ctrl left", kCtrlKey, 2, VK_LEFT, "201"},
      {"duplicate", kMenuCommand, 1, 40410, "01+2"},
      {"duplicate without the menu", kCommandWithoutMenu, 1, 40410, "012"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto* topic = new QRNTopic();
    topic->SetQuest(m_quest);
    m_data->AddForm(topic);
    std::vector<QRNTopicInfo*> infos;
    for (uint32_t i = 0; i < 3; ++i) infos.push_back(topic->CreateInfoAt(i));
    VLTSceneActionDialogue action;
    action.SetScene(m_scene);
    action.SetTopic(topic);
    ModalDialogScript script({[&](HWND dialog) {
      HWND list = GetDlgItem(dialog, 1449);
      // Selects by the info itself and not by row number, so the step doesn't depend on the list's
      // row order.
      ListViewSelectItemByData(list, infos[size_t(k.row)], false);
      if (k.how == kKey || k.how == kCtrlKey) {
        // The notification has no field for Ctrl, so the key's state is set apart from it. It is
        // released after the message so that it can't reach the later cases.
        Win32SetKeyDown(VK_CONTROL, k.how == kCtrlKey);
        NMLVKEYDOWN key{};
        key.hdr = {list, 1449, UINT(LVN_KEYDOWN)};
        key.wVKey = WORD(k.what);
        SendMessageA(dialog, WM_NOTIFY, 1449, reinterpret_cast<LPARAM>(&key));
        Win32SetKeyDown(VK_CONTROL, false);
      } else {
        if (k.how == kMenuCommand) SendMessageA(dialog, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(k.what, 0), 0);
      }
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }});
    dialogs::OpenSceneActionDialog(&action, nullptr);
    std::string order;
    for (uint32_t i = 0; i < topic->GetInfoCount(); ++i) {
      const auto found = std::find(infos.begin(), infos.end(), topic->GetInfoAt(i));
      // Each info is written as the digit of its first position, found by pointer; one that wasn't
      // there before becomes "+". A single digit is enough for the three infos made here.
      order += found != infos.end() ? char('0' + (found - infos.begin())) : '+';
    }
    EXPECT_EQ(order, k.order);
  }
}
