#include "QRNShared/Sky/Sky.h"

#include "QRNShared/Sky/Clouds.h"
#include "QRNShared/Sky/Sun.h"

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
