// QXLight: the fence protocol of its geometry list, its range test, sort key
// and distance fade.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "LightTestSupport.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiCullingProcess.h"
#include "Platform/Gamebryo/NiDirectionalLight.h"
#include "QXShader/QXShadowParabolicLight.h"

namespace {

using LightTest::DataOf;
using LightTest::LitShape;
using LightTest::PointLight;
using LightTest::Record;

// Adds nothing to the shared fixture but a suite name; m_reports, which the tests read, comes from
// the base.
class QXLightTest : public LightTest::LightFixture {};

// The geometry of the light's list in list order; "|" for the fence.
std::vector<std::string> ListOf(const QXLight& light) {
  std::vector<std::string> names;
  // The fence is told apart by its node address before any geometry is read, so no name is asked
  // of it. With no fence in place GetFence() is null and matches no node in the loop.
  for (QXLight::GeometryNode* node = light.GetGeometryHead(); node != nullptr; node = node->m_pNext) {
    names.push_back(node == light.GetFence() ? "|" : node->m_spGeometry->GetName().c_str());
  }
  return names;
}

}  // namespace

TEST_F(QXLightTest, ACollectionMovesGeometryFoundAgainBeforeTheFenceAndDropsTheRest) {
  NiPointer<NiPointLight> kit = PointLight(100.0f);
  QXLightPtr light = Record(kit);
  NiPointer<NiTriShape> a = LitShape("a");
  NiPointer<NiTriShape> b = LitShape("b");
  // The fence enters an empty list and each new geometry goes to the front, giving b, a, fence.
  // Nothing lies behind the fence, so the sweep drops only the fence itself.
  light->InsertUnusedFence();
  light->AddGeometry(a);
  light->AddGeometry(b);
  light->RemoveUnusedGeom();
  EXPECT_EQ(ListOf(*light), (std::vector<std::string>{"b", "a"}));
  EXPECT_TRUE(DataOf(a).HasLight(light) && DataOf(b).HasLight(light));

  // Found again: moved before the fence, its light data untouched.
  DataOf(a).SetChanged(false);
  light->InsertUnusedFence();
  EXPECT_EQ(ListOf(*light), (std::vector<std::string>{"|", "b", "a"}));
  // a is already linked behind the fence, so this call moves its node instead of adding a second
  // one.
  light->AddGeometry(a);
  EXPECT_EQ(ListOf(*light), (std::vector<std::string>{"a", "|", "b"}));
  // New geometry goes to the front.
  NiPointer<NiTriShape> c = LitShape("c");
  light->AddGeometry(c);
  EXPECT_EQ(ListOf(*light), (std::vector<std::string>{"c", "a", "|", "b"}));
  // Only b still lies behind the fence: it leaves the list and its light data loses the light,
  // while c and a stay.
  light->RemoveUnusedGeom();
  EXPECT_EQ(ListOf(*light), (std::vector<std::string>{"c", "a"}));
  EXPECT_EQ(light->GetFence(), nullptr);
  EXPECT_TRUE(DataOf(a).HasLight(light));
  // The flag was cleared before this collection began, so finding it still false shows that
  // neither the move nor the sweep marked a.
  EXPECT_FALSE(DataOf(a).IsChanged());
  EXPECT_FALSE(DataOf(b).HasLight(light));
  EXPECT_TRUE(DataOf(c).HasLight(light));

  // A collection that finds nothing empties the list and every light data.
  light->InsertUnusedFence();
  // The fence went in ahead of c and a and nothing was added since, so both are swept.
  light->RemoveUnusedGeom();
  EXPECT_TRUE(ListOf(*light).empty());
  EXPECT_EQ(light->GetGeometryCount(), 0u);
  for (NiTriShape* shape : {a.operator->(), b.operator->(), c.operator->()}) EXPECT_FALSE(DataOf(shape).HasLight(light));
  // Each fence so far was followed by its sweep, which is the order that raises no report.
  EXPECT_EQ(m_reports.Reports().size(), 0u);
}

