// The quest window's script data with our own script compiler (a compile
// shows in the compiled file it writes): opening and pressing OK stores
// nothing, a new alias on a quest with stage fragments stores the alias list,
// recompiles the fragment script and gives it the alias's property, renaming
// without fragments changes nothing, the stages page's fragment pane, the
// scripts tab and the recompile button; a reference alias's own scripts are
// loaded with the window, make the quest differ, are bound on OK only and
// recompiled with the quest's.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "Mondrel/BoundScriptsTestSupport.h"
#include "Mondrel/CompiledScriptDatabaseScope.h"
#include "Mondrel/ErrorWindowAnswers.h"
#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/ModalDialogScript.h"
#include "Mondrel/RealScriptCompilerScope.h"
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/QRNForms/Quests/QuestAliasPage.h"
#include "Mondrel/QRNForms/Quests/QRNQuest_Editor.h"
#include "Mondrel/QRNForms/Quests/QuestStageFragment.h"
#include "Mondrel/Script/Compile/CompileDlg.h"
#include "Mondrel/Script/Fragments/FragmentDlg.h"
#include "Mondrel/Script/ListDlg.h"
#include "Mondrel/ScriptPaneItems.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/QRNQuestStage.h"
#include "QRNShared/QRNForms/Quests/QRNQuestStageItem.h"
#include "QRNShared/QRNForms/Quests/VLTRefAlias.h"

#include "Platform/Win32/Win32.h"
#include "tools/Script/CompiledScriptWriter.h"
#include "Platform/Win32/Win32CommonControls.h"

