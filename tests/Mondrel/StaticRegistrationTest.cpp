// Settings and factories register themselves from static initialisers in many
// units; the libraries are linked whole so none of them is dropped. The
// compiled dialog templates are registered by the test main, as at start-up.
// One registration from each library that makes them.

#include "Mondrel/QRNForms/EditorDialogs.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXMain/INISettingCollection.h"

#include <gtest/gtest.h>

namespace {

TEST(StaticRegistration, EachLibrarysStaticRegistrationsArePresent) {
  INISettingCollection* settings = INISettingCollection::GetSingleton();
  ASSERT_NE(settings, nullptr);
  EXPECT_NE(settings->Find("iPostProcessMilliseconds:BackgroundLoad"), nullptr);  // engine services
  EXPECT_NE(settings->Find("sLanguage:General"), nullptr);                         // game data
  EXPECT_NE(IFormFactory::GetFormFactory(kFormTypeGMST), nullptr);                  // game data factories
  EXPECT_NE(Win32FindDialogTemplate(MAKEINTRESOURCEA(100)), nullptr);               // editor dialog templates
  EXPECT_NE(settings->Find("iPreviewTextureSize:PreviewMovement"), nullptr);       // the previews' group
  EXPECT_NE(settings->Find("fAnimationPreviewSpeed:General"), nullptr);
  EXPECT_NE(Win32FindDialogTemplate(MAKEINTRESOURCEA(3224)), nullptr);              // the reference picker
}

// The editor's hooks into the game data come from the start-up call, not
// from static initialisers: emptied, the same call fills them again.
TEST(StaticRegistration, TheStartUpCallInstallsTheUnsavedChangesHook) {
  QRNFormEditorHooks::Get().m_setUnsavedChanges = nullptr;
  RegisterEditorDialogs();
  ASSERT_NE(QRNFormEditorHooks::Get().m_setUnsavedChanges, nullptr);
  const bool modified = IsPluginModified();
  QRNFormEditorHooks::Get().m_setUnsavedChanges(!modified);
  EXPECT_EQ(IsPluginModified(), !modified);
  SetPluginModified(modified);
}

}  // namespace
