// QXShaderPropertyLightData: refreshes against the lights' own lists, and
// the ordered lights of a pass.

#include <gtest/gtest.h>

#include <vector>

#include "LightTestSupport.h"
#include "QXShader/QXShadowFrustumLight.h"

namespace {

using LightTest::DataOf;
using LightTest::LitShape;
using LightTest::PointLight;
using LightTest::Record;

// Drives the light list of a shape's shader property from both sides: links made through a light's
// AddGeometry and links made directly with AddLight. A refresh runs as BeginRefresh, re-adding the
// lights found again, then EndRefresh, and the tests check which links remain on both the light
// and the shape. The pass tests fill an output array from the same list and check its order, the
// shadow lights counted separately, and the flag for the sun's shadow, which the call both reads
// and writes.
class LightDataTest : public LightTest::LightFixture {};

}  // namespace

TEST_F(LightDataTest, ARefreshDropsStaticLightsNotFoundAgainAndKeepsDynamicOnes) {
  NiPointer<NiTriShape> shape = LitShape("shape");
  QXShaderPropertyLightData& data = DataOf(shape);
  std::vector<NiPointer<NiPointLight>> kits;
  std::vector<QXLightPtr> lights;
  // Index 1 is the dynamic light, with a static one on either side of it.
  for (bool dynamic : {false, true, false}) {
    kits.push_back(PointLight(100.0f));
    lights.push_back(Record(kits.back(), dynamic));
    lights.back()->AddGeometry(shape);
  }
  ASSERT_EQ(data.GetLightCount(), 3u);
  // Only the last static light is found again.
  data.BeginRefresh();
  lights[2]->AddGeometry(shape);
  data.EndRefresh(shape);
  EXPECT_EQ(data.GetLightCount(), 2u);
  // The refound static light now comes first, ahead of the dynamic light that was added before it,
  // so an index taken before a refresh may name another light afterwards.
  EXPECT_EQ(data.GetLightAt(0), lights[2]);
  EXPECT_TRUE(data.HasLight(lights[1]));
  EXPECT_FALSE(data.HasLight(lights[0]));
  EXPECT_TRUE(data.IsChanged());
  EXPECT_EQ(data.GetFence(), -1);
  // Both sides stay in step: the dropped light no longer lists the shape.
  EXPECT_FALSE(lights[0]->HasGeometry(shape));
  EXPECT_TRUE(lights[1]->HasGeometry(shape));
  EXPECT_TRUE(lights[2]->HasGeometry(shape));
}

TEST_F(LightDataTest, ALightAddedTwiceOutsideARefreshIsListedOnceAndRemovalKeepsTheRestInOrder) {
  NiPointer<NiPointLight> kit = PointLight(10.0f);
  QXLightPtr first = Record(kit);
  // Both records wrap the same point light yet get indices 0 and 1: the list tells entries apart
  // by record, not by the point light behind them.
  QXLightPtr second = Record(kit);
  QXShaderPropertyLightData data;
  EXPECT_EQ(data.AddLight(first), 0u);
  EXPECT_EQ(data.AddLight(second), 1u);
  // Cleared so that the check below shows that a repeated add returns the existing index and
  // leaves the flag alone.
  data.SetChanged(false);
  EXPECT_EQ(data.AddLight(first), 0u);
  EXPECT_EQ(data.GetLightCount(), 2u);
  EXPECT_FALSE(data.IsChanged());
  // During a refresh a removal waits for its end.
  data.BeginRefresh();
  data.RemoveLight(first);
  EXPECT_EQ(data.GetLightCount(), 2u);
  // Neither light was added again between the two calls, so second goes as well as first and the
  // count falls from 2 to 0.
  data.EndRefresh(nullptr);
  data.SetChanged(false);
  EXPECT_EQ(data.GetLightCount(), 0u);
  data.AddLight(first);
  data.AddLight(second);
  data.RemoveLight(first);
  EXPECT_EQ(data.GetLightCount(), 1u);
  EXPECT_EQ(data.GetLightAt(0), second);
  EXPECT_TRUE(data.IsChanged());
  EXPECT_EQ(m_reports.Count("apSSLight hasn't been removed"), 0);
}

TEST_F(LightDataTest, DetachingGeometryOfAnotherPropertyIsRefusedAndOwnGeometryLeavesEveryLight) {
  NiPointer<NiTriShape> shape = LitShape("shape");
  NiPointer<NiTriShape> other = LitShape("other");
  NiPointer<NiPointLight> kit = PointLight(100.0f);
  QXLightPtr light = Record(kit);
  light->AddGeometry(shape);
  // The geometry handed over has a shader property of its own, so the call reports once and the
  // link between light and shape survives.
  DataOf(shape).DetachGeometry(other);
  EXPECT_EQ(m_reports.Count("We're trying to remove a geometry that doesn't belong to us."), 1);
  EXPECT_TRUE(light->HasGeometry(shape));
  DataOf(shape).DetachGeometry(shape);
  EXPECT_EQ(DataOf(shape).GetLightCount(), 0u);
  EXPECT_FALSE(light->HasGeometry(shape));
}

