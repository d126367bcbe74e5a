#include "QRNShared/Sky/Sky.h"

#include "QRNShared/Sky/Atmosphere.h"
#include "QRNShared/Sky/Clouds.h"
#include "QRNShared/Sky/Moon.h"
#include "QRNShared/Sky/Stars.h"
#include "QRNShared/Sky/Sun.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"
#include "QXShader/QXFogProperty.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

std::unique_ptr<Sky> s_sky;
SettingT<INISettingCollection> bFogEnabled(true, "bFogEnabled:Weather");
// The fog's distances while it is switched off; start below 0: none kept.
float s_fogOnStart = -1.0f;
float s_fogOnEnd = 0.0f;

}  // namespace

bool Sky::IsFogEnabled() { return bFogEnabled.GetBool(); }

void Sky::SetFogEnabled(bool enabled) {
  bFogEnabled.SetBool(enabled);
  ShadowSceneNode* scene = ShadowSceneNode::Get(0);
  QXFogProperty* fog = scene != nullptr ? scene->GetFogProperty() : nullptr;
  if (fog == nullptr) return;
  if (!enabled) {
    if (s_fogOnStart < 0.0f) {
      s_fogOnStart = fog->GetStartDistance();
      s_fogOnEnd = fog->GetEndDistance();
    }
    fog->SetStartDistance(9999999.0f);
    fog->SetEndDistance(99999999.0f);
  } else if (s_fogOnStart >= 0.0f) {
    fog->SetStartDistance(s_fogOnStart);
    fog->SetEndDistance(s_fogOnEnd);
    s_fogOnStart = -1.0f;
  }
}

Sky* Sky::GetSingleton() {
  if (s_sky == nullptr) s_sky = std::make_unique<Sky>();
  return s_sky.get();
}

Sky* Sky::GetSingletonOrNull() { return s_sky.get(); }

void Sky::DestroySingleton() { s_sky.reset(); }

Sky::Sky() : m_sun(std::make_unique<Sun>()) {}

Sky::~Sky() = default;

void Sky::SetClouds(std::unique_ptr<Clouds> clouds) { m_clouds = std::move(clouds); }

void Sky::SetClimate(QRNForm* climate, bool) {
  if (climate == nullptr) {
    QRNForm* fallback = QRNForm::LookupByID(kDefaultClimateFormID);
    climate = fallback != nullptr && fallback->GetFormTypeByte() == kFormTypeCLMT ? fallback : nullptr;
  }
  m_climateFormID = climate != nullptr ? climate->GetFormID() : 0;
}

QRNForm* Sky::GetClimate() const {
  if (m_climateFormID == 0) return nullptr;
  QRNForm* climate = QRNForm::LookupByID(m_climateFormID);
  return climate != nullptr && climate->GetFormTypeByte() == kFormTypeCLMT ? climate : nullptr;
}
