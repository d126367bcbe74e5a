/*
 * Moves the sun's disc and glare across the sky by the hour, turns the directional lights to
 * match, and sizes the glare by how much of the sun is hidden. Init builds the nodes, and Update
 * then does its work by the frame's mode: up to 2 it just turns the light, and 3 runs the full
 * sun. The glare depends on an occlusion query that runs between updates: BeginQuery arms it,
 * RenderQuery draws the small copy, and the next UpdateGlare reads the result and disarms it.
 */
#include "QRNShared/Sky/Sun.h"

#include <cmath>

#include "QRNShared/QRNForms/Gameplay/GameSettingTable.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"
#include "QRNShared/QRNForms/World/QRNClimate.h"
#include "QRNShared/QRNForms/World/QRNWeather.h"
#include "QRNShared/Sky/SkyFrame.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"
#include "QXShader/Shaders/QXSkyShaderProperty.h"

namespace {

// The sun's glare and its path's extremes.
constexpr GameSettingTableEntry kSunGameSettings[] = {
    FloatGameSetting("fSunMinimumGlareScale", 0.25f), FloatGameSetting("fSunReduceGlareSpeed", 4.0f),
    FloatGameSetting("fSunAlphaTransTime", 2.0f),     FloatGameSetting("fSunXExtreme", 400.0f),
    FloatGameSetting("fSunYExtreme", 25.0f),          FloatGameSetting("fSunZExtreme", -100.0f),
    FloatGameSetting("fSunDirXExtreme", 400.0f),
};
static_assert(IsGameSettingTableSound(kSunGameSettings));

SettingT<INISettingCollection> fSunBaseSize(425.0f, "fSunBaseSize:Weather");
SettingT<INISettingCollection> fSunGlareSize(600.0f, "fSunGlareSize:Weather");

constexpr float kQueryScale = 0.04f;
constexpr uint32_t kGlareByte = 4;  // weather data: the sun glare, 0-255

// Identity with -45 degrees (in radians) as the first entry of its second and third rows.
NiMatrix3 DefaultLightRotation() {
  NiMatrix3 rotation;
  rotation.SetEntry(1, 0, -0.7853982f);
  rotation.SetEntry(2, 0, -0.7853982f);
  return rotation;
}

NiPointer<NiBillboardNode> NewBillboard(const char* name) {
  NiPointer<NiBillboardNode> billboard = new NiBillboardNode();
  billboard->SetMode(NiBillboardNode::RIGID_FACE_CENTER);
  SkyObject::SetFlag(billboard, SkyObject::kSelectiveUpdate, true);
  billboard->SetName(name);
  return billboard;
}

NiPointer<NiDirectionalLight> NewLight(const char* name) {
  NiPointer<NiDirectionalLight> light = new NiDirectionalLight();
  light->SetName(name);
  light->SetDimmer(1.0f);
  light->SetAmbientColor(NiColor(1.0f, 1.0f, 1.0f));
  light->SetDiffuseColor(NiColor(1.0f, 1.0f, 1.0f));
  return light;
}

struct Transition {
  float u, r, e, v;  // fade-in start and end, fade-out start and end
};

// Each fade is centred on a midpoint and lasts the given hours. Sunrise 6 to 8 and sunset 18 to 20
// with 2 hours give midpoints 7 and 19, so the four times are 6, 8, 18 and 20.
Transition TransitionOf(float sunriseBegin, float sunriseEnd, float sunsetBegin, float sunsetEnd, float hours) {
  const float sunriseMid = (sunriseBegin + sunriseEnd) / 2.0f;
  const float sunsetMid = (sunsetBegin + sunsetEnd) / 2.0f;
  const float g = hours / 2.0f;
  return {sunriseMid - g, sunriseMid + g, sunsetMid - g, sunsetMid + g};
}

}  // namespace

// An accumulator exists from the start, so GetQueryResult has one to read before RenderQuery
// supplies the caller's.
Sun::Sun() : m_accumulator(new QXShaderAccumulator(QXShaderAccumulator::kSunQueryPasses)) {}

