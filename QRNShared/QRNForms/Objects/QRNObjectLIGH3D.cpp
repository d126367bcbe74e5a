// The light form in the scene: its references' 3D (the model or its type's
// marker), their scene lights and the point light's attenuation, flicker and
// pulse, the editor's radius display and the reload of every reference.
// UI thread.

#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointLight.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraLight.h"
#include "QRNShared/ExtraData/ExtraLitWaterRefs.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNModelDB.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/ReferenceEditorVisibility.h"
#include "QRNShared/QRNForms/World/ReferenceSceneNodes.h"
#include "QRNShared/misc/FixedStrings.h"
#include "QXCore/FrameTimer.h"
#include "QXCore/QXMathConstants.h"
#include "QXCore/QXRandomNumberGenerator.h"
#include "QXCore/QXSineTable.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/SettingT.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"

namespace {

// These three reference flags work in reverse: a set bit switches off the matching effect when
// CreateLight fills in the light parameters.
constexpr uint32_t kReferenceFlagNoLandscapeLight = 0x20000;
constexpr uint32_t kReferenceFlagNoWaterLight = 0x100;
constexpr uint32_t kReferenceFlagNoFade = 0x10000;
// Full and half circles share this count, so they differ in spacing: 360 / 36 is 10 degrees, while
// 180 / 35 is about 5.14 degrees.
constexpr uint32_t kRadiusCirclePoints = 36;

// The attenuation settings; the method and value settings are read at each
// light, the mode is computed once at start-up.
SettingT<INISettingCollection> bUseConstant(false, "bUseConstant:bLightAttenuation");
SettingT<INISettingCollection> bUseLinear(false, "bUseLinear:bLightAttenuation");
SettingT<INISettingCollection> bUseQuadratic(true, "bUseQuadratic:bLightAttenuation");
// The method selects the formula in SetLightAttenuation: 0 takes the value as it is, 1 divides it
// by the radius and 2 divides it by the radius squared.
SettingT<INISettingCollection> uLinearMethod(uint32_t(1), "uLinearMethod:bLightAttenuation");
SettingT<INISettingCollection> uQuadraticMethod(uint32_t(2), "uQuadraticMethod:bLightAttenuation");
SettingT<INISettingCollection> fLinearValue(3.0f, "fLinearValue:bLightAttenuation");
SettingT<INISettingCollection> fQuadraticValue(16.0f, "fQuadraticValue:bLightAttenuation");
SettingT<INISettingCollection> fConstantValue(0.0f, "fConstantValue:bLightAttenuation");
// When on, this adds the linear term in interiors and the quadratic term elsewhere, on top of the
// terms that the mode already selects.
SettingT<INISettingCollection> bOutQuadInLin(false, "bOutQuadInLin:bLightAttenuation");
SettingT<INISettingCollection> fLinearRadiusMult(1.0f, "fLinearRadiusMult:bLightAttenuation");
SettingT<INISettingCollection> fQuadraticRadiusMult(1.0f, "fQuadraticRadiusMult:bLightAttenuation");

// Starting at 4 gives lights the quadratic term even before SetUpLightAttenuation has run.
uint32_t g_attenuationMode = 4;

// The light's attachment point under node: its child "AttachLight", else node.
NiNode* LightAttachPoint(NiAVObject* node) {
  NiNode* root = node != nullptr ? node->IsNode() : nullptr;
  // Without a node there is nothing to attach to, so callers must be ready for null.
  if (root == nullptr) return nullptr;
  NiAVObject* attach = root->GetObjectByName(NiFixedString(FixedStrings::GetSingleton().Get(FixedStrings::kAttachLight).c_str()));
  NiNode* attachNode = attach != nullptr ? attach->IsNode() : nullptr;
  // An object with the right name that is not a node cannot take children, so the root is used in
  // its place.
  return attachNode != nullptr ? attachNode : root;
}

// The reference must not be null. The result is null when there is no light record or when the
// stored object is not a light; CreateLight takes a non-null result to mean that the reference is
// already lit.
NiLight* StoredLightOf(const QRNObjectREFR* reference) {
  const ExtraLightRecord* record = reference->GetExtraDataList().GetLight();
  return record != nullptr ? NiDynamicCast<NiLight>(static_cast<NiAVObject*>(record->m_light)) : nullptr;
}

// A line set of points (each joined to the next when its flag is set) in one
// colour, drawn by the effect shader as the shader manager prepares it.
NiLines* MakeLightLines(const std::vector<NiPoint3>& points, const std::vector<uint8_t>& joined, const NiColorA& colour) {
  // The points, colours and joined flags are parallel arrays, so joined must have as many entries
  // as points. The count is narrowed to 16 bits, which is ample for the 36 and 8 points used here.
  const std::vector<NiColorA> colours(points.size(), colour);
  auto* lines = new NiLines(uint16_t(points.size()), points.data(), colours.data(), joined.data());
  lines->SetShaderProperty(QXEffectShaderProperty::CreateDefault(nullptr, 0));
  QXShaderManager::PrepareObject(lines, 0, 0);
  lines->SetRotate(NiMatrix3::IDENTITY);
  lines->SetTranslate(NiPoint3(0.0f, 0.0f, 0.0f));
  return lines;
}

// A circle (closed, 36 points 10 degrees apart) or a half circle (36 points
// from 0 to pi) of radius r in the plane of the two axes (0 x, 1 y, 2 z),
// at offset along the third axis.
NiLines* MakeLightCircle(uint32_t first, uint32_t second, float r, bool half, const NiColorA& colour,
                         float offset = 0.0f) {
  std::vector<NiPoint3> points;
  std::vector<uint8_t> joined;
  // A half circle has 35 steps between its 36 points, so the last lands on pi. A full circle has
  // 36 steps: its last point is at 350 degrees and the closing line covers the rest.
  const float step = half ? std::numbers::pi_v<float> / float(kRadiusCirclePoints - 1) : QXMath::kTwoPi / float(kRadiusCirclePoints);
  // The axis indices 0, 1 and 2 add up to 3, so subtracting two different ones leaves the third.
  // For axes 1 and 2 that is 0, the x axis.
  const uint32_t third = 3 - first - second;
  for (uint32_t i = 0; i < kRadiusCirclePoints; ++i) {
    float axes[3] = {0.0f, 0.0f, 0.0f};
    const float angle = step * float(i);
    // The first axis is where the angle starts, so the argument order matters for a half circle:
    // axes 1 and 0 start at +Y, pass +X at 90 degrees and end at -Y.
    axes[first] = r * std::cos(angle);
    axes[second] = r * std::sin(angle);
    axes[third] = offset;
    points.emplace_back(axes[0], axes[1], axes[2]);
    // A half circle ends at its last point; a full one closes back to the first.
    joined.push_back(half && i + 1 == kRadiusCirclePoints ? 0 : 1);
  }
  return MakeLightLines(points, joined, colour);
}

}  // namespace

