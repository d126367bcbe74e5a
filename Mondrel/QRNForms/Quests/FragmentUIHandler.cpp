/*
 * Passes the text and the stored action index to the scene's compiler; without a scene the check
 * passes.
 */
#include "Mondrel/QRNForms/Quests/FragmentUIHandler.h"

#include "Mondrel/QRNForms/Quests/VLTScene_EditorDialogs.h"

namespace VLTSceneDialogs {

bool FragmentUIHandler::CompileFragment(const std::string& text, std::string& message) {
  message.clear();
  return m_scene == nullptr || CompileActionFragment(m_scene, text, m_actionIndex, message);
}

}  // namespace VLTSceneDialogs
