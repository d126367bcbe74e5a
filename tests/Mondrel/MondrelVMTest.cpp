// The editor's script machine object: started once, it takes the form
// model's first binding pass of every form that the model hands it, and
// answers the script machine's question whether scripts are bound to a form
// (named by its handle).

#include "Mondrel/Script/MondrelVM.h"

#include <gtest/gtest.h>

#include "Mondrel/BoundScriptsTestSupport.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "QXScript/IScriptTypeQueries.h"
#include "QXScript/QXScriptObject.h"

TEST(MondrelVM, StartMakesOneObjectAndTheFormModelsFirstPassReachesIt) {
  MondrelVM::Start();
  MondrelVM* vm = MondrelVM::GetSingleton();
  ASSERT_NE(vm, nullptr);
  MondrelVM::Start();
  EXPECT_EQ(MondrelVM::GetSingleton(), vm);
  ASSERT_NE(QRNFormEditorHooks::Get().m_processFormScripts1, nullptr);
  const uint32_t before = vm->GetFirstPassCount();
  QRNFormEditorHooks::Get().m_processFormScripts1(0x00ABCDEF);
  QRNFormEditorHooks::Get().m_processFormScripts1(0x00ABCDEF);
  QRNFormEditorHooks::Get().m_processFormScripts1(0);
  EXPECT_TRUE(vm->HasProcessedFormScripts1(0x00ABCDEF));
  EXPECT_EQ(vm->GetFirstPassCount(), before + 1);
}

TEST(MondrelVM, StartMakesItTheScriptMachinesTypeQueriesAnsweringFromItsBindings) {
  MondrelVM::Start();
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

TEST(MondrelVM, StartRecordsItsHandlePolicyAndFormHandlesFindTheFormsBindings) {
  MondrelVM::Start();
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
