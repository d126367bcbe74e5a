// Conditions on script variables over the compiled scripts: the editor's
// script machine reads a bound script's type from its compiled file, its
// parents first, and reads it again on request; the conditions list the
// int, float and bool variables of the scripts bound to a form, check a
// name against them, and the parameter dialog offers them.

#include "Mondrel/Script/MondrelVM.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/BoundScriptsTestSupport.h"
#include "Mondrel/CompiledScriptDatabaseScope.h"
#include "Mondrel/ModalDialogScript.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/AI/QRNParameters.h"
#include "QRNShared/AI/VMConditionalVariableExistsFunc.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXScript/QXScriptObjectTypeInfo.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/Script/CompiledScriptWriter.h"

namespace {

constexpr uint16_t kScriptVariableGetVMQuestVariable = 629;
constexpr uint32_t kScriptVariableQuestID = 0x900;

using compiled_script_writer::Class;
using compiled_script_writer::WriteCompiledScript;

// The machine reading the compiled scripts of the test's working folder
// ("Data/Scripts/") through the resource system, put back as it was afterwards.
class CompiledScriptsScope {
 public:
  explicit CompiledScriptsScope(const TemporaryWorkingFolder& folder) : m_folder(folder) {
    m_vm->ReleaseScriptTypes();
  }
  ~CompiledScriptsScope() {
    bound_scripts::Unbind(kScriptVariableQuestID);
    m_vm->ReleaseScriptTypes();
  }
  void Write(const std::string& file, const std::vector<Class>& classes) const {
    m_folder.Write("Data/Scripts/" + file, WriteCompiledScript(classes));
  }
  MondrelVM& VM() const { return *m_vm; }

 private:
  static MondrelVM* Host() {
    MondrelVM::Create();
    return MondrelVM::GetSingleton();
  }

  const TemporaryWorkingFolder& m_folder;
  MondrelVM* m_vm = Host();  // before the database scope, which replaces the host's database
  CompiledScriptDatabaseScope m_database;
};

std::vector<std::string> ListedVariables(const QRNQuest& quest) {
  std::vector<std::string> names;
  QRNParameters::CollectVMVariableNames(&quest, names);
  return names;
}

}  // namespace

