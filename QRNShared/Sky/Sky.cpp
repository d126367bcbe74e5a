/*
 * Decides which climate and weather are in force and hands the result to the sky's objects once
 * per update. Setters mostly store values and raise flags; Update then chooses the weather, works
 * out colours, fog and wind, copies everything into a SkyFrame and lets the objects read that
 * copy. Change flags therefore last until a full update has run and are cleared at its end. The
 * sky itself is a single object made on demand, while the cached hours, the camera and the two
 * replaceable sources are shared statics.
 */
#include "QRNShared/Sky/Sky.h"

#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"

#include <algorithm>

#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNClimate.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWeather.h"
#include "QRNShared/QRNForms/World/VLTLightingTemplate.h"
#include "QRNShared/Regions/QRNRegion.h"
#include "QRNShared/Sky/Atmosphere.h"
#include "QRNShared/Sky/Clouds.h"
#include "QRNShared/Sky/Moon.h"
#include "QRNShared/Sky/SkyFrame.h"
#include "QRNShared/Sky/Stars.h"
#include "QRNShared/Sky/Sun.h"
#include "QRNShared/Water/QRNWaterSystem.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/QXRandomNumberGenerator.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"
#include "QXShader/QXFogProperty.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

std::unique_ptr<Sky> s_sky;
// Whether weathers show their rain and snow.
SettingT<INISettingCollection> bPrecipitation(true, "bPrecipitation:Weather");
// While null, the shared random generator is used; the preview source below is likewise optional.
uint32_t (*s_randomSource)() = nullptr;
QRNWeather* (*s_previewWeatherSource)() = nullptr;
// The six cached hours, shared by every sky (recomputed when dirty).
float s_hours[Sky::kHourCount] = {};

constexpr const char* kSkySource = "QRN Shared\\Sky\\Sky";

bool IsVisibleMode(uint32_t mode) { return mode == 2 || mode == 3; }

bool IsPreferenceOn(const char* name) {
  // A preference that is missing counts as off.
  const Setting* setting = INIPrefSettingCollection::GetSingleton()->Find(name);
  return setting != nullptr && setting->GetBool();
}

// The render window's camera and view distance for the atmosphere's far plane.
NiCamera* s_frameCamera = nullptr;
// The camera is a plain pointer that holds no reference, so whoever sets it must keep it alive or
// set null.
float s_frameViewFar = 0.0f;

}  // namespace

// ---- singleton ----

Sky* Sky::GetSingleton() {
  if (s_sky == nullptr) s_sky = std::make_unique<Sky>();
  return s_sky.get();
}

// Does not create the sky, so code that only wants to look at it does not bring it to life.
Sky* Sky::GetSingletonOrNull() { return s_sky.get(); }

void Sky::ReleaseSingleton() { s_sky.reset(); }

uint32_t Sky::DrawRandom() {
  // UpdateWeather divides a draw by 2^32, so a replacement source should spread over the full
  // 32-bit range.
  return s_randomSource != nullptr ? s_randomSource() : GetSharedRandomNumberGenerator().GetRandom(0xFFFFFFFFu);
}

void Sky::SetRandomSource(uint32_t (*source)()) { s_randomSource = source; }

void Sky::SetPreviewWeatherSource(QRNWeather* (*source)()) { s_previewWeatherSource = source; }

// Only the sun exists from the start; clouds, atmosphere and moons may be absent, hence the null
// checks before their use.
Sky::Sky() : m_sun(std::make_unique<Sun>()) {
  const NiColor white(1.0f, 1.0f, 1.0f);
  for (NiColor& color : m_colors) color = white;
  for (NiColor& color : m_cloudColors) color = white;
  for (float& alpha : m_cloudAlphas) alpha = 1.0f;
  m_auroraTimes[0] = SkyObject::GameSettingFloat("fAuroraFadeInStart");
  m_auroraTimes[1] = SkyObject::GameSettingFloat("fAutoraFadeIn");
  m_auroraTimes[2] = SkyObject::GameSettingFloat("fAuroraFadeOutStart");
  m_auroraTimes[3] = SkyObject::GameSettingFloat("fAutoraFadeOut");
}

