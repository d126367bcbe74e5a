// The editor's script machine object: started once, it takes the form
// model's first binding pass of every form that the model hands it.

#include "Mondrel/Script/MondrelVM.h"

#include <gtest/gtest.h>

#include "QRNShared/QRNForms/QRNFormEditorHooks.h"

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
