#include "QRNShared/misc/LocalMapCamera.h"

void LocalMapCamera::Reset() {
  for (int i = 0; i < 3; ++i) m_center[i] = m_upper[i] = m_lower[i] = 0.0f;
}

void LocalMapCamera::SetCenter(float x, float y, float z) {
  m_center[0] = x;
  m_center[1] = y;
  m_center[2] = z;
}

void LocalMapCamera::SetBounds(const float upper[3], const float lower[3]) {
  for (int i = 0; i < 3; ++i) {
    m_upper[i] = upper[i];
    m_lower[i] = lower[i];
  }
}

IDirect3DBaseTexture9* LocalMapCamera::Render(uint32_t) {
  // The renderer's local map pass (its orthographic accumulation into the
  // "Local_Map" target) does not exist yet: there is no picture to give.
  return nullptr;
}