Sky::~Sky() {
  // The renderer reads the image-space base values from the sky: give it its own back.
  if (QXShaderManager::GetImageSpaceBaseData() == m_imageSpace) QXShaderManager::SetImageSpaceBaseData(nullptr);
  // A parent node keeps its children alive, so a root left attached would stay in the scene after
  // the sky is gone.
  if (m_root != nullptr && m_root->GetParent() != nullptr) m_root->GetParent()->DetachChild(m_root);
}

// The sky takes ownership and the clouds it held before are destroyed.
void Sky::SetClouds(std::unique_ptr<Clouds> clouds) { m_clouds = std::move(clouds); }

QRNObjectCELL* Sky::GetCurrentInteriorCell() {
  QRN* world = QRN::GetSingletonOrNull();
  return world != nullptr ? world->GetCurrentInterior() : nullptr;
}

// ---- state and modes ----

void Sky::SetCurrentHour(float hour) {
  // Hours outside the range are ignored and the old one stays: 24.0 does not wrap to 0.
  if (hour >= 0.0f && hour <= 23.99f) m_currentHour = hour;
}

void Sky::SetRootHidden(bool hidden) {
  // Changes only the flag; the root node itself is culled or shown by the next SetMode.
  m_flags = hidden ? (m_flags | kFlagRootHidden) : (m_flags & ~kFlagRootHidden);
}

// Loads the textures on entry to a visible mode and releases them on the way to mode 0 or 1. The
// branches compare the old mode with the new one, so m_mode is replaced only after them. A change
// between 2 and 3 keeps the textures.
void Sky::SetMode(uint32_t mode) {
  if (mode >= kModeCount) return;
  m_flags |= kFlagModeSet;
  const bool visible = IsVisibleMode(mode);
  const uint32_t old = m_mode;
  if ((old == 0 || old == 1 || old == 4) && visible) {
    SkyFrame frame;
    FillFrame(frame, 0.0f);
    ReloadSkyTextures(frame);
    // The clouds load their own textures at their next update, from the weather in force by then.
    if (m_clouds != nullptr) m_clouds->RequestTextureRefresh();
    if (mode == 2) {
      m_flags |= kFlagSunHidden;
    } else {
      m_flags &= ~kFlagSunHidden;
    }
  } else if ((old == 2 || old == 3 || old == 4) && (mode == 0 || mode == 1)) {
    // Mode 4 keeps what is loaded: 2 to 4 releases nothing, and the textures go when 0 or 1
    // follows.
    ReleaseSkyTextures();
  }
  if (m_root != nullptr) m_root->SetAppCulled(!visible || (m_flags & kFlagRootHidden) != 0);
  m_mode = mode;
  UpdateImageSpace();
}

// ---- time of day ----

float Sky::GetTimeOfDayHour(uint32_t index) {
  if (index >= kHourCount) return 0.0f;
  const QRNClimate* climate = GetClimate();
  // Without a climate the flag stays set and the cached hours are returned as they are, so the
  // work is done once a climate exists.
  if ((m_flags & kFlagHoursDirty) != 0 && climate != nullptr) {
    // Climate timings count ten-minute steps: 36 / 6 gives hour 6.0.
    for (uint32_t i = kSunriseBegin; i <= kSunsetEnd; ++i) s_hours[i] = float(climate->GetTiming(i)) / 6.0f;
    const float extension = SkyObject::GameSettingFloat("fDaytimeColorExtension");
    // With an extension of 0.5, a sunrise at 6.0 puts dawn at 5.5. Both ends are clamped to the
    // same day and do not wrap past midnight.
    s_hours[kDawnBegin] = std::max(s_hours[kSunriseBegin] - extension, 0.0f);
    s_hours[kDuskEnd] = std::min(s_hours[kSunsetEnd] + extension, 23.99f);
    m_flags &= ~kFlagHoursDirty;
  }
  return s_hours[index];
}

// ---- climate and weather ----

