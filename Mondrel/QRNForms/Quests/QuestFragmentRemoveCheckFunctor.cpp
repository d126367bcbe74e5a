/*
 * Decides whether a script may be removed from a quest, with a prompt where stage fragments depend
 * on it.
 */
#include "Mondrel/QRNForms/Quests/QuestFragmentRemoveCheckFunctor.h"

#include "Mondrel/Script/MondrelVM.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"

namespace QuestInternal {

bool FragmentRemoveCheckFunctor::CanRemove(HWND window, const VLTMRModifiableBoundScript& script) {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  if (vm == nullptr || m_quest == nullptr) return true;
  const std::string fragmentScript = vm->GetFragmentScriptMap().GetScriptName(m_quest->GetFormID());
  // The names must match exactly, case included; one failed test is enough to allow removal
  // without asking.
  if (fragmentScript.empty() || fragmentScript != script.GetScriptName().c_str() || !m_quest->HasStageFragments()) return true;
  return MessageBoxA(window, kQuestion, kTitle, MB_YESNO | MB_ICONWARNING) == IDYES;
}

}  // namespace QuestInternal
