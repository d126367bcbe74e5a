/*
 * Answers a fragment pane's requests by looking up the dialog's working package anew on each call
 * and handing the work to PackageFragmentPanels; with no package, compiling and renaming count as
 * successful.
 */
#include "Mondrel/QRNForms/AI/PackageFragmentUIHandler.h"

#include "Mondrel/QRNForms/AI/PackageFragmentPanels.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/AI/QRNPackage.h"

namespace {

// Gives null when the dialog's form is not a package, so callers must test the result.
QRNPackage* DialogPackage(HWND dialog) { return dynamic_cast<QRNPackage*>(QRNDialog::GetLocalCopyForm(dialog)); }

}  // namespace

bool PackageFragmentUIHandler::EditProperties(const MRScript::FragmentScriptInfo::Pointer&) { return true; }

bool PackageFragmentUIHandler::CompileFragment(const std::string& text, std::string& message) {
  QRNPackage* package = DialogPackage(m_dialog);
  if (package == nullptr) return true;
  return PackageFragmentPanels::CheckFragment(package, text, m_index, message);
}

bool PackageFragmentUIHandler::CompileResultScript(const std::string&, std::string&) { return true; }

bool PackageFragmentUIHandler::RenameScript(const std::string& scriptName) {
  QRNPackage* package = DialogPackage(m_dialog);
  return package == nullptr || PackageFragmentPanels::ChangeFragmentScript(package, scriptName);
}
