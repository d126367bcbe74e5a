// The sky's state: how long a weather lasts, how the climate, a region or an
// override choose the weather, the modes, the wind a weather gives and the
// sky statics.

#include <cmath>

#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/Regions/QRNRegion.h"
#include "QRNShared/Regions/QRNRegionDataWeather.h"
#include "QRNShared/Sky/SkyTestSupport.h"

using SkyTest::Draws;
using SkyTest::Fraction;

namespace {

class SkyWeather : public SkyTest::SkyFixture {
 protected:
  // An interior cell whose sky region lists the weathers at the chances, made current.
  QRNRegion* CurrentRegion(std::initializer_list<std::pair<QRNWeather*, int32_t>> weathers) {
    auto* region = new QRNRegion();
    region->SetFormID(0x950, false);
    EXPECT_TRUE(m_handler->AddForm(region));
    auto* data = static_cast<QRNRegionDataWeather*>(region->GetDataList().Add(std::make_unique<QRNRegionDataWeather>()));
    for (const auto& [weather, chance] : weathers) data->GetWeatherList().AddEntry(weather, chance, nullptr);
    QRNObjectCELL* cell = m_handler->NewInteriorCell("Room");
    cell->GetExtraDataList().SetCellSkyRegion(region);
    QRN::GetSingleton()->SetCurrentInteriorCell(cell);
    return region;
  }
};

}  // namespace

TEST_F(SkyWeather, AWeatherLastsByTheClimatesVolatilityAndElapsedHoursCrossMidnight) {
  Sky& sky = MakeSky();
  sky.SetClimate(m_climate, false);
  const struct {
    uint8_t volatility;
    float hours;
  } durations[] = {{0, 23.0f}, {255, 1.0f}, {51, 1.0f + 22.0f * 204.0f / 255.0f}};
  for (const auto& d : durations) {
    m_climate->SetTiming(QRNClimate::kVolatility, d.volatility);
    EXPECT_FLOAT_EQ(sky.GetWeatherDuration(), d.hours) << int(d.volatility);
  }
  QRNWeather* rain = NewWeather(0x901);
  const struct {
    float changed, now, elapsed;
  } hours[] = {{23.0f, 1.0f, 2.0f}, {10.0f, 12.5f, 2.5f}, {5.0f, 5.0f, 0.0f}};
  for (const auto& h : hours) {
    sky.SetCurrentHour(h.changed);
    sky.ForceWeather(rain, false);
    EXPECT_EQ(sky.GetLastChangeHour(), h.changed);
    sky.SetCurrentHour(h.now);
    EXPECT_FLOAT_EQ(sky.GetElapsedHours(), h.elapsed);
  }
  sky.SetCurrentHour(24.0f);  // ignored
  EXPECT_EQ(sky.GetCurrentHour(), 5.0f);
}

TEST_F(SkyWeather, TheClimatesWeatherStaysForItsDurationAndIsDrawnAgainAfter) {
  QRNWeather* clear = NewWeather(0x901);
  QRNWeather* rain = NewWeather(0x902);
  m_climate->GetWeatherList().AddEntry(clear, 100, nullptr);
  m_climate->SetTiming(QRNClimate::kVolatility, 255);  // one hour
  Sky& sky = MakeSky();
  sky.SetClimate(m_climate, false);
  sky.SetMode(3);
  sky.UpdateWeather();
  EXPECT_EQ(sky.GetCurrentWeather(), clear);
  EXPECT_NE(sky.GetFlags() & Sky::kFlagWeatherChanged, 0u);
  EXPECT_EQ(sky.GetWeatherFraction(), 1.0f);
  EXPECT_EQ(sky.GetLastChangeHour(), 10.0f);
  // The list changes, but the hour has not passed: kept, and no change this time.
  m_climate->GetWeatherList().Clear();
  m_climate->GetWeatherList().AddEntry(rain, 100, nullptr);
  sky.SetCurrentHour(10.5f);
  sky.UpdateWeather();
  EXPECT_EQ(sky.GetCurrentWeather(), clear);
  EXPECT_EQ(sky.GetFlags() & Sky::kFlagWeatherChanged, 0u);
  // Past the duration the climate draws again, and the new weather shows in the same update.
  sky.SetCurrentHour(11.5f);
  sky.Update(0.0f);
  EXPECT_EQ(sky.GetCurrentWeather(), rain);
  EXPECT_EQ(sky.GetLastChangeHour(), 11.5f);
}

