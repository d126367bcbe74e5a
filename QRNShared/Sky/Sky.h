#pragma once
// Sky: the sky singleton, created on first use and deleted at exit. It owns
// the sun and holds the root node that the editor's scene gives it; its
// enabled flag follows the sky toggle. UI thread.

#include <cstdint>
#include <memory>

#include "Platform/Gamebryo/NiAmbientLight.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "QXMain/QXEntryHandle.h"

class Atmosphere;
class Clouds;
class Moon;
class NiAVObject;
class QRNForm;
class QXFogProperty;
class Stars;
class Sun;
struct SkyFrame;

class Sky {
 public:
  // The sky, created on first use.
  static Sky* GetSingleton();
  // The sky, or null before the first GetSingleton.
  static Sky* GetSingletonOrNull();
  // Deletes the sky (a second call does nothing).
  static void DestroySingleton();

  Sky();
  ~Sky();
  Sky(const Sky&) = delete;
  Sky& operator=(const Sky&) = delete;

  // The sky's root node, given by the scene's builder (null until then).
  NiNode* GetRoot() const { return m_root; }
  void SetRoot(NiNode* root) { m_root = root; }

  Sun* GetSun() const { return m_sun.get(); }

  bool IsEnabled() const { return m_enabled; }
  void SetEnabled(bool enabled) { m_enabled = enabled; }

  // The sky mode, 0 (off) to 3 (on); other values are ignored.
  uint32_t GetMode() const { return m_mode; }
  void SetMode(uint32_t mode) {
    if (mode <= 3) m_mode = mode;
  }

  // The time of day in hours; values outside 0 to 23.99 are ignored.
  float GetTimeOfDay() const { return m_timeOfDay; }
  void SetTimeOfDay(float hours) {
    if (hours >= 0.0f && hours <= 23.99f) m_timeOfDay = hours;
  }

  // Flag word; kMoonUpdate asks for a moon update on the next frame.
  static constexpr uint32_t kMoonUpdate = 0x20;
  uint32_t GetFlags() const { return m_flags; }
  void RequestMoonUpdate() { m_flags |= kMoonUpdate; }

  // The fog switch, kept in "bFogEnabled:Weather". Off pushes the main
  // shadow scene's fog out to 9,999,999 and 99,999,999 units; on gives the
  // fog back the distances it had when it went off. UI thread.
  static bool IsFogEnabled();
  static void SetFogEnabled(bool enabled);

  // The two moons (0 first, 1 second): each takes its position in degrees at once.
  static constexpr int kMoonCount = 2;
  float GetMoonPosition(int moon) const { return moon >= 0 && moon < kMoonCount ? m_moonPositions[moon] : 0.0f; }
  void SetMoonPosition(int moon, float degrees) {
    if (moon >= 0 && moon < kMoonCount) m_moonPositions[moon] = degrees;
  }

 private:
  NiPointer<NiNode> m_root;
  std::unique_ptr<Sun> m_sun;
  bool m_enabled = true;
  uint32_t m_mode = 0;
  float m_timeOfDay = 10.0f;
  uint32_t m_flags = 0;
  float m_moonPositions[kMoonCount] = {180.0f, 180.0f};

 public:
  // The cloud object, or null while the sky has none (not owned by the caller).
  Clouds* GetClouds() const { return m_clouds.get(); }
  // Replaces the cloud object (null removes it).
  void SetClouds(std::unique_ptr<Clouds> clouds);

 private:
  std::unique_ptr<Clouds> m_clouds;

 public:
  // The default climate's form ID, taken when no climate is given.
  static constexpr uint32_t kDefaultClimateFormID = 0x15F;
  // The climate the sky follows: climate, or null for the default climate
  // (form 0x15F, when that is a climate). force asks for the climate's
  // settings to be taken again even when it is unchanged: the sky derives
  // nothing from them yet, so both forms just set it. Kept by form ID, so a
  // climate destroyed with the data reads as none.
  void SetClimate(QRNForm* climate, bool force);
  // The sky's climate, or null.
  QRNForm* GetClimate() const;

 private:
  uint32_t m_climateFormID = 0;  // 0: none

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
