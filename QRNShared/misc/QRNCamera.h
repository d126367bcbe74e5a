#pragma once
// QRNCamera: a game camera: a scene-graph root that carries the camera
// object, a current state that moves it (QRNCameraState) and the inputs of
// one step (a pair, a translation and a zoom), cleared after every Update.
// UI thread.

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "QRNShared/misc/QRNCameraState.h"

class QRNCamera {
 public:
  QRNCamera() = default;
  virtual ~QRNCamera();
  QRNCamera(const QRNCamera&) = delete;
  QRNCamera& operator=(const QRNCamera&) = delete;

  virtual void SetCameraRoot(NiNode* root) { m_root = root; }
  // One step: the current state's Update (when enabled), a next state it
  // gives becoming current; then the inputs are cleared.
  virtual void Update();

  // A counted reference to the root; false when there is none.
  bool GetCameraRoot(NiPointer<NiNode>& root) const;
  NiNode* GetCameraRootNode() const { return m_root; }
  // Ends the current state, makes state current and begins it.
  void SetState(QRNCameraState* state);
  QRNCameraState* GetState() const { return m_state.Get(); }
  bool IsEnabled() const { return m_enabled; }
  void SetEnabled(bool enabled) { m_enabled = enabled; }

  // This step's inputs.
  void SetPairInput(float first, float second) {
    m_pairInput[0] = first;
    m_pairInput[1] = second;
  }
  void SetTranslationInput(const NiPoint3& translation) { m_translationInput = translation; }
  void SetZoomInput(float zoom) { m_zoomInput = zoom; }
  const float* GetPairInput() const { return m_pairInput; }
  const NiPoint3& GetTranslationInput() const { return m_translationInput; }
  float GetZoomInput() const { return m_zoomInput; }

 private:
  float m_pairInput[2] = {0.0f, 0.0f};
  NiPoint3 m_translationInput{0.0f, 0.0f, 0.0f};
  float m_zoomInput = 0.0f;
  NiPointer<NiNode> m_root;
  QRNCameraStatePtr m_state;
  bool m_enabled = true;
};
