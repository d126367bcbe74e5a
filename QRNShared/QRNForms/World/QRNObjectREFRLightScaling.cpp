// A light reference in the render window: the edit module's radius, fade
// and depth-bias adjustments and the light rebuilt by its base. UI thread only.

#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

#include <algorithm>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointLight.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraLight.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QRNShared/QRNForms/World/ReferenceSceneNodes.h"
#include "QXShader/QXLight.h"
#include "QXShader/QXShadowLight.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

constexpr float kMaxShadowDepthBias = 50.0f;

bool HasLightBase(const QRNObjectREFR* reference) {
  const QRNForm* base = reference->GetBaseObject();
  return base != nullptr && base->GetFormTypeByte() == kFormTypeLIGH;
}

NiLight* LightOf(const QRNObjectREFR* reference) {
  const ExtraLightRecord* record = reference->GetExtraDataList().GetLight();
  return record != nullptr ? dynamic_cast<NiLight*>(static_cast<NiAVObject*>(record->m_light)) : nullptr;
}

QXLight* SceneLightOf(const QRNObjectREFR* reference) {
  NiLight* light = LightOf(reference);
  ShadowSceneNode* scene = ShadowSceneNode::Get(0);
  return light != nullptr && scene != nullptr ? scene->FindLight(light) : nullptr;
}

}  // namespace

void QRNObjectREFR::RefreshLight() {
  if (IsDeleted() || !HasLightBase(this)) return;
  QRNObjectLIGH::RebuildReferenceLight(this);
}

void QRNObjectREFR::ScaleRadius(float factor) {
  if (!HasLightBase(this)) return;
  // The base light's own radius: the reference's without its offset.
  const float baseRadius = GetRadius() - m_extraData->GetRadius();
  const float radius = GetRadius() * factor;
  SetRadius(radius);
  // The light carries its radius in the specular colour, and its attenuation follows it.
  if (NiLight* light = LightOf(this)) {
    light->SetSpecularColor(NiColor(radius, radius, radius));
    SetLightAttenuation(light, int32_t(radius));
  }
  // A shadow-casting light's shadows reach no farther than its light, nor than
  // the scaled base radius, and at least 1 unit; its depth bias is the default
  // of the new radius.
  if (auto* shadow = dynamic_cast<QXShadowLight*>(SceneLightOf(this))) {
    shadow->SetShadowRange(std::max(std::min(shadow->GetRadius(), factor * baseRadius), 1.0f));
    SetShadowDepthBias(GetDefaultShadowDepthBias());
  }
}

void QRNObjectREFR::ScaleFade(float factor) {
  if (!HasLightBase(this)) return;
  const float fade = GetFade() * factor;
  SetFade(fade);
  if (NiLight* light = LightOf(this)) light->SetDimmer(fade);
}

void QRNObjectREFR::ScaleShadowDepthBias(float factor) {
  if (!HasLightBase(this)) return;
  const float bias = std::min(GetShadowDepthBias() * factor, kMaxShadowDepthBias);
  SetShadowDepthBias(bias);
  if (auto* shadow = dynamic_cast<QXShadowLight*>(SceneLightOf(this))) shadow->SetShadowBias(bias);
}
