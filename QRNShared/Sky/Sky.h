#pragma once
// Sky: the one object that owns the render window's atmosphere. It follows
// the game hour, holds the current worldspace's climate, chooses the weather
// and computes what the renderer needs of sky and light: seventeen blended
// colours, the cloud layers' colours, fog, directional-ambient lighting,
// image-space base values, light fade distances and wind. It keeps the sky
// statics, placed statics shown only in weathers that list their base object.
// Created on first use, released at shutdown. UI thread.
//
// The code is split by concern: Sky.cpp (state, modes and weather),
// SkyColors.cpp (colours, fog and image space), SkyWind.cpp (wind),
// SkyStatics.cpp (sky statics).

#include <cstdint>
#include <memory>

#include "Platform/Gamebryo/NiAmbientLight.h"
#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "QXCore/QXTArray.h"
#include "QXMain/QXEntryHandle.h"
#include "QXSystem/QXPointerHandle.h"

class Atmosphere;
class Clouds;
class Moon;
class NiAVObject;
class NiCamera;
class QRNClimate;
class QRNForm;
class QRNObjectCELL;
class QRNObjectREFR;
class QRNRegion;
class QRNWeather;
class QXFogProperty;
class Stars;
class Sun;
class VLTLightingTemplate;
struct SkyFrame;

class Sky {
 public:
  // Modes: 0 no sky (grey), 1 interior, 2 sky with interior lighting and fog,
  // 3 full outdoor sky, 4 set by nothing here (treated as in between).
  static constexpr uint32_t kModeCount = 5;
  // Time-of-day slots.
  enum TimeOfDay : uint32_t { kSunrise = 0, kDay = 1, kSunset = 2, kNight = 3 };
  // Flag word (0x20 at start).
  static constexpr uint32_t kFlagWeatherChanged = 0x1;
  static constexpr uint32_t kFlagWeatherSet = 0x2;
  static constexpr uint32_t kFlagSunHidden = 0x4;
  static constexpr uint32_t kMoonUpdate = 0x20;
  static constexpr uint32_t kFlagClimateObjects = 0x40;
  static constexpr uint32_t kFlagRootHidden = 0x80;
  static constexpr uint32_t kFlagModeSet = 0x100;
  // Dirty marks of the cached hours: sunrise begin, sunrise end, sunset
  // begin, sunset end, dawn begin, dusk end (0x200 << index).
  static constexpr uint32_t kFlagHoursDirty = 0x7E00;
  static constexpr uint32_t kFlagWindChanged = 0x100000;
  static constexpr uint32_t kFlagRegionAgain = 0x200000;
  // The cached hours, indices of GetTimeOfDayHour.
  enum Hour : uint32_t { kSunriseBegin = 0, kSunriseEnd, kSunsetBegin, kSunsetEnd, kDawnBegin, kDuskEnd, kHourCount };

  static constexpr uint32_t kColorCount = 17;
  static constexpr uint32_t kCloudLayerCount = 32;
  static constexpr uint32_t kDefaultClimateFormID = 0x15F;
  static constexpr uint32_t kDefaultWeatherFormID = 0x15E;
  static constexpr uint32_t kDefaultImageSpaceFormID = 0x167;
  static constexpr uint32_t kImageSpaceValueCount = 20;
  // Fog without a weather, and fog switched off.
  static constexpr float kNoWeatherFogNear = 163840.0f;
  static constexpr float kNoWeatherFogFar = 163841.0f;
  static constexpr float kFogOffNear = 9999999.0f;
  static constexpr float kFogOffFar = 99999999.0f;
  // The render window's clear colour is Fog Far x this.
  static constexpr float kBackgroundScale = 0.83333f;

  // The two packed colours of a weather at two time-of-day slots and their weights.
  struct TimeOfDayBlend {
    uint32_t m_colors[2] = {};
    float m_weights[2] = {1.0f, 0.0f};
  };
  // Directional-ambient lighting: six colours (+X, -X, +Y, -Y, +Z, -Z), specular, fresnel power.
  struct DirectionalAmbient {
    NiColor m_colors[6];
    NiColor m_specular;
    float m_fresnelPower = 1.0f;
  };
  // The colours of a lighting template or cell that the sky takes.
  struct TemplateColors {
    NiColor m_directional, m_ambient, m_fogNear, m_fogFar;
  };

  // ---- singleton ----
  static Sky* GetSingleton();
  // The sky, or null before the first GetSingleton.
  static Sky* GetSingletonOrNull();
  // Deletes the sky (a second call does nothing).
  static void ReleaseSingleton();

