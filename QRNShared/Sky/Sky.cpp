#include "QRNShared/Sky/Sky.h"

#include "QRNShared/Sky/Clouds.h"
#include "QRNShared/Sky/Sun.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"

namespace {

std::unique_ptr<Sky> s_sky;

}  // namespace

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
