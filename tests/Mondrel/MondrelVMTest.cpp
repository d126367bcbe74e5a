// The editor's script machine host: made once, it takes the form model's
// first binding pass of every form that the model hands it and answers the
// script machine's question whether scripts are bound to a form (named by
// its handle); it makes the machine with its services and the form types'
// script object types, logs to the script log, keeps its folders, and
// without a machine keeps no store.

#include "Mondrel/Script/MondrelVM.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Mondrel/BoundScriptsTestSupport.h"
#include "Mondrel/MessageBoxRecorder.h"
#include "Platform/Perforce/PerforceClient.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXCore/Win32/QXWin32TaskletManager.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"
#include "QXScript/QXScriptInternalVirtualMachine.h"
#include "QXScript/StubMachine.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "QXScript/IScriptTypeQueries.h"
#include "QXScript/QXScriptObject.h"

TEST(MondrelVM, CreateMakesOneObjectAndTheFormModelsFirstPassReachesIt) {
  MondrelVM::Create();
  MondrelVM* vm = MondrelVM::GetSingleton();
  ASSERT_NE(vm, nullptr);
  MondrelVM::Create();
  EXPECT_EQ(MondrelVM::GetSingleton(), vm);
  ASSERT_NE(QRNFormEditorHooks::Get().m_processFormScripts1, nullptr);
  const uint32_t before = vm->GetFirstPassCount();
  QRNFormEditorHooks::Get().m_processFormScripts1(0x00ABCDEF);
  QRNFormEditorHooks::Get().m_processFormScripts1(0x00ABCDEF);
  QRNFormEditorHooks::Get().m_processFormScripts1(0);
  EXPECT_TRUE(vm->HasProcessedFormScripts1(0x00ABCDEF));
  EXPECT_EQ(vm->GetFirstPassCount(), before + 1);
}

TEST(MondrelVM, CreateMakesItTheScriptMachinesTypeQueriesAnsweringFromItsBindings) {
  MondrelVM::Create();
  MondrelVM* vm = MondrelVM::GetSingleton();
  ASSERT_NE(vm, nullptr);
  EXPECT_EQ(QXScript::GetScriptTypeQueries(), vm);
  constexpr uint32_t kFormID = 0x00ABC123;
  EXPECT_FALSE(QXScript::AreScriptsBoundToForm(kFormID));
  bound_scripts::Bind(kFormID, bound_scripts::Script("GuardScript"));
  EXPECT_TRUE(QXScript::AreScriptsBoundToForm(kFormID));
  EXPECT_FALSE(QXScript::AreScriptsBoundToForm(0));
  bound_scripts::Unbind(kFormID);
}

TEST(MondrelVM, CreateRecordsItsHandlePolicyAndFormHandlesFindTheFormsBindings) {
  MondrelVM::Create();
  MondrelVM* vm = MondrelVM::GetSingleton();
  ASSERT_NE(vm, nullptr);
  EXPECT_EQ(QXScriptObject::GetHandlePolicy(), &vm->GetHandlePolicy());
  constexpr uint32_t kFormID = 0x00ABC172;
  bound_scripts::Bind(kFormID, bound_scripts::Script("WardScript"));
  const struct {
    QXScript::ObjectHandle handle;
    bool bound;
  } cases[] = {
      {MRScript::HandlePolicy::MakeFormHandle(kFormID), true},
      {kFormID, true},                           // a bare form ID
      {0x0000000100000000ull | kFormID, false},  // alias 1 of a quest of that ID
      {0x0001000700000000ull | kFormID, false},  // an item in a container of that ID
      {MRScript::HandlePolicy::kEmptyHandle, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vm->HasBoundScripts(c.handle), c.bound) << std::hex << c.handle;
  }
  bound_scripts::Unbind(kFormID);
}

