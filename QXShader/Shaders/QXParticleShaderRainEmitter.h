#pragma once
// QXParticleShaderRainEmitter: the cube emitter of rain (kind 4).

#include "QXShader/Shaders/QXParticleShaderCubeEmitter.h"

class QXParticleShaderRainEmitter : public QXParticleShaderCubeEmitter {
 public:
  static const NiRTTI ms_RTTI;
  QXParticleShaderRainEmitter() : QXParticleShaderCubeEmitter(kKindRain) {}
};