// ---- Attenuation ----

void SetUpLightAttenuation() {
  uint32_t mode = 0;
  // The bits add up, so several terms can be active together: linear and quadratic give mode 6.
  if (bUseConstant.GetBool()) mode |= 1;
  if (bUseLinear.GetBool()) mode |= 2;
  if (bUseQuadratic.GetBool()) mode |= 4;
  g_attenuationMode = mode == 0 ? 4 : mode;
  // A method above 2 has no formula, so the setting itself is put back to its default.
  if (uLinearMethod.GetUnsigned() > 2) uLinearMethod.SetUnsigned(1);
  if (uQuadraticMethod.GetUnsigned() > 2) uQuadraticMethod.SetUnsigned(2);
  // A zero multiplier would make the scaled distance zero for any radius, and the dividing
  // formulas would then all give their 0.01 fallback.
  if (fLinearRadiusMult.GetFloat() == 0.0f) fLinearRadiusMult.SetFloat(1.0f);
  if (fQuadraticRadiusMult.GetFloat() == 0.0f) fQuadraticRadiusMult.SetFloat(1.0f);
}

uint32_t GetLightAttenuationMode() { return g_attenuationMode; }

void SetLightAttenuation(NiLight* light, int32_t radius) {
  auto* point = NiDynamicCast<NiPointLight>(light);
  if (point == nullptr) return;
  const float n = float(radius);
  QRN* world = QRN::GetSingletonOrNull();
  // Without a world manager the light is treated as being outside.
  const bool interior = world != nullptr && world->GetCurrentInterior() != nullptr;
  const bool outQuadInLin = bOutQuadInLin.GetBool();
  const float constant = (g_attenuationMode & 1) != 0 ? fConstantValue.GetFloat() : 0.0f;
  float linear = 0.0f;
  float quadratic = 0.0f;
  // The linear term is used when the mode asks for it, or in an interior when bOutQuadInLin is on.
  if ((g_attenuationMode & 2) != 0 || (interior && outQuadInLin)) {
    const float d = n * fLinearRadiusMult.GetFloat();
    const float value = fLinearValue.GetFloat();
    switch (uLinearMethod.GetUnsigned()) {
      case 0: linear = value; break;
      // The fallback of 0.01 avoids a division by zero. CreateLight passes a truncated radius, so
      // its forced 0.1 arrives here as 0 and takes this path.
      case 2: linear = d == 0.0f ? 0.01f : value / (d * d); break;
      // With the default value 3, a multiplier of 1 and a radius of 300, this gives 0.01.
      default: linear = d == 0.0f ? 0.01f : value / d; break;
    }
  }
  // The counterpart of the linear test: bOutQuadInLin adds this term outside interiors.
  if ((g_attenuationMode & 4) != 0 || (!interior && outQuadInLin)) {
    const float d = n * fQuadraticRadiusMult.GetFloat();
    const float value = fQuadraticValue.GetFloat();
    switch (uQuadraticMethod.GetUnsigned()) {
      case 0: quadratic = value; break;
      case 1: quadratic = d == 0.0f ? 0.01f : value / n; break;
      // With the default value 16, a multiplier of 1 and a radius of 400, this gives 16 / 160000,
      // or 0.0001.
      default: quadratic = d == 0.0f ? 0.01f : value / (d * d); break;
    }
  }
  // All three are written each time, so a term that is not in use is reset to 0 and does not keep
  // the light's earlier value.
  point->SetConstantAttenuation(constant);
  point->SetLinearAttenuation(linear);
  point->SetQuadraticAttenuation(quadratic);
}