  Sky();
  virtual ~Sky();
  Sky(const Sky&) = delete;
  Sky& operator=(const Sky&) = delete;

  // A 32-bit random number for the weather and wind draws: the shared
  // generator's, or source's while one is set (null puts the generator back).
  static uint32_t DrawRandom();
  static void SetRandomSource(uint32_t (*source)());

  // ---- scene ----
  // The sky's root node, given by the scene's builder (null until then).
  NiNode* GetRoot() const { return m_root; }
  void SetRoot(NiNode* root) { m_root = root; }
  Sun* GetSun() const { return m_sun.get(); }
  // The cloud object, or null while the sky has none (not owned by the caller).
  Clouds* GetClouds() const { return m_clouds.get(); }
  // Replaces the cloud object (null removes it).
  void SetClouds(std::unique_ptr<Clouds> clouds);

  // ---- state ----
  bool IsEnabled() const { return m_enabled; }
  void SetEnabled(bool enabled) { m_enabled = enabled; }
  uint32_t GetMode() const { return m_mode; }
  // Mode 0-4 (others are ignored): textures follow the change between
  // visible (2, 3) and invisible modes, the root is shown in a visible mode
  // unless 0x80 is set, and the image space is recomputed.
  void SetMode(uint32_t mode);
  uint32_t GetFlags() const { return m_flags; }
  void SetFlags(uint32_t flags) { m_flags = flags; }
  // Asks the moons to reload their phase textures (flag 0x20).
  void RequestMoonUpdate() { m_flags |= kMoonUpdate; }
  // The sky root stays hidden (flag 0x80), as the world manager's no-sky test says.
  void SetRootHidden(bool hidden);

  // The game hour; values outside 0 to 23.99 are ignored.
  float GetCurrentHour() const { return m_currentHour; }
  void SetCurrentHour(float hour);

  // The per-frame update (elapsed seconds): weather, colours, fog, wind,
  // then the scene objects (in mode 1 only the atmosphere and the sun).
  void Update(float seconds);
  // The render window's camera, whose far distance follows the fog, and its
  // own view distance (null: the far plane is left alone).
  static void SetFrameCamera(NiCamera* camera, float viewFar);

  // ---- climate and weather ----
  // climate, or the default climate 0x15F for null (not when one is set
  // and force is clear); a change or force resets the weather. Kept by form
  // ID, so a climate destroyed with the data reads as none.
  void SetClimate(QRNForm* climate, bool force);
  QRNClimate* GetClimate() const;
  // Empties the four weather slots, releases the cloud textures, recomputes the image space.
  void ResetWeather();
  void SetWeather(QRNWeather* weather, bool override);
  void ForceWeather(QRNWeather* weather, bool override);
  void ClearOverrideWeather();
  QRNWeather* GetCurrentWeather() const { return m_currentWeather; }
  QRNWeather* GetDefaultWeather() const { return m_defaultWeather; }
  QRNWeather* GetOverrideWeather() const { return m_overrideWeather; }
  QRNRegion* GetLastRegion() const { return m_lastRegion; }
  float GetWeatherFraction() const { return m_weatherFraction; }
  float GetLastChangeHour() const { return m_lastChangeHour; }
  // Chooses the current weather (once per update in every mode but 1).
  void UpdateWeather();
  // The climate's default weather (picked again with reroll), else 0x15E;
  // the edit copy of a weather whose dialog previews it.
  QRNWeather* DetermineDefaultWeather(bool reroll);
  // Hours since the last weather change, across midnight.
  float GetElapsedHours() const;
  // 1 + 22 x (255 - volatility) / 255 hours (23 without a climate).
  float GetWeatherDuration() const;
  // The dialog of the weather being edited hands its local copy while its preview box is checked.
  static void SetPreviewWeatherSource(QRNWeather* (*source)());

  VLTLightingTemplate* GetDefaultLightingTemplate() const { return m_defaultLightingTemplate; }
  void SetDefaultLightingTemplate(VLTLightingTemplate* lightingTemplate) { m_defaultLightingTemplate = lightingTemplate; }

  // One of the six cached hours (recomputed when dirty and a climate exists).
  float GetTimeOfDayHour(uint32_t index);