namespace {

using Editor = QRNQuestEditor;
using MRScript::FragmentScriptInfo;
using MRScript::FragmentScriptMap;
using MRScript::FragmentSystem::StageFragments;
constexpr uint32_t kQuestID = 0x8C0, kInfoID = 0x8C5;

class QuestWindowScriptsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Editor::Install();
    // A script machine of its own: the base scripts' types it loads go with it.
    m_hadMachine = MondrelVM::HasSingleton();
    if (m_hadMachine) MondrelVM::Destroy();
    MondrelVM::Create();
    FixtureBuilder b(false);
    const std::string record = b.Record("QUST", kQuestID, b.Text("EDID", "Hunt"));
    m_data.WriteFile("Quests.qdp", b.File(b.Group(0, CodeOf("QUST"), record)));
    m_data.Select({}, "Quests.qdp");
    ASSERT_TRUE(m_data->LoadFiles(false));
    m_quest = dynamic_cast<QRNQuest*>(QRNForm::LookupByID(kQuestID));
    ASSERT_NE(m_quest, nullptr);
    m_quest->AddStage(10)->AddItem()->GetLogText().SetText("Found the camp");
    AddAlias(m_quest, "Guard");
    m_guardID = m_quest->GetAliasAt(0)->GetAliasID();
    m_quest->SetAltered(false);
    m_compiler = std::make_unique<RealScriptCompilerScope>();
    // The alias properties take their type from the compiled alias script, as in a data folder with the base scripts.
    m_database = std::make_unique<CompiledScriptDatabaseScope>();
    std::string output;
    ASSERT_TRUE(RealScriptCompilerScope::CompileAliasScripts(output)) << output;
    ASSERT_TRUE(MondrelVM::GetSingleton()->GetScriptObjectTypeByID(137));
    ForgetCompiles();
  }
  void TearDown() override {
    QRNDialog::CloseAllFormDialogs();
    for (uint32_t id : {kQuestID, kInfoID}) Map().RemoveFormFragments(id);
    bound_scripts::Unbind(kQuestID);
    bound_scripts::Policy().UnbindScripts(GuardHandle());
    m_database.reset();
    m_compiler.reset();
    MondrelVM::Destroy();
    if (m_hadMachine) MondrelVM::Create();
  }
  // The handle of the "Guard" alias: the quest's form ID, the alias ID in the high word.
  QXScript::ObjectHandle GuardHandle() const { return QXScript::ObjectHandle(uint16_t(m_guardID)) << 32 | kQuestID; }
  std::vector<std::string> GuardScripts() const {
    bound_scripts::ScriptList bound;
    bound_scripts::Policy().GetBoundScripts(GuardHandle(), bound);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < bound.GetSize(); ++i) names.push_back(bound[i]->GetScriptName().c_str());
    return names;
  }
  static FragmentScriptMap& Map() { return MondrelVM::GetSingleton()->GetFragmentScriptMap(); }
  static void AddAlias(QRNQuest* quest, const char* name) {
    auto* alias = new VLTRefAlias(quest, quest->TakeNextAliasID());
    alias->SetName(name);
    quest->AddAlias(alias);
  }
  static FragmentScriptMap::QuestAliases Aliases(const QRNQuest* quest) {
    FragmentScriptMap::QuestAliases aliases;
    for (uint32_t i = 0; i < quest->GetAliasCount(); ++i) aliases.push_back(quest->GetAliasAt(i));
    return aliases;
  }
  // The quest's fragment script as a loaded quest has it: stage 10's first
  // item runs code, and the script is bound to the quest with an alias
  // property for each alias (the alias object type is 136).
  std::string StoreFragments(const char* code) {
    FragmentScriptMap::DataPointer created;
    Map().CreateFragmentScript(kQuestID, "", created);
    FragmentScriptInfo::Pointer fragment;
    Map().AddFragment(kQuestID, fragment);
    fragment->SetCode(code);
    StageFragments::Pointer stage(new StageFragments);
    stage->logEntries.Set(0, fragment);
    FragmentScriptMap::StageTable stages;
    stages.Set(10, stage);
    Map().AssignQuestFragments(kQuestID, stages);
    Map().AssignQuestAliases(kQuestID, Aliases(m_quest));
    const std::string name = Map().GetScriptName(kQuestID);
    std::vector<std::pair<const char*, bound_scripts::PropertyValue>> values;
    std::vector<std::string> names;
    for (uint32_t i = 0; i < m_quest->GetAliasCount(); ++i) {
      names.push_back("Alias_" + std::string(m_quest->GetAliasAt(i)->GetName().c_str()));
    }
    for (uint32_t i = 0; i < m_quest->GetAliasCount(); ++i) {
      bound_scripts::PropertyValue value(bound_scripts::PropertyValue::kObject);
      value.SetObjectHandle(MondrelVM::GetSingleton()->GetHandlePolicy().GetHandleForObject(136, m_quest->GetAliasAt(i)));
      values.emplace_back(names[i].c_str(), value);
    }
    bound_scripts::Bind(kQuestID, bound_scripts::Script(name.c_str(), values));
    return name;
  }
  // The scripts compiled since the fixture began or the last Forget (names of their compiled files).
  static std::vector<std::string> Compiled() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("Data/Scripts", error)) {
      const std::string name = entry.path().stem().string();
      if (entry.path().extension() == ".oex" && RealScriptCompilerScope::Compiled(name)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  static void ForgetCompiles() { RealScriptCompilerScope::Mark(); }
  HWND Open() {
    QRNDialog::OpenFormDialog(m_quest, nullptr, false, 1);
    return QRNDialog::FindFormDialog(m_quest);
  }
  static QRNQuest* Copy(HWND dialog) { return dynamic_cast<QRNQuest*>(QRNDialog::GetLocalCopyForm(dialog)); }
  static void SelectTab(HWND dialog, int tab) {
    HWND tabs = GetDlgItem(dialog, Editor::kTabs);
    SendMessageA(tabs, TCM_SETCURSEL, WPARAM(tab), 0);
    NMHDR header = {tabs, UINT_PTR(Editor::kTabs), UINT(TCN_SELCHANGE)};
    SendMessageA(dialog, WM_NOTIFY, Editor::kTabs, reinterpret_cast<LPARAM>(&header));
  }
  static void Ok(HWND dialog) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0); }
  // The property names of the script bound to the quest under that name (none without it).
  static std::vector<std::string> BoundProperties(const std::string& script) {
    std::vector<std::string> names;
    const bound_scripts::ScriptList bound = bound_scripts::Bound(kQuestID);
    for (uint32_t i = 0; i < bound.GetSize(); ++i) {
      if (script != bound[i]->GetScriptName().c_str()) continue;
      for (uint32_t p = 0; p < bound[i]->GetPropertyCount(); ++p) {
        names.push_back(bound[i]->GetProperty(p)->m_name.c_str());
      }
    }
    return names;
  }

  DataFolderScope m_data;
  QRNQuest* m_quest = nullptr;
  int32_t m_guardID = 0;
  std::unique_ptr<RealScriptCompilerScope> m_compiler;
  std::unique_ptr<CompiledScriptDatabaseScope> m_database;
  bool m_hadMachine = false;
};

}  // namespace