NiLight* FindFirstLight(NiAVObject* node) {
  if (node == nullptr) return nullptr;
  // The node itself is tested before its children, so a light passed in directly is returned as it
  // is.
  if (auto* light = NiDynamicCast<NiLight>(node)) return light;
  NiNode* parent = node->IsNode();
  for (uint32_t i = 0; parent != nullptr && i < parent->GetArrayCount(); ++i) {
    // An empty child slot is harmless, because the call returns null for a null node and the loop
    // goes on.
    if (NiLight* light = FindFirstLight(parent->GetAt(i))) return light;
  }
  return nullptr;
}

// ---- 3D ----

NiNode* QRNObjectLIGH::LoadMarker3D() const {
  // This name stays when none of the three shadow type bits is set.
  const char* name = "marker_light.nif";
  if ((m_lightFlags & kFlagShadowSpotlight) != 0) {
    name = "marker_spotlight.nif";
  } else if ((m_lightFlags & kFlagShadowHemisphere) != 0) {
    name = "marker_halfomni.nif";
  } else if ((m_lightFlags & kFlagShadowOmnidirectional) != 0) {
    name = "marker_lightshadow.nif";
  }
  // The model database takes the path below "Meshes\".
  NiPointer<NiNode> root;
  if (!QRNModelDB::RequestModel(this, name, root)) return nullptr;
  return root;
}

NiNode* QRNObjectLIGH::Load3D(QRNObjectREFR* reference) {
  // An empty path selects the marker. Create3D makes the same test to know which of the two it
  // received, so the tests must agree.
  if (QRNModelTextureSwap::GetModelPath()[0] == '\0') return LoadMarker3D();
  char path[kPathSize];
  GetModelPathForReference(reference, path);
  NiPointer<NiNode> root;
  if (!QRNModelDB::RequestModel(this, path, root)) return nullptr;
  return root;
}

NiPointer<NiAVObject> QRNObjectLIGH::Create3D(QRNObjectREFR* reference) {
  // 1-2.
  NiPointer<NiNode> root(Load3D(reference));
  if (root == nullptr) return nullptr;
  UpdateBoundsFromModel(root);
  // 3.
  const bool marker = QRNModelTextureSwap::GetModelPath()[0] == '\0';
  if (marker) root->SetName(GetFormEditorID());
  // 4.
  if (reference != nullptr && (GetFlags() & 0x10) != 0) reference->SetFlags(reference->GetFlags() | 0x10);
  // 5. The reference joins the list once, however often its 3D is built.
  if (reference != nullptr && !IsReferenceListed(reference)) AddReference(reference);
  // The loaded root is cloned so that the scale, name, light and radius display set below belong
  // to one reference and do not change the model that was requested.
  NiPointer<NiObject> copy(root->CloneWithDefaultProcess());
  NiPointer<NiAVObject> clone(copy != nullptr ? copy->IsAVObject() : nullptr);
  if (clone == nullptr) return nullptr;
  QRNModelTextureSwap::ApplyBaseObjectSwaps(this, clone);
  // A light and a radius display have to hang from a node. A clone that is some other object is
  // therefore wrapped in a fade node, which then takes its place.
  if (clone->IsNode() == nullptr) {
    NiPointer<QXFadeNode> holder = new QXFadeNode();
    holder->AttachChild(clone, true);
    clone = static_cast<QXFadeNode*>(holder);
  }
  // The sign of the scale is dropped, so -2 is shown at 2. Without a reference the clone has its
  // natural size.
  clone->SetScale(reference != nullptr ? std::fabs(reference->GetScale()) : 1.0f);
  char name[600];
  std::snprintf(name, sizeof name, "CLONE %s", GetFormEditorID());
  clone->SetName(name);
  // 6. The scene light needs a reference: without one the clone has none.
  if (reference != nullptr) {
    QXPointerHandle<QRNObjectREFR> handle;
    reference->GetHandle(handle);
    // A hidden reference gets its model without a scene light. The radius display below does not
    // depend on this test.
    if (GetReferenceEditorVisibility(handle) != ReferenceEditorVisibility::kHidden) {
      CreateLight(reference, clone, false, false);
    }
    // 7.
    if (IsRadiusDisplayed()) AttachRadiusDisplay(reference, clone);
  }
  return clone;
}

