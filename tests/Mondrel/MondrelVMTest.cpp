// The editor's script machine object: started once, it takes the form
// model's first binding pass of every form that the model hands it, and
// answers the script machine's question whether scripts are bound to a form.

#include "Mondrel/Script/MondrelVM.h"

#include <gtest/gtest.h>

#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "QXScript/IScriptTypeQueries.h"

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
  vm->BindScript(kFormID, MondrelBoundScript{"GuardScript", {}});
  EXPECT_TRUE(QXScript::AreScriptsBoundToForm(kFormID));
  EXPECT_FALSE(QXScript::AreScriptsBoundToForm(0));
}