Sun::~Sun() = default;

void Sun::Init(NiNode* skyRoot) {
  SkyObject::Init(skyRoot);
  m_root->SetName("Sun Root");
  m_sunGeometry = CreateQuad("Sun Geometry", fSunBaseSize.GetFloat());
  m_sunBillboard = NewBillboard("Sun Billboard Node");
  m_sunBillboard->AttachChild(m_sunGeometry);
  NiPointer<NiAVObject> query = CloneObject(m_sunGeometry);
  m_queryGeometry = query->IsGeometry();
  // The copy stays hidden in ordinary drawing; RenderQuery uncovers it for its own draw alone.
  SetFlag(m_queryGeometry, kHidden | kSelectiveUpdate, true);
  m_queryGeometry->SetScale(kQueryScale);
  m_queryGeometry->SetName("Sun Query Geometry");
  m_sunBillboard->AttachChild(m_queryGeometry);
  // The glare billboard stands apart: the render window draws it after the query.
  m_glareGeometry = CreateQuad("Sun Glare Geometry", fSunGlareSize.GetFloat());
  m_glareBillboard = NewBillboard("Sun Glare Billboard Node");
  m_glareBillboard->SetScale(m_glareScale);
  m_glareBillboard->AttachChild(m_glareGeometry);
  m_root->AttachChild(m_sunBillboard);
  m_light = NewLight("Sun Directional Light");
  m_cloudLODLight = NewLight("Sun Directional Light (Cloud LOD)");
  m_root->AttachChild(m_light);
  m_root->AttachChild(m_cloudLODLight);
  ApplySkyShader(m_sunGeometry, 0);
  ApplySkyShader(m_queryGeometry, 0);
  ApplySkyShader(m_glareGeometry, 1);
}

// With fades at 6 to 8 and 18 to 20, hour 6.5 gives 0.25, hour 13 gives 1 and hour 19 gives 0.5. A
// fade of zero hours divides by nothing, since the first test has then already caught the hour at
// which the fade would start.
float Sun::AlphaAt(float t, float sunriseBegin, float sunriseEnd, float sunsetBegin, float sunsetEnd, float hours) {
  const Transition k = TransitionOf(sunriseBegin, sunriseEnd, sunsetBegin, sunsetEnd, hours);
  if (t <= k.u || t >= k.v) return 0.0f;
  if (t < k.r) return (t - k.u) / (k.r - k.u);
  if (t > k.e) return 1.0f - (t - k.e) / (k.v - k.e);
  return 1.0f;
}

// By day x runs from +extremeX to -extremeX, and by night it runs back, so there is no jump at
// either end. For a day from 6 to 20 and an extreme of 400, hour 13 gives 0 and hour 20 gives
// -400.
float Sun::PositionXAt(float t, float sunriseBegin, float sunriseEnd, float sunsetBegin, float sunsetEnd, float hours,
                       float extremeX) {
  const Transition k = TransitionOf(sunriseBegin, sunriseEnd, sunsetBegin, sunsetEnd, hours);
  const float night = 24.0f - (k.v - k.u);
  if (k.u < t && t < k.v) return extremeX * (1.0f - 2.0f * (t - k.u) / (k.v - k.u));
  // Hours after midnight get 24 added to count on from the evening. With the day ending at 20 and
  // a night of 10 hours, hour 1 gives p = (1 + 24 - 20) / 10 = 0.5, half way back.
  const float p = t >= k.v ? (t - k.v) / night : (t + 24.0f - k.v) / night;
  return extremeX * (2.0f * p - 1.0f);
}