TEST_F(QXLightTest, AFenceInPlaceIsReportedAndNeverLinkedTwiceAndASweepWithoutOneKeepsEverything) {
  NiPointer<NiPointLight> kit = PointLight(100.0f);
  QXLightPtr light = Record(kit);
  NiPointer<NiTriShape> a = LitShape("a");
  light->AddGeometry(a);
  // Without a fence: reported, nothing swept.
  light->RemoveUnusedGeom();
  EXPECT_EQ(m_reports.Count("QXLight::RemoveUnusedGeom missing fence"), 1);
  EXPECT_EQ(ListOf(*light), (std::vector<std::string>{"a"}));
  EXPECT_TRUE(DataOf(a).HasLight(light));
  // A second fence: reported; the spare node stays in the list once.
  light->InsertUnusedFence();
  light->InsertUnusedFence();
  EXPECT_EQ(m_reports.Count("QXLight::InsertUnusedFence when fence iter already exists."), 1);
  EXPECT_EQ(ListOf(*light), (std::vector<std::string>{"|", "a"}));
  // Moves a ahead of the one fence, so a single sweep is enough to remove the fence and keep a.
  light->AddGeometry(a);
  light->RemoveUnusedGeom();
  EXPECT_EQ(ListOf(*light), (std::vector<std::string>{"a"}));
  EXPECT_EQ(light->GetGeometryCount(), 1u);
}

TEST_F(QXLightTest, GeometryWithoutLightDataOrRefusingTheLightIsNeverAddedAndShadowLightsAddNone) {
  NiPointer<NiPointLight> kit = PointLight(100.0f);
  QXLightPtr light = Record(kit);
  // With this off the light refuses geometry whose property has flag 14, which is set on land
  // below.
  light->SetLightsLandscape(false);
  NiPointer<NiTriShape> bare = ShaderTest::MakeShape("bare");
  bare->SetShaderProperty(new ShaderTest::TestProperty);
  NiPointer<NiTriShape> land = LitShape("land");
  static_cast<QXShaderProperty*>(land->GetShaderProperty())->SetFlag(14, true);
  NiPointer<NiTriShape> rock = LitShape("rock");
  light->AddGeometry(bare);
  light->AddGeometry(land);
  light->AddGeometry(rock);
  EXPECT_EQ(ListOf(*light), (std::vector<std::string>{"rock"}));
  EXPECT_FALSE(DataOf(land).HasLight(light));

  // The shadow light wraps the same kit as the first light, yet rock's light data tells the two
  // apart: it holds the first and not this one.
  NiPointer<QXShadowParabolicLight> shadow = new QXShadowParabolicLight(false);
  shadow->SetLight(kit);
  shadow->AddGeometry(rock);
  shadow->InsertUnusedFence();
  // One report comes from AddGeometry and one from InsertUnusedFence; both use the same text.
  EXPECT_EQ(m_reports.Count("Adding Geometry to ShadowLight is incorrect."), 2);
  EXPECT_EQ(shadow->GetGeometryCount(), 0u);
  EXPECT_FALSE(DataOf(rock).HasLight(shadow));
}

TEST_F(QXLightTest, APointLightReachesBoundsWithinItsRadiusAndADirectionalLightReachesAll) {
  NiPointer<NiPointLight> kit = PointLight(100.0f);
  QXLightPtr light = Record(kit);
  NiPointer<NiDirectionalLight> sun = new NiDirectionalLight;
  QXLightPtr sunLight = Record(sun);
  struct Case {
    float distance;
    float radius;
    bool point;
  };
  // A point light reaches a bound while the distance is below light radius plus bound radius. For
  // a bound radius of 10 the limit is 100 + 10 = 110, so 105 is reached and 115 is not.
  const Case cases[] = {{105.0f, 10.0f, true}, {115.0f, 10.0f, false}, {50.0f, 0.0f, true}, {1.0e6f, 1.0f, false}};
  for (const Case& test : cases) {
    const NiBound bound(NiPoint3(test.distance, 0.0f, 0.0f), test.radius);
    EXPECT_EQ(light->AffectsBound(bound, nullptr, 1.0f), test.point) << test.distance;
    EXPECT_TRUE(sunLight->AffectsBound(bound, nullptr, 1.0f)) << test.distance;
  }
  EXPECT_EQ(sunLight->GetFade(), 1.0f);
  // The sort key: (distance - bound radius) / light radius.
  EXPECT_FLOAT_EQ(light->ComputeSortKey(NiBound(NiPoint3(0.0f, 60.0f, 0.0f), 10.0f)), 0.5f);
  // ComputeSortKey also stores its result, here (60 - 10) / 100 = 0.5.
  EXPECT_FLOAT_EQ(light->GetSortKey(), 0.5f);
}

