/*
 * Defines the snow emitter's run-time type, with the cube emitter as parent.
 */
#include "QXShader/Shaders/QXParticleShaderSnowEmitter.h"

const NiRTTI QXParticleShaderSnowEmitter::ms_RTTI("QXParticleShaderSnowEmitter", &QXParticleShaderCubeEmitter::ms_RTTI);
