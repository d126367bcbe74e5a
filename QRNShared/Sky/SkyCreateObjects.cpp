// The sky's scene objects: building them, their update order and their textures.
#include "QRNShared/Sky/Sky.h"

#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "QRNShared/QRNForms/World/QRNClimate.h"
#include "QRNShared/Sky/Atmosphere.h"
#include "QRNShared/Sky/Clouds.h"
#include "QRNShared/Sky/Moon.h"
#include "QRNShared/Sky/SkyFrame.h"
#include "QRNShared/Sky/Stars.h"
#include "QRNShared/Sky/Sun.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXShader/QXFogProperty.h"
#include "QXShader/QXShaderManager.h"

namespace {

constexpr uint32_t kSkyRootFlags = 0x200000 | 0x2;
constexpr uint16_t kSkyRootAlphaFlags = 0x20ED;  // blending, source alpha over one minus source alpha
// Marks the climate-dependent objects as due for a rebuild. Both the sky's own flags and the
// frame's flags can carry this bit.
constexpr uint32_t kClimateObjectsFlag = 0x40;
// Indexed together with kMoonBits and m_moons: entry i of each belongs to the same moon.
constexpr const char* kMoonNames[Sky::kMoonCount] = {"Pellun", "Tevira"};
constexpr uint8_t kMoonBits[Sky::kMoonCount] = {QRNClimate::kPellunShown, QRNClimate::kTeviraShown};

bool ShowsSky(uint32_t mode) { return mode == 2 || mode == 3; }

}  // namespace

// Can run again on an existing sky: the old root leaves its parent before m_root is overwritten,
// and the new objects hang under the new root. A root made here for a null argument is not
// attached to any parent.
void Sky::CreateSkyObjects(NiNode* root, QXFogProperty* fog) {
  if (m_root != nullptr && m_root->GetParent() != nullptr) m_root->GetParent()->DetachChild(m_root);
  if (root != nullptr) {
    m_root = root;
  } else {
    auto* created = new QXMultiBoundNode();
    m_root = created;
    created->SetCullingMode(1);
    created->SetFlags(created->GetFlags() | kSkyRootFlags);
    created->SetName("Sky Root");
  }
  m_root->SetTranslate(NiPoint3(0.0f, 0.0f, 0.0f));
  m_atmosphere = std::make_unique<Atmosphere>();
  m_atmosphere->Init(m_root, fog);
  m_stars = std::make_unique<Stars>();
  m_stars->Init(m_root);
  m_sun = std::make_unique<Sun>();
  m_sun->Init(m_root);
  // UpdateClimateObjects leaves an existing moon alone, so a moon kept here would stay under the
  // previous moons node. Clearing them makes it build new ones under the node created next.
  for (std::unique_ptr<Moon>& moon : m_moons) moon.reset();
  m_moonsRoot = new NiNode();
  m_moonsRoot->SetName("Moons Root");
  m_root->AttachChild(m_moonsRoot);
  m_clouds = std::make_unique<Clouds>();
  m_clouds->Init(m_root);
  NiPointer<NiAlphaProperty> alpha = new NiAlphaProperty();
  alpha->SetFlags(kSkyRootAlphaFlags);
  m_root->AttachProperty(alpha);
  if (m_ambientLight != nullptr && m_ambientLight->GetParent() != nullptr) {
    m_ambientLight->GetParent()->DetachChild(m_ambientLight);
  }
  m_ambientLight = new NiAmbientLight();
  m_ambientLight->SetAmbientColor(NiColor(1.0f, 1.0f, 1.0f));
  m_root->AttachChild(m_ambientLight);
  // Nothing shows before the objects' first update has placed and coloured
  // them; the new sun and moons take the climate's textures then.
  m_root->SetAppCulled(true);
  // Makes the next UpdateSkyObjects run UpdateClimateObjects even when the frame does not carry
  // the bit.
  m_flags |= kClimateObjectsFlag;
}