TEST(ScriptVariableConditions, BoundScriptsVariablesComeFromTheirCompiledFilesAndTheirParents) {
  ReportCapture capture;
  TemporaryWorkingFolder folder;
  CompiledScriptsScope scripts(folder);
  MondrelVM& vm = scripts.VM();
  EXPECT_FALSE(vm.HasScriptTypes());
  scripts.Write("QuestScript.oex", {{"QuestScript", "BaseScript",
                                     {{"Count", "INT"}, {"Ratio", "Float"}, {"Done", "BOOL"}, {"Items", "INT[]"},
                                      {"Owner", "OwnerScript"}, {"Title", "STRING"}}}});
  scripts.Write("OwnerScript.oex", {Class("OwnerScript")});
  scripts.Write("basescript.OEX", {{"BaseScript", "", {{"Base", "Int"}}}});
  scripts.Write("LoopA.oex", {{"LoopA", "LoopB", {{"A", "INT"}}}});
  scripts.Write("LoopB.oex", {{"LoopB", "LoopA", {{"B", "INT"}}}});
  folder.Write("Data/Scripts/Broken.oex", "compiled");
  EXPECT_TRUE(vm.HasScriptTypes());
  QRNQuest quest;
  quest.SetFormID(kScriptVariableQuestID, true);
  ASSERT_TRUE(quest.SetEditorID("MainQuest"));
  bound_scripts::Bind(kScriptVariableQuestID, bound_scripts::Script("Broken"));
  bound_scripts::Bind(kScriptVariableQuestID, bound_scripts::Script("QuestScript"));

  // Each type lists its variables by name, then its parent's.
  EXPECT_EQ(ListedVariables(quest), (std::vector<std::string>{"Count", "Done", "Ratio", "Base"}));
  EXPECT_EQ(capture.Count("Failed to reload VM script 'Broken' to refresh data.", int(WarningCategory::Scripts)), 1);
  const QXScriptObjectTypeInfo::Pointer type = vm.GetScriptObjectType("questscript");
  ASSERT_TRUE(type);
  ASSERT_NE(type->GetParent(), nullptr);
  EXPECT_EQ(type->GetLinkState(), uint32_t(QXScriptObjectTypeInfo::kLinkedValid));
  EXPECT_EQ(type->GetVariableCount(), 6u);
  EXPECT_EQ(type->GetChainVariableCount(), 7u);
  QXFixedString name;
  ASSERT_TRUE(type->GetVariableName(0, name));
  EXPECT_STREQ(name.c_str(), "Base");
  // The type is the machine's own, and a class-typed variable carries the
  // machine's type of that class, the one the queries hand out.
  QXScriptObjectTypeInfo::Pointer machineType;
  ASSERT_TRUE(vm.GetVirtualMachine()->GetOrLoadType(QXFixedString("QuestScript"), machineType));
  EXPECT_EQ(machineType.Get(), type.Get());
  const QXScriptObjectTypeInfo::Pointer owner = vm.GetScriptObjectType("OwnerScript");
  ASSERT_TRUE(owner);
  EXPECT_EQ(QXScriptVariable::GetTypeInfo(type->GetVariableType("Owner", true)), owner.Get());
  EXPECT_EQ(type->GetVariableType("Items", true), QXScriptVariable::TypeWord(QXScriptVariable::kIntArray));
  EXPECT_FALSE(vm.GetScriptObjectType("Missing"));
  // A loop of parents links neither script; the machine says why.
  EXPECT_FALSE(vm.GetScriptObjectType("LoopA"));
  EXPECT_FALSE(vm.GetScriptObjectType("LoopB"));
  EXPECT_EQ(capture.Count("Error: Class \"LoopA\" found more then once in objects derived from \"LoopB\" - circular "
                          "inheritance isn't allowed.",
                          int(WarningCategory::Scripts)),
            1);

  // The check finds a variable of a bound script or its parent, case ignored.
  for (const auto& [name, found] : std::vector<std::pair<const char*, bool>>{{"base", true}, {"Items", true}, {"Missing", false}}) {
    VMConditionalVariableExistsFunc exists(vm, name);
    EXPECT_EQ(vm.FindBoundObject(kScriptVariableQuestID, exists), found) << name;
  }
  QRNParameters parameters;
  parameters.SetFunction(kScriptVariableGetVMQuestVariable);
  parameters.SetForm(0, &quest);
  parameters.SetString(1, "Nowhere");
  parameters.CheckVMVariableNames(QRNParameters::kModeNone, "Form QuestForm");
  EXPECT_EQ(capture.Count("Unable to find variable Nowhere on any VM scripts for form 'MainQuest' (00000900) in QRNConditionItem "
                          "Parameter Init for Form QuestForm.",
                          int(WarningCategory::MasterFile)),
            1);

  // A script compiled again lists its new variables once it is read again.
  scripts.Write("QuestScript.oex", {{"QuestScript", "BaseScript", {{"Level", "INT"}}}});
  EXPECT_EQ(ListedVariables(quest), (std::vector<std::string>{"Level", "Base"}));

  // The dialog's variable row offers them after " NONE ".
  std::vector<std::string> offered;
  ModalDialogScript dialog({[&](HWND window) {
    HWND list = GetDlgItem(window, 4012);
    const int count = int(SendMessageA(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[64] = "";
      SendMessageA(list, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
      offered.emplace_back(text);
    }
    SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
  }});
  parameters.SetString(1, "Level");
  EXPECT_FALSE(parameters.EditInDialog(nullptr, nullptr, QRNParameters::kModeNone));
  EXPECT_EQ(offered, (std::vector<std::string>{" NONE ", "Level", "Base"}));
}

TEST(ScriptVariableConditions, AReloadReadsTheRewrittenFileAndTakesSourceFileNames) {
  TemporaryWorkingFolder folder;
  CompiledScriptsScope scripts(folder);
  MondrelVM& vm = scripts.VM();
  scripts.Write("Reloaded.oex", {{"Reloaded", "", {{"Old", "INT"}}}});
  ASSERT_TRUE(vm.GetScriptObjectType("Reloaded"));
  EXPECT_EQ(vm.GetScriptObjectType("Reloaded")->GetVariableCount(), 1u);
  for (const char* name : {"Reloaded", "Reloaded.osc", "Reloaded.OSC"}) {
    SCOPED_TRACE(name);
    scripts.Write("Reloaded.oex", {{"Reloaded", "", {{"Old", "INT"}, {"New", "INT"}}}});
    EXPECT_TRUE(vm.ReloadCompiledScript(name));
    EXPECT_EQ(vm.GetScriptObjectType("Reloaded")->GetVariableCount(), 2u);
    scripts.Write("Reloaded.oex", {{"Reloaded", "", {{"Old", "INT"}}}});
    EXPECT_TRUE(vm.ReloadCompiledScript(name));
    EXPECT_EQ(vm.GetScriptObjectType("Reloaded")->GetVariableCount(), 1u);
  }
  // A script whose file is gone keeps the type it had.
  EXPECT_FALSE(vm.ReloadCompiledScript("Missing.osc"));
  EXPECT_EQ(vm.GetScriptObjectType("Reloaded")->GetVariableCount(), 1u);
  // The machine keeps a type until it is released (the data files closed):
  // the next query then reads its file again, the same type object.
  const QXScriptObjectTypeInfo::Pointer kept = vm.GetScriptObjectType("Reloaded");
  scripts.Write("Reloaded.oex", {{"Reloaded", "", {{"Old", "INT"}, {"New", "INT"}}}});
  EXPECT_EQ(vm.GetScriptObjectType("Reloaded")->GetVariableCount(), 1u);
  vm.ReleaseScriptTypes();
  EXPECT_EQ(vm.GetScriptObjectType("Reloaded").Get(), kept.Get());
  EXPECT_EQ(kept->GetVariableCount(), 2u);
}