  // ---- colours, fog and image space ----
  const NiColor& GetColor(uint32_t index) const { return m_colors[index < kColorCount ? index : 0]; }
  void SetColor(uint32_t index, const NiColor& color) {
    if (index < kColorCount) m_colors[index] = color;
  }
  const NiColor& GetCloudLayerColor(uint32_t layer) const { return m_cloudColors[layer % kCloudLayerCount]; }
  float GetCloudLayerAlpha(uint32_t layer) const { return m_cloudAlphas[layer % kCloudLayerCount]; }
  const NiColor& GetSunSpecular() const { return m_sunSpecular; }
  const DirectionalAmbient& GetDirectionalAmbient() const { return m_directionalAmbient; }
  float GetFogNear() const { return m_fogNear; }
  float GetFogFar() const { return m_fogFar; }
  float GetFogPower() const { return m_fogPower; }
  float GetFogMax() const { return m_fogMax; }
  const float* GetImageSpaceValues() const { return m_imageSpace; }
  // The render window's clear colour: Fog Far x 0.83333 of the last update (black at start).
  const NiColor& GetBackgroundColor() const { return m_background; }
  // Aurora fade-in start, fade-in end, fade-out start, fade-out end (hours).
  float GetAuroraTime(uint32_t index) const { return m_auroraTimes[index < 4 ? index : 0]; }

  // The time-of-day weights of weather (nothing without one); out the two slots.
  void ComputeTimeOfDayBlend(TimeOfDayBlend& blend, const QRNWeather* weather, uint32_t* first, uint32_t* second);
  // The weather's packed colours of colour index at the two slots.
  static void GetWeatherColors(TimeOfDayBlend& blend, const QRNWeather* weather, uint32_t index, uint32_t first,
                               uint32_t second);
  // Weighted channels / 255; above 1 becomes 1, negatives are kept.
  static void BlendColor(NiColor& out, const TimeOfDayBlend& blend);
  void UpdateColors();
  void UpdateFog();
  void UpdateImageSpace();
  // The template's directional-ambient block (colours / 255) and fresnel power.
  static void BlendDirectionalAmbient(const VLTLightingTemplate* lightingTemplate, DirectionalAmbient& out);
  // The current weather's two slots weighed; stored and published.
  void BlendWeatherDirectionalAmbient(const TimeOfDayBlend& blend, uint32_t first, uint32_t second);
  // The template's colours; without one the current interior cell's, else the
  // default template's, else the sky's present ones.
  TemplateColors GetTemplateColors(const VLTLightingTemplate* lightingTemplate) const;
  // Stores start² and end² as the lights' fade values (an end of 0 switches fading off).
  static void SetLightFadeDistances(float start, float end);
  // (x - a) / (b - a) clamped to 0..1; a equal to b is reported and gives 0.
  static float FLerp(float a, float b, float x);

  // The fog switch, kept in "bFogEnabled:Weather": on, the main shadow
  // scene's fog property starts at 0 and the atmosphere copies the sky's fog
  // into it; off, it lies at 9,999,999 and 99,999,999 and is not copied.
  static bool IsFogEnabled();
  static void SetFogEnabled(bool enabled);

  // ---- wind ----
  float GetWindSpeed() const { return m_windSpeed; }
  float GetWindDirection() const { return m_windDirection; }
  // In mode 3 with a weather: speed byte / 255, and a new direction when the weather changed.
  void UpdateWind();

  // ---- sky statics ----
  void AddSkyStatic(const QXPointerHandle<QRNObjectREFR>& handle);
  void RemoveSkyStatic(const QXPointerHandle<QRNObjectREFR>& handle);
  void UpdateSkyStatics();
  uint32_t GetSkyStaticCount() const { return m_skyStatics.GetSize(); }

  // ---- moons (their objects are the sky objects') ----
  static constexpr int kMoonCount = 2;
  // The moon's angle while the moon preferences ("bUseMoonSettings:General")
  // are on; nothing otherwise or without that moon.
  void SetMoonPosition(int moon, float degrees);

 private:
  // The current interior cell of the world manager, or null.
  static QRNObjectCELL* GetCurrentInteriorCell();
  // What the sky objects read of this update.
  void FillFrame(SkyFrame& frame, float seconds);
  // The time-of-day slots and weights of the current hour (the warning for out-of-order hours).
  void ComputeTimeOfDaySlots(TimeOfDayBlend& blend, uint32_t* first, uint32_t* second);
  // False when the entry's reference is gone or has no 3D.
  bool UpdateSkyStatic(uint32_t index);
  // Sky-Upper .. colours for modes 0 and 1 and the shared directional-ambient steps.
  void UpdateColorsNoSky();
  void UpdateColorsInterior();
  void TakeCellLighting(const QRNObjectCELL& cell);
  void TakeTemplateLighting(const VLTLightingTemplate& lightingTemplate);
  void UpdateColorsWeather();
  void PublishDirectionalAmbient() const;
  // The fog of a cell's or template's values with the far and near clamps.
  void TakeInteriorFog(float nearDistance, float farDistance, float power, float maximum);
  void PublishBackground();

