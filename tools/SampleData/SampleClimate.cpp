#include "tools/SampleData/SampleClimate.h"

#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNClimate.h"
#include "QRNShared/QRNForms/World/QRNWeather.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "tools/SampleData/SampleDataBuilder.h"
#include "tools/SampleData/SampleRegion.h"
#include "tools/SampleData/SampleSky.h"

namespace SampleData {

namespace {

// 0x00BBGGRR.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

void SetUpSampleWeather(QRNWeather& weather) {
  weather.SetEditorID("SampleWeather");
  // A blue day sky, a warm sunrise and sunset, a dark blue night.
  const uint32_t sky[QRNWeather::kTimeCount] = {Rgb(200, 140, 110), Rgb(70, 130, 220), Rgb(210, 120, 80),
                                                Rgb(10, 16, 40)};
  const uint32_t light[QRNWeather::kTimeCount] = {Rgb(150, 125, 100), Rgb(160, 160, 150), Rgb(150, 110, 85),
                                                  Rgb(40, 46, 72)};
  const uint32_t fog[QRNWeather::kTimeCount] = {Rgb(190, 160, 150), Rgb(170, 200, 230), Rgb(190, 150, 130),
                                                Rgb(20, 24, 40)};
  for (uint32_t time = 0; time < QRNWeather::kTimeCount; ++time) {
    for (uint32_t type : {QRNWeather::kSkyUpper, QRNWeather::kSkyLower, QRNWeather::kHorizon}) {
      weather.SetColor(type, time, sky[time]);
    }
    for (uint32_t type : {QRNWeather::kSunlight, QRNWeather::kEffectLighting}) weather.SetColor(type, time, light[time]);
    weather.SetColor(QRNWeather::kAmbient, time, time == 3 ? Rgb(20, 22, 35) : Rgb(50, 50, 55));
    for (uint32_t type : {QRNWeather::kFogNear, QRNWeather::kFogFar}) weather.SetColor(type, time, fog[time]);
    // The sun disc shows its texture's yellow by day, warmer at sunrise and
    // sunset; it adds no blue, so that it stays yellow on the blue sky.
    weather.SetColor(QRNWeather::kSun, time, time == 0 || time == 2 ? Rgb(255, 210, 170) : Rgb(255, 240, 0));
    // The sky statics take an orange by day, a dark red at night.
    weather.SetColor(QRNWeather::kSkyStatics, time, time == 3 ? Rgb(120, 40, 30) : Rgb(240, 130, 40));
    // The water takes the daylight as it is, a dark blue at night.
    weather.SetColor(QRNWeather::kWaterMultiplier, time, time == 3 ? Rgb(40, 60, 120) : Rgb(255, 255, 255));
    // The stars shine white (they show only by night).
    weather.SetColor(QRNWeather::kStars, time, Rgb(240, 240, 250));
    // The moons shine pale by their light.
    weather.SetColor(QRNWeather::kMoonGlare, time, Rgb(235, 235, 245));
    // The same grey ambient from every side.
    DirectionalAmbientColors ambient;
    const float level = time == 3 ? 0.15f : 0.5f;
    DirectionalAmbientColors::SetFromAmbient(ambient, level, level, level);
    weather.SetDirectionalAmbient(time, ambient);
  }
  // The alphas as the dialog's two decimals read them back, so that its OK keeps them.
  constexpr float kLayerAlphas[kSampleCloudLayerCount] = {1.0f, 0.8f, 0.6f, 0.4f};
  // As many cloud layers as the sample clouds model has, white by day and grey at night.
  weather.SetCloudLayerCount(kSampleCloudLayerCount);
  for (uint32_t layer = 0; layer < uint32_t(kSampleCloudLayerCount); ++layer) {
    weather.GetCloudTexture(layer)->SetPath("Sky\\SampleClouds.dds");
    weather.SetCloudLayerEnabled(layer, true);
    for (uint32_t time = 0; time < QRNWeather::kTimeCount; ++time) {
      weather.SetCloudLayerColor(layer, time, time == 3 ? Rgb(60, 60, 80) : Rgb(250, 250, 250));
      weather.SetCloudLayerAlpha(layer, time, kLayerAlphas[layer]);
    }
  }
  // A green aurora over the northern horizon at night.
  weather.GetAuroraModel().SetModelPath("Sky\\SampleAurora.nif");
  // Fog only far out, so that the cell's own colours show near the camera.
  const float fogValues[QRNWeather::kFogCount] = {60000.0f, 150000.0f, 30000.0f, 80000.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  for (uint32_t i = 0; i < QRNWeather::kFogCount; ++i) weather.SetFog(i, fogValues[i]);
  uint8_t* data = weather.GetData();
  data[0] = 128;   // wind speed 128 / 255, about 0.5
  data[17] = 64;   // wind from about 90 degrees
  data[18] = 32;   // over a range of about 22 degrees
}

}  // namespace

void SetUpSampleClimate(const std::vector<std::unique_ptr<QRNForm>>& forms) {
  auto* weather = dynamic_cast<QRNWeather*>(FirstOfType(forms, kFormTypeWTHR));
  auto* climate = dynamic_cast<QRNClimate*>(FirstOfType(forms, kFormTypeCLMT));
  if (weather != nullptr) {
    SetUpSampleWeather(*weather);
    // The sample sky static shows in this weather only.
    for (const auto& form : forms) {
      if (form->GetFormID() == kSampleSkyStaticFormID) weather->SetSkyStatics({form.get()});
    }
  }
  if (climate == nullptr) return;
  climate->SetEditorID("SampleClimate");
  // Sunrise 6:00-7:00, sunset 18:00-19:00, a weather lasting about 12 hours, both moons, phases of 3 days.
  const uint8_t timing[QRNClimate::kTimingSize] = {36, 42, 108, 114, 128,
                                                   uint8_t(QRNClimate::kPellunShown | QRNClimate::kTeviraShown | 3)};
  for (uint32_t i = 0; i < QRNClimate::kTimingSize; ++i) climate->SetTiming(i, timing[i]);
  climate->GetSunTextureComponent().SetPath("Sky\\Sun.dds");
  climate->GetSunGlareTextureComponent().SetPath("Sky\\SunGlare.dds");
  climate->GetNightSkyComponent().SetModelPath("Sky\\Stars.nif");
  climate->GetWeatherList().Clear();
  if (weather != nullptr) climate->GetWeatherList().AddEntry(weather, 100, nullptr);
  if (auto* world = dynamic_cast<QRNWorldSpace*>(FirstOfType(forms, kFormTypeWRLD))) world->SetClimate(climate);
}

}  // namespace SampleData
