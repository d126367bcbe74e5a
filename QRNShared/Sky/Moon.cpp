/*
 * Turns a moon about the sky from the game hour and works out how strongly its disc and its shadow
 * disc show. SettingsFor reads the numbers, the constructor builds the texture paths, and Init
 * makes two quads under one root. Update then advances the angle, derives both strengths, swaps
 * the phase texture if one is asked for, and finally turns, colours or hides the nodes. The phase
 * is shared by all moons, while the angle and the state of the phase texture belong to each one.
 */
#include "QRNShared/Sky/Moon.h"

#include <cmath>
#include <cstdio>

#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "QRNShared/QRNForms/World/QRNWeather.h"
#include "QRNShared/Sky/SkyFrame.h"
#include "QXMain/Setting.h"
#include "QXShader/Shaders/QXSkyShaderProperty.h"

namespace {

// The index is the phase number, so the order must match kNewMoon, whose entry 4 is the empty
// word.
constexpr const char* kPhaseWords[Moon::kPhaseCount] = {"full",    "three_wan", "half_wan", "one_wan",
                                                        "",        "one_wax",   "half_wax", "three_wax"};
constexpr const char* kShadowTexture = "Textures\\Sky\\MoonShadow.dds";
constexpr uint16_t kMoonAlphaFlags = 0x200D;  // blending, source alpha onto one

uint32_t s_phase = 0;

bool PreferenceBool(const char* name) {
  // A preference that does not exist counts as off.
  const Setting* setting = SkyObject::FindPreference(name);
  return setting != nullptr && setting->GetBool();
}

}  // namespace

uint32_t Moon::GetPhase() { return s_phase; }
// A phase outside 0 to 7 becomes 0, which keeps every later use as an array index in range.
void Moon::SetPhase(uint32_t phase) { s_phase = phase < kPhaseCount ? phase : 0; }

Moon::Moon(const char* name, const Settings& settings, bool first)
    : m_name(name != nullptr ? name : ""), m_first(first), m_settings(settings) {
  for (uint32_t phase = 0; phase < kPhaseCount; ++phase) {
    if (kPhaseWords[phase][0] == '\0') continue;  // the new moon shows no texture
    char path[260];
    // "Pellun" with phase 1 gives "Data/Textures/Sky/Pellun_three_wan.dds".
    std::snprintf(path, sizeof(path), "Data/Textures/Sky/%s_%s.dds", m_name.c_str(), kPhaseWords[phase]);
    m_phasePaths[phase] = path;
  }
}

Moon::Settings Moon::SettingsFor(const char* name) {
  Settings settings;
  // The name is set into each key, so "Pellun" reads "fPellunSpeed" and the like; a moon with
  // another name would need its own game settings.
  const auto read = [&](const char* format) {
    char key[64];
    std::snprintf(key, sizeof(key), format, name);
    return GameSettingFloat(key);
  };
  settings.m_fadeStart = read("f%sAngleFadeStart");
  settings.m_fadeEnd = read("f%sAngleFadeEnd");
  settings.m_shadowEarlyFade = read("f%sAngleShadowEarlyFade");
  settings.m_speed = read("f%sSpeed");
  settings.m_zOffset = read("f%sZOffset");
  char key[64];
  std::snprintf(key, sizeof(key), "i%sSize", name);
  const int32_t size = GameSettingInt(key);
  // A negative size becomes 0; cast directly, -1 would turn into 4294967295.
  settings.m_size = size > 0 ? static_cast<uint32_t>(size) : 0;
  return settings;
}

// Mode 3 makes the shorter form load the shadow and ask for the phase texture as well.
void Moon::Init(NiNode* moonsRoot) { Init(moonsRoot, 3); }

