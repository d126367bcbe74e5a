#pragma once
// QXParticleShaderSnowEmitter: the cube emitter of snow (kind 3).

#include "QXShader/Shaders/QXParticleShaderCubeEmitter.h"

class QXParticleShaderSnowEmitter : public QXParticleShaderCubeEmitter {
 public:
  static const NiRTTI ms_RTTI;
  QXParticleShaderSnowEmitter() : QXParticleShaderCubeEmitter(kKindSnow) {}
};
