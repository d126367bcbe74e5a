// A light reference in the render window: the edit module's radius, fade
// and depth-bias adjustments, the light rebuilt by its base, and the light
// form's build of that light. UI thread only.

#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

#include <algorithm>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointLight.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraLight.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectLIGH.h"
#include "QRNShared/QRNForms/World/ReferenceSceneNodes.h"
#include "QXShader/QXLight.h"
#include "QXShader/QXShadowLight.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

constexpr float kMaxShadowDepthBias = 50.0f;
constexpr const char* kReferenceLightName = "ReferenceLight";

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

NiLight* QRNObjectLIGH::BuildReferenceLight(QRNObjectREFR* reference) {
  NiNode* root = reference != nullptr ? RootNodeOf(*reference) : nullptr;
  if (root == nullptr || !HasLightBase(reference)) return nullptr;
  ShadowSceneNode* scene = ShadowSceneNode::Get(0);
  if (NiLight* old = LightOf(reference)) {
    if (scene != nullptr) scene->RemoveLight(old);
  }
  // A light built before, kept or not, leaves the 3D: the reference has one light.
  RemoveNamedChildren(root, kReferenceLightName);
  auto* light = new NiPointLight();
  light->SetName(kReferenceLightName);
  light->SetSpecularColor(NiColor(reference->GetRadius(), 0.0f, 0.0f));
  light->SetDimmer(reference->GetFade());
  root->AttachChild(light, true);
  auto record = std::make_unique<ExtraLightRecord>();
  record->m_light = light;
  reference->GetExtraDataList().SetLight(std::move(record));
  if (scene != nullptr) scene->AddLight(light, false);
  return light;
}

void QRNObjectREFR::RefreshLight() {
  if (IsDeleted() || !HasLightBase(this)) return;
  QRNObjectLIGH::BuildReferenceLight(this);
}

void QRNObjectREFR::ScaleRadius(float factor) {
  if (!HasLightBase(this)) return;
  // The base light's own radius: the reference's without its offset.
  const float baseRadius = GetRadius() - m_extraData->GetRadius();
  const float radius = GetRadius() * factor;
  SetRadius(radius);
  // The shadow scene reads the radius from the specular red; the two after it stay 0.
  if (NiLight* light = LightOf(this)) light->SetSpecularColor(NiColor(radius, 0.0f, 0.0f));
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