void Moon::Init(NiNode* moonsRoot, uint32_t skyMode) {
  SkyObject::Init(moonsRoot);
  const float size = static_cast<float>(m_settings.m_size);
  m_moonMesh = CreateQuad("Moon Mesh", size);
  m_shadowMesh = CreateQuad("Shadow Mesh", size);
  NiPointer<NiAlphaProperty> alpha = new NiAlphaProperty();
  alpha->SetFlags(kMoonAlphaFlags);
  m_moonMesh->AttachProperty(alpha);
  ApplySkyShader(m_moonMesh, 6);
  ApplySkyShader(m_shadowMesh, 7);
  if (skyMode == 2 || skyMode == 3) LoadShadowTexture();
  m_moonNode = new NiNode();
  m_moonNode->SetName("Moon Node");
  m_shadowNode = new NiNode();
  m_shadowNode->SetName("Shadow Node");
  SetFlag(m_moonNode, kSelectiveUpdate, true);
  SetFlag(m_shadowNode, kSelectiveUpdate, true);
  m_moonNode->AttachChild(m_moonMesh);
  m_shadowNode->AttachChild(m_shadowMesh);
  m_root->AttachChild(m_shadowNode);
  m_root->AttachChild(m_moonNode);
  // Both discs stand 512 units out, turned to face the centre.
  const NiMatrix3 facing(NiPoint3(1.0f, 0.0f, 0.0f), NiPoint3(0.0f, 0.0f, -1.0f), NiPoint3(0.0f, 1.0f, 0.0f));
  for (NiTriShape* mesh : {static_cast<NiTriShape*>(m_moonMesh), static_cast<NiTriShape*>(m_shadowMesh)}) {
    mesh->SetTranslate(NiPoint3(0.0f, 512.0f, 0.0f));
    mesh->SetRotate(facing);
  }
}

void Moon::LoadShadowTexture() {
  LoadBaseTexture(m_shadowMesh, kShadowTexture, m_shadowMesh);
  m_phaseState = kPhaseNow;
}

// The phase state is left alone, so a moon whose state is kPhaseKept gets its phase texture back
// only after LoadShadowTexture or SetPhaseState asks for it.
void Moon::ReleaseTextures() { ReleaseBaseTextures({m_moonMesh, m_shadowMesh}); }

// Rises from 0 at the fade end to 1 at the fade start and mirrors this about 90 degrees. With
// start 55 and end 45, angle 50 gives 0.5, 90 gives 1 and 130 gives (180 - 45 - 130) / 10 = 0.5.
// Equal start and end would divide by zero, so that case returns 1.
float Moon::VisibilityAt(float a) const {
  const float s = m_settings.m_fadeStart, e = m_settings.m_fadeEnd;
  if (a > 180.0f) return 0.0f;
  if (e <= a && a <= s) return s != e ? (a - e) / (s - e) : 1.0f;
  if (180.0f - s <= a && a <= 180.0f - e) return s != e ? (180.0f - e - a) / (s - e) : 1.0f;
  if (s < a && a < 180.0f - s) return 1.0f;
  return 0.0f;
}

// The same curve shifted earlier: it ends where the moon's own fade begins. With fade end 45 and
// early fade 0.5, angle 44.75 gives 0.5 and 45 gives 1, so the shadow is already full when the
// moon starts to show.
float Moon::ShadowAlphaAt(float a) const {
  const float e = m_settings.m_fadeEnd, l = e - m_settings.m_shadowEarlyFade;
  if (a > 180.0f) return 0.0f;
  if (l <= a && a <= e) return e != l ? (a - l) / (e - l) : 1.0f;
  if (180.0f - e <= a && a <= 180.0f - l) return e != l ? (180.0f - l - a) / (e - l) : 1.0f;
  if (e < a && a < 180.0f - e) return 1.0f;
  return 0.0f;
}

