// The sky's colours, fog, directional-ambient lighting and image space.

#include <algorithm>

#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNImageSpace.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWaterForm.h"
#include "QRNShared/QRNForms/World/QRNWeather.h"
#include "QRNShared/QRNForms/World/VLTLightingTemplate.h"
#include "QRNShared/Sky/Sky.h"
#include "QRNShared/Sky/Atmosphere.h"
#include "QRNShared/Water/QRNWaterSystem.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/QXReadWriteLock.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/SettingT.h"
#include "QXShader/ImageSpaceData.h"
#include "QXShader/QXFogProperty.h"
#include "QXShader/QXLight.h"
#include "QXShader/QXRendererSettings.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

SettingT<INISettingCollection> bFogEnabled(true, "bFogEnabled:Weather");
// Width of the light fade in mode 3: it is added to the fade's start distance to give its end.
SettingT<INISettingCollection> fLightLODRange(500.0f, "fLightLODRange:Display");

// The reciprocal of the full under-water depth, from its built-in default.
const float kUnderwaterFullDepthReciprocal = 1.0f / 1000.0f;
constexpr float kInteriorFogFarLimit = 163840.0f;
// Near distance as a share of the far one when a cell or template gives no usable near value.
constexpr float kInteriorFogNearShare = 0.17f;

// Looks the preference up by name on each call, so a change takes effect at the next one; fallback
// stands in when no such setting is found.
bool PreferenceBool(const char* name, bool fallback) {
  const Setting* setting = INIPrefSettingCollection::GetSingleton()->Find(name);
  return setting != nullptr ? setting->GetBool() : fallback;
}

// Red is the lowest byte, then green, then blue; the top byte is ignored. 0x000080FF gives 1.0,
// 0.502 and 0.
NiColor Unpack(uint32_t packed) {
  return NiColor(float(packed & 0xFF) / 255.0f, float((packed >> 8) & 0xFF) / 255.0f,
                 float((packed >> 16) & 0xFF) / 255.0f);
}

// The image space of a weather's time-of-day slot, or the default image space.
const QRNImageSpace* SlotImageSpace(const QRNWeather* weather, uint32_t slot) {
  // A null weather and a weather with no image space for the slot both end at the default form.
  // The cast gives null when the form is missing or of another type, so callers must accept null.
  QRNForm* form = weather != nullptr ? weather->GetImageSpace(slot) : nullptr;
  if (form == nullptr) form = QRNForm::LookupByID(Sky::kDefaultImageSpaceFormID);
  return dynamic_cast<const QRNImageSpace*>(form);
}

// False when there is no source.
bool AccumulateImageSpace(ImageSpaceData& sum, const QRNImageSpace* source, float weight) {
  // Leaves sum untouched and reports false, which lets UpdateImageSpace tell a missing source from
  // one whose values are zero.
  if (source == nullptr) return false;
  ImageSpaceData values;
  std::copy(source->GetBlock(), source->GetBlock() + Sky::kImageSpaceValueCount, values.m_afData);
  sum.Accumulate(values, weight);
  return true;
}

}  // namespace

// ---- blend operations ----

void Sky::ComputeTimeOfDayBlend(TimeOfDayBlend& blend, const QRNWeather* weather, uint32_t* first,
                                uint32_t* second) {
  // Without a weather neither the blend nor the slots are written, so a caller must set them
  // beforehand, as UpdateColorsWeather does with kDay and the default weights 1 and 0.
  if (weather == nullptr) return;
  ComputeTimeOfDaySlots(blend, first, second);
}