namespace {

// Tears down the host the program has (if any) for a test that makes its
// own, and makes one again afterwards when there was one.
class FreshMondrelVMTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_hadOne = MondrelVM::HasSingleton();
    if (m_hadOne) MondrelVM::Destroy();
  }
  void TearDown() override {
    if (MondrelVM::HasSingleton()) MondrelVM::Destroy();
    if (m_hadOne) MondrelVM::Create();
  }
  // The host's current script log after it is destroyed (its log closed).
  static std::string DestroyAndReadLog() {
    char path[260] = "";
    MondrelVM::GetSingleton()->GetLogger().GetLog().GetFilePath(0, path, sizeof(path));
    MondrelVM::Destroy();
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }
  bool m_hadOne = false;
};

// A Perforce connection that fails every command.
class DeadPerforce : public PerforceConnection {
 public:
  bool Run(const std::string&, const std::string&, std::string&) override { return false; }
};

// A machine that keeps the object types registered with it, in order.
class RecordingMachine : public StubMachine {
 public:
  bool RegisterTypeID(uint32_t typeID, const QXFixedString& typeName) override {
    m_registered.emplace_back(typeID, typeName.c_str());
    return true;
  }
  std::vector<std::pair<uint32_t, std::string>> m_registered;
};

}  // namespace

TEST(MondrelVM, AFolderSettingEndsInOneSlashUnlessItIsEmpty) {
  const struct {
    const char* setting;
    const char* folder;
  } cases[] = {{"a", "a/"}, {"a/", "a/"}, {"a\\", "a\\"}, {"", ""}, {"Data/Scripts", "Data/Scripts/"}};
  for (const auto& c : cases) {
    EXPECT_STREQ(MondrelVM::AppendFolderSlash(c.setting).c_str(), c.folder) << c.setting;
  }
  // The folder settings the host starts from, with their defaults.
  const struct {
    const char* name;
    const char* value;
  } settings[] = {{"sScriptSourceFolder:Ostrel", "../Source/Scripts/"},
                  {"sScriptCompiledFolder:Ostrel", "Data/Scripts/"},
                  {"sCompilerFolder:Ostrel", "Ostrel Compiler/"}};
  for (const auto& setting : settings) {
    const Setting* found = INISettingCollection::GetSingleton()->Find(setting.name);
    ASSERT_NE(found, nullptr) << setting.name;
    EXPECT_STREQ(found->GetString(), setting.value) << setting.name;
  }
}

TEST_F(FreshMondrelVMTest, TheHostMakesTheMachineWithItsServicesAndLogsTheMemoryPagesOnly) {
  TemporaryWorkingFolder folder;
  ReportCapture capture;
  MondrelVM::Create();
  MondrelVM* vm = MondrelVM::GetSingleton();
  ASSERT_NE(vm, nullptr);
  QXScriptIVirtualMachine* machine = vm->GetVirtualMachine();
  ASSERT_NE(machine, nullptr);
  EXPECT_NE(vm->GetStore(), nullptr);
  EXPECT_EQ(machine->GetErrorLogger(), &vm->GetLogger());
  EXPECT_EQ(machine->GetHandlePolicy(), &vm->GetHandlePolicy());
  EXPECT_EQ(machine->GetBindPolicy(), &vm->GetBindPolicy());
  EXPECT_FALSE(vm->ShouldFreeze());
  EXPECT_TRUE(vm->GetLogger().GetPassToMessageHandler());
  EXPECT_EQ(vm->GetSourceFolder(), "../Source/Scripts/");
  EXPECT_EQ(vm->GetCompiledFolder(), "Data/Scripts/");
  EXPECT_EQ(vm->GetCompilerFolder(), "Ostrel Compiler/");
  const QXScriptMemoryPagePolicy& pages = vm->GetMemoryPagePolicy();
  EXPECT_EQ(pages.GetMinPageSize(), 60u);
  EXPECT_EQ(pages.GetMaxPageSize(), 512u);
  EXPECT_EQ(pages.GetMemoryLimit(), 204800u);
  // The form types' script object types reach the machine.
  const struct {
    const char* name;
    uint32_t formType;
  } types[] = {{"Form", 0}, {"ObjectReference", 61}, {"ActorBase", 43}, {"任务", 77}, {"ReferenceAlias", 137}};
  for (const auto& t : types) {
    uint32_t id = 0xFFFFFFFF;
    EXPECT_TRUE(machine->GetTypeID(QXFixedString(t.name), id)) << t.name;
    EXPECT_EQ(id, t.formType) << t.name;
  }
  // The validation's own messages stay out of the warnings; the flag is back afterwards.
  vm->ValidateScripts();
  EXPECT_TRUE(vm->GetLogger().GetPassToMessageHandler());
  const std::string log = DestroyAndReadLog();
  EXPECT_NE(log.find("Memory page: 60 (min) 512 (max) 204800 (max total)"), std::string::npos) << log;
  EXPECT_EQ(capture.Count("Memory page"), 0);
  EXPECT_EQ(capture.Count("", int(WarningCategory::Scripts)), 0);
}