void Sky::SetClimate(QRNForm* climate, bool force) {
  if (climate == nullptr) {
    // Null asks for the default climate, but a climate already in force wins unless the call is
    // forced.
    if (GetClimate() != nullptr && !force) return;
    climate = QRNForm::LookupByID(kDefaultClimateFormID);
    if (climate == nullptr || climate->GetFormTypeByte() != kFormTypeCLMT) return;
  } else if (climate->GetFormTypeByte() != kFormTypeCLMT) {
    return;
  }
  // Setting the same climate again does nothing, so the weather is not reset; force gets past
  // this.
  if (climate->GetFormID() == m_climateFormID && GetClimate() != nullptr && !force) return;
  // A new climate makes the cached hours stale and its weathers differ, so the hours are marked,
  // the weather is dropped and the climate's objects are asked to refresh.
  m_flags |= kFlagHoursDirty;
  m_climateFormID = climate->GetFormID();
  ResetWeather();
  m_flags |= kFlagClimateObjects;
}

// The form is looked up by its ID on each call instead of being kept as a pointer, so a climate
// that no longer exists reads as null.
QRNClimate* Sky::GetClimate() const {
  if (m_climateFormID == 0) return nullptr;
  QRNForm* climate = QRNForm::LookupByID(m_climateFormID);
  return climate != nullptr && climate->GetFormTypeByte() == kFormTypeCLMT ? static_cast<QRNClimate*>(climate)
                                                                             : nullptr;
}

void Sky::ResetWeather() {
  m_currentWeather = m_defaultWeather = m_overrideWeather = nullptr;
  // Forgetting the region makes UpdateWeather treat any region as newly entered.
  m_lastRegion = nullptr;
  if (m_clouds != nullptr) {
    m_clouds->ReleaseGeometryTextures();
    m_clouds->ReleaseLayerTextures();
  }
  UpdateImageSpace();
}

// With no weather shown yet the new one applies at once; otherwise it is only stored, and
// UpdateWeather picks it up.
void Sky::SetWeather(QRNWeather* weather, bool override) {
  if (m_currentWeather == nullptr) {
    ForceWeather(weather, override);
  } else if (override) {
    m_overrideWeather = weather;
  } else {
    m_defaultWeather = weather;
    m_lastRegion = nullptr;
  }
}

void Sky::ForceWeather(QRNWeather* weather, bool override) {
  // Must come first, because it clears the three weather pointers that are set below.
  ResetWeather();
  m_currentWeather = weather;
  if (override) {
    m_overrideWeather = weather;
  } else {
    m_defaultWeather = weather;
  }
  m_weatherFraction = 1.0f;
  m_lastChangeHour = m_currentHour;
  // UpdateWeather may clear the changed flag, but it leaves this one, so the objects still learn
  // of the new weather in the same update.
  m_flags = (m_flags & ~kFlagWeatherChanged) | kFlagWeatherSet;
}

void Sky::ClearOverrideWeather() {
  if (m_overrideWeather == nullptr) return;
  m_overrideWeather = nullptr;
  // Makes the next UpdateWeather choose again even though the region is the same.
  m_flags |= kFlagRegionAgain;
}

float Sky::GetElapsedHours() const {
  float elapsed = m_currentHour - m_lastChangeHour;
  // A change at hour 23 seen at hour 1 gives 1 - 23 + 24 = 2 hours.
  if (m_lastChangeHour > m_currentHour) elapsed += 24.0f;
  return elapsed;
}

float Sky::GetWeatherDuration() const {
  const QRNClimate* climate = GetClimate();
  const float volatility = climate != nullptr ? float(climate->GetTiming(QRNClimate::kVolatility)) : 0.0f;
  // Volatility 255 gives 1 hour and 0 gives 23; with no climate it is 23 as well. The result stays
  // below 24, since GetElapsedHours starts over after a day and could not pass a longer duration.
  return 1.0f + 22.0f * (255.0f - volatility) / 255.0f;
}