// Turns the hour into two slots and weights that add up to 1. Night, sunrise, day and sunset each
// hold the full weight at some point, and neighbours are mixed in between; this blend drives both
// the weather colours and the image space.
void Sky::ComputeTimeOfDaySlots(TimeOfDayBlend& blend, uint32_t* first, uint32_t* second) {
  const float h = m_currentHour;
  const float a = GetTimeOfDayHour(kDawnBegin);
  const float b = GetTimeOfDayHour(kSunriseEnd);
  const float c = GetTimeOfDayHour(kSunsetBegin);
  const float d = GetTimeOfDayHour(kDuskEnd);
  uint32_t slot1 = kDay, slot2 = kDay;
  float w = 1.0f;
  if (a < h && h < b) {
    // The sunrise slot peaks halfway and fades to both sides, into night before the middle and
    // into day after it. With a = 5 and b = 9 the middle is 7: hour 6 gives sunrise 0.5 and night
    // 0.5, hour 8 gives sunrise 0.5 and day 0.5.
    const float half = (b - a) / 2.0f, mid = a + half;
    slot1 = kSunrise;
    slot2 = h < mid ? kNight : kDay;
    w = h < mid ? 1.0f - (mid - h) / half : 1.0f - (h - mid) / half;
  } else if (b <= h && h <= c) {
  } else if (c < h && h < d) {
    // Same shape as sunrise, but day comes before the middle and night after it. At c the sunset
    // weight is still near 0, so the change from full day has no jump.
    const float half = (d - c) / 2.0f, mid = c + half;
    slot1 = kSunset;
    slot2 = h < mid ? kDay : kNight;
    w = h < mid ? 1.0f - (mid - h) / half : 1.0f - (h - mid) / half;
  } else if (h >= d || h <= a) {
    // Night wraps round midnight, which is why the two ends of the day are joined by "or". Both
    // slots are equal and the weight stays 1.
    slot1 = slot2 = kNight;
  } else {
    ReportWarning(WarningCategory::MasterFile,
                  "Data error detected--Transition times stored in climate data are invalid.");
  }
  blend.m_weights[0] = w;
  blend.m_weights[1] = 1.0f - w;
  if (first != nullptr) *first = slot1;
  if (second != nullptr) *second = slot2;
}

void Sky::GetWeatherColors(TimeOfDayBlend& blend, const QRNWeather* weather, uint32_t index, uint32_t first,
                           uint32_t second) {
  // Only the two colours are written; the weights already in the blend stay, so one blend can be
  // reused for many colour indices.
  if (weather == nullptr) return;
  blend.m_colors[0] = weather->GetColor(index, first);
  blend.m_colors[1] = weather->GetColor(index, second);
}

void Sky::BlendColor(NiColor& out, const TimeOfDayBlend& blend) {
  float channels[3];
  for (int i = 0; i < 3; ++i) {
    // Channel i sits in byte i. Values 200 and 100 at weights 0.5 and 0.5 give 150 / 255 = 0.588.
    const float c1 = float((blend.m_colors[0] >> (8 * i)) & 0xFF);
    const float c2 = float((blend.m_colors[1] >> (8 * i)) & 0xFF);
    channels[i] = std::min((blend.m_weights[0] * c1 + blend.m_weights[1] * c2) / 255.0f, 1.0f);
  }
  out = NiColor(channels[0], channels[1], channels[2]);
}

void Sky::BlendDirectionalAmbient(const VLTLightingTemplate* lightingTemplate, DirectionalAmbient& out) {
  // A null template leaves out as it was, so callers that need defaults reset it first.
  if (lightingTemplate == nullptr) return;
  const DirectionalAmbientColors& block = lightingTemplate->GetDirectionalAmbientColors();
  for (int i = 0; i < 6; ++i) out.m_colors[i] = Unpack(block.m_colors[i]);
  out.m_specular = Unpack(block.m_reflectionColor);
  out.m_fresnelPower = block.m_fresnelPower;
}

