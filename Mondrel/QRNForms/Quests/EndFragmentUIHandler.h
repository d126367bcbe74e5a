#pragma once
// VLTSceneDialogs::EndFragmentUIHandler: what an end fragment pane of the
// scene editor asks of its dialog: the scene's end fragment (the scene
// data dialog) or a phase's (the phase dialog). Test compiles build the
// scene's fragment script with the text in that slot; the properties and
// renaming act on the scene's fragment script. Counted; the pane holds it.
// UI thread.

#include <string>

#include "Mondrel/QRNForms/Quests/SceneFragmentUIHandler.h"

class VLTScenePhase;

namespace VLTSceneDialogs {

class EndFragmentUIHandler : public SceneFragmentUIHandler {
 public:
  // phase null: the scene's own end fragment. The phase is looked up by its
  // index when compiling; a phase without an index passes at once.
  EndFragmentUIHandler(HWND owner, VLTScene* scene, const VLTScenePhase* phase = nullptr)
      : SceneFragmentUIHandler(owner, scene), m_phase(phase) {}
  bool CompileFragment(const std::string& text, std::string& message) override;

 private:
  const VLTScenePhase* m_phase;
};

}  // namespace VLTSceneDialogs