void Sun::Update(SkyFrame& frame) {
  if (m_root == nullptr || m_light == nullptr) return;
  if (frame.m_mode <= 2) {
    NiMatrix3 rotation = DefaultLightRotation();
    if (frame.m_hasLightRotation) {
      const float xy = frame.m_lightRotationXY * kDegreesToRadians, z = frame.m_lightRotationZ * kDegreesToRadians;
      const NiMatrix3 a(NiPoint3(std::cos(xy), std::sin(xy), 0.0f), NiPoint3(-std::sin(xy), std::cos(xy), 0.0f),
                        NiPoint3(0.0f, 0.0f, 1.0f));
      const NiMatrix3 b(NiPoint3(std::cos(z), 0.0f, -std::sin(z)), NiPoint3(0.0f, 1.0f, 0.0f),
                        NiPoint3(std::sin(z), 0.0f, std::cos(z)));
      rotation = a * b;
    }
    m_light->SetRotate(rotation);
    // Mode 0 turns the light but leaves the visibility of both billboards as it was.
    if (frame.m_mode >= 1) {
      SetFlag(m_sunBillboard, kHidden, true);
      SetFlag(m_glareBillboard, kHidden, true);
    }
  } else if (frame.m_mode == 3) {
    SetFlag(m_root, kHidden, !HasFlag(m_root, kLoaded));
    const float hours = GameSettingFloat("fSunAlphaTransTime");
    const float t = frame.m_hour;
    const float f = AlphaAt(t, frame.m_sunriseBegin, frame.m_sunriseEnd, frame.m_sunsetBegin, frame.m_sunsetEnd, hours);
    // The weather's byte scales the disc's alpha: 51 at full alpha gives 0.2. Without a weather
    // the glare takes the disc's alpha unchanged.
    const float glare =
        frame.m_weather != nullptr ? f * static_cast<float>(frame.m_weather->GetData()[kGlareByte]) / 255.0f : f;
    SetColorAndAlpha(m_sunGeometry, frame.m_colors[QRNWeather::kSun], f);
    SetColorAndAlpha(m_glareGeometry, frame.m_colors[QRNWeather::kSunGlare], glare);
    const float extremeX = GameSettingFloat("fSunXExtreme");
    const float y = GameSettingFloat("fSunYExtreme");
    const float x = PositionXAt(t, frame.m_sunriseBegin, frame.m_sunriseEnd, frame.m_sunsetBegin, frame.m_sunsetEnd,
                                hours, extremeX);
    // The height falls as x moves from the middle: with an extreme of 400 it is 400 at x = 0, 300
    // at x = 100 and 0 at both ends.
    const NiPoint3 place(x, y, std::fabs(extremeX) - std::fabs(x));
    m_root->SetTranslate(place);
    // The glare billboard isn't a child of the root, so it has to be moved separately to stay on
    // the disc.
    m_glareBillboard->SetTranslate(place);
    if (frame.m_brightLight) {
      m_light->SetRotate(DefaultLightRotation());
    } else {
      // The minus sign turns the sun's position into the direction its light travels. With the
      // default settings k is -1, so a sun at x = 0 and y = 25 gives (0, -25, -100) before
      // normalising. A zero extreme would divide by zero and gives k = 0 instead.
      const float k = extremeX != 0.0f ? -GameSettingFloat("fSunDirXExtreme") / extremeX : 0.0f;
      NiPoint3 d(k * x, y * k, GameSettingFloat("fSunZExtreme"));
      const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
      if (length > 0.0f) d = NiPoint3(d.x / length, d.y / length, d.z / length);
      NiMatrix3 rotation;
      // A Gamebryo directional light shines along the first column of its rotation, so the
      // direction is written there.
      rotation.SetEntry(0, 0, d.x);
      rotation.SetEntry(1, 0, d.y);
      rotation.SetEntry(2, 0, d.z);
      m_light->SetRotate(rotation);
    }
    if (frame.m_hasSceneRoot) UpdateGlare(frame);
    // A disc without its texture stays hidden too.
    SetFlag(m_sunBillboard, kHidden,
            (frame.m_flags & SkyFrame::kSunHidden) != 0 || !HasFlag(m_sunBillboard, kLoaded));
  }
  m_light->SetAmbientColor(frame.m_colors[QRNWeather::kAmbient]);
  m_light->SetDiffuseColor(frame.m_colors[QRNWeather::kSunlight]);
  m_light->SetSpecularColor(frame.m_specular);
  m_light->SetEffectLightingColor(frame.m_colors[QRNWeather::kEffectLighting]);
  if (m_cloudLODLight != nullptr) {
    // The rotation is copied after the main light has been turned, so both lights agree within the
    // same frame.
    m_cloudLODLight->SetRotate(m_light->GetRotate());
    m_cloudLODLight->SetAmbientColor(frame.m_colors[QRNWeather::kCloudLODAmbient]);
    m_cloudLODLight->SetDiffuseColor(frame.m_colors[QRNWeather::kCloudLODDiffuse]);
    m_cloudLODLight->SetSpecularColor(frame.m_specular);
  }
}