void Sky::BlendWeatherDirectionalAmbient(const TimeOfDayBlend& blend, uint32_t first, uint32_t second) {
  if (m_currentWeather == nullptr) return;
  const DirectionalAmbientColors& one = m_currentWeather->GetDirectionalAmbient(first);
  const DirectionalAmbientColors& two = m_currentWeather->GetDirectionalAmbient(second);
  const float w1 = blend.m_weights[0], w2 = blend.m_weights[1];
  // Channels are weighed after unpacking, as floats, so nothing is rounded back to bytes. No clamp
  // is applied: weights from ComputeTimeOfDaySlots add up to 1 and keep the result within 0 to 1.
  const auto weigh = [w1, w2](uint32_t c1, uint32_t c2) {
    const NiColor a = Unpack(c1), b = Unpack(c2);
    return NiColor(w1 * a.r + w2 * b.r, w1 * a.g + w2 * b.g, w1 * a.b + w2 * b.b);
  };
  for (int i = 0; i < 6; ++i) m_directionalAmbient.m_colors[i] = weigh(one.m_colors[i], two.m_colors[i]);
  m_directionalAmbient.m_specular = weigh(one.m_reflectionColor, two.m_reflectionColor);
  m_directionalAmbient.m_fresnelPower = w1 * one.m_fresnelPower + w2 * two.m_fresnelPower;
  PublishDirectionalAmbient();
}

Sky::TemplateColors Sky::GetTemplateColors(const VLTLightingTemplate* lightingTemplate) const {
  TemplateColors colors;
  // The interior cell is only looked up when no template was passed. A given template therefore
  // wins over the cell, and the cell wins over the default template.
  const QRNObjectCELL* cell = lightingTemplate == nullptr ? GetCurrentInteriorCell() : nullptr;
  if (lightingTemplate == nullptr && cell == nullptr) lightingTemplate = m_defaultLightingTemplate;
  if (lightingTemplate != nullptr) {
    colors.m_directional = lightingTemplate->GetDirectionalColorVector();
    colors.m_ambient = lightingTemplate->GetAmbientColorVector();
    colors.m_fogNear = lightingTemplate->GetFogNearColorVector();
    colors.m_fogFar = lightingTemplate->GetFogFarColorVector();
  } else if (cell != nullptr) {
    colors.m_directional = cell->GetDirectionalColorVector();
    colors.m_ambient = cell->GetAmbientColorVector();
    colors.m_fogNear = cell->GetFogNearColorVector();
    colors.m_fogFar = cell->GetFogFarColorVector();
  } else {
    colors.m_directional = m_colors[QRNWeather::kSunlight];
    colors.m_ambient = m_colors[QRNWeather::kAmbient];
    colors.m_fogNear = m_colors[QRNWeather::kFogNear];
    colors.m_fogFar = m_colors[QRNWeather::kFogFar];
  }
  return colors;
}

void Sky::SetLightFadeDistances(float start, float end) { QXLight::SetFadeValues(start * start, end * end); }

float Sky::FLerp(float a, float b, float x) {
  // Guards the division below. Equal bounds are a caller's error, but the function still returns a
  // usable number. The bounds may be in falling order: a = 20, b = 10 and x = 15 give 0.5.
  if (a == b) {
    ReportAssertionFailure(__FILE__, __LINE__, "FLerp: y1 must not equal y2");
    return 0.0f;
  }
  return std::clamp((x - a) / (b - a), 0.0f, 1.0f);
}

void Sky::PublishDirectionalAmbient() const {
  // Flattens the six colours into three floats each, in the order of m_colors, so colour i starts
  // at i * 3. The stored set must be complete before this call, because the shader manager is
  // handed these values and not the Sky object.
  float colours[18];
  for (int i = 0; i < 6; ++i) {
    colours[i * 3] = m_directionalAmbient.m_colors[i].r;
    colours[i * 3 + 1] = m_directionalAmbient.m_colors[i].g;
    colours[i * 3 + 2] = m_directionalAmbient.m_colors[i].b;
  }
  const float specular[3] = {m_directionalAmbient.m_specular.r, m_directionalAmbient.m_specular.g,
                             m_directionalAmbient.m_specular.b};
  QXShaderManager::SetDirectionalAmbient(colours, specular, m_directionalAmbient.m_fresnelPower);
}