TEST_F(LightDataTest, APassGetsAtMostMaxLightsWithTheSunFirst) {
  NiPointer<NiTriShape> shape = LitShape("shape");
  QXShaderPropertyLightData& data = DataOf(shape);
  std::vector<NiPointer<NiPointLight>> kits;
  std::vector<QXLightPtr> lights;
  for (int i = 0; i < 6; ++i) {
    kits.push_back(PointLight(100.0f));
    lights.push_back(Record(kits.back()));
    data.AddLight(lights.back());
  }
  // A culled light and a hidden one are skipped.
  lights[0]->SetVisibilityState(QXLight::kCulled);
  QXLight* out[16] = {};
  int32_t shadowLights = -1;
  bool sunShadow = false;
  auto* property = static_cast<QXShaderProperty*>(shape->GetShaderProperty());
  // Five places: the sun takes the first and lights 1 to 4 the rest. Light 0 is culled, and light
  // 5 is usable but finds no room.
  uint32_t count = data.GetPassLights(out, 5, shadowLights, m_node, property, true, sunShadow, false, 0);
  ASSERT_EQ(count, 5u);
  EXPECT_EQ(out[0], m_node->GetSunLight());
  for (uint32_t i = 1; i < 5; ++i) EXPECT_EQ(out[i], lights[i]) << i;
  EXPECT_EQ(shadowLights, 0);
  kits[1]->SetAppCulled(true);
  // With room for 16, the limit no longer decides: the sun plus lights 2 to 5 give 5.
  count = data.GetPassLights(out, 16, shadowLights, m_node, property, false, sunShadow, false, 0);
  EXPECT_EQ(count, 5u);
  EXPECT_EQ(out[1], lights[2]);
  // The sun is not in the list, so 6 lights less the culled and the hidden one leave 4.
  EXPECT_EQ(data.CountEnabledLights(), 4);
}

TEST_F(LightDataTest, ShadowSlotsTheGeometryWasDrawnIntoComeAfterTheSunAndOnlyTheSunsTasksGiveNone) {
  NiPointer<NiTriShape> shape = LitShape("shape");
  QXShaderPropertyLightData& data = DataOf(shape);
  auto* property = static_cast<QXShaderProperty*>(shape->GetShaderProperty());
  NiPointer<NiPointLight> kit = PointLight(100.0f);
  NiPointer<QXShadowFrustumLight> spot = new QXShadowFrustumLight(1.0f, 1.0f, 5.0f, 0.0f);
  spot->SetLight(kit);
  // The sun's two splits in slots 0 and 1, the spot light in slot 2.
  m_node->AssignShadowSlots(m_node->GetSunShadowLight(), 0, 2);
  m_node->AssignShadowSlots(spot, 2, 1);
  QXLight* out[16] = {};
  int32_t shadowLights = -1;

  // Accumulated only by the sun's tasks: no point or spot shadow light.
  property->SetShadowAccumFlags(0x3);
  bool sunShadow = true;
  uint32_t count = data.GetPassLights(out, 16, shadowLights, m_node, property, true, sunShadow, false, 0);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(out[0], static_cast<QXLight*>(m_node->GetSunShadowLight()));
  EXPECT_EQ(shadowLights, 0);
  EXPECT_TRUE(sunShadow);
  EXPECT_EQ(data.CountShadowLights(property), 0);

  // Drawn into the spot light's map too.
  property->SetShadowAccumFlags(0x4);
  sunShadow = true;
  count = data.GetPassLights(out, 16, shadowLights, m_node, property, true, sunShadow, false, 0);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(out[1], static_cast<QXLight*>(spot));
  // Two lights are returned but one is counted here, because the sun's shadow light is left out of
  // this number.
  EXPECT_EQ(shadowLights, 1);
  EXPECT_EQ(data.CountShadowLights(property), 1);

  // Without the sun's slots examined the sun's shadow is not used.
  property->SetShadowAccumFlags(0xFFFF);
  property->SetShadowAccumFlags(0x4);
  // Set to true before the call, so the false read afterwards was written by GetPassLights.
  sunShadow = true;
  data.GetPassLights(out, 16, shadowLights, m_node, property, true, sunShadow, false, 0);
  EXPECT_FALSE(sunShadow);
  // The node belongs to the fixture and outlives spot, so its slots are emptied before spot goes
  // out of scope.
  m_node->ClearShadowSlots();
}