NiLight* QRNObjectLIGH::CreateLight(QRNObjectREFR* reference, NiAVObject* node, bool keepBaseRadius,
                                    bool restrictedScene) {
  // 1.
  if (reference == nullptr || node == nullptr || StoredLightOf(reference) != nullptr) return nullptr;
  // The attachment point also limits the search below: a light elsewhere in the model, outside
  // this subtree, is not picked up.
  NiNode* attach = LightAttachPoint(node);
  if (attach == nullptr) return nullptr;
  // 2.
  float red = m_color[0] / 255.0f;
  float green = m_color[1] / 255.0f;
  float blue = m_color[2] / 255.0f;
  // A negative light keeps its colour but with the sign turned: bytes 255, 128 and 0 become about
  // -1, -0.5 and 0 in the diffuse colour.
  if ((m_lightFlags & kFlagNegative) != 0) {
    red = -red;
    green = -green;
    blue = -blue;
  }
  // This changes the form's own flag word, not just the new light, so blocks written afterwards
  // contain the bit.
  m_lightFlags |= kFlagDynamic;
  // 3.
  NiPointer<NiLight> light(FindFirstLight(attach));
  // A light that comes with the model is reused and then set up like a new one. A point light is
  // made when the subtree has none.
  if (light == nullptr) {
    auto* point = new NiPointLight();
    char name[600];
    std::snprintf(name, sizeof name, "%s PtLight", GetFormEditorID());
    point->SetName(name);
    // The smart pointer takes hold of the new light before it is attached, and keeps it through
    // the rest of the method.
    light = point;
    attach->AttachChild(point, true);
  }
  // A light for a restricted scene is not recorded on the reference. StoredLightOf therefore does
  // not find it, and neither do the rebuild and reload methods that depend on it.
  if (!restrictedScene) {
    auto record = std::make_unique<ExtraLightRecord>();
    record->m_light = static_cast<NiLight*>(light);
    reference->GetExtraDataList().SetLight(std::move(record));
  }
  // 4.
  light->SetAmbientColor(NiColor(0.0f, 0.0f, 0.0f));
  float r = keepBaseRadius ? float(m_radius) : reference->GetRadius();
  // Written as a negated comparison so that a radius that is not a number is caught too, along
  // with zero and negative ones.
  if (!(r > 0.0f)) {
    r = 0.1f;
    ReportWarning(WarningCategory::MasterFile, "Light %s (%X) has radius less than or equal to zero, forcing to 0.1",
                  GetFormEditorID(), reference->GetFormID());
  }
  light->SetDiffuseColor(NiColor(red, green, blue));
  // The specular colour carries the radius here, the same number in all three channels, and not a
  // colour.
  light->SetSpecularColor(NiColor(r, r, r));
  // 5.
  const ExtraLitWaterRefs* water = reference->GetExtraDataList().GetLitWaterRefs();
  ShadowSceneNode* scene = ShadowSceneNode::Get(0);
  // A reference with a non-empty list of lit water is not registered here. Its light still gets
  // attenuation, dimmer and update below.
  if (scene != nullptr && (water == nullptr || water->IsEmpty())) {
    ShadowSceneNode::LightParams params;
    // Registered as a light of the whole scene: the shadow scene's per-frame
    // update gives a dynamic light only the geometry flagged movable, which
    // would leave every static model beside a placed light unlit.
    params.m_bDynamic = false;
    // The values from here down suit a light without shadows. The shadow branch below replaces
    // those that differ.
    params.m_bCastsShadow = false;
    params.m_bPortalStrict = (m_lightFlags & kFlagPortalStrict) != 0;
    const uint32_t flags = reference->GetFlags();
    params.m_bLightsLandscape = (flags & kReferenceFlagNoLandscapeLight) == 0;
    params.m_bLightsWater = (flags & kReferenceFlagNoWaterLight) == 0;
    params.m_bFadesWithDistance = (flags & kReferenceFlagNoFade) == 0;
    params.m_fFieldOfView = 1.0f;
    params.m_fSpotParameter = 1.0f;
    params.m_fNearDistance = 5.0f;
    // In a restricted scene, the light is tied to the reference's own 3D. The shadow branch below
    // clears this again, so it holds for lights without shadows.
    params.m_pRestrictingNode = restrictedScene ? reference->Get3D() : nullptr;
    if ((m_lightFlags & kShadowLightTypeFlags) != 0) {
      const ExtraDataList& extra = reference->GetExtraDataList();
      params.m_bCastsShadow = true;
      params.m_pRestrictingNode = nullptr;
      params.m_fSpotParameter = m_falloffExponent;
      params.m_fNearDistance = m_nearClip;
      params.m_fShadowBias = extra.GetLightShadowDepthBias();
      if ((m_lightFlags & kFlagShadowSpotlight) != 0) {
        // The reference's field of view is an offset in degrees added to the form's. A form at 90
        // with an offset of -30 gives 60 degrees, about 1.047 radians.
        params.m_fFieldOfView = (m_fov + extra.GetLightFov()) * std::numbers::pi_v<float> / 180.0f;
      } else if ((m_lightFlags & kFlagShadowHemisphere) != 0) {
        // The other two kinds ignore m_fov: a hemisphere covers pi and an omnidirectional light a
        // full turn.
        params.m_fFieldOfView = std::numbers::pi_v<float>;
      } else {
        params.m_fFieldOfView = QXMath::kTwoPi;
      }
    }
    // A light of the model that the scene already has is registered once.
    if (scene->FindLight(light) == nullptr) scene->AddLight(light, params);
  }
  // 6.
  SetLightAttenuation(light, int32_t(r));
  // 7.
  light->SetDimmer(reference->GetFade());
  // 8.
  light->Update(0.0f);
  return light;
}

