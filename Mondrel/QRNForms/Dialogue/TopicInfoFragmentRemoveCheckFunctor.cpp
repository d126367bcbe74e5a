/*
 * Lets a script go without a question unless it is the info's own fragment script and fragments
 * still exist.
 */
#include "Mondrel/QRNForms/Dialogue/TopicInfoFragmentRemoveCheckFunctor.h"

#include <string>

#include "Mondrel/QRNForms/Dialogue/QRNTopicInfo_Editor.h"
#include "Mondrel/Script/MondrelVM.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"

namespace TopicInfoInternal {

bool FragmentRemoveCheckFunctor::CanRemove(HWND window, const VLTMRModifiableBoundScript& script) {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr || m_info == nullptr) return true;
  const std::string fragmentScript = vm->GetFragmentScriptMap().GetScriptName(m_info->GetFormID());
  // An empty name means the map gave no script for this form ID; the names must match exactly,
  // case included.
  if (fragmentScript.empty() || fragmentScript != script.GetScriptName().c_str() ||
      !QRNTopicInfoEditor::HasFragments(m_info)) {
    return true;
  }
  return MessageBoxA(window, kQuestion, kTitle, MB_YESNO | MB_ICONWARNING) != IDNO;
}

}  // namespace TopicInfoInternal