TEST_F(QuestWindowScriptsTest, OpeningEveryTabAndPressingOkStoresNothing) {
  for (bool fragments : {false, true}) {
    SCOPED_TRACE(fragments);
    if (fragments) StoreFragments("Debug.Trace(\"camp\")");
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(Copy(dialog)->IsWindowTouched());
    EXPECT_EQ(Copy(dialog)->HasStageFragments(), fragments);
    for (int tab : {1, 3, 4, 0}) SelectTab(dialog, tab);
    EXPECT_FALSE(m_quest->IsDifferentForm(Copy(dialog)));
    Ok(dialog);
    EXPECT_FALSE(m_quest->IsAltered());
    EXPECT_TRUE(Compiled().empty());
    // Without fragments the quest never gets a fragment script or its entry.
    if (fragments) {
      EXPECT_FALSE(Map().QuestAliasesDiffer(kQuestID, Aliases(m_quest)));
    } else {
      EXPECT_FALSE(Map().HasEntry(kQuestID));
      EXPECT_TRUE(bound_scripts::Names(kQuestID).empty());
    }
  }
}

TEST_F(QuestWindowScriptsTest, ANewAliasOnAQuestWithFragmentsStoresTheAliasesAndRecompiles) {
  const std::string script = StoreFragments("Debug.Trace(\"camp\")");
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  AddAlias(Copy(dialog), "Hunter");
  {
    // A failed compile would show its error window: answered, and the test fails on it.
    std::vector<std::string> errors;
    ModalDialogScript script({ReadErrorWindow(&errors)});
    Ok(dialog);
    EXPECT_EQ(script.Opened(), 0) << (errors.empty() ? "" : errors[0]);
  }
  EXPECT_EQ(m_quest->GetAliasCount(), 2u);
  EXPECT_FALSE(Map().QuestAliasesDiffer(kQuestID, Aliases(m_quest)));
  EXPECT_EQ(Compiled(), std::vector<std::string>{script});
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path("Source/Scripts") / (script + ".osc")));
  const std::vector<std::string> properties = BoundProperties(script);
  EXPECT_NE(std::find(properties.begin(), properties.end(), "Alias_Guard"), properties.end());
  EXPECT_NE(std::find(properties.begin(), properties.end(), "Alias_Hunter"), properties.end());
}

TEST_F(QuestWindowScriptsTest, RenamingTheFragmentScriptMovesItOnlyWithFragments) {
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  // Without fragments: success, and nothing changes.
  EXPECT_TRUE(Editor::RenameFragmentScript(Copy(dialog), "HuntFragments"));
  EXPECT_FALSE(Map().HasEntry(kQuestID));
  EXPECT_TRUE(Editor::GetScriptPanel(Copy(dialog))->GetScripts().empty());
  Ok(dialog);
  EXPECT_FALSE(m_quest->IsAltered());
  EXPECT_TRUE(Compiled().empty());

  StoreFragments("Debug.Trace(\"camp\")");
  dialog = Open();
  ASSERT_NE(dialog, nullptr);
  QRNQuest* copy = Copy(dialog);
  EXPECT_TRUE(Editor::RenameFragmentScript(copy, "HuntFragments"));
  EXPECT_EQ(Map().GetScriptName(kQuestID), "HuntFragments");
  const FragmentScriptInfo::Pointer fragment = QuestStageFragment::Of(copy->GetStageAt(0)->GetItem(0));
  ASSERT_TRUE(fragment);
  EXPECT_EQ(fragment->scriptName, "HuntFragments");
}