NiLight* QRNObjectLIGH::RebuildReferenceLight(QRNObjectREFR* reference) {
  if (reference == nullptr) return nullptr;
  // The base object is checked by type, so calling this for a reference to something other than a
  // light returns null and leaves it untouched.
  auto* light = dynamic_cast<QRNObjectLIGH*>(reference->GetBaseObject());
  NiNode* root = RootNodeOf(*reference);
  if (light == nullptr || root == nullptr) return nullptr;
  if (NiLight* old = StoredLightOf(reference)) {
    // This pointer keeps the old light alive, because its parent is still read after the reference
    // has let go of it.
    NiPointer<NiLight> hold(old);
    // The stored light must be released before CreateLight runs, which returns null while the
    // reference still has one.
    reference->ReleaseLight();
    // Detaching matters as much as releasing: a light left under the attachment point would be
    // found and reused by CreateLight.
    if (NiNode* parent = old->GetParent()) parent->DetachChild(old);
  }
  return light->CreateLight(reference, root, false, false);
}

// ---- Flicker and pulse ----

LightAnimationClock LightAnimationClock::FromFrameTimer() {
  LightAnimationClock clock;
  // Flicker advances by this frame time, while pulse works from the elapsed milliseconds.
  clock.m_frameSeconds = GetFrameTimer().GetScaledFrameTime();
  clock.m_elapsedMs = GetFrameTimer().GetCurrentTimeMs();
  clock.m_random = &GetRandomFloatInRange;
  return clock;
}

