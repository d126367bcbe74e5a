#pragma once
// The sky tests' fixture: a data handler, a world manager, a climate of
// sunrise 6-7 and sunset 18-19 (dawn 5.5, dusk 19.5) and the sky's random
// draws from a queue. It puts back what the sky publishes program-wide.

#include <gtest/gtest.h>

#include <deque>

#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/World/QRNClimate.h"
#include "QRNShared/QRNForms/World/QRNWeather.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/Sky/Sky.h"
#include "QXShader/QXLight.h"
#include "QXShader/QXRenderer.h"
#include "QXShader/QXShaderManager.h"

namespace SkyTest {

inline std::deque<uint32_t>& Draws() {
  static std::deque<uint32_t> draws;
  return draws;
}

// The next queued draw, 0 when the queue is empty.
inline uint32_t NextDraw() {
  if (Draws().empty()) return 0;
  const uint32_t value = Draws().front();
  Draws().pop_front();
  return value;
}

// A draw that reads as r in [0, 1).
inline uint32_t Fraction(double r) { return uint32_t(r * 4294967296.0); }

// Keeps what a sky update publishes (clear colour, directional ambient, light
// fade) and puts it back.
class PublishedSkyState {
 public:
  PublishedSkyState()
      : m_background(QXRenderer::GetBackgroundColorPacked()),
        m_ambient(QXShaderManager::GetDirectionalAmbient()),
        m_fadeStart(QXLight::GetFadeStartSquared()),
        m_fadeEnd(QXLight::GetFadeEndSquared()) {}
  ~PublishedSkyState() {
    QXRenderer::SetBackgroundColorPacked(m_background);
    float colours[18];
    for (int i = 0; i < 6; ++i)
      for (int c = 0; c < 3; ++c) colours[i * 3 + c] = m_ambient.m_afColors[i][c];
    QXShaderManager::SetDirectionalAmbient(colours, m_ambient.m_afSpecularTint, m_ambient.m_fPower);
    QXLight::SetFadeValues(m_fadeStart, m_fadeEnd);
  }
  PublishedSkyState(const PublishedSkyState&) = delete;
  PublishedSkyState& operator=(const PublishedSkyState&) = delete;

 private:
  uint32_t m_background;
  QXShaderManager::DirectionalAmbient m_ambient;
  float m_fadeStart, m_fadeEnd;
};

class SkyFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Draws().clear();
    Sky::SetRandomSource(&NextDraw);
    QRN::Create();
    m_climate = new QRNClimate();
    m_climate->SetFormID(0x900, false);
    const uint8_t timing[] = {36, 42, 108, 114, 0, 0};
    for (uint32_t i = 0; i < QRNClimate::kTimingSize; ++i) m_climate->SetTiming(i, timing[i]);
    ASSERT_TRUE(m_handler->AddForm(m_climate));
  }
  void TearDown() override {
    m_sky.reset();
    m_handler->ClearData();
    QRN::Destroy();
    Sky::SetRandomSource(nullptr);
    Draws().clear();
  }

  // A weather filed under formID.
  QRNWeather* NewWeather(uint32_t formID) {
    auto* weather = new QRNWeather();
    weather->SetFormID(formID, false);
    EXPECT_TRUE(m_handler->AddForm(weather));
    return weather;
  }

  Sky& MakeSky() {
    m_sky = std::make_unique<Sky>();
    return *m_sky;
  }

  PublishedSkyState m_published;
  ReportCapture m_capture;
  HandlerTestScope m_handler;
  QRNClimate* m_climate = nullptr;
  std::unique_ptr<Sky> m_sky;
};

}  // namespace SkyTest
