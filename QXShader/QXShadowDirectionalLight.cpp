#include "QXShader/QXShadowDirectionalLight.h"

QXShadowDirectionalLight::QXShadowDirectionalLight(uint32_t splits) {
  SetShadowMapCount(splits);
  SetShadowBias(60.0f * GetShadowBiasScale());
}
