/*
 * Drives the camera's current state: SetState ends one and begins the next, and Update lets the
 * state act and name its successor.
 */
#include "QRNShared/misc/QRNCamera.h"

QRNCamera::~QRNCamera() {
  if (m_state.Get() != nullptr) m_state.Get()->End();
  m_state.Release();
}

bool QRNCamera::GetCameraRoot(NiPointer<NiNode>& root) const {
  root = m_root;
  return m_root != nullptr;
}

void QRNCamera::SetState(QRNCameraState* state) {
  // Held across the switch: End may run while the old state still counts here.
  QRNCameraStatePtr keep(state);
  if (m_state.Get() != nullptr) m_state.Get()->End();
  m_state = state;
  if (state != nullptr) state->Begin();
}

void QRNCamera::Update() {
  if (m_state.Get() != nullptr && m_enabled) {
    // Keeps the running state alive while its own Update executes, even if that call replaces it.
    QRNCameraStatePtr current(m_state.Get());
    QRNCameraStatePtr next;
    current.Get()->Update(next);
    if (next.Get() != nullptr) SetState(next.Get());
  }
  // Cleared even when disabled or without a state, so old input never reaches a later step.
  m_pairInput[0] = m_pairInput[1] = 0.0f;
  m_translationInput = NiPoint3(0.0f, 0.0f, 0.0f);
  m_zoomInput = 0.0f;
}
