// The sky's blends: the time-of-day slots and weights, the colour blend, the
// colours, fog and image space of each mode, under water included.

#include "QRNShared/QRNForms/World/QRNImageSpace.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWaterForm.h"
#include "QRNShared/Sky/SkyTestSupport.h"
#include "QRNShared/Water/QRNWaterSystem.h"
#include "QXShader/QXLight.h"
#include "QXShader/QXRendererSettings.h"

namespace {

// Drives a Sky made by the shared fixture and compares what it stores with hand-worked numbers:
// slot weights, blended colours, fog distances and powers, light fade distances and image space
// values. Most tests put their inputs into forms, hand the climate or weather to the sky, choose a
// mode and hour, then call an update and read the getters, since stored results change at those
// calls. Colours are packed with red in the lowest byte, so 0x0000FF reads back as pure red. Some
// inputs live in process-wide state, such as the current interior cell, the water system and the
// light fade distances, and are put back at the end of the test.
class SkyColors : public SkyTest::SkyFixture {};

// The tolerance of 1e-4 is far below one step of an 8-bit channel (1/255, about 0.0039), so a
// colour that is one byte value off fails, while float rounding passes. The label names the case,
// as the failing line would be this one for every caller.
void ExpectColor(const NiColor& color, float r, float g, float b, const char* what) {
  EXPECT_NEAR(color.r, r, 1e-4f) << what;
  EXPECT_NEAR(color.g, g, 1e-4f) << what;
  EXPECT_NEAR(color.b, b, 1e-4f) << what;
}

}  // namespace

// Dawn begins at 5.5, sunrise ends at 7, sunset begins at 18, dusk ends at 19.5.
TEST_F(SkyColors, TheHourFallsInATimeOfDayBandWithItsTwoSlotsAndWeight) {
  QRNWeather* weather = NewWeather(0x901);
  Sky& sky = MakeSky();
  sky.SetClimate(m_climate, false);
  // Each twilight band is split at its midpoint, 6.25 and 18.75, where the second slot changes. At
  // 6.0 the sunrise weight is (6.0 - 5.5) / 0.75 = 2/3 over night; at 6.625 it is halfway down
  // from 6.25 to 7, so 0.5 against day. The outer limits belong to the plain slots: 5.5 and 19.5
  // are still all night, 7.0 and 18.0 all day.
  const struct {
    float hour;
    uint32_t first, second;
    float w;
  } cases[] = {{3.0f, Sky::kNight, Sky::kNight, 1.0f},    {5.5f, Sky::kNight, Sky::kNight, 1.0f},
               {6.0f, Sky::kSunrise, Sky::kNight, 2.0f / 3.0f}, {6.25f, Sky::kSunrise, Sky::kDay, 1.0f},
               {6.625f, Sky::kSunrise, Sky::kDay, 0.5f},  {7.0f, Sky::kDay, Sky::kDay, 1.0f},
               {18.0f, Sky::kDay, Sky::kDay, 1.0f},       {18.5f, Sky::kSunset, Sky::kDay, 2.0f / 3.0f},
               {19.125f, Sky::kSunset, Sky::kNight, 0.5f}, {19.5f, Sky::kNight, Sky::kNight, 1.0f},
               {23.9f, Sky::kNight, Sky::kNight, 1.0f}};
  for (const auto& c : cases) {
    sky.SetCurrentHour(c.hour);
    Sky::TimeOfDayBlend blend;
    uint32_t first = 99, second = 99;
    sky.ComputeTimeOfDayBlend(blend, weather, &first, &second);
    EXPECT_EQ(first, c.first) << c.hour;
    EXPECT_EQ(second, c.second) << c.hour;
    EXPECT_NEAR(blend.m_weights[0], c.w, 1e-5f) << c.hour;
    EXPECT_NEAR(blend.m_weights[1], 1.0f - c.w, 1e-5f) << c.hour;
  }
  // Without a weather nothing is touched.
  Sky::TimeOfDayBlend untouched;
  // 7 and 99 are markers that a blend would overwrite, so finding them afterwards shows that a
  // null weather returns before the weights and the slot are written.
  untouched.m_weights[0] = 7.0f;
  uint32_t first = 99;
  sky.ComputeTimeOfDayBlend(untouched, nullptr, &first, nullptr);
  EXPECT_EQ(untouched.m_weights[0], 7.0f);
  EXPECT_EQ(first, 99u);
  // The climate's extension keeps dawn and dusk inside the day.
  m_climate->SetTiming(QRNClimate::kSunriseBegin, 0);
  m_climate->SetTiming(QRNClimate::kSunsetEnd, 143);
  // The sky already has this climate, so it is set again with force once its timings have changed,
  // and the hours are read after that.
  sky.SetClimate(m_climate, true);
  EXPECT_EQ(sky.GetTimeOfDayHour(Sky::kDawnBegin), 0.0f);
  EXPECT_EQ(sky.GetTimeOfDayHour(Sky::kDuskEnd), 23.99f);
}

