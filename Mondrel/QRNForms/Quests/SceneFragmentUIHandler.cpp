/*
 * Forwards a fragment pane's requests to the scene dialog functions, using the scene and owner
 * window it was constructed with.
 */
#include "Mondrel/QRNForms/Quests/SceneFragmentUIHandler.h"

#include "Mondrel/QRNForms/Quests/VLTScene_EditorDialogs.h"

namespace VLTSceneDialogs {

bool SceneFragmentUIHandler::EditProperties(const MRScript::FragmentScriptInfo::Pointer&) {
  // Without a scene no dialog opens, and the answer is still true.
  if (m_scene != nullptr) ShowFragmentProperties(m_scene, m_owner);
  return true;
}

bool SceneFragmentUIHandler::CompileResultScript(const std::string& text, std::string& message) {
  return CompileSceneResultScript(m_scene, text, message);
}

// True without a scene; otherwise RenameFragmentScript decides.
bool SceneFragmentUIHandler::RenameScript(const std::string& scriptName) {
  return m_scene == nullptr || RenameFragmentScript(m_scene, scriptName);
}

}  // namespace VLTSceneDialogs
