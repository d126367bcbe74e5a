#pragma once
// VLTSceneDialogs::FragmentUIHandler: what the timer action dialog's fragment
// pane asks of its dialog. Test compiles build the scene's fragment script
// with the text as the action's fragment; the properties and renaming act on
// the scene's fragment script. Counted; the pane holds it. UI thread.

#include <cstdint>
#include <string>

#include "Mondrel/Script/Fragments/IFragmentUIHandler.h"

class VLTScene;

namespace VLTSceneDialogs {

class FragmentUIHandler : public MRScript::IFragmentUIHandler {
 public:
  FragmentUIHandler(HWND owner, VLTScene* scene, uint32_t actionIndex)
      : m_owner(owner), m_scene(scene), m_actionIndex(actionIndex) {}
  bool EditProperties(const MRScript::FragmentScriptInfo::Pointer& fragment) override;
  bool CompileFragment(const std::string& text, std::string& message) override;
  bool CompileResultScript(const std::string& text, std::string& message) override;
  bool RenameScript(const std::string& scriptName) override;

 private:
  HWND m_owner;
  VLTScene* m_scene;
  uint32_t m_actionIndex;
};

}  // namespace VLTSceneDialogs