void Sky::PublishBackground() {
  const NiColor& far = m_colors[QRNWeather::kFogFar];
  m_background = NiColor(far.r * kBackgroundScale, far.g * kBackgroundScale, far.b * kBackgroundScale);
}

// ---- colours ----

void Sky::UpdateColorsNoSky() {
  const NiColor grey(0.5f, 0.5f, 0.5f), black;
  // Colours not assigned in this method keep the values of the last update that wrote them, for
  // example those of the weather shown before mode 0 was set.
  m_colors[QRNWeather::kHorizon] = m_colors[QRNWeather::kFogNear] = m_colors[QRNWeather::kFogFar] = grey;
  for (uint32_t i = 0; i < kCloudLayerCount; ++i) {
    m_cloudColors[i] = NiColor(0.55f, 0.55f, 0.55f);
    m_cloudAlphas[i] = 1.0f;
  }
  m_sunSpecular = m_colors[QRNWeather::kSun] = m_colors[QRNWeather::kSkyUpper] = m_colors[QRNWeather::kSkyLower] =
      black;
  const QRNObjectCELL* cell = GetCurrentInteriorCell();
  // Sunlight and ambient come from the interior cell first, then the default template, then fixed
  // greys, so both are written whichever source exists.
  if (cell != nullptr) {
    m_colors[QRNWeather::kSunlight] = cell->GetDirectionalColorVector();
    m_colors[QRNWeather::kAmbient] = cell->GetAmbientColorVector();
  } else if (m_defaultLightingTemplate != nullptr) {
    m_colors[QRNWeather::kSunlight] = m_defaultLightingTemplate->GetDirectionalColorVector();
    m_colors[QRNWeather::kAmbient] = m_defaultLightingTemplate->GetAmbientColorVector();
  } else {
    m_colors[QRNWeather::kSunlight] = NiColor(0.85f, 0.85f, 0.85f);
    m_colors[QRNWeather::kAmbient] = NiColor(0.35f, 0.35f, 0.35f);
  }
  const NiColor& ambient = m_colors[QRNWeather::kAmbient];
  DirectionalAmbientColors block;
  // The helper fills a packed block from the ambient colour just chosen, so ambient must be
  // settled first. Only the six directions are taken from the block; specular and fresnel power
  // are set by hand below.
  DirectionalAmbientColors::SetFromAmbient(block, ambient.r, ambient.g, ambient.b);
  for (int i = 0; i < 6; ++i) m_directionalAmbient.m_colors[i] = Unpack(block.m_colors[i]);
  m_directionalAmbient.m_specular = black;
  m_directionalAmbient.m_fresnelPower = 2.0f;
  PublishDirectionalAmbient();
  // Copied only now because sunlight has just been chosen above. UpdateColorsInterior does the
  // same at its end.
  m_colors[QRNWeather::kEffectLighting] = m_colors[QRNWeather::kSunlight];
  SetLightFadeDistances(0.0f, 0.0f);
}

// Sunlight, Ambient, Fog Near and Fog Far, the directional-ambient set and the
// light fades of an interior cell; the set is published by the caller.
void Sky::TakeCellLighting(const QRNObjectCELL& cell) {
  m_colors[QRNWeather::kSunlight] = cell.GetDirectionalColorVector();
  m_colors[QRNWeather::kAmbient] = cell.GetAmbientColorVector();
  m_colors[QRNWeather::kFogNear] = cell.GetFogNearColorVector();
  m_colors[QRNWeather::kFogFar] = cell.GetFogFarColorVector();
  // Seven entries: 0 to 5 are the six directions in the order of m_directionalAmbient, and 6 is
  // the specular colour.
  NiColor colors[7];
  float fresnel = 1.0f;
  cell.GetDirectionalAmbientColorVectors(colors, &fresnel);
  for (int i = 0; i < 6; ++i) m_directionalAmbient.m_colors[i] = colors[i];
  m_directionalAmbient.m_specular = colors[6];
  m_directionalAmbient.m_fresnelPower = fresnel;
  SetLightFadeDistances(cell.GetLightFadeBegin(), cell.GetLightFadeEnd());
}