void Sky::UpdateSkyObjects(SkyFrame& frame) {
  // This also lifts the culling set by CreateSkyObjects, unless the frame hides the root.
  if (m_root != nullptr) m_root->SetAppCulled((frame.m_flags & SkyFrame::kRootHidden) != 0);
  // Runs ahead of the updates below so that a moon created here gets its first Update in the same
  // pass. Clearing the bit in both places keeps the work from repeating next time.
  if ((frame.m_flags & kClimateObjectsFlag) != 0 || (m_flags & kClimateObjectsFlag) != 0) {
    UpdateClimateObjects(frame);
    m_flags &= ~kClimateObjectsFlag;
    frame.m_flags &= ~kClimateObjectsFlag;
  }
  if (m_atmosphere != nullptr) m_atmosphere->Update(frame);
  if (m_clouds != nullptr) m_clouds->Update(frame);
  // Must stay ahead of the moons, which read the m_starsAlpha that this update writes into the
  // frame.
  if (m_stars != nullptr) m_stars->Update(frame);
  UpdateAurora(frame);
  if (m_sun != nullptr) m_sun->Update(frame);
  for (std::unique_ptr<Moon>& moon : m_moons) {
    if (moon != nullptr) moon->Update(frame);
  }
}

void Sky::UpdateClimateObjects(const SkyFrame& frame) {
  auto* climate = frame.m_climate;
  if (m_sun != nullptr && ShowsSky(frame.m_mode)) m_sun->LoadClimateTextures(climate);
  // The stars take the new climate's model too: a climate that comes after
  // the sky was shown would otherwise leave them without one all night.
  if (m_stars != nullptr && ShowsSky(frame.m_mode)) m_stars->LoadModel(climate != nullptr ? climate->GetSkyModel() : "");
  // Without a climate the mask is 0 and the loop drops both moons. With just kTeviraShown set,
  // pass 0 resets m_moons[0] and pass 1 builds m_moons[1] if it is empty.
  const uint8_t moons = climate != nullptr ? climate->GetTiming(QRNClimate::kMoons) : 0;
  for (int i = 0; i < kMoonCount; ++i) {
    if ((moons & kMoonBits[i]) == 0) {
      m_moons[i].reset();
      continue;
    }
    if (m_moons[i] != nullptr) continue;
    m_moons[i] = std::make_unique<Moon>(kMoonNames[i], Moon::SettingsFor(kMoonNames[i]), i == 0);
    m_moons[i]->Init(m_moonsRoot, frame.m_mode);
    m_moons[i]->GetRoot()->SetName(kMoonNames[i]);
  }
  if (m_root != nullptr) m_root->Update(0.0f);
}

// Unlike UpdateClimateObjects, this ignores the mode and creates no moons; it refills the objects
// that exist.
void Sky::ReloadSkyTextures(const SkyFrame& frame) {
  if (m_clouds != nullptr) m_clouds->SetLayerTextures(frame.m_weather);
  for (std::unique_ptr<Moon>& moon : m_moons) {
    if (moon != nullptr) moon->LoadShadowTexture();
  }
  if (m_sun != nullptr) m_sun->LoadClimateTextures(frame.m_climate);
  if (m_stars != nullptr) {
    auto* climate = frame.m_climate;
    m_stars->LoadModel(climate != nullptr ? climate->GetSkyModel() : "");
  }
  // Comes last so that it covers the textures and model set above.
  if (m_root != nullptr) QXShaderManager::PrepareObject(m_root, 0, 0);
}

// Keeps the objects themselves, so ReloadSkyTextures can fill them again.
void Sky::ReleaseSkyTextures() {
  if (m_clouds != nullptr) {
    m_clouds->ReleaseGeometryTextures();
    m_clouds->ReleaseLayerTextures();
  }
  for (std::unique_ptr<Moon>& moon : m_moons) {
    if (moon != nullptr) moon->ReleaseTextures();
  }
  if (m_sun != nullptr) m_sun->ReleaseTextures();
  if (m_stars != nullptr) m_stars->ReleaseModel();
}