// A region change to a region that lists the shown weather keeps it while r > elapsed / duration.
TEST_F(SkyWeather, ARegionThatListsTheShownWeatherKeepsItByChance) {
  QRNWeather* clear = NewWeather(0x901);
  QRNWeather* storm = NewWeather(0x902);
  const struct {
    float elapsed;
    double r;
    bool kept;
  } cases[] = {{0.0f, 0.01, true}, {11.5f, 0.75, true}, {11.5f, 0.25, false}, {22.5f, 0.97, false}};
  for (const auto& c : cases) {
    Sky& sky = MakeSky();
    sky.SetClimate(m_climate, false);  // volatility 0: 23 hours
    CurrentRegion({{clear, 50}, {storm, 50}});
    sky.SetCurrentHour(1.0f);
    sky.ForceWeather(clear, false);
    sky.SetCurrentHour(1.0f + c.elapsed);
    Draws() = {75, Fraction(c.r)};  // the region's pick (storm), then r
    sky.UpdateWeather();
    EXPECT_EQ(sky.GetCurrentWeather(), c.kept ? clear : storm) << c.elapsed << " " << c.r;
    EXPECT_NE(sky.GetLastRegion(), nullptr);
    QRN::GetSingleton()->SetCurrentInteriorCell(nullptr);
    m_handler->ClearData();
    m_climate = new QRNClimate();
    m_climate->SetFormID(0x900, false);
    clear = NewWeather(0x901);
    storm = NewWeather(0x902);
    ASSERT_TRUE(m_handler->AddForm(m_climate));
  }
}

TEST_F(SkyWeather, AnExpiredOverrideGivesWayToTheRegionsWeatherInTheSameUpdate) {
  QRNWeather* fog = NewWeather(0x901);
  QRNWeather* storm = NewWeather(0x902);
  m_climate->SetTiming(QRNClimate::kVolatility, 255);  // one hour
  Sky& sky = MakeSky();
  sky.SetClimate(m_climate, false);
  CurrentRegion({{storm, 100}});
  sky.ForceWeather(fog, true);
  sky.SetCurrentHour(10.5f);
  sky.UpdateWeather();
  EXPECT_EQ(sky.GetCurrentWeather(), fog);
  EXPECT_EQ(sky.GetOverrideWeather(), fog);
  sky.SetCurrentHour(11.5f);
  sky.UpdateWeather();
  EXPECT_EQ(sky.GetOverrideWeather(), nullptr);
  EXPECT_EQ(sky.GetCurrentWeather(), storm);
  EXPECT_EQ(sky.GetFlags() & Sky::kFlagRegionAgain, 0u);
  // Clearing an override asks for the region's weather again.
  sky.SetWeather(fog, true);
  EXPECT_EQ(sky.GetCurrentWeather(), storm);
  sky.ClearOverrideWeather();
  EXPECT_NE(sky.GetFlags() & Sky::kFlagRegionAgain, 0u);
}