// The same of a lighting template.
void Sky::TakeTemplateLighting(const VLTLightingTemplate& lightingTemplate) {
  // The pointer passed is never null, so GetTemplateColors takes its template branch and cannot
  // fall back to the cell or to the sky's own colours.
  const TemplateColors colors = GetTemplateColors(&lightingTemplate);
  m_colors[QRNWeather::kSunlight] = colors.m_directional;
  m_colors[QRNWeather::kAmbient] = colors.m_ambient;
  m_colors[QRNWeather::kFogNear] = colors.m_fogNear;
  m_colors[QRNWeather::kFogFar] = colors.m_fogFar;
  BlendDirectionalAmbient(&lightingTemplate, m_directionalAmbient);
  SetLightFadeDistances(lightingTemplate.GetLightFadeStart(), lightingTemplate.GetLightFadeEnd());
}

void Sky::UpdateColorsInterior() {
  // Starts from defaults so that nothing of an earlier cell or weather is left in the set. With
  // neither a cell nor a default template these defaults stay stored but are not published, and
  // sunlight, ambient and fog colours keep their last values.
  m_directionalAmbient = DirectionalAmbient();
  m_directionalAmbient.m_fresnelPower = 1.0f;
  const QRNObjectCELL* cell = GetCurrentInteriorCell();
  if (cell != nullptr) {
    TakeCellLighting(*cell);
    PublishDirectionalAmbient();
  } else if (m_defaultLightingTemplate != nullptr) {
    TakeTemplateLighting(*m_defaultLightingTemplate);
    PublishDirectionalAmbient();
  }
  // Read after the cell or template has written Fog Far. Sky, horizon, sun and clouds all take
  // this one colour, so whatever shows behind an interior blends into its fog.
  const NiColor far = m_colors[QRNWeather::kFogFar];
  m_sunSpecular = m_colors[QRNWeather::kHorizon] = m_colors[QRNWeather::kSun] = m_colors[QRNWeather::kSkyUpper] =
      m_colors[QRNWeather::kSkyLower] = far;
  for (uint32_t i = 0; i < kCloudLayerCount; ++i) {
    m_cloudColors[i] = far;
    m_cloudAlphas[i] = 1.0f;
  }
  m_colors[QRNWeather::kEffectLighting] = m_colors[QRNWeather::kSunlight];
}

