#include "QXShader/Shaders/QXParticleShaderCubeEmitter.h"

const NiRTTI QXParticleShaderCubeEmitter::ms_RTTI("QXParticleShaderCubeEmitter", &QXParticleShaderEmitter::ms_RTTI);

uint32_t QXParticleShaderCubeEmitter::UnnamedQuery2() const { return 0; }
uint32_t QXParticleShaderCubeEmitter::UnnamedQuery3() const { return 0; }