// Keeps a default already chosen unless reroll is set, and falls back to a fixed weather form when
// the climate gives none. The result can still be null.
QRNWeather* Sky::DetermineDefaultWeather(bool reroll) {
  QRNClimate* climate = GetClimate();
  if (climate == nullptr) {
    ReportAssertionFailure(kSkySource, __LINE__,
                           "Sky::DetermineDefaultWeather - Trying to determine default weather without a valid climate.");
  }
  if (climate != nullptr && (m_defaultWeather == nullptr || reroll)) {
    m_defaultWeather = climate->GetWeatherList().PickWeather(DrawRandom());
  }
  if (m_defaultWeather == nullptr) {
    QRNForm* fallback = QRNForm::LookupByID(kDefaultWeatherFormID);
    // The type is checked before the static cast below; a form of another type is reported and
    // treated as missing.
    if (fallback != nullptr && fallback->GetFormTypeByte() != kFormTypeWTHR) {
      ReportAssertionFailure(kSkySource, __LINE__,
                             "A dynamic cast failed; this would become a static cast and badness in release!");
      fallback = nullptr;
    }
    m_defaultWeather = static_cast<QRNWeather*>(fallback);
  }
  if (s_previewWeatherSource != nullptr) {
    // The preview is returned but not stored, so the chosen default comes back as soon as the
    // source gives null.
    if (QRNWeather* preview = s_previewWeatherSource()) return preview;
  }
  return m_defaultWeather;
}

void Sky::UpdateWeather() {
  // 1
  if (GetClimate() == nullptr) SetClimate(nullptr, false);
  // Looked up again, because the call above may just have set the default climate.
  QRNClimate* climate = GetClimate();
  if (climate == nullptr) return;
  const float duration = GetWeatherDuration();
  const float elapsed = GetElapsedHours();
  // 2
  if (m_overrideWeather != nullptr && duration < elapsed) {
    // An override lasts one weather duration; the flag then sends this same call through the
    // region choice below.
    m_flags |= kFlagRegionAgain;
    m_overrideWeather = nullptr;
  }
  // 3
  QRNWeather* candidate = m_overrideWeather;
  // An override skips every draw, so the region and the climate have no say while it lasts.
  if (candidate == nullptr) {
    QRNObjectCELL* cell = GetCurrentInteriorCell();
    QRNForm* regionForm = cell != nullptr ? cell->GetSkyRegion() : nullptr;
    auto* region = dynamic_cast<QRNRegion*>(regionForm);
    // r > elapsed / duration keeps what is shown: a weather just changed always stays.
    const auto keepDrawn = [&]() { return float(double(DrawRandom()) * (1.0 / 4294967296.0)) > elapsed / duration; };
    // Runs on entering, leaving or changing a region, or when a new choice was asked for.
    if (region != m_lastRegion || (m_flags & kFlagRegionAgain) != 0) {
      m_lastRegion = region;
      if (region != nullptr) {
        candidate = region->PickWeather(DrawRandom());
        // The shown weather may stay only if the new region lists it too. With a duration of 10
        // and 2 hours elapsed, a draw above 0.2 keeps it, about four times in five.
        if (candidate != m_currentWeather && region->HasWeather(m_currentWeather) && keepDrawn()) {
          candidate = m_currentWeather;
        }
      } else {
        if (m_currentWeather != m_defaultWeather && climate->GetWeatherList().HasWeather(m_currentWeather) &&
            keepDrawn()) {
          // The kept weather becomes the default, so the call below returns it instead of the
          // earlier one.
          m_defaultWeather = m_currentWeather;
        }
        candidate = DetermineDefaultWeather(false);
      }
    } else if (duration < elapsed) {
      // The time is up: a region draws anew, and without one the climate's default is rerolled.
      candidate = region != nullptr ? region->PickWeather(DrawRandom()) : DetermineDefaultWeather(true);
    } else {
      // Nothing is due. Null inside a region means keep what is shown; outside, the default is
      // asked for again so that one stored by SetWeather or a preview takes effect.
      candidate = region != nullptr ? nullptr : DetermineDefaultWeather(false);
    }
  }
  // 4
  if (m_currentWeather == nullptr && candidate == nullptr) {
    candidate = DetermineDefaultWeather(false);
    if (candidate == nullptr) {
      ReportAssertionFailure(kSkySource, __LINE__, "Sky::UpdateWeather failed to determine an active weather.");
    }
  }
  // 5
  if (candidate == nullptr || candidate == m_currentWeather) {
    // The change hour is left as it was, so once the duration has passed each update draws again
    // until a different weather comes up.
    m_flags &= ~kFlagWeatherChanged;
  } else {
    m_currentWeather = candidate;
    m_lastChangeHour = m_currentHour;
    m_flags |= kFlagWeatherChanged;
  }
  // 6, 7
  m_weatherFraction = m_currentWeather != nullptr ? 1.0f : 0.0f;
  UpdateSkyStatics();
  UpdateImageSpace();
  // The early return for a missing climate leaves this flag set, so the request waits for a later
  // update.
  m_flags &= ~kFlagRegionAgain;
}