void Sky::UpdateColorsWeather() {
  TimeOfDayBlend blend;
  // These presets matter when there is no weather: the block below is skipped, and the colours and
  // cloud layers then keep their previous values.
  uint32_t first = kDay, second = kDay;
  if (m_currentWeather != nullptr) {
    ComputeTimeOfDayBlend(blend, m_currentWeather, &first, &second);
    // The hour's weights are computed once above; each pass only replaces the two packed colours
    // in the shared blend.
    for (uint32_t i = 0; i < kColorCount; ++i) {
      GetWeatherColors(blend, m_currentWeather, i, first, second);
      BlendColor(m_colors[i], blend);
    }
    for (uint32_t layer = 0; layer < kCloudLayerCount; ++layer) {
      m_cloudAlphas[layer] = blend.m_weights[0] * m_currentWeather->GetCloudAlpha(layer, first) +
                             blend.m_weights[1] * m_currentWeather->GetCloudAlpha(layer, second);
      // A copy carries the weights over while the layer's own two colours go in. Alphas are floats
      // already and are weighed directly, without the division by 255.
      TimeOfDayBlend layerBlend = blend;
      layerBlend.m_colors[0] = m_currentWeather->GetCloudColor(layer, first);
      layerBlend.m_colors[1] = m_currentWeather->GetCloudColor(layer, second);
      BlendColor(m_cloudColors[layer], layerBlend);
    }
  }
  // Must come before the template or cell lighting below, which overwrites Sunlight: the specular
  // colour keeps the weather's sunlight even when the lighting is replaced.
  m_sunSpecular = m_colors[QRNWeather::kSunlight];
  m_directionalAmbient = DirectionalAmbient();
  m_directionalAmbient.m_fresnelPower = 1.0f;
  const QRNObjectCELL* cell = GetCurrentInteriorCell();
  // A default lighting template replaces the weather's lighting in mode 3 too, while a cell does
  // so only in mode 2. If the template is null, the first half of the test must have held, so the
  // cell used below cannot be null.
  if ((m_mode == 2 && cell != nullptr) || m_defaultLightingTemplate != nullptr) {
    if (m_defaultLightingTemplate != nullptr) {
      TakeTemplateLighting(*m_defaultLightingTemplate);
    } else {
      TakeCellLighting(*cell);
    }
    m_colors[QRNWeather::kEffectLighting] = m_colors[QRNWeather::kSunlight];
    PublishDirectionalAmbient();
  } else if (m_mode == 3) {
    // The blend and slots filled above are reused, so the ambient set follows the same hour
    // weights as the colours. Without a weather the set just reset is kept and not published.
    if (m_currentWeather != nullptr) BlendWeatherDirectionalAmbient(blend, first, second);
    // The end is measured from the start, so the range sets the width of the fade. A start of 3000
    // with a range of 500 ends at 3500, and SetLightFadeDistances squares both.
    const float start = fLightLODStartFade.GetFloat();
    SetLightFadeDistances(start, start + fLightLODRange.GetFloat());
  }
}

void Sky::UpdateColors() {
  if (m_mode == 0) {
    UpdateColorsNoSky();
  } else if (m_mode == 1) {
    UpdateColorsInterior();
  } else {
    UpdateColorsWeather();
  }
  // Runs after the branch of every mode, since each may write these two colours. Effect lighting
  // and sun specular were copied earlier and keep the unbrightened values.
  if (QXShaderManager::GetBrightLight()) {
    m_colors[QRNWeather::kSunlight] = m_colors[QRNWeather::kAmbient] = NiColor(1.0f, 1.0f, 1.0f);
  }
}

// ---- fog ----

void Sky::TakeInteriorFog(float nearDistance, float farDistance, float power, float maximum) {
  // The far distance is settled first because the near one is checked against it. Near 5000 with
  // far 3000 becomes 3000 x 0.17 = 510; near 0 with far 0 becomes 27852.8 and 163840. Power and
  // maximum pass through unchecked.
  if (farDistance <= 0.0f || farDistance > kInteriorFogFarLimit) farDistance = kInteriorFogFarLimit;
  if (nearDistance <= 0.0f || nearDistance > farDistance) nearDistance = farDistance * kInteriorFogNearShare;
  m_fogNear = nearDistance;
  m_fogFar = farDistance;
  m_fogPower = power;
  m_fogMax = maximum;
}

