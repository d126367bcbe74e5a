// The editor's use of the spell checker: start-up with the lexicon settings,
// checking a dialog's edit field, shutdown (see ControlWrappers.h).

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"

#include "Mondrel/QRNForms/FormComponents/QRNDescriptionDialog.h"
#include "Platform/SpellCheck/SpellCheck.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/SettingT.h"

namespace {

// The switch comes from the preference settings, the lexicon paths and files below from the
// general INI settings.
SettingT<INIPrefSettingCollection> bSpellCheckEnabled(true, "bSpellCheckEnabled:SpellCheck");
SettingT<INISettingCollection> sLexiconDir("Lex", "sLexiconDir:SpellCheck");
SettingT<INISettingCollection> sLexiconFiles("ssceam.tlx,ssceam2.clx,accent.tlx,tech.tlx", "sLexiconFiles:SpellCheck");
SettingT<INISettingCollection> sUserLexiconDir("Lex\\User", "sUserLexiconDir:SpellCheck");
SettingT<INISettingCollection> sUserLexiconFiles("userdic.tlx,correct.tlx", "sUserLexiconFiles:SpellCheck");
SettingT<INISettingCollection> sUserSelLexiconFile("userdic.tlx", "sUserSelLexiconFile:SpellCheck");

// Negative means no open session; 0 is a valid session, so the tests compare against 0 and not for
// truth.
int16_t g_spellCheckSession = -1;

}  // namespace

// A second call while a session is open does nothing. After a failed open the session stays at -1
// and no description check is installed, so a later call tries again.
void SpellCheckStartup() {
  if (g_spellCheckSession >= 0) return;
  const int16_t session = SSCE_OpenSession();
  if (session < 0) {
    ReportWarning(WarningCategory::Default, "Failed to initialize spellchecker.");
    return;
  }
  g_spellCheckSession = session;
  SSCE_SetMainLexPath(sLexiconDir.GetString());
  SSCE_SetMainLexFiles(sLexiconFiles.GetString());
  SSCE_SetUserLexPath(sUserLexiconDir.GetString());
  SSCE_SetUserLexFiles(sUserLexiconFiles.GetString());
  SSCE_SetSelUserLexFile(sUserSelLexiconFile.GetString());
  // Edited descriptions are checked through the open session.
  SetDescriptionSpellCheckFunction(&SpellCheckDialogItem);
}

int SpellCheckDialogItem(HWND dialog, int itemID) {
  // Read on every call, so switching the setting off stops checks while the session stays open; 0
  // is returned and the field is not touched.
  if (!bSpellCheckEnabled.GetBool()) return 0;
  return SSCE_CheckCtrlDlg(dialog, GetDlgItem(dialog, itemID), 0);
}

void SpellCheckShutdown() {
  if (g_spellCheckSession < 0) return;
  // The description hook is removed before the session closes, so descriptions no longer call the
  // checker once it is gone. Resetting to -1 lets SpellCheckStartup open a new session.
  SetDescriptionSpellCheckFunction(nullptr);
  SSCE_CloseSession(g_spellCheckSession);
  g_spellCheckSession = -1;
}

int16_t SpellCheckGetSession() { return g_spellCheckSession; }