TEST_F(SkyWeather, WithoutAClimateOrAWeatherTheSkyReportsAndGoesOnWithout) {
  Sky& sky = MakeSky();
  m_handler->ClearData();  // no climate, no default climate
  sky.UpdateWeather();
  EXPECT_EQ(sky.GetClimate(), nullptr);
  EXPECT_EQ(sky.GetCurrentWeather(), nullptr);
  EXPECT_EQ(sky.DetermineDefaultWeather(false), nullptr);
  EXPECT_EQ(m_capture.Count("Sky::DetermineDefaultWeather - Trying to determine default weather without a valid climate."), 1);
  // A default climate with no weathers, and 0x15E no weather: none found.
  auto* empty = new QRNClimate();
  empty->SetFormID(Sky::kDefaultClimateFormID, false);
  ASSERT_TRUE(m_handler->AddForm(empty));
  auto* notAWeather = new QRNClimate();
  notAWeather->SetFormID(Sky::kDefaultWeatherFormID, false);
  ASSERT_TRUE(m_handler->AddForm(notAWeather));
  sky.UpdateWeather();
  EXPECT_EQ(sky.GetClimate(), empty);
  EXPECT_EQ(sky.GetCurrentWeather(), nullptr);
  EXPECT_EQ(sky.GetWeatherFraction(), 0.0f);
  EXPECT_EQ(m_capture.Count("Sky::UpdateWeather failed to determine an active weather."), 1);
}

TEST_F(SkyWeather, ModesShowTheRootOnlyWhenVisibleAndSwitchTheSunDisc) {
  const struct {
    uint32_t from, to;
    bool rootHidden, culled, sunHidden;
  } cases[] = {{0, 3, false, false, false}, {0, 2, false, false, true}, {1, 2, false, false, true},
               {3, 0, false, true, false},  {2, 1, false, true, true},  {0, 3, true, true, false},
               {4, 3, false, false, false}, {3, 4, false, true, false}};
  for (const auto& c : cases) {
    Sky& sky = MakeSky();
    NiPointer<NiNode> root = new NiNode;
    sky.SetRoot(root);
    sky.SetMode(c.from);
    if (c.from == 2) sky.SetFlags(sky.GetFlags() | Sky::kFlagSunHidden);
    sky.SetFlags(sky.GetFlags() & ~Sky::kFlagModeSet);
    sky.SetRootHidden(c.rootHidden);
    sky.SetMode(c.to);
    EXPECT_EQ(sky.GetMode(), c.to);
    EXPECT_NE(sky.GetFlags() & Sky::kFlagModeSet, 0u);
    EXPECT_EQ(root->GetAppCulled(), c.culled) << c.from << " > " << c.to;
    EXPECT_EQ((sky.GetFlags() & Sky::kFlagSunHidden) != 0, c.sunHidden) << c.from << " > " << c.to;
  }
  MakeSky().SetMode(5);
  EXPECT_EQ(m_sky->GetMode(), 0u);
}