void Sky::UpdateFog() {
  // True only when the sky root would be visible by mode and flag. It keeps the under-water
  // culling below from showing a root that is hidden for another reason.
  const bool rootShownHere = (m_mode == 2 || m_mode == 3) && (m_flags & kFlagRootHidden) == 0;
  // 1. Under water.
  QRNWaterSystem* water = QRNWaterSystem::GetSingletonOrNull();
  if (PreferenceBool("bShowWater", true) && water != nullptr && water->IsCameraUnderWater() && m_enabled) {
    const auto* type = dynamic_cast<const QRNWaterForm*>(water->GetCameraWaterType());
    // Without a known water type the fog and the root's visibility stay as the last update left
    // them.
    if (type == nullptr) return;
    const WaterVisualData& data = type->GetVisualData();
    m_fogNear = data.GetFloat(WaterVisualData::kUnderFogNear);
    m_fogFar = data.GetFloat(WaterVisualData::kUnderFogFar);
    m_fogPower = m_fogMax = 1.0f;
    // A surface below height 0 gives no negative weight: the factor stays in 0..1.
    const float d = std::clamp(water->GetCameraWaterHeight() * kUnderwaterFullDepthReciprocal, 0.0f, 1.0f);
    TimeOfDayBlend blend;
    // The deep colour's weight grows with the height value, full at 1000. A value of 250 gives d =
    // 0.25, so three quarters shallow and one quarter deep.
    blend.m_colors[0] = data.GetWord(WaterVisualData::kShallowColor);
    blend.m_colors[1] = data.GetWord(WaterVisualData::kDeepColor);
    blend.m_weights[0] = 1.0f - d;
    blend.m_weights[1] = d;
    BlendColor(m_colors[QRNWeather::kFogNear], blend);
    // Near and far share one colour, so the water's tint does not change with distance.
    // UpdateColors writes the same two entries, so UpdateFog has to run after it for the tint to
    // last.
    m_colors[QRNWeather::kFogFar] = m_colors[QRNWeather::kFogNear];
    // The root goes only beyond half the full depth: a value of 500 still shows it, 501 hides it.
    m_rootHiddenUnderWater = rootShownHere && d > 0.5f;
    if (rootShownHere && m_root != nullptr) m_root->SetAppCulled(m_rootHiddenUnderWater);
    return;
  }
  // 2
  m_rootHiddenUnderWater = false;
  // Undoes the under-water culling once the camera has surfaced. A root hidden by flag 0x80 is not
  // touched, as rootShownHere is then false.
  if (rootShownHere && m_root != nullptr && m_root->GetAppCulled()) m_root->SetAppCulled(false);
  // 3
  if (m_mode == 3 && m_currentWeather != nullptr) {
    const float h = m_currentHour;
    const float dawn = GetTimeOfDayHour(kDawnBegin), sunriseEnd = GetTimeOfDayHour(kSunriseEnd);
    const float sunsetBegin = GetTimeOfDayHour(kSunsetBegin), dusk = GetTimeOfDayHour(kDuskEnd);
    // The share of day, one straight ramp from dawn to sunrise end and back from sunset begin to
    // dusk; it stays 0 at night. With dawn 5 and sunrise end 9, hour 6 gives 0.25, so fog is three
    // quarters night and one quarter day. A weather has only day and night fog, so sunrise and
    // sunset need no peak of their own.
    float e = 0.0f;
    if (dawn < h && h < sunriseEnd) {
      e = (h - dawn) / (sunriseEnd - dawn);
    } else if (sunriseEnd <= h && h <= sunsetBegin) {
      e = 1.0f;
    } else if (sunsetBegin < h && h < dusk) {
      e = (dusk - h) / (dusk - sunsetBegin);
    }
    const auto mix = [this, e](uint32_t night, uint32_t day) {
      return m_currentWeather->GetFog(night) * (1.0f - e) + m_currentWeather->GetFog(day) * e;
    };
    m_fogNear = mix(QRNWeather::kFogNightNear, QRNWeather::kFogDayNear);
    m_fogFar = mix(QRNWeather::kFogNightFar, QRNWeather::kFogDayFar);
    m_fogPower = mix(QRNWeather::kFogNightPower, QRNWeather::kFogDayPower);
    m_fogMax = mix(QRNWeather::kFogNightMax, QRNWeather::kFogDayMax);
    return;
  }
  // 4
  if (m_mode != 1 && m_mode != 2) {
    // Taken by modes 0 and 4, and by mode 3 without a weather. The far distance lies 1 beyond the
    // near one, so the fog range is never zero.
    m_fogPower = m_fogMax = 1.0f;
    m_fogNear = kNoWeatherFogNear;
    m_fogFar = kNoWeatherFogFar;
    return;
  }
  // 5
  if (const QRNObjectCELL* cell = GetCurrentInteriorCell()) {
    // The cell's own fog is used before the default template's. With neither, the four fog values
    // stay as they were.
    TakeInteriorFog(cell->GetFogNear(), cell->GetFogFar(), cell->GetFogPower(), cell->GetFogMax());
  } else if (m_defaultLightingTemplate != nullptr) {
    TakeInteriorFog(m_defaultLightingTemplate->GetFogNear(), m_defaultLightingTemplate->GetFogFar(),
                    m_defaultLightingTemplate->GetFogPower(), m_defaultLightingTemplate->GetFogMax());
  }
}

