/*
 * Selects the held group for drawing; null while its slot is unset.
 */
#include "QXShader/QXRenderTargetGroup.h"

NiRenderTargetGroup* QXRenderTargetGroup::GetCurrentBuffer() const {
  return m_bCube ? m_aspBuffers[m_uiCurrentFace] : m_aspBuffers[0];
}
