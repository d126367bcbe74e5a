#pragma once
// VLTSceneDialogs::FragmentUIHandler: what the timer action dialog's fragment
// pane asks of its dialog. Test compiles build the scene's fragment script
// with the text as the action's fragment; the properties and renaming act on
// the scene's fragment script. Counted; the pane holds it. UI thread.

#include <cstdint>
#include <string>

#include "Mondrel/QRNForms/Quests/SceneFragmentUIHandler.h"


namespace VLTSceneDialogs {

class FragmentUIHandler : public SceneFragmentUIHandler {
 public:
  FragmentUIHandler(HWND owner, VLTScene* scene, uint32_t actionIndex)
      : SceneFragmentUIHandler(owner, scene), m_actionIndex(actionIndex) {}
  bool CompileFragment(const std::string& text, std::string& message) override;

 private:
  uint32_t m_actionIndex;
};

}  // namespace VLTSceneDialogs