bool Sky::IsFogEnabled() { return bFogEnabled.GetBool(); }

void Sky::SetFogEnabled(bool enabled) {
  bFogEnabled.SetBool(enabled);
  // The atmosphere copies the sky's fog into its property only while fog is on.
  Sky* sky = GetSingletonOrNull();
  Atmosphere* atmosphere = sky != nullptr ? sky->GetAtmosphere() : nullptr;
  if (atmosphere != nullptr) atmosphere->SetFogUpdate(enabled);
  QXFogProperty* fog = atmosphere != nullptr ? atmosphere->GetFogProperty() : nullptr;
  // Before the sky or its atmosphere exists, the switch still has to reach the scene, so the main
  // shadow scene's property is changed directly.
  if (fog == nullptr) {
    ShadowSceneNode* scene = ShadowSceneNode::Get(0);
    fog = scene != nullptr ? scene->GetFogProperty() : nullptr;
  }
  if (fog == nullptr) return;
  fog->SetStartDistance(enabled ? 0.0f : kFogOffNear);
  fog->SetEndDistance(enabled ? 0.0f : kFogOffFar);
}

// ---- image space ----

void Sky::UpdateImageSpace() {
  // Modes 1 and 2 leave both the stored values and the renderer's untouched.
  if (m_mode == 1 || m_mode == 2) return;
  ImageSpaceData sum;
  // The slots are added into sum one after the other, so it has to start from zero.
  std::fill(sum.m_afData, sum.m_afData + kImageSpaceValueCount, 0.0f);
  bool found = false;
  if (m_mode == 0) {
    if (const auto* base = dynamic_cast<const QRNImageSpace*>(QRNForm::LookupByID(kDefaultImageSpaceFormID))) {
      std::copy(base->GetBlock(), base->GetBlock() + kImageSpaceValueCount, sum.m_afData);
      found = true;
    }
  } else {
    TimeOfDayBlend blend;
    uint32_t first = kDay, second = kDay;
    // Called directly and not through ComputeTimeOfDayBlend, since the slots are needed even
    // without a weather: SlotImageSpace then supplies the default image space.
    ComputeTimeOfDaySlots(blend, &first, &second);
    const float b = blend.m_weights[0], p = m_weatherFraction;
    found = AccumulateImageSpace(sum, SlotImageSpace(m_currentWeather, first), p * b);
    // Equal slots occur in full day and full night, where b is 1, so skipping the second source
    // loses nothing. With the weather fraction at 1 and b = 0.75, the two sources count 0.75 and
    // 0.25.
    if (second != first) found |= AccumulateImageSpace(sum, SlotImageSpace(m_currentWeather, second), (1.0f - b) * p);
  }
  // Without any image space (not even the default one) the renderer keeps
  // what it has: all-zero values would draw every frame black.
  if (!found) return;
  QXReadWriteLock& lock = QXShaderManager::GetImageSpaceLock();
  // The member copy and the hand-over to the shader manager happen under one write lock, so a
  // reader holding this lock does not see half-written values. Nothing may return between here and
  // the unlock.
  lock.LockForWrite();
  std::copy(sum.m_afData, sum.m_afData + kImageSpaceValueCount, m_imageSpace);
  QXShaderManager::SetImageSpaceBaseData(m_imageSpace);
  lock.UnlockWrite();
}