void Moon::Update(SkyFrame& frame) {
  if (m_root == nullptr) return;
  const bool useSettings = PreferenceBool("bUseMoonSettings:General");
  // The first update starts from 90 degrees at hour 0 and then catches up: at hour 2 with speed
  // 0.25 the angle becomes 90 + 2 x 0.25 x 60 = 120.
  if (m_lastHour == FLT_MAX) {
    m_angle = 90.0f;
    m_lastHour = 0.0f;
  }
  float dt = frame.m_hour - m_lastHour;
  // Carries the step over midnight: from 23.5 to 0.5 the difference is -23, which becomes 1 hour.
  if (dt < 0.0f) dt += 24.0f;
  if (!useSettings) {
    m_angle += dt * m_settings.m_speed * 60.0f;
    while (m_angle >= 360.0f) m_angle -= 360.0f;
    while (m_angle < 0.0f) m_angle += 360.0f;
  }
  // Recorded even while the preferences hold the angle, so the moon does not jump by the missed
  // hours when they are switched off.
  m_lastHour = frame.m_hour;
  float visibility = VisibilityAt(m_angle);
  if (useSettings) {
    const Setting* preference = FindPreference(m_first ? "fPellunVisibility:General" : "fTeviraVisibility:General");
    visibility = preference != nullptr ? preference->GetFloat() : 0.5f;
  }
  float shadow = ShadowAlphaAt(m_angle);
  // The shadow is never stronger than the stars, so it fades out with them.
  if (frame.m_starsAlpha < shadow) shadow = frame.m_starsAlpha;
  const bool unseen = visibility <= 0.0f && shadow <= 0.0f;
  // kPhaseWhenUnseen waits until neither disc shows, so the phase does not change in view;
  // kPhaseNow swaps at once.
  if (m_phaseState == kPhaseNow || (m_phaseState == kPhaseWhenUnseen && unseen)) {
    if (useSettings) {
      const Setting* preference = FindPreference(m_first ? "iPellunPhase:General" : "iTeviraPhase:General");
      const int32_t phase = preference != nullptr ? preference->GetInt() : 0;
      SetPhase(phase >= 0 ? static_cast<uint32_t>(phase) : 0);
    }
    // The shared phase is read straight after it was written, so with the preferences on each moon
    // can load a different one.
    LoadBaseTexture(m_moonMesh, m_phasePaths[GetPhase()].c_str(), m_moonMesh);
    m_phaseState = kPhaseKept;
  }
  // Angle and phase are kept up in every mode; only the drawing below needs a visible one.
  if (frame.m_mode != 2 && frame.m_mode != 3) return;
  if (!HasFlag(m_root, kLoaded)) {
    SetFlag(m_root, kHidden, true);
    return;
  }
  // Turned about X by -angle: the disc, 512 units out along Y and turned by
  // the Z offset, rises over the northern horizon as the angle grows from 0,
  // stands highest at 90 and sets in the south at 180 (below it after).
  const float a = -m_angle * kDegreesToRadians, z = m_settings.m_zOffset * kDegreesToRadians;
  const NiMatrix3 rx(NiPoint3(1.0f, 0.0f, 0.0f), NiPoint3(0.0f, std::cos(a), std::sin(a)),
                     NiPoint3(0.0f, -std::sin(a), std::cos(a)));
  const NiMatrix3 rz(NiPoint3(std::cos(z), std::sin(z), 0.0f), NiPoint3(-std::sin(z), std::cos(z), 0.0f),
                     NiPoint3(0.0f, 0.0f, 1.0f));
  // Both discs hang under this root, so one rotation moves them together.
  m_root->SetRotate(rx * rz);
  const NiColor& glare = frame.m_colors[QRNWeather::kMoonGlare];
  // A black glare colour hides the shadow along with the moon.
  if (unseen || IsBlack(glare)) {
    SetFlag(m_root, kHidden, true);
    return;
  }
  SetFlag(m_root, kHidden, false);
  const bool moonShown = visibility > 0.0f && HasFlag(m_moonMesh, kLoaded);
  SetFlag(m_moonNode, kHidden, !moonShown);
  if (moonShown) SetColorAndAlpha(m_moonMesh, glare, visibility);
  const bool shadowShown = shadow > 0.0f && HasFlag(m_shadowMesh, kLoaded);
  SetFlag(m_shadowNode, kHidden, !shadowShown);
  // The shadow takes the upper sky's colour, so the dark part of the disc blends with the sky
  // behind it.
  if (shadowShown) SetColorAndAlpha(m_shadowMesh, frame.m_colors[QRNWeather::kSkyUpper], shadow);
}