TEST_F(QuestWindowScriptsTest, TheStagesPageFragmentPaneGivesTheItemItsFragmentOnOk) {
  // Typed, read back into the item and cancelled: the script store has nothing.
  for (bool ok : {false, true}) {
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    SelectTab(dialog, 1);
    MRScript::FragmentDlg* pane = Editor::StageFragmentPanelIfMade(Copy(dialog));
    ASSERT_NE(pane, nullptr);
    HWND page = pane->GetTextPage()->GetWindow();
    HWND edit = pane->GetTextPage()->GetItem(MRScript::EditDialogBase::kCodeEdit);
    HWND compile = pane->GetTextPage()->GetItem(MRScript::EditDialogBase::kCompileButton);
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(compile, nullptr);
    EXPECT_EQ(GetWindowLongA(edit, GWL_STYLE) & ES_READONLY, 0);
    EXPECT_TRUE(IsWindowEnabled(compile));
    SetWindowTextA(edit, "Debug.Trace(\"won\")");
    // The test compile names the fragment's function at once; OK keeps that name.
    if (ok) {
      SendMessageA(page, WM_COMMAND, MAKEWPARAM(MRScript::EditDialogBase::kCompileButton, BN_CLICKED), LPARAM(compile));
    }
    SelectTab(dialog, 0);
    EXPECT_TRUE(Copy(dialog)->HasStageFragments());
    if (ok) {
      EXPECT_EQ(QuestStageFragment::Of(Copy(dialog)->GetStageAt(0)->GetItem(0))->functionName, "Fragment_0");
      Ok(dialog);
    } else {
      QRNDialog::CloseAllFormDialogs();
      EXPECT_FALSE(Map().HasEntry(kQuestID));
    }
  }
  FragmentScriptMap::StageTable stored;
  ASSERT_TRUE(Map().GetQuestFragments(kQuestID, stored));
  const StageFragments::Pointer* stage = stored.Find(10);
  ASSERT_TRUE(stage != nullptr && *stage);
  const FragmentScriptInfo::Pointer* fragment = (*stage)->logEntries.Find(0);
  ASSERT_TRUE(fragment != nullptr && *fragment);
  EXPECT_EQ((*fragment)->code, "Debug.Trace(\"won\")");
  EXPECT_EQ((*fragment)->scriptName, Map().GetScriptName(kQuestID));
  EXPECT_EQ((*fragment)->functionName, "Fragment_0");
  // OK compiled the fragment script (the test compile writes into a folder of its own).
  EXPECT_EQ(Compiled(), std::vector<std::string>{Map().GetScriptName(kQuestID)});
  EXPECT_TRUE(m_quest->IsAltered());
  // The fragment script is listed among the quest's scripts with the alias's property.
  const std::vector<std::string> properties = BoundProperties(Map().GetScriptName(kQuestID));
  EXPECT_EQ(properties, std::vector<std::string>{"Alias_Guard"});
  // Without a stage item the pane takes no text.
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  SelectTab(dialog, 1);
  NMLVKEYDOWN down{};
  down.hdr.hwndFrom = GetDlgItem(dialog, 2173);
  down.hdr.idFrom = 2173;
  down.hdr.code = LVN_KEYDOWN;
  down.wVKey = VK_DELETE;
  SendMessageA(dialog, WM_NOTIFY, 2173, LPARAM(&down));
  const MRScript::Internal::FragmentEditDlg* page = Editor::StageFragmentPanelIfMade(Copy(dialog))->GetTextPage();
  EXPECT_NE(GetWindowLongA(page->GetItem(MRScript::EditDialogBase::kCodeEdit), GWL_STYLE) & ES_READONLY, 0);
  EXPECT_FALSE(IsWindowEnabled(page->GetItem(MRScript::EditDialogBase::kCompileButton)));
}

