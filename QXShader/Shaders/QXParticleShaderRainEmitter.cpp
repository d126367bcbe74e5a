/*
 * Defines the rain emitter's run-time type, with the cube emitter as parent.
 */
#include "QXShader/Shaders/QXParticleShaderRainEmitter.h"

const NiRTTI QXParticleShaderRainEmitter::ms_RTTI("QXParticleShaderRainEmitter", &QXParticleShaderCubeEmitter::ms_RTTI);