void QRNObjectLIGH::UpdateLightAnimation(NiLight* light, QRNObjectREFR* reference, const LightAnimationClock& clock) {
  if (light == nullptr) return;
  // The reference's own fade is the brightness being animated. The form's value stands in when
  // there is no reference.
  const float fade = reference != nullptr ? reference->GetFade() : m_fade;
  // Half the amplitude is used because the pulse swings both ways around 1 - a. An amplitude of
  // 0.4 gives a = 0.2 and a dimmer between 0.6 and 1.0 times the fade.
  const float a = 0.5f * m_flickerIntensityAmplitude;
  // Flicker is tested first, so a light with both flicker and pulse flags flickers.
  if ((m_lightFlags & kFlagFlicker) != 0) {
    auto* point = NiDynamicCast<NiPointLight>(light);
    if (point == nullptr || clock.m_random == nullptr) return;
    // The three phases live in the attenuation fields between steps.
    const float k = m_flickerFrequency * clock.m_frameSeconds;
    float phase[3] = {point->GetConstantAttenuation(), point->GetLinearAttenuation(), point->GetQuadraticAttenuation()};
    // The different random ranges make the three phases drift apart. At a frequency of 0.5 and a
    // frame of 0.02 seconds, k is 0.01, so the first phase grows by 0.011 to 0.131.
    phase[0] += clock.m_random(1.1f, 13.1f) * k;
    phase[1] += clock.m_random(1.2f, 13.2f) * k;
    phase[2] += clock.m_random(1.3f, 19.3f) * k;
    for (float& p : phase) {
      // One turn is taken off at most once per step, which keeps the phase within a turn as long
      // as a single step is shorter than that.
      if (p > QXMath::kTwoPi) p -= QXMath::kTwoPi;
    }
    // Saved for the next step, which continues from here. While a light flickers, these fields
    // hold phases, and a call to SetLightAttenuation replaces them.
    point->SetConstantAttenuation(phase[0]);
    point->SetLinearAttenuation(phase[1]);
    point->SetQuadraticAttenuation(phase[2]);
    // The fixed offsets keep the three sines apart even when the phases are equal.
    const float s1 = SineTable(phase[0] + 1.7f);
    const float s2 = SineTable(phase[1] + 0.5f);
    const float s3 = SineTable(phase[2] + 0.3f);
    float movement = 0.5f * m_flickerMovementAmplitude * s1 * s2;
    // For a positive amplitude the product is at most half of it, so the sum stays positive. The
    // test therefore stops movement when the amplitude is zero or negative.
    if (!(m_flickerMovementAmplitude + movement > 0.0f)) movement = 0.0f;
    // The position is set afresh from the phases and not added to the last one, so the light
    // cannot wander off.
    light->SetTranslate(NiPoint3(s1 * movement, s2 * movement, s3 * movement));
    const float c1 = SineTable(1.1f * (phase[0] + 1.7f));
    const float c2 = SineTable(1.3f * (phase[1] + 0.5f));
    const float c3 = SineTable(3.0f * (phase[2] + 0.3f));
    // The first part lies between 0 and 1/3 and the second between -0.2 and 0.2, so w runs from
    // -0.2 to about 0.53. With an amplitude of 1 the dimmer then lies between 0.4 and about 0.77
    // times the fade.
    const float w = std::clamp((c2 + 1.0f) * 0.5f * (c1 + 1.0f) / 2.0f * 0.3333333f + 0.2f * c3, -1.0f, 1.0f);
    light->SetDimmer(fade * (1.0f - a + w * a));
  } else if ((m_lightFlags & (kFlagPulse | kFlagPulseSlow)) != 0) {
    // The angle follows the elapsed time, so the light pulses at its frequency.
    const float t = float(clock.m_elapsedMs) * QXMath::kTwoPi * 0.001f * m_flickerFrequency;
    // No state is kept between steps here. At a frequency of 0.5, 500 ms gives a quarter turn: the
    // cosine is 0 and the dimmer is the fade times 1 - a.
    const float cosine = CosineTable(t);
    const float sine = SineTable(t);
    light->SetDimmer(fade * (1.0f - a + a * cosine));
    // The light circles in the XY plane once per period while its height rises and falls twice,
    // since sine times cosine has double the frequency.
    light->SetTranslate(NiPoint3(m_flickerMovementAmplitude * cosine, m_flickerMovementAmplitude * sine,
                                 m_flickerMovementAmplitude * sine * cosine));
  } else {
    // Nothing was changed on this path, so the update below is skipped.
    return;
  }
  // The dimmer and translation were set on the light itself; the update carries the new position
  // into its world transform.
  light->Update(0.0f);
}

// ---- Radius display ----