TEST_F(QuestWindowScriptsTest, TheScriptsTabHoldsTheAttachedScriptsPane) {
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  HWND tabs = GetDlgItem(dialog, Editor::kTabs);
  // The scripts tab follows every built kind before it.
  int position = 0;
  for (int kind = 0; kind < Editor::kScriptsTab; ++kind) position += Editor::GetTabTable()[kind].m_setup != nullptr ? 1 : 0;
  ASSERT_EQ(reinterpret_cast<intptr_t>(TabControlGetItemData(tabs, position)), Editor::kScriptsTab);
  SelectTab(dialog, position);
  EXPECT_EQ(Editor::GetOpenTabKind(dialog), Editor::kScriptsTab);
  EXPECT_NE(ScriptPaneItem(dialog, MRScript::ListDlg::kScriptList), nullptr);
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, Editor::kScriptListPlaceholder)));
  SelectTab(dialog, 0);
  EXPECT_EQ(ScriptPaneItem(dialog, MRScript::ListDlg::kScriptList), nullptr);
  // Closing the window releases the pane.
  const uint32_t live = MRScript::ListDlg::GetLiveCount();
  QRNDialog::CloseAllFormDialogs();
  EXPECT_LT(MRScript::ListDlg::GetLiveCount(), live);
}

TEST_F(QuestWindowScriptsTest, RecompileAllCompilesEachScriptOnceAndShowsTheErrors) {
  const std::string script = StoreFragments("Debug.Trace(\"camp\")");
  bound_scripts::Bind(kQuestID, bound_scripts::Script("HuntWatcher"));
  bound_scripts::Bind(kQuestID, bound_scripts::Script(script.c_str()));
  // A name that is no script name is never handed to the compiler.
  bound_scripts::Bind(kQuestID, bound_scripts::Script("../HuntWatcher"));
  std::ofstream(std::filesystem::path("Source/Scripts") / (script + ".osc")) << "Scriptname " << script << "\n";
  std::ofstream("Source/Scripts/HuntWatcher.osc") << "Scriptname HuntWatcher\nerror\n";
  // A topic of the quest (the data handler's; it owns its info) with an info that has a fragment script.
  auto* topic = new QRNTopic();
  auto* info = new QRNTopicInfo();
  topic->SetFormID(kInfoID - 1, false);
  info->SetFormID(kInfoID, false);
  m_data->AddForm(topic);
  topic->SetSubtype(73);
  m_quest->AddTopic(topic);
  topic->AddInfo(info);
  FragmentScriptMap::DataPointer created;
  Map().CreateFragmentScript(kInfoID, "TIF_HuntGreeting", created);
  std::ofstream("Source/Scripts/TIF_HuntGreeting.osc") << "Scriptname TIF_HuntGreeting\n";
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  MessageBoxRecorder boxes;
  // The compile window stays open after a failure; the failed row shows the compiler's output.
  std::vector<std::string> errors;
  int rows = 0;
  {
    ModalDialogScript script({[&](HWND window) {
      HWND ok = GetDlgItem(window, IDOK);
      for (DWORD start = GetTickCount(); !IsWindowEnabled(ok) && GetTickCount() - start < 30000;) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        Sleep(1);
      }
      HWND list = GetDlgItem(window, MRScript::CompileDlg::kScriptList);
      rows = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
      for (int row = 0; row < rows; ++row) {
        NMITEMACTIVATE click{};
        click.hdr.hwndFrom = list;
        click.hdr.idFrom = UINT_PTR(MRScript::CompileDlg::kScriptList);
        click.hdr.code = UINT(NM_CLICK);
        click.iItem = row;
        SendMessageA(window, WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
        char text[1024] = "";
        GetDlgItemTextA(window, MRScript::CompileDlg::kOutputText, text, sizeof text);
        if (std::strstr(text, "error") != nullptr) errors.emplace_back(text);
      }
      SendMessageA(window, WM_COMMAND, IDOK, 0);
    }});
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(Editor::kRecompileButton, BN_CLICKED),
                 LPARAM(GetDlgItem(dialog, Editor::kRecompileButton)));
    EXPECT_EQ(script.Opened(), 1);
  }
  EXPECT_EQ(rows, 3);
  // Each script ran once: the two that compile wrote their files, the broken one none.
  std::vector<std::string> compiled = {script, "TIF_HuntGreeting"};
  std::sort(compiled.begin(), compiled.end());
  EXPECT_EQ(Compiled(), compiled);
  EXPECT_TRUE(boxes.m_boxes.empty());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("HuntWatcher"), std::string::npos) << errors[0];
  EXPECT_FALSE(MondrelVM::GetSingleton()->IsMassRecompiling());
  QRNDialog::CloseAllFormDialogs();
}

