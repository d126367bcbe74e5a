/*
 * Sends the text to the scene's or the phase's end-fragment compiler; with no scene, or a phase
 * whose index is negative, nothing is built and the check passes.
 */
#include "Mondrel/QRNForms/Quests/EndFragmentUIHandler.h"

#include "Mondrel/QRNForms/Quests/VLTScene_EditorDialogs.h"
#include "QRNShared/QRNForms/Quests/VLTScenePhase.h"

namespace VLTSceneDialogs {

bool EndFragmentUIHandler::CompileFragment(const std::string& text, std::string& message) {
  message.clear();
  if (m_scene == nullptr) return true;
  if (m_phase == nullptr) return CompileEndFragment(m_scene, text, message);
  if (m_phase->GetIndex() < 0) return true;
  return CompilePhaseEndFragment(m_scene, text, uint32_t(m_phase->GetIndex()), message);
}

}  // namespace VLTSceneDialogs
