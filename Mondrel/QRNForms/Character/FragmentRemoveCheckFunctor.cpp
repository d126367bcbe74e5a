/*
 * Lets a script go unless the perk's form ID maps to a non-empty fragment script of the same name
 * and the perk has fragments; then a message box decides, and only its No answer refuses.
 */
#include "Mondrel/QRNForms/Character/FragmentRemoveCheckFunctor.h"

#include "Mondrel/QRNForms/Character/VLTPerk_Editor.h"
#include "Mondrel/Script/MondrelVM.h"
#include "QRNShared/QRNForms/Character/VLTPerk.h"

bool FragmentRemoveCheckFunctor::CanRemove(HWND window, const VLTMRModifiableBoundScript& script) {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr || m_perk == nullptr) return true;
  const std::string fragmentScript = vm->GetFragmentScriptMap().GetScriptName(m_perk->GetFormID());
  if (fragmentScript.empty() || fragmentScript != script.GetScriptName().c_str() || !VLTPerkEditor::HasFragments(m_perk)) return true;
  return MessageBoxA(window, kQuestion, kTitle, MB_YESNO | MB_ICONWARNING) != IDNO;
}
