#pragma once
// Moon: one of the sky's two moons, a disc with a shadow disc before it,
// turned about the sky by the game clock, faded by its height and shown in
// one of eight phase textures ("Data/Textures/Sky/<name>_<phase>.dds").
// UI thread.

#include <cfloat>
#include <cstdint>
#include <string>

#include "Platform/Gamebryo/NiTriShape.h"
#include "QRNShared/Sky/SkyObject.h"

class Moon : public SkyObject {
 public:
  // The settings of one moon (degrees, degrees per game hour / 60, half the quad's side).
  struct Settings {
    float m_fadeStart = 0.0f;
    float m_fadeEnd = 0.0f;
    float m_shadowEarlyFade = 0.0f;
    float m_speed = 0.0f;
    float m_zOffset = 0.0f;
    uint32_t m_size = 0;
  };
  static constexpr uint32_t kPhaseCount = 8;
  static constexpr uint32_t kNewMoon = 4;
  // Phase-texture states.
  static constexpr int32_t kPhaseKept = 0;
  static constexpr int32_t kPhaseWhenUnseen = 1;
  static constexpr int32_t kPhaseNow = 2;

  // name ("Pellun", "Tevira") names the textures and the preferences; the
  // first moon of the sky reads the first moon's preferences.
  Moon(const char* name, const Settings& settings, bool first);

  // The settings of "Pellun" or "Tevira" from the game settings.
  static Settings SettingsFor(const char* name);

  // Builds both discs under the moons root; in modes 2 and 3 loads the shadow.
  void Init(NiNode* moonsRoot) override;
  void Init(NiNode* moonsRoot, uint32_t skyMode);
  void Update(SkyFrame& frame) override;

  // "Textures\Sky\MoonShadow.dds" on the shadow again, and the phase texture at the next update.
  void LoadShadowTexture();
  void ReleaseTextures();

  float GetAngle() const { return m_angle; }
  // The angle while the moon preferences hold it.
  void SetAngle(float degrees) { m_angle = degrees; }
  const char* GetName() const { return m_name.c_str(); }
  const std::string& GetPhasePath(uint32_t phase) const { return m_phasePaths[phase < kPhaseCount ? phase : 0]; }
  int32_t GetPhaseState() const { return m_phaseState; }
  void SetPhaseState(int32_t state) { m_phaseState = state; }
  NiNode* GetMoonNode() const { return m_moonNode; }
  NiNode* GetShadowNode() const { return m_shadowNode; }
  NiTriShape* GetMoonMesh() const { return m_moonMesh; }
  NiTriShape* GetShadowMesh() const { return m_shadowMesh; }

  // The moon's visibility and its shadow's alpha at angle a (degrees).
  float VisibilityAt(float a) const;
  float ShadowAlphaAt(float a) const;

  // The process-wide phase (0..7) both moons show.
  static uint32_t GetPhase();
  static void SetPhase(uint32_t phase);

 private:
  std::string m_name;
  bool m_first = true;
  NiPointer<NiNode> m_moonNode;
  NiPointer<NiNode> m_shadowNode;
  NiPointer<NiTriShape> m_moonMesh;
  NiPointer<NiTriShape> m_shadowMesh;
  std::string m_phasePaths[kPhaseCount];
  Settings m_settings;
  int32_t m_phaseState = kPhaseKept;
  float m_angle = 0.0f;
  float m_lastHour = FLT_MAX;  // never updated
};