TEST_F(FreshMondrelVMTest, WithoutAMachineThereIsNoStoreAndTheCompiledScriptsStayAsTheyWere) {
  TemporaryWorkingFolder folder;
  std::filesystem::create_directories("Data/Scripts");
  std::ofstream("Data/Scripts/Kept.oex") << "compiled";
  ReportCapture capture;
  // A tasklet manager without workers opens no group: the machine cannot be made.
  QXWin32TaskletManager stopped(0);
  QXTaskletManager* previous = QXScriptInternalVirtualMachine::UseTaskletManager(&stopped);
  MondrelVM::Create();
  QXScriptInternalVirtualMachine::UseTaskletManager(previous);
  stopped.Shutdown();
  MondrelVM* vm = MondrelVM::GetSingleton();
  ASSERT_NE(vm, nullptr);
  EXPECT_EQ(vm->GetVirtualMachine(), nullptr);
  EXPECT_EQ(vm->GetStore(), nullptr);
  EXPECT_EQ(vm->GetCompiledFolder(), "Data/Scripts/");
  EXPECT_EQ(capture.Count("Unable to initialize script virtual machine", int(WarningCategory::Scripts)), 1);
  QXTArray<QXFixedString> names;
  names.Add(QXFixedString("Before"));
  vm->ListCompiledScripts(names);
  ASSERT_EQ(names.GetSize(), 1u);
  EXPECT_STREQ(names[0].c_str(), "Before");
  EXPECT_TRUE(vm->ListCompiledScripts().empty());
  EXPECT_FALSE(vm->ReloadCompiledScript("Kept"));
  EXPECT_FALSE(vm->ReloadCompiledScript("Kept.osc"));
  // Without a machine no script has a type.
  EXPECT_FALSE(vm->GetScriptObjectType("Kept"));
  EXPECT_FALSE(vm->ReloadScriptType("Kept"));
  const std::string log = DestroyAndReadLog();
  EXPECT_NE(log.find("Unable to initialize script virtual machine"), std::string::npos) << log;
  EXPECT_EQ(log.find("Memory page"), std::string::npos) << log;
}

TEST_F(FreshMondrelVMTest, AWorkspaceWithoutTheScriptFolderIsToldOnceAndTheSourceFolderStays) {
  TemporaryWorkingFolder folder;
  MessageBoxRecorder boxes;
  GetPerforceClient().SetConnection(std::make_unique<DeadPerforce>());
  MondrelVM::Create();
  MondrelVM* vm = MondrelVM::GetSingleton();
  ASSERT_EQ(boxes.m_boxes.size(), 1u);
  EXPECT_EQ(boxes.m_boxes[0].text,
            "Perforce username and/or workspace is missing, invalid, or does not have the scripts folder. Please "
            "check your preferences.");
  EXPECT_EQ(boxes.m_boxes[0].caption, "Ostrel Perforce Interface");
  EXPECT_EQ(vm->GetSourceFolder(), "../Source/Scripts/");
  // The preferences page's refresh answers false and keeps it too.
  EXPECT_FALSE(vm->RefreshScriptSourceFolder());
  EXPECT_EQ(vm->GetSourceFolder(), "../Source/Scripts/");
  EXPECT_EQ(boxes.m_boxes.size(), 1u);
  GetPerforceClient().SetConnection(nullptr);
  // Without Perforce the refresh changes nothing and answers true.
  EXPECT_TRUE(vm->RefreshScriptSourceFolder());
  EXPECT_EQ(vm->GetSourceFolder(), "../Source/Scripts/");
}

