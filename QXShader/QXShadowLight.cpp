#include "QXShader/QXShadowLight.h"

#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

namespace {

SettingT<INISettingCollection> fShadowBiasScale(1.0f, "fShadowBiasScale:Display");

}  // namespace

QXShadowLight::QXShadowLight() : m_fShadowBias(fShadowBiasScale.GetFloat()) {}

uint32_t QXShadowLight::GetShadowMapIndex(uint32_t) const { return 0; }

float QXShadowLight::GetShadowBiasScale() { return fShadowBiasScale.GetFloat(); }