// ---- per-frame update ----

void Sky::FillFrame(SkyFrame& frame, float seconds) {
  frame.m_mode = m_mode;
  frame.m_flags = m_flags;
  // The root shows only in a visible mode, and not deep under water.
  if (!IsVisibleMode(m_mode) || m_rootHiddenUnderWater) frame.m_flags |= SkyFrame::kRootHidden;
  frame.m_hour = m_currentHour;
  frame.m_seconds = seconds;
  frame.m_weather = m_currentWeather;
  frame.m_climate = GetClimate();
  for (uint32_t i = 0; i < kColorCount; ++i) frame.m_colors[i] = m_colors[i];
  frame.m_specular = m_sunSpecular;
  for (uint32_t i = 0; i < kCloudLayerCount; ++i) {
    frame.m_cloudColors[i] = m_cloudColors[i];
    frame.m_cloudAlphas[i] = m_cloudAlphas[i];
  }
  frame.m_fogNear = m_fogNear;
  frame.m_fogFar = m_fogFar;
  frame.m_fogPower = m_fogPower;
  frame.m_fogMax = m_fogMax;
  frame.m_dawnBegin = GetTimeOfDayHour(kDawnBegin);
  frame.m_sunriseBegin = GetTimeOfDayHour(kSunriseBegin);
  frame.m_sunriseEnd = GetTimeOfDayHour(kSunriseEnd);
  frame.m_sunsetBegin = GetTimeOfDayHour(kSunsetBegin);
  frame.m_sunsetEnd = GetTimeOfDayHour(kSunsetEnd);
  frame.m_duskEnd = GetTimeOfDayHour(kDuskEnd);
  for (uint32_t i = 0; i < 4; ++i) frame.m_auroraTimes[i] = m_auroraTimes[i];
  // The sun light's rotation indoors comes from the cell, else from the default lighting template.
  const QRNObjectCELL* cell = GetCurrentInteriorCell();
  // An interior cell takes precedence over the template; in modes above 2 neither sets a rotation
  // here.
  if (m_mode <= 2 && cell != nullptr) {
    frame.m_hasLightRotation = true;
    frame.m_lightRotationXY = float(cell->GetDirectionalRotationXY());
    frame.m_lightRotationZ = float(cell->GetDirectionalRotationZ());
  } else if (m_mode <= 2 && m_defaultLightingTemplate != nullptr) {
    frame.m_hasLightRotation = true;
    frame.m_lightRotationXY = float(m_defaultLightingTemplate->GetDirectionalRotationXY());
    frame.m_lightRotationZ = float(m_defaultLightingTemplate->GetDirectionalRotationZ());
  }
  frame.m_brightLight = QXShaderManager::GetBrightLight();
  frame.m_hasSceneRoot = QRN::GetSingletonOrNull() != nullptr && ShadowSceneNode::Get(0) != nullptr;
  const QRNWaterSystem* water = QRNWaterSystem::GetSingletonOrNull();
  frame.m_underwater = water != nullptr && water->IsCameraUnderWater();
  frame.m_camera = s_frameCamera;
  frame.m_viewFar = s_frameViewFar;
  // The same precedence as for the rotation, but in every mode.
  if (cell != nullptr) {
    frame.m_hasInteriorFogClip = true;
    frame.m_interiorFogClip = cell->GetFogClipDistance();
  } else if (m_defaultLightingTemplate != nullptr) {
    frame.m_hasInteriorFogClip = true;
    frame.m_interiorFogClip = m_defaultLightingTemplate->GetFogClipDistance();
  }
}

// Takes effect with the next frame filled, so call it before Update.
void Sky::SetFrameCamera(NiCamera* camera, float viewFar) {
  s_frameCamera = camera;
  s_frameViewFar = viewFar;
}

