#pragma once
// VLTSceneActionTimer: a scene action that waits a number of seconds; its
// fragment runs when the time is up.

#include "QRNShared/QRNForms/EditorPane.h"
#include "QRNShared/QRNForms/Quests/VLTSceneAction.h"

class VLTSceneActionTimer : public VLTSceneAction {
 public:
  VLTSceneActionTimer() = default;

  Kind GetType() const override { return kTimer; }
  // A SNAM after ENAM is the seconds.
  bool Load(QRNFile* file) override;
  void SaveData() const override;
  void CopyFrom(const VLTSceneAction& other) override;
  bool IsDifferent(const VLTSceneAction& other) const override;
  // "Action %d%s%s (%f seconds)".
  void GetDescription(QXString& text) const override;

  float GetSeconds() const { return m_seconds; }
  void SetSeconds(float seconds) { m_seconds = seconds; }
  // The fragment's pane, made by the editor.
  EditorPaneSlot& GetFragmentPane() { return m_fragmentPane; }

 private:
  float m_seconds = 0.0f;
  EditorPaneSlot m_fragmentPane;
};
