#pragma once
// VLTSceneDialogs::BeginFragmentUIHandler: what a begin fragment pane of the
// scene editor asks of its dialog: the scene's begin fragment (the scene
// data dialog) or a phase's (the phase dialog). Test compiles build the
// scene's fragment script with the text in that slot; the properties and
// renaming act on the scene's fragment script. Counted; the pane holds it.
// UI thread.

#include <string>

#include "Mondrel/Script/Fragments/IFragmentUIHandler.h"

class VLTScene;
class VLTScenePhase;

namespace VLTSceneDialogs {

class BeginFragmentUIHandler : public MRScript::IFragmentUIHandler {
 public:
  // phase null: the scene's own begin fragment. The phase is looked up by its
  // index when compiling; a phase without an index passes at once.
  BeginFragmentUIHandler(HWND owner, VLTScene* scene, const VLTScenePhase* phase = nullptr)
      : m_owner(owner), m_scene(scene), m_phase(phase) {}
  bool EditProperties(const MRScript::FragmentScriptInfo::Pointer& fragment) override;
  bool CompileFragment(const std::string& text, std::string& message) override;
  bool CompileResultScript(const std::string& text, std::string& message) override;
  bool RenameScript(const std::string& scriptName) override;

 private:
  HWND m_owner;
  VLTScene* m_scene;
  const VLTScenePhase* m_phase;
};

}  // namespace VLTSceneDialogs