TEST_F(SkyColors, BlendedColoursAreClampedAboveOneButKeepTheirNegatives) {
  // Every channel is the weighted sum of both inputs. Two times 0xC0 gives 192/255 + 192/255 =
  // 1.506, cut to 1. In the third case 0x33 is 0.2, and 0.2 * -0.5 = -0.1 stays negative. In the
  // last, 0x20 in the low byte is red: 32 * 0.25 = 8, hence 8/255.
  const struct {
    uint32_t c1, c2;
    float w1, w2;
    float r, g, b;
  } cases[] = {{0x0000FF, 0x00FF00, 1.0f, 0.5f, 1.0f, 0.5f, 0.0f},
               {0xC0C0C0, 0xC0C0C0, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
               {0x000033, 0x000000, -0.5f, 1.5f, -0.1f, 0.0f, 0.0f},
               {0x804020, 0x000000, 0.25f, 0.75f, 8.0f / 255.0f, 16.0f / 255.0f, 32.0f / 255.0f}};
  for (const auto& c : cases) {
    Sky::TimeOfDayBlend blend;
    blend.m_colors[0] = c.c1;
    blend.m_colors[1] = c.c2;
    blend.m_weights[0] = c.w1;
    blend.m_weights[1] = c.w2;
    NiColor out;
    Sky::BlendColor(out, blend);
    ExpectColor(out, c.r, c.g, c.b, "blend");
  }
}

TEST_F(SkyColors, EachModeGivesItsColoursFogAndBackground) {
  QRNWeather* weather = NewWeather(0x901);
  weather->SetColor(QRNWeather::kSkyUpper, Sky::kDay, 0x0000FF);
  weather->SetColor(QRNWeather::kFogFar, Sky::kDay, 0x00FF00);
  weather->SetColor(QRNWeather::kFogFar, Sky::kNight, 0xFF0000);
  // With sunrise fog black, the blend at 6.0 shows just the night's share of blue, so a wrong
  // weight can't hide behind a second colour.
  weather->SetColor(QRNWeather::kFogFar, Sky::kSunrise, 0x000000);
  weather->SetColor(QRNWeather::kSunlight, Sky::kDay, 0x204060);
  // As the noon and 23.0 checks below show, the first six entries are day near, day far, night
  // near, night far, day power and night power.
  const float fog[] = {100.0f, 1000.0f, 10.0f, 100.0f, 2.0f, 4.0f, 0.5f, 0.25f};
  for (uint32_t i = 0; i < QRNWeather::kFogCount; ++i) weather->SetFog(i, fog[i]);
  Sky& sky = MakeSky();
  sky.SetClimate(m_climate, false);

  // No sky: grey fog, the fixed light, far fog.
  sky.SetMode(0);
  sky.Update(0.0f);
  ExpectColor(sky.GetColor(QRNWeather::kFogFar), 0.5f, 0.5f, 0.5f, "mode 0 fog");
  ExpectColor(sky.GetColor(QRNWeather::kSunlight), 0.85f, 0.85f, 0.85f, "mode 0 sunlight");
  ExpectColor(sky.GetColor(QRNWeather::kAmbient), 0.35f, 0.35f, 0.35f, "mode 0 ambient");
  ExpectColor(sky.GetColor(QRNWeather::kSkyUpper), 0.0f, 0.0f, 0.0f, "mode 0 sky");
  ExpectColor(sky.GetCloudLayerColor(31), 0.55f, 0.55f, 0.55f, "mode 0 clouds");
  EXPECT_EQ(sky.GetFogNear(), Sky::kNoWeatherFogNear);
  EXPECT_EQ(sky.GetFogFar(), Sky::kNoWeatherFogFar);
  EXPECT_EQ(sky.GetDirectionalAmbient().m_fresnelPower, 2.0f);
  // The background is derived from the fog colour, here the mode's grey 0.5, times the fixed
  // scale.
  ExpectColor(sky.GetBackgroundColor(), 0.5f * Sky::kBackgroundScale, 0.5f * Sky::kBackgroundScale,
              0.5f * Sky::kBackgroundScale, "mode 0 background");

  // The outdoor sky: the weather's colours and its fog by the hour.
  sky.ForceWeather(weather, false);
  sky.SetMode(3);
  // Fog distances and power move from night to day over the whole span from 5.5 to 7, not in two
  // halves like the colours. At 6.0 that is e = 0.5 / 1.5 = 1/3, so near is 10 + 90/3 = 40, far
  // 100 + 900/3 = 400 and power 4 - 2/3 = 10/3. The colour still uses its slot weights, 2/3 black
  // sunrise and 1/3 blue night.
  const struct {
    float hour, fogNear, fogFar, power;
    NiColor fogColor;
  } hours[] = {{12.0f, 100.0f, 1000.0f, 2.0f, {0.0f, 1.0f, 0.0f}},
               {23.0f, 10.0f, 100.0f, 4.0f, {0.0f, 0.0f, 1.0f}},
               {6.0f, 40.0f, 400.0f, 10.0f / 3.0f, {0.0f, 0.0f, 1.0f / 3.0f}}};  // e = 1/3; sunrise over night
  for (const auto& h : hours) {
    sky.SetCurrentHour(h.hour);
    sky.Update(0.0f);
    EXPECT_EQ(sky.GetCurrentWeather(), weather);
    EXPECT_NEAR(sky.GetFogNear(), h.fogNear, 1e-3f) << h.hour;
    EXPECT_NEAR(sky.GetFogFar(), h.fogFar, 1e-2f) << h.hour;
    EXPECT_NEAR(sky.GetFogPower(), h.power, 1e-4f) << h.hour;
    ExpectColor(sky.GetColor(QRNWeather::kFogFar), h.fogColor.r, h.fogColor.g, h.fogColor.b, "fog colour");
  }
  sky.SetCurrentHour(12.0f);
  sky.Update(0.0f);
  ExpectColor(sky.GetColor(QRNWeather::kSkyUpper), 1.0f, 0.0f, 0.0f, "day sky");
  ExpectColor(sky.GetSunSpecular(), 0x60 / 255.0f, 0x40 / 255.0f, 0x20 / 255.0f, "sun specular = sunlight");

  // An interior whose fog far is 0: far 163840 and near 0.17 of it.
  QRNObjectCELL* cell = m_handler->NewInteriorCell("Room");
  cell->SetFogNear(0.0f);
  cell->SetFogFar(0.0f);
  cell->SetFogFarColor(0x000080);
  // The interior mode reads its fog from the world manager's current cell, so the cell is set
  // there before the update. It is cleared at the end because that pointer would outlast this
  // test.
  QRN::GetSingleton()->SetCurrentInteriorCell(cell);
  sky.SetMode(1);
  sky.Update(0.0f);
  EXPECT_FLOAT_EQ(sky.GetFogFar(), 163840.0f);
  EXPECT_FLOAT_EQ(sky.GetFogNear(), 27852.8f);
  ExpectColor(sky.GetColor(QRNWeather::kHorizon), 128.0f / 255.0f, 0.0f, 0.0f, "interior horizon = fog far");
  cell->SetFogFar(200.0f);
  // A near distance beyond far is replaced in the same way as the zero one: 0.17 * 200 = 34.
  cell->SetFogNear(300.0f);  // beyond far
  sky.Update(0.0f);
  EXPECT_FLOAT_EQ(sky.GetFogNear(), 34.0f);
  QRN::GetSingleton()->SetCurrentInteriorCell(nullptr);
}

// Outdoors the lights fade from the preferred start distance over the fade
// range; at the preferred start of 0 they fade from the camera.
TEST_F(SkyColors, OutdoorsTheLightFadeStartsAtThePreferredDistance) {
  Sky& sky = MakeSky();
  sky.SetClimate(m_climate, false);
  sky.SetMode(3);
  const float kept = fLightLODStartFade.GetFloat();
  // The fade range is 500 units, and both ends are stored squared: 800 gives 800 * 800 = 640000
  // and 1300 * 1300 = 1690000; a start of 0 gives 0 and 500 * 500 = 250000.
  const struct {
    float start, startSquared, endSquared;
  } cases[] = {{800.0f, 640000.0f, 1690000.0f}, {0.0f, 0.0f, 250000.0f}};
  for (const auto& c : cases) {
    fLightLODStartFade.SetFloat(c.start);
    sky.Update(0.0f);
    EXPECT_EQ(QXLight::GetFadeStartSquared(), c.startSquared) << c.start;
    EXPECT_EQ(QXLight::GetFadeEndSquared(), c.endSquared) << c.start;
  }
  // The setting and the light distances are global, so both are put back for the tests that
  // follow.
  fLightLODStartFade.SetFloat(kept);
  Sky::SetLightFadeDistances(0.0f, 0.0f);
}

TEST_F(SkyColors, UnderWaterTheFogBlendsShallowToDeepByTheSurfaceHeight) {
  auto* water = new QRNWaterForm();
  water->SetFormID(0x920, false);
  ASSERT_TRUE(m_handler->AddForm(water));
  WaterVisualData& data = water->GetVisualData();
  data.SetWord(WaterVisualData::kShallowColor, 0x0000FF);
  data.SetWord(WaterVisualData::kDeepColor, 0xFF0000);
  data.SetFloat(WaterVisualData::kUnderFogNear, 5.0f);
  data.SetFloat(WaterVisualData::kUnderFogFar, 50.0f);
  QRNWaterSystem* system = QRNWaterSystem::CreateSingleton();
  Sky& sky = MakeSky();
  NiPointer<NiNode> root = new NiNode;
  sky.SetRoot(root);
  sky.SetMode(3);
  // d is the surface height over 1000, held between 0 and 1: 600 gives 0.6, 1500 gives 1, -200
  // gives 0. The colour is (1 - d) of the red shallow colour plus d of the blue deep one. The root
  // is culled at 600 and 1500 and shown at 400 and -200, and the order of the cases makes it
  // switch both ways.
  const struct {
    float height, d;
    bool hidden;
  } cases[] = {{600.0f, 0.6f, true}, {400.0f, 0.4f, false}, {1500.0f, 1.0f, true}, {-200.0f, 0.0f, false}};
  for (const auto& c : cases) {
    system->SetCameraWaterHeight(c.height);
    system->SetCameraWaterType(water);
    system->SetUnderwater(true);
    sky.UpdateFog();
    ExpectColor(sky.GetColor(QRNWeather::kFogNear), 1.0f - c.d, 0.0f, c.d, "under-water fog");
    ExpectColor(sky.GetColor(QRNWeather::kFogFar), 1.0f - c.d, 0.0f, c.d, "under-water fog far");
    EXPECT_EQ(sky.GetFogNear(), 5.0f);
    EXPECT_EQ(sky.GetFogFar(), 50.0f);
    EXPECT_EQ(sky.GetFogMax(), 1.0f);
    EXPECT_EQ(root->GetAppCulled(), c.hidden) << c.height;
  }
  // Out of the water a hidden root comes back.
  system->SetCameraWaterHeight(0.0f);
  system->SetCameraWaterType(nullptr);
  system->SetUnderwater(false);
  sky.UpdateFog();
  EXPECT_FALSE(root->GetAppCulled());
  // No weather was given to this sky, so out of the water the fog returns to the fixed no-weather
  // distance.
  EXPECT_EQ(sky.GetFogFar(), Sky::kNoWeatherFogFar);
  QRNWaterSystem::DestroySingleton();
}

TEST_F(SkyColors, TheImageSpaceWeighsTheWeathersSlotsByTheHourAndTheWeatherFraction) {
  // Without any image space, not even the default one, the renderer keeps its own values.
  {
    Sky bare;
    for (uint32_t mode : {0u, 3u}) {
      bare.SetMode(mode);
      EXPECT_NE(QXShaderManager::GetImageSpaceBaseData(), bare.GetImageSpaceValues()) << mode;
    }
  }
  auto* base = new QRNImageSpace();
  base->SetFormID(Sky::kDefaultImageSpaceFormID, false);
  ASSERT_TRUE(m_handler->AddForm(base));
  base->SetValue(6, 2.0f);
  // Value 19 is a set of flag bits kept in a float; 0x4 | (4 << 3) is 36, which a float holds
  // exactly, so it survives the cast back to an integer.
  base->SetValue(19, float(0x4 | (4 << 3)));
  auto* bright = new QRNImageSpace();
  bright->SetFormID(0x930, false);
  ASSERT_TRUE(m_handler->AddForm(bright));
  bright->SetValue(6, 4.0f);
  QRNWeather* weather = NewWeather(0x901);
  weather->SetImageSpace(Sky::kDay, bright);
  Sky& sky = MakeSky();
  sky.SetClimate(m_climate, false);
  // This pointer is taken once and read after each update, so the sky must keep refilling the same
  // array rather than replace it.
  const float* values = sky.GetImageSpaceValues();

  // No sky: the default image space as it stands.
  sky.SetMode(0);
  EXPECT_EQ(values[6], 2.0f);
  EXPECT_EQ(QXShaderManager::GetImageSpaceBaseData(), values);
  // Outdoors right after a reset (fraction 1, no weather): the default image space by the hour.
  sky.SetMode(3);
  sky.SetCurrentHour(6.625f);  // sunrise and day at half each
  sky.ResetWeather();
  EXPECT_FLOAT_EQ(values[6], 2.0f);
  EXPECT_EQ(int32_t(values[19]), 0x4 | (4 << 3));
  // The weather's own image space for the day, the default one for sunrise.
  sky.ForceWeather(weather, false);
  sky.UpdateImageSpace();
  EXPECT_FLOAT_EQ(values[6], 0.5f * 2.0f + 0.5f * 4.0f);
  sky.SetCurrentHour(12.0f);
  sky.UpdateImageSpace();
  EXPECT_FLOAT_EQ(values[6], 4.0f);
  // A weather update that finds none: fraction 0, only the default image space's flags.
  m_handler->ClearData();
  sky.ResetWeather();
  base = new QRNImageSpace();
  base->SetFormID(Sky::kDefaultImageSpaceFormID, false);
  ASSERT_TRUE(m_handler->AddForm(base));
  base->SetValue(6, 2.0f);
  base->SetValue(19, float(0x4 | (4 << 3)));
  auto* empty = new QRNClimate();
  empty->SetFormID(Sky::kDefaultClimateFormID, false);
  ASSERT_TRUE(m_handler->AddForm(empty));
  sky.UpdateWeather();
  EXPECT_EQ(sky.GetWeatherFraction(), 0.0f);
  EXPECT_EQ(values[6], 0.0f);
  EXPECT_EQ(int32_t(values[19]), 0x4);
  // Interior modes leave the values as they are.
  sky.SetMode(1);
  EXPECT_EQ(values[6], 0.0f);
}

TEST_F(SkyColors, FLerpClampsToZeroToOneAndReportsEqualEnds) {
  const struct {
    float a, b, x, expected;
  } cases[] = {{19.5f, 20.0f, 19.75f, 0.5f}, {19.5f, 20.0f, 18.0f, 0.0f}, {19.5f, 20.0f, 21.0f, 1.0f},
               {5.5f, 5.0f, 5.25f, 0.5f},    {2.0f, 2.0f, 2.0f, 0.0f}};
  // The result is how far x lies from a to b: 19.75 is halfway from 19.5 to 20. Ends in falling
  // order work as well, 5.25 being halfway from 5.5 down to 5. Equal ends give 0 instead of a
  // division by zero, and just the last case has them, hence the single report.
  for (const auto& c : cases) EXPECT_FLOAT_EQ(Sky::FLerp(c.a, c.b, c.x), c.expected) << c.a << " " << c.x;
  EXPECT_EQ(m_capture.Count("FLerp: y1 must not equal y2"), 1);
}