void QRNObjectLIGH::AttachRadiusDisplay(QRNObjectREFR* reference, NiAVObject* node) {
  NiNode* root = node != nullptr ? node->IsNode() : nullptr;
  if (root == nullptr) return;
  // 1.
  const float r = reference != nullptr ? reference->GetRadius() : float(m_radius);
  NiNode* attach = LightAttachPoint(root);
  // Old displays are removed from both places where one may hang, so repeated calls replace the
  // display and do not stack up copies.
  RemoveNamedChildren(root, kRadiusDisplayName);
  if (attach != root) RemoveNamedChildren(attach, kRadiusDisplayName);
  NiPointer<NiNode> display = new NiNode();
  display->SetName(kRadiusDisplayName);
  const NiColorA red(1.0f, 0.0f, 0.0f, 1.0f);
  const NiColorA green(0.0f, 1.0f, 0.0f, 1.0f);
  const NiColorA blue(0.0f, 0.0f, 1.0f, 1.0f);
  if ((m_lightFlags & kFlagShadowSpotlight) != 0) {
    // 2. A cone along +X from the near clip to the radius.
    const float degrees = reference != nullptr ? reference->GetFOV() : m_fov;
    // Half the angle gives the cone's slope. At 90 degrees the tangent is 1, so the far circle's
    // radius equals the light's radius.
    const float halfTangent = std::tan(degrees * std::numbers::pi_v<float> / 180.0f / 2.0f);
    const float nearRadius = std::fabs(halfTangent * m_nearClip);
    const float farRadius = std::fabs(halfTangent * r);
    // Axes 1 and 2 put the circle in the YZ plane, and the offset moves it along X to the near
    // clip distance.
    display->AttachChild(MakeLightCircle(1, 2, nearRadius, false, red, m_nearClip), true);
    display->AttachChild(MakeLightCircle(1, 2, farRadius, false, red, r), true);
    const std::vector<NiPoint3> edges = {
        NiPoint3(m_nearClip, nearRadius, 0.0f),  NiPoint3(r, farRadius, 0.0f),
        NiPoint3(m_nearClip, -nearRadius, 0.0f), NiPoint3(r, -farRadius, 0.0f),
        NiPoint3(m_nearClip, 0.0f, nearRadius),  NiPoint3(r, 0.0f, farRadius),
        NiPoint3(m_nearClip, 0.0f, -nearRadius), NiPoint3(r, 0.0f, -farRadius)};
    // The flags join the points in pairs, giving four separate edges from the near circle to the
    // far one. With all flags set, the edges would be linked into one strip.
    display->AttachChild(MakeLightLines(edges, {1, 0, 1, 0, 1, 0, 1, 0}, red), true);
  } else if ((m_lightFlags & kFlagShadowHemisphere) != 0) {
    // 3. The half circles lie on the +X side: they start at +Y and +Z and turn through +X.
    NiLines* xy = MakeLightCircle(1, 0, r, true, red);
    NiLines* xz = MakeLightCircle(2, 0, r, true, blue);
    display->AttachChild(xy, true);
    // The full circle at X = 0 is the rim of the hemisphere, where both half circles begin and
    // end.
    display->AttachChild(MakeLightCircle(1, 2, r, false, green), true);
    display->AttachChild(xz, true);
  } else {
    // 4.
    display->AttachChild(MakeLightCircle(0, 1, r, false, red), true);
    display->AttachChild(MakeLightCircle(1, 2, r, false, green), true);
    display->AttachChild(MakeLightCircle(0, 2, r, false, blue), true);
  }
  // The display keeps its size whatever the reference's scale.
  const float scale = reference != nullptr ? reference->GetScale() : 1.0f;
  // Under the root, the display would inherit the reference's scale, so the inverse is applied:
  // scale 2 gives 0.5. A zero scale has no inverse and is left alone.
  if (scale != 0.0f && attach == root) display->SetScale(1.0f / scale);
  attach->AttachChild(display, true);
  display->Update(0.0f);
}

void QRNObjectLIGH::UpdateRadiusDisplays(bool show) {
  if (show) {
    // The flag is set before the walk, so a reference that has no 3D yet gets its display later,
    // when Create3D reads the flag.
    m_lightFlags |= kFlagShowRadius;
  } else {
    m_lightFlags &= ~kFlagShowRadius;
  }
  for (const QRNObjectReferenceNode* node = GetFirstReferenceNode(); node != nullptr; node = node->m_next) {
    QRNObjectREFR* reference = node->m_reference;
    NiNode* root = reference != nullptr ? RootNodeOf(*reference) : nullptr;
    // References that are not loaded have nothing to draw on or to clean up.
    if (root == nullptr) continue;
    if (show) {
      AttachRadiusDisplay(reference, root);
    } else {
      NiNode* attach = LightAttachPoint(root);
      // The same two places are cleared as in AttachRadiusDisplay, since the display hangs from
      // the attachment point when the model has one.
      RemoveNamedChildren(root, kRadiusDisplayName);
      if (attach != root) RemoveNamedChildren(attach, kRadiusDisplayName);
    }
  }
}

// ---- Reload ----

