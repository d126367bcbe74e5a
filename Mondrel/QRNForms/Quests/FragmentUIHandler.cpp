#include "Mondrel/QRNForms/Quests/FragmentUIHandler.h"

#include "Mondrel/QRNForms/Quests/VLTScene_EditorDialogs.h"

namespace VLTSceneDialogs {

bool FragmentUIHandler::EditProperties(const MRScript::FragmentScriptInfo::Pointer&) {
  if (m_scene != nullptr) ShowFragmentProperties(m_scene, m_owner);
  return true;
}

bool FragmentUIHandler::CompileFragment(const std::string& text, std::string& message) {
  message.clear();
  return m_scene == nullptr || CompileActionFragment(m_scene, text, m_actionIndex, message);
}

bool FragmentUIHandler::CompileResultScript(const std::string& text, std::string& message) {
  return CompileSceneResultScript(m_scene, text, message);
}

bool FragmentUIHandler::RenameScript(const std::string& scriptName) {
  return m_scene == nullptr || RenameFragmentScript(m_scene, scriptName);
}

}  // namespace VLTSceneDialogs
