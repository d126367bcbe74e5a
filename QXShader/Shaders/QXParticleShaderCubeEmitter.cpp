/*
 * Answers how many times a precipitation shape is drawn and how opaque each pass is, both from
 * m_passValue.
 */
#include "QXShader/Shaders/QXParticleShaderCubeEmitter.h"

#include <algorithm>
#include <cmath>

const NiRTTI QXParticleShaderCubeEmitter::ms_RTTI("QXParticleShaderCubeEmitter", &QXParticleShaderEmitter::ms_RTTI);

uint32_t QXParticleShaderCubeEmitter::UnnamedQuery2() const { return 0; }
uint32_t QXParticleShaderCubeEmitter::UnnamedQuery3() const { return 0; }

uint32_t QXParticleShaderCubeEmitter::GetPassCount() const {
  // A NaN or non-positive value draws nothing; more passes than offsets would read past them.
  if (!(m_passValue > 0.0f)) return 0;
  // Clamping before the cast keeps huge values in integer range: 2.4 gives 3, 25 gives 10.
  const float passes = std::ceil(std::min(m_passValue, static_cast<float>(kRandomOffsetCount)));
  return std::min<uint32_t>(static_cast<uint32_t>(passes), 255u);
}

// For 2.4, passes 0 to 2 get 1, 1 and 0.4.
float QXParticleShaderCubeEmitter::GetPassOpacity(uint32_t index) const {
  return std::clamp(m_passValue - static_cast<float>(index), 0.0f, 1.0f);
}