  bool m_enabled = true;
  NiPointer<NiNode> m_root;
  std::unique_ptr<Sun> m_sun;
  std::unique_ptr<Clouds> m_clouds;
  VLTLightingTemplate* m_defaultLightingTemplate = nullptr;
  uint32_t m_climateFormID = 0;  // 0: none
  QRNWeather* m_currentWeather = nullptr;
  QRNWeather* m_defaultWeather = nullptr;
  QRNWeather* m_overrideWeather = nullptr;
  QRNRegion* m_lastRegion = nullptr;
  NiColor m_colors[kColorCount];
  NiColor m_cloudColors[kCloudLayerCount];
  float m_cloudAlphas[kCloudLayerCount];
  NiColor m_sunSpecular = NiColor(1.0f, 1.0f, 1.0f);
  float m_windSpeed = 0.0f;
  float m_windDirection = 1.0f;
  float m_fogNear = 0.0f;
  float m_fogFar = 0.0f;
  float m_fogPower = 0.0f;
  float m_fogMax = 0.0f;
  float m_currentHour = 10.0f;
  float m_lastChangeHour = 0.0f;
  float m_weatherFraction = 1.0f;
  uint32_t m_mode = 0;
  uint32_t m_flags = kMoonUpdate;
  DirectionalAmbient m_directionalAmbient;
  float m_auroraTimes[4] = {};
  QXTArray<QXPointerHandle<QRNObjectREFR>> m_skyStatics;
  float m_imageSpace[kImageSpaceValueCount] = {};
  NiColor m_background;
  bool m_rootHiddenUnderWater = false;  // deep under water the sky root stays hidden

  // --- Sky objects (SkyCreateObjects.cpp, SkyAurora.cpp) ------------------
 public:
  // Builds the scene objects under root, or under a new "Sky Root" without
  // one: atmosphere (with fog), stars, sun, "Moons Root", clouds, the root's
  // alpha property and a white ambient light. The old root is detached; the
  // new one stays hidden until the objects' first update.
  void CreateSkyObjects(NiNode* root, QXFogProperty* fog);
  // Shows the root unless the frame hides it and updates the objects in
  // order: climate objects (while flag 0x40 asks for them), atmosphere,
  // clouds, stars, aurora, sun, moons.
  void UpdateSkyObjects(SkyFrame& frame);
  // The climate's sun and glare textures, and the moons its moon byte names.
  void UpdateClimateObjects(const SkyFrame& frame);
  // Shows, fades or removes the current weather's aurora by the hour.
  void UpdateAurora(const SkyFrame& frame);
  // The aurora's visibility (0..1) at hour with fade-in start and end and
  // fade-out start and end; always 1 for a weather that shows it all day.
  static float AuroraTimeFactor(float hour, const float times[4], bool always);
  // The textures again after a mode change, and their release.
  void ReloadSkyTextures(const SkyFrame& frame);
  void ReleaseSkyTextures();

  Atmosphere* GetAtmosphere() const { return m_atmosphere.get(); }
  Stars* GetStars() const { return m_stars.get(); }
  // Moon 0 ("Pellun") or 1 ("Tevira"), or null while the climate has none.
  Moon* GetMoon(int moon) const { return moon >= 0 && moon < kMoonCount ? m_moons[moon].get() : nullptr; }
  NiNode* GetMoonsRoot() const { return m_moonsRoot; }
  NiAVObject* GetAurora() const { return m_aurora; }
  NiAmbientLight* GetAmbientLight() const { return m_ambientLight; }

 private:
  std::unique_ptr<Atmosphere> m_atmosphere;
  std::unique_ptr<Stars> m_stars;
  std::unique_ptr<Moon> m_moons[kMoonCount];
  NiPointer<NiNode> m_moonsRoot;
  NiPointer<NiAVObject> m_aurora;
  QXEntryHandle m_auroraEntry;
  bool m_auroraFailed = false;  // its model did not load: not asked for again until it fades out
  NiPointer<NiAmbientLight> m_ambientLight;
};