void Sky::Update(float seconds) {
  SkyFrame frame;
  // Mode 1 updates only colours, fog, atmosphere and sun. It returns before the flags are cleared,
  // so a pending weather change waits for a full update.
  if (m_mode == 1) {
    UpdateColors();
    UpdateFog();
    FillFrame(frame, seconds);
    if (m_atmosphere != nullptr) m_atmosphere->Update(frame);
    if (m_sun != nullptr) m_sun->Update(frame);
    PublishBackground();
    return;
  }
  // The order matters: FillFrame copies the weather, colours and fog, so all of them must be
  // settled before it runs.
  UpdateWeather();
  UpdateColors();
  UpdateFog();
  UpdateWind();
  // The moons take their phase textures again while the moon preferences are on.
  if ((m_flags & kMoonUpdate) != 0 && IsPreferenceOn("bUseMoonSettings:General")) {
    for (std::unique_ptr<Moon>& moon : m_moons) {
      // Done before the objects update, so the moons load their textures in this same pass.
      if (moon != nullptr) moon->SetPhaseState(Moon::kPhaseNow);
    }
    // Cleared only when the preferences are on; otherwise the request waits for them.
    m_flags &= ~kMoonUpdate;
  }
  FillFrame(frame, seconds);
  // The objects refresh the climate's sun, glare and moons first while 0x40 asks for it.
  UpdateSkyObjects(frame);
  PublishBackground();
  // Cleared after the objects have run, so each change is announced in one full update.
  m_flags &= ~(kFlagWeatherChanged | kFlagWeatherSet | kFlagWindChanged);
}

void Sky::SetMoonPosition(int moon, float degrees) {
  // Without the preference the moon's angle follows the clock, so a position given here is
  // ignored.
  if (!IsPreferenceOn("bUseMoonSettings:General")) return;
  if (Moon* object = GetMoon(moon)) object->SetAngle(degrees);
}

namespace {

// The two moons' fades, speeds, heights and sizes, the weather transitions
// and flashes, the hours dawn and dusk extend the day, the full under-water
// fog depth and the aurora's fade hours ("Autora" as the game spells it).
constexpr GameSettingTableEntry kSkyGameSettings[] = {
    FloatGameSetting("fPellunAngleFadeStart", 55.0f),
    FloatGameSetting("fPellunAngleFadeEnd", 45.0f),
    FloatGameSetting("fPellunAngleShadowEarlyFade", 0.5f),
    FloatGameSetting("fPellunSpeed", 0.25f),
    FloatGameSetting("fPellunZOffset", 35.0f),
    IntGameSetting("iPellunSize", 94),
    FloatGameSetting("fTeviraAngleFadeStart", 55.0f),
    FloatGameSetting("fTeviraAngleFadeEnd", 40.0f),
    FloatGameSetting("fTeviraAngleShadowEarlyFade", 0.5f),
    FloatGameSetting("fTeviraSpeed", 0.3f),
    FloatGameSetting("fTeviraZOffset", 50.0f),
    IntGameSetting("iTeviraSize", 40),
    FloatGameSetting("fWeatherTransMax", 0.25f),
    FloatGameSetting("fWeatherTransMin", 0.01f),
    FloatGameSetting("fWeatherTransAccel", 4.0f),
    FloatGameSetting("fWeatherFlashDuration", 0.25f),
    FloatGameSetting("fWeatherFlashDirectional", 1.0f),
    FloatGameSetting("fWeatherFlashAmbient", 0.3f),
    FloatGameSetting("fSecondsBetweenWindowUpdate", 10.0f),
    FloatGameSetting("fUnderwaterFullDepth", 1000.0f),
    FloatGameSetting("fDaytimeColorExtension", 0.5f),
    FloatGameSetting("fRoomLightingTransitionDuration", 3.0f),
    FloatGameSetting("fAuroraFadeInStart", 19.5f),
    FloatGameSetting("fAutoraFadeIn", 20.0f),
    FloatGameSetting("fAuroraFadeOutStart", 5.0f),
    FloatGameSetting("fAutoraFadeOut", 5.5f),
};
// Checked during compilation, so a table that fails the test stops the build.
static_assert(IsGameSettingTableSound(kSkyGameSettings));

}  // namespace

// The span points into a static table and stays valid for the whole run. Moon::SettingsFor builds
// its keys from the moon's name, so those entries must keep their spelling.
std::span<const GameSettingTableEntry> SkyGameSettings() { return kSkyGameSettings; }