TEST_F(QuestWindowScriptsTest, AnAliasScriptAddedInItsDialogIsBoundOnOkNotOnCancelAndIsLoadedAndRecompiled) {
  // The pick window offers the compiled scripts.
  std::filesystem::create_directories("Data/Scripts");
  std::ofstream("Data/Scripts/GuardWatch.oex", std::ios::binary)
      << compiled_script_writer::WriteCompiledScript({compiled_script_writer::Class("GuardWatch")});
  std::ofstream("Source/Scripts/GuardWatch.osc") << "Scriptname GuardWatch\n";
  auto guardPane = [](HWND dialog) {
    return static_cast<MRScript::ListDlg*>(Copy(dialog)->GetAliasAt(0)->AsRefAlias()->GetScriptListPaneObject());
  };
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    SelectTab(dialog, 3);
    ListViewSelectItem(GetDlgItem(dialog, QuestAliasPage::kAliasList), 0, false);
    {
      ModalDialogScript script({[](HWND alias) {
                                  PressScriptPaneButton(alias, MRScript::ListDlg::kAddButton);
                                  SendMessageA(alias, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
                                },
                                [](HWND pick) {
                                  // A missing script cancels, so that it fails the test instead of waiting.
                                  const int row = ListViewFindItemByText(GetDlgItem(pick, 5401), "GuardWatch");
                                  const bool listed = row >= 0;
                                  if (listed) ListViewSelectItem(GetDlgItem(pick, 5401), row, false);
                                  SendMessageA(pick, WM_COMMAND, MAKEWPARAM(listed ? IDOK : IDCANCEL, 0), 0);
                                }});
      SetComponentPopupMenuControl(dialog, QuestAliasPage::kListMenu, QuestAliasPage::kAliasList);
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(Editor::kEditAliasCommand, 0), 0);
      EXPECT_EQ(script.Opened(), 2);
    }
    ASSERT_NE(guardPane(dialog), nullptr);
    ASSERT_EQ(guardPane(dialog)->GetScripts().size(), 1u);
    // The window holds it only: the quest differs, nothing is bound yet.
    EXPECT_TRUE(m_quest->IsDifferentForm(Copy(dialog)));
    EXPECT_TRUE(GuardScripts().empty());
    if (ok) {
      Ok(dialog);
    } else {
      QRNDialog::CloseAllFormDialogs();
    }
    EXPECT_EQ(GuardScripts(), ok ? std::vector<std::string>{"GuardWatch"} : std::vector<std::string>{});
  }
  // Opened again, the alias's pane holds its script; nothing differs; Recompile compiles it.
  ForgetCompiles();
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(guardPane(dialog), nullptr);
  ASSERT_EQ(guardPane(dialog)->GetScripts().size(), 1u);
  EXPECT_STREQ(guardPane(dialog)->GetScripts()[0]->GetScriptName().c_str(), "GuardWatch");
  EXPECT_FALSE(m_quest->IsDifferentForm(Copy(dialog)));
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(Editor::kRecompileButton, BN_CLICKED),
               LPARAM(GetDlgItem(dialog, Editor::kRecompileButton)));
  EXPECT_EQ(Compiled(), std::vector<std::string>{"GuardWatch"});
  m_quest->SetAltered(false);
  Ok(dialog);
  EXPECT_FALSE(m_quest->IsAltered());
  EXPECT_EQ(GuardScripts(), std::vector<std::string>{"GuardWatch"});
}