void Sun::UpdateGlare(const SkyFrame& frame) {
  const float step = GameSettingFloat("fSunReduceGlareSpeed") * frame.m_seconds;
  const float minimum = GameSettingFloat("fSunMinimumGlareScale");
  const float r = GetQueryResult();
  const bool occluded = r >= 1.0f || frame.m_underwater;
  // Squaring makes the glare fall faster than the visible part of the sun: half hidden gives 0.25,
  // which just meets the default minimum.
  const float target = (1.0f - r) * (1.0f - r);
  // The result has been used, so RenderQuery draws nothing until BeginQuery arms the next query.
  m_queryActive = false;
  bool shown = true;
  if (!occluded && target >= minimum) {
    // Growth is limited to one step, but a lower target is taken at once. With a scale of 0.3 and
    // a step of 0.1, a target of 0.8 gives 0.4, while a target of 0.25 gives 0.25.
    m_glareScale = target > m_glareScale + step && m_glareScale < target ? m_glareScale + step : target;
  } else if (m_glareScale - step >= minimum) {
    // A covered sun shrinks the glare step by step, and it vanishes when the next step would pass
    // the minimum. With a step of 0.2 and a minimum of 0.25, a scale of 0.5 becomes 0.3 and then
    // 0.
    m_glareScale -= step;
  } else {
    shown = false;
    m_glareScale = 0.0f;
  }
  if (shown) m_glareBillboard->SetScale(m_glareScale);
  SetFlag(m_glareBillboard, kHidden, !shown || !HasFlag(m_glareBillboard, kLoaded));
}

void Sun::BeginQuery() {
  m_queryActive = true;
  if (m_accumulator != nullptr) m_accumulator->Reset();
}

void Sun::RenderQuery(QXShaderAccumulator* accumulator, const NiCamera* camera) {
  if (m_queryGeometry == nullptr || !m_queryActive || accumulator == nullptr) return;
  // The accumulator that draws the query is kept, because GetQueryResult must read its answer from
  // the same one.
  m_accumulator = accumulator;
  SetFlag(m_queryGeometry, kHidden, false);
  accumulator->RenderGeometry(m_queryGeometry, camera);
  SetFlag(m_queryGeometry, kHidden, true);
}

// Without an accumulator the sun counts as fully visible, since the value is the hidden fraction.
float Sun::GetQueryResult() const { return m_accumulator != nullptr ? m_accumulator->GetResultValue() : 0.0f; }

void Sun::LoadClimateTextures(const QRNClimate* climate) {
  LoadBaseTexture(m_sunGeometry, climate != nullptr ? climate->GetSunTexture() : "", m_sunBillboard);
  LoadBaseTexture(m_glareGeometry, climate != nullptr ? climate->GetSunGlareTexture() : "", m_glareBillboard);
}

void Sun::ReleaseTextures() { ReleaseBaseTextures({m_sunGeometry, m_glareGeometry}); }

float Sun::GetGlareAlpha() const {
  const QXSkyShaderProperty* property = GetSkyProperty(m_glareGeometry);
  return property != nullptr ? property->GetBlendColor()[3] : 0.0f;
}

std::span<const GameSettingTableEntry> SunGameSettings() { return kSunGameSettings; }