TEST_F(QXLightTest, ThePointLightFadeFollowsTheSquaredDistanceBetweenStartAndEnd) {
  NiPointer<NiCamera> camera = new NiCamera;
  camera->Update(0.0f);
  NiPointer<NiCullingProcess> process = new NiCullingProcess(nullptr);
  process->SetCamera(camera);
  // With the planes disabled the frustum can't cull the light, so the visibility state depends on
  // distance alone.
  process->GetFrustumPlanes().DisableAllPlanes();
  // m = distance² - radius², with radius 10.
  struct Case {
    float m;
    float start;
    float end;
    float fade;
    uint32_t state;
  };
  // Between start and end the fade is (end - m) / (end - start): (200 - 150) / 100 = 0.5. Past the
  // end it is 0 and the light is culled; before the start it is 1. An end of 0 turns the fade off,
  // so m = 250 stays visible at 1.
  const Case cases[] = {
      {150.0f, 100.0f, 200.0f, 0.5f, QXLight::kVisible}, {250.0f, 100.0f, 200.0f, 0.0f, QXLight::kCulled},
      {50.0f, 100.0f, 200.0f, 1.0f, QXLight::kVisible},  {250.0f, 100.0f, 0.0f, 1.0f, QXLight::kVisible},
  };
  for (const Case& test : cases) {
    // The fade values are static, shared by all lights, and must be set before UpdateFade reads
    // them.
    QXLight::SetFadeValues(test.start, test.end);
    // Solves m = distance² - 10² for the distance from the camera at the origin: m = 150 puts the
    // light at sqrt(250), about 15.8.
    NiPointer<NiPointLight> kit = PointLight(10.0f, NiPoint3(std::sqrt(test.m + 100.0f), 0.0f, 0.0f));
    QXLightPtr light = Record(kit);
    light->UpdateFade(process);
    EXPECT_NEAR(light->GetFade(), test.fade, 1e-4f) << test.m;
    EXPECT_EQ(light->GetVisibilityState(), test.state) << test.m;
  }
  // Without the distance switch the fade is 1.
  QXLight::SetFadeValues(100.0f, 200.0f);
  // Here m is 1000² - 10² = 999900, far past the end of 200, so the light would be culled if its
  // distance counted.
  NiPointer<NiPointLight> far = PointLight(10.0f, NiPoint3(1000.0f, 0.0f, 0.0f));
  QXLightPtr steady = Record(far);
  steady->SetFadesWithDistance(false);
  steady->UpdateFade(process);
  EXPECT_EQ(steady->GetFade(), 1.0f);
  EXPECT_EQ(steady->GetVisibilityState(), QXLight::kVisible);
}

TEST_F(QXLightTest, ALightGoingOutOfSightMarksTheLightDataOfItsGeometryChanged) {
  NiPointer<NiCamera> camera = new NiCamera;
  camera->Update(0.0f);
  NiPointer<NiCullingProcess> process = new NiCullingProcess(nullptr);
  process->SetCamera(camera);
  process->GetFrustumPlanes().DisableAllPlanes();
  QXLight::SetFadeValues(100.0f, 200.0f);
  // At distance 5, m is 25 - 100 = -75, below the start, so the first update leaves the light
  // visible.
  NiPointer<NiPointLight> kit = PointLight(10.0f, NiPoint3(5.0f, 0.0f, 0.0f));
  QXLightPtr light = Record(kit);
  NiPointer<NiTriShape> a = LitShape("a");
  light->AddGeometry(a);
  light->UpdateFade(process);
  // Clears the mark that adding the geometry may have left, so that a true flag at the end comes
  // from the steps that follow.
  DataOf(a).SetChanged(false);
  kit->SetTranslate(NiPoint3(100.0f, 0.0f, 0.0f));
  // SetTranslate changes only the local transform; Update carries it into the world transform. The
  // light now has m = 10000 - 100 = 9900, past the end of 200.
  kit->Update(0.0f);
  light->UpdateFade(process);
  EXPECT_EQ(light->GetVisibilityState(), QXLight::kCulled);
  EXPECT_TRUE(DataOf(a).IsChanged());
}
