/*
 * Passes the edits of a begin fragment on to the scene dialog functions. A phase, when set, makes
 * the fragment the phase's, otherwise it is the scene's own. Without a scene, editing properties,
 * compiling the fragment and renaming do nothing and answer true.
 */
#include "Mondrel/QRNForms/Quests/BeginFragmentUIHandler.h"

#include "Mondrel/QRNForms/Quests/VLTScene_EditorDialogs.h"
#include "QRNShared/QRNForms/Quests/VLTScenePhase.h"

namespace VLTSceneDialogs {

bool BeginFragmentUIHandler::EditProperties(const MRScript::FragmentScriptInfo::Pointer&) {
  if (m_scene != nullptr) ShowFragmentProperties(m_scene, m_owner);
  return true;
}

bool BeginFragmentUIHandler::CompileFragment(const std::string& text, std::string& message) {
  message.clear();
  if (m_scene == nullptr) return true;
  if (m_phase == nullptr) return CompileBeginFragment(m_scene, text, message);
  // A negative index can't name a phase and would turn into a huge number in the cast below, so
  // nothing is compiled.
  if (m_phase->GetIndex() < 0) return true;
  return CompilePhaseBeginFragment(m_scene, text, uint32_t(m_phase->GetIndex()), message);
}

bool BeginFragmentUIHandler::CompileResultScript(const std::string& text, std::string& message) {
  return CompileSceneResultScript(m_scene, text, message);
}

bool BeginFragmentUIHandler::RenameScript(const std::string& scriptName) {
  return m_scene == nullptr || RenameFragmentScript(m_scene, scriptName);
}

}  // namespace VLTSceneDialogs