TEST_F(SkyWeather, TheWindTakesTheWeathersSpeedAndTheClosestOfFourDirectionDraws) {
  constexpr float kPi = 3.14159265358979f;
  const struct {
    uint8_t direction, range;
    std::initializer_list<uint32_t> draws;
    float degrees;
  } cases[] = {
      {64, 0, {}, 64.0f / 255.0f * 360.0f},  // no range: the base direction, nothing drawn
      // Range 255: offsets -90 + 180 r; the smallest of 0.9, 0.2, 0.55, 0.7 is 0.55 (+9 degrees).
      {128, 255, {Fraction(0.9), Fraction(0.2), Fraction(0.55), Fraction(0.7)}, 128.0f / 255.0f * 360.0f + 9.0f},
      {255, 51, {Fraction(1.0 - 1e-9), Fraction(1.0 - 1e-9), Fraction(1.0 - 1e-9), Fraction(0.75)}, 9.0f},  // past 360
      {0, 255, {Fraction(0.25), Fraction(0.25), Fraction(0.25), Fraction(0.25)}, 315.0f},  // below 0
  };
  QRNWeather* windy = NewWeather(0x901);
  windy->GetData()[0] = 128;
  for (const auto& c : cases) {
    Sky& sky = MakeSky();
    sky.SetClimate(m_climate, false);
    sky.SetMode(3);
    windy->GetData()[17] = c.direction;
    windy->GetData()[18] = c.range;
    sky.ForceWeather(windy, false);
    Draws() = c.draws;
    sky.UpdateWind();
    EXPECT_FLOAT_EQ(sky.GetWindSpeed(), 128.0f / 255.0f);
    EXPECT_NEAR(sky.GetWindDirection(), c.degrees * kPi / 180.0f, 1e-4f) << int(c.direction) << " " << int(c.range);
    EXPECT_TRUE(Draws().empty());
    EXPECT_NE(sky.GetFlags() & Sky::kFlagWindChanged, 0u);
    // Without a weather change the direction stays; outside mode 3 nothing changes.
    const float direction = sky.GetWindDirection();
    sky.SetFlags(sky.GetFlags() & ~(Sky::kFlagWeatherSet | Sky::kFlagWeatherChanged));
    Draws() = {Fraction(0.0)};
    sky.UpdateWind();
    EXPECT_EQ(sky.GetWindDirection(), direction);
  }
  Sky& indoors = MakeSky();
  indoors.ForceWeather(windy, false);
  indoors.SetMode(1);
  indoors.UpdateWind();
  EXPECT_EQ(indoors.GetWindSpeed(), 0.0f);
  EXPECT_EQ(indoors.GetWindDirection(), 1.0f);
}

// A placed static is kept while it has 3D, shown at full fade in a weather
// that lists its base object and hidden in any other, in the same update as
// the weather changes.
TEST_F(SkyWeather, SkyStaticsShowOnlyInWeathersThatListTheirStatic) {
  auto* rock = new QRNObjectSTAT();
  rock->SetFormID(0x940, false);
  ASSERT_TRUE(m_handler->AddForm(rock));
  QRNWeather* clear = NewWeather(0x901);
  QRNWeather* storm = NewWeather(0x902);
  clear->SetSkyStatics({rock});
  m_climate->GetWeatherList().AddEntry(clear, 100, nullptr);
  m_climate->SetTiming(QRNClimate::kVolatility, 255);  // one hour
  Sky& sky = MakeSky();
  sky.SetClimate(m_climate, false);

  QRNObjectREFR placed, notStatic;
  placed.SetBaseObject(rock);
  notStatic.SetBaseObject(storm);
  NiNodePtr model = new NiNode();
  placed.Set3D(model, false);
  notStatic.Set3D(NiNodePtr(new NiNode()), false);
  QXPointerHandle<QRNObjectREFR> handle, other;
  placed.GetHandle(handle);
  notStatic.GetHandle(other);
  sky.ForceWeather(storm, false);
  sky.AddSkyStatic(handle);
  sky.AddSkyStatic(other);
  EXPECT_EQ(sky.GetSkyStaticCount(), 1u);
  EXPECT_TRUE(model->GetAppCulled());
  EXPECT_EQ(model->GetActorAlpha(), 0.0f);
  // Past the storm's hour the climate's clear weather comes, and the static with it.
  sky.SetCurrentHour(12.0f);
  sky.UpdateWeather();
  ASSERT_EQ(sky.GetCurrentWeather(), clear);
  EXPECT_FALSE(model->GetAppCulled());
  EXPECT_EQ(model->GetActorAlpha(), 1.0f);
  // Without its 3D the entry goes; removed, it is gone too.
  placed.Set3D(nullptr, false);
  sky.UpdateSkyStatics();
  EXPECT_EQ(sky.GetSkyStaticCount(), 0u);
  placed.Set3D(model, false);
  sky.AddSkyStatic(handle);
  EXPECT_EQ(sky.GetSkyStaticCount(), 1u);
  sky.RemoveSkyStatic(handle);
  EXPECT_EQ(sky.GetSkyStaticCount(), 0u);
  placed.Set3D(nullptr, false);
  notStatic.Set3D(nullptr, false);
}
