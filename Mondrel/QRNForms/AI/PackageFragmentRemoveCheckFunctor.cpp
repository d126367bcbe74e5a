/*
 * Lets a script be removed without a question unless it is the package's fragment script and a
 * pane still holds a fragment; then the user's answer decides.
 */
#include "Mondrel/QRNForms/AI/PackageFragmentRemoveCheckFunctor.h"

#include "Mondrel/QRNForms/AI/PackageFragmentPanels.h"
#include "Mondrel/Script/MondrelVM.h"
#include "QRNShared/AI/QRNPackage.h"

namespace PackageInternal {

bool FragmentRemoveCheckFunctor::CanRemove(HWND window, const VLTMRModifiableBoundScript& script) {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr || m_package == nullptr) return true;
  const std::string fragmentScript = vm->GetFragmentScriptMap().GetScriptName(m_package->GetFormID());
  if (fragmentScript.empty() || fragmentScript != script.GetScriptName().c_str() || !PackageFragmentPanels::HasFragments(m_package)) {
    return true;
  }
  // A message box that fails returns 0, which is not IDNO, so removal then goes ahead.
  return MessageBoxA(window, kQuestion, kTitle, MB_YESNO | MB_ICONWARNING) != IDNO;
}

}  // namespace PackageInternal