TEST_F(FreshMondrelVMTest, TheLoadsFormValidationChecksBoundScriptsAndKeepsTheMachinesOwnMessagesInTheLog) {
  ReportCapture capture;
  DataFolderScope data;
  MondrelVM::Create();
  constexpr uint32_t kFormID = 0x00007401;
  // The property names a form that does not exist; the script has no compiled file.
  bound_scripts::Bind(kFormID, bound_scripts::Script("CheckedScript", {{"Target", bound_scripts::Object(0x7402)}}));
  QRNDataHandler::GetSingleton()->ValidateForms();
  EXPECT_EQ(capture.Count("Property Target on script CheckedScript on", int(WarningCategory::Scripts)), 1);
  EXPECT_EQ(capture.Count("is pointing at an invalid object", int(WarningCategory::Scripts)), 1);
  EXPECT_EQ(capture.Count("", int(WarningCategory::Scripts)), 1);
  EXPECT_TRUE(MondrelVM::GetSingleton()->GetLogger().GetPassToMessageHandler());
  bound_scripts::Unbind(kFormID);
  // The machine's search for the script's type went to the script log only.
  EXPECT_NE(DestroyAndReadLog().find("CheckedScript"), std::string::npos);
}

TEST(MondrelVM, CopyingAFormsScriptsOntoItselfAnswersZero) {
  MondrelVM::Create();
  QRNBoundObject form(kFormTypeACTI);
  form.SetFormID(0x7301, false);
  bound_scripts::Bind(0x7301, bound_scripts::Script("SelfScript"));
  EXPECT_EQ(MondrelVM::GetSingleton()->CopyFormScripts(&form, &form), 0u);
  EXPECT_EQ(bound_scripts::Bound(0x7301).GetSize(), 1u);
  bound_scripts::Unbind(0x7301);
}

TEST(MondrelVM, TheFormTypesScriptObjectTypesAreRegisteredInTheirOrder) {
  RecordingMachine machine;
  MondrelVM::RegisterScriptObjectTypes(&machine);
  const uint32_t order[] = {0,  46, 6,  33, 123, 49,  103, 87, 51, 101, 4,  104, 5,   105, 109, 124, 50,  57,
                            122, 56, 130, 25, 98, 18,  21,  30, 22, 42,  10, 85,  11,  39,  40,  9,   78,  90,
                            45, 44, 53, 82, 43,  24,  26,  27, 60, 28,  29, 31,  32,  61,  34,  41,  79,  77,
                            14, 119, 15, 52, 75, 76, 118, 71, 136, 138, 137, 91, 54, 92, 23};
  ASSERT_EQ(machine.m_registered.size(), std::size(order));
  for (size_t i = 0; i < std::size(order); ++i) EXPECT_EQ(machine.m_registered[i].first, order[i]) << i;
  const std::map<uint32_t, std::string> names = {
      {0, "Form"},       {43, "ActorBase"},   {61, "ObjectReference"}, {76, "TopicInfo"},
      {77, "任务"},      {79, "组件"},        {92, "天赋"},            {122, "Scene"},
      {136, "Alias"},    {137, "ReferenceAlias"}, {138, "LocationAlias"}, {39, "植物"},
      {45, "钥"},        {105, "讯息"}};
  for (const auto& [formType, registered] : machine.m_registered) {
    EXPECT_NE(formType, 62u);  // the actor references have none
    const auto named = names.find(formType);
    if (named != names.end()) EXPECT_EQ(registered, named->second) << formType;
  }
  // Without a machine each registration is reported and skipped.
  ReportCapture capture;
  MondrelVM::RegisterScriptObjectTypes(nullptr);
  EXPECT_EQ(capture.Count("Null pointer"), 69);
}
