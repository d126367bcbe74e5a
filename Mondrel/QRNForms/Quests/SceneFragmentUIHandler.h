#pragma once
// VLTSceneDialogs::SceneFragmentUIHandler: what every fragment pane of the
// scene editor shares: the properties and renaming act on the scene's
// fragment script, and an old-style result script compiles against the
// scene. Each kind of pane (begin, end, timer action) adds its own test
// compile. Counted; the pane holds it. UI thread.

#include <string>

#include "Mondrel/Script/Fragments/IFragmentUIHandler.h"

class VLTScene;

namespace VLTSceneDialogs {

class SceneFragmentUIHandler : public MRScript::IFragmentUIHandler {
 public:
  SceneFragmentUIHandler(HWND owner, VLTScene* scene) : m_owner(owner), m_scene(scene) {}
  bool EditProperties(const MRScript::FragmentScriptInfo::Pointer& fragment) override;
  bool CompileResultScript(const std::string& text, std::string& message) override;
  bool RenameScript(const std::string& scriptName) override;

 protected:
  HWND m_owner;
  VLTScene* m_scene;
};

}  // namespace VLTSceneDialogs