bool QRNObjectLIGH::Reload3D() {
  // What must survive the loss of a reference's 3D. It is gathered for the whole list first, since
  // dropping the model takes away the places where these values are read.
  struct Held {
    QRNObjectREFR* reference;
    bool hidden;
    bool lightMissing;
    bool selected;
    // A smart pointer, so the parent stays alive while its child is gone and can take the new
    // model afterwards.
    NiPointer<NiNode> parent;
  };
  ShadowSceneNode* scene = ShadowSceneNode::Get(0);
  // The walk stops at the list's end: adds without a reference raise the
  // count but make no node, so the count is no bound for it.
  std::vector<Held> held;
  for (const QRNObjectReferenceNode* node = GetFirstReferenceNode(); node != nullptr; node = node->m_next) {
    QRNObjectREFR* reference = node->m_reference;
    NiAVObject* model = reference != nullptr ? reference->Get3D() : nullptr;
    // A reference without 3D is left out, so a reload does not bring unloaded references into the
    // scene.
    if (model == nullptr) continue;
    NiLight* light = StoredLightOf(reference);
    // The light counts as missing when the reference has none, when there is no shadow scene or
    // when that scene does not know it. The rebuild uses this to restore the earlier state.
    const bool missing = light == nullptr || scene == nullptr || scene->FindLight(light) == nullptr;
    // A selected reference's box comes back on its new 3D.
    held.push_back({reference, model->GetAppCulled(), missing, reference->GetSelectionMarker() != nullptr,
                    model->GetParent()});
  }
  // All old models and lights are let go before the first new one is built.
  for (Held& entry : held) {
    // The selection marker is taken off while the old model is still there.
    if (entry.selected) entry.reference->SetSelectionMarker(false);
    // Without this the stored light would remain, and CreateLight would refuse to build a new one
    // for the reference.
    entry.reference->ReleaseLight();
    entry.reference->Set3D(nullptr, false);
  }
  for (Held& entry : held) {
    QRNObjectREFR* reference = entry.reference;
    NiAVObject* model = reference->Load3D();
    // When a model cannot be built, the rest of the steps are skipped for this reference and the
    // walk goes on with the next.
    if (model == nullptr) continue;
    // The new model starts with its own culled state, so the earlier one has to be put back.
    model->SetAppCulled(entry.hidden);
    if (entry.lightMissing && scene != nullptr) {
      // Takes the new light out of the shadow scene again if the old one was not in it before the
      // reload.
      if (NiLight* light = StoredLightOf(reference)) scene->RemoveLight(light);
    }
    if (entry.parent != nullptr) entry.parent->AttachChild(model, true);
    // The marker comes after the attachment, so the new model is already in its place in the
    // scene.
    if (entry.selected) reference->SetSelectionMarker(true);
    model->Update(0.0f);
    QRNObjectCELL* cell = reference->GetParentCell();
    // A light with an effect flag is handed to its cell's animated references again, by handle,
    // after its new 3D is in place.
    if (cell != nullptr && (m_lightFlags & kEffectFlags) != 0) {
      QXPointerHandle<QRNObjectREFR> handle;
      reference->GetHandle(handle);
      cell->AddAnimatedReference(handle);
    }
  }
  // The scene lights of the current interior, or of the loaded exterior
  // cells, are built again; without a world manager, those of the cells
  // whose references were reloaded.
  QRN* world = QRN::GetSingletonOrNull();
  // The current interior takes precedence over the exterior cells, and one of the two is rebuilt
  // even when no reference was reloaded.
  if (world != nullptr && world->GetCurrentInterior() != nullptr) {
    world->GetCurrentInterior()->RebuildSceneLights(false);
    return true;
  }
  if (world != nullptr) {
    world->RebuildExteriorSceneLights();
    return true;
  }
  std::vector<QRNObjectCELL*> cells;
  for (const Held& entry : held) {
    QRNObjectCELL* cell = entry.reference->GetParentCell();
    // A cell with several reloaded lights is listed once, so its lights are rebuilt once.
    // References without a cell are passed over.
    if (cell != nullptr && std::find(cells.begin(), cells.end(), cell) == cells.end()) cells.push_back(cell);
  }
  for (QRNObjectCELL* cell : cells) cell->RebuildSceneLights(false);
  return true;
}

void QRNObjectLIGH::RemoveReference(QRNObjectREFR* reference) {
  // With a count of zero the call does nothing, so the base class is not asked to take a reference
  // from an empty list.
  if (GetReferenceCount() > 0) QRNObject::RemoveReference(reference);
}
