// Shadow lights: the records of their shadow maps, the sun's split
// distances, direction rules and texel snapping, and the frustum light's
// extents and visibility test.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "LightTestSupport.h"
#include "ShaderTestSupport.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiDirectionalLight.h"
#include "Platform/Gamebryo/NiPointLight.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/QXGeometryListCullingProcess.h"
#include "QXShader/QXShadowDirectionalLight.h"
#include "QXMain/QXParabolicCullingProcess.h"
#include "QXShader/MTRenderingSystem.h"
#include "QXShader/QXShadowFrustumLight.h"
#include "QXShader/QXShadowParabolicLight.h"
#include "QXShader/QXTextureManager.h"

namespace {

// Checks the geometry behind shadow maps by comparing directions, split distances, viewports,
// cameras and clip planes with values worked out beforehand. The helpers build directions from
// angles in degrees and cameras from a direction and an up vector; the tests pass these to the
// static calculations or to UpdateShadowCameras and read the results from the light's record for
// each map. The sun tests that need cameras first place a directional light with ComputeLightBasis
// and attach it with SetLight. One test with its own fixture runs whole frames with threads
// started, where cameras are updated, maps accumulated, maps rendered and the frame ended, in that
// order.
constexpr float kPi = std::numbers::pi_v<float>;
// Multiplying by this turns degrees into radians, dividing by it turns radians into degrees.
constexpr float kDegree = kPi / 180.0f;

class QXShadowLightTest : public ShaderTest::ShaderFixture {};

// The direction degrees away from (0, 0, -1) in the x-z plane.
NiPoint3 Tilted(float degrees) { return {std::sin(degrees * kDegree), 0.0f, -std::cos(degrees * kDegree)}; }

float AngleBetween(const NiPoint3& a, const NiPoint3& b) {
  // The cross length and the dot product both scale with the two lengths, so the vectors need not
  // be unit vectors. The arctangent also stays exact near zero: at 0.001 degrees the cosine
  // differs from 1 by about 1.5e-10, which a float cannot hold, so an arccosine could not support
  // the 1e-3 limits used below.
  return std::atan2(a.Cross(b).Length(), a.Dot(b)) / kDegree;
}

// A camera at position looking along direction (columns D, U, R of its rotation).
NiCameraPtr CameraAt(const NiPoint3& position, const NiPoint3& direction, const NiPoint3& up, const NiFrustum& frustum) {
  NiCameraPtr camera = new NiCamera;
  // The result is a proper rotation only if direction and up are unit vectors at right angles to
  // each other, as they are in the calls here; UnitCross normalises right alone.
  NiPoint3 right = direction.UnitCross(up);
  NiTransform transform;
  for (int r = 0; r < 3; ++r) {
    // The second index is the column, so each vector fills one column. Indexing from the address
    // of x relies on x, y and z lying next to each other in NiPoint3.
    transform.m_Rotate.SetEntry(r, 0, (&direction.x)[r]);
    transform.m_Rotate.SetEntry(r, 1, (&up.x)[r]);
    transform.m_Rotate.SetEntry(r, 2, (&right.x)[r]);
  }
  transform.m_Translate = position;
  camera->SetWorldTransform(transform);
  camera->SetViewFrustum(frustum);
  return camera;
}

}  // namespace

TEST_F(QXShadowLightTest, TwoSplitsOfTheShadowRangeBlendUniformAndLogarithmicDistances) {
  // Split 0 of 2 ends halfway between two distances: the uniform one, 10 + 2490 / 2 = 1255, and
  // the logarithmic one, 10 * sqrt(250) = 158.1. Their mean is about 706.6.
  EXPECT_NEAR(QXShadowDirectionalLight::ComputeSplitDistance(0, 2, 10.0f, 2500.0f),
              0.5f * (10.0f + 2490.0f * 0.5f) + 0.5f * 10.0f * std::sqrt(250.0f), 1e-3f);
  EXPECT_NEAR(QXShadowDirectionalLight::ComputeSplitDistance(0, 2, 10.0f, 2500.0f), 706.6f, 0.05f);
  // For the last split both distances equal the far end, so the blend gives it back up to
  // rounding.
  EXPECT_NEAR(QXShadowDirectionalLight::ComputeSplitDistance(1, 2, 10.0f, 2500.0f), 2500.0f, 1e-2f);
  // A view far plane nearer than the shadow distance ends the last split.
  EXPECT_NEAR(QXShadowDirectionalLight::ComputeSplitDistance(1, 2, 10.0f, 800.0f), 800.0f, 1e-3f);
}

TEST_F(QXShadowLightTest, TheSunKeepsSmallChangesBlendsModerateOnesAndSnapsLargeOnes) {
  // Threshold 0.5 degrees: twice its cosine distance is about 0.707 degrees.
  QXShadowDirectionalLightPtr light = new QXShadowDirectionalLight(2);
  EXPECT_EQ(light->GetTransition(), 1.0f);
  // The first update snaps straight to a distant sun.
  NiPoint3 start = Tilted(40.0f);
  // The factor 3 shows that the length of the given direction does not matter, and the small step
  // of 0.1 that a first update does not blend.
  NiPoint3 aimed = light->UpdateSunDirection(start * 3.0f, 0.1f);
  EXPECT_LT(AngleBetween(aimed, start), 1e-3f);
  EXPECT_EQ(light->GetTransition(), 1.0f);

  // The cosine distance grows with the square of a small angle, so doubling it widens the angle by
  // sqrt(2): 0.5 becomes 0.707 degrees. Hence 0.3 is kept out, 0.6 falls between the limits and
  // blends, and 5 lies beyond both and snaps.
  struct Case {
    float m_fChange;
    bool m_bBlends;
    bool m_bMoves;
  } cases[] = {{0.3f, false, false}, {0.6f, true, true}, {5.0f, false, true}};
  for (const Case& c : cases) {
    // A fresh light for each case, so that no direction or half-finished blend carries over from
    // the case before.
    light = new QXShadowDirectionalLight(2);
    light->UpdateSunDirection(start, 0.1f);
    NiPoint3 target = Tilted(40.0f + c.m_fChange);
    NiPoint3 first = light->UpdateSunDirection(target, 0.25f);
    if (!c.m_bMoves) {
      EXPECT_LT(AngleBetween(first, start), 1e-3f) << c.m_fChange;
      // The stored direction stays put too, not just the returned one.
      EXPECT_LT(AngleBetween(light->GetSunDirection(), start), 1e-3f) << c.m_fChange;
    } else if (c.m_bBlends) {
      EXPECT_NEAR(light->GetTransition(), 0.25f, 1e-5f) << c.m_fChange;
      // A quarter of the way through a change of 0.6 degrees the light has turned by about 0.15
      // degrees.
      EXPECT_NEAR(AngleBetween(first, start), 0.25f * c.m_fChange, 0.02f) << c.m_fChange;
      // Adding 1.0 to a transition of 0.25 runs past the end; it must stop at exactly 1, with the
      // direction on the target rather than beyond it.
      NiPoint3 later = light->UpdateSunDirection(target, 1.0f);
      EXPECT_EQ(light->GetTransition(), 1.0f);
      EXPECT_LT(AngleBetween(later, target), 1e-3f) << c.m_fChange;
    } else {
      EXPECT_LT(AngleBetween(first, target), 1e-3f) << c.m_fChange;
      EXPECT_EQ(light->GetTransition(), 1.0f);
    }
  }
}

TEST_F(QXShadowLightTest, ASunDirectionOfNoLengthKeepsTheLastGoodDirection) {
  QXShadowDirectionalLightPtr light = new QXShadowDirectionalLight(2);
  NiPoint3 start = Tilted(30.0f);
  light->UpdateSunDirection(start, 0.1f);
  // Normalising a vector this short would give a useless direction, so the previous one has to be
  // returned.
  NiPoint3 aimed = light->UpdateSunDirection(NiPoint3(0.0f, 0.0f, 1e-8f), 0.1f);
  // This also fails on a NaN direction, because a comparison with NaN is false.
  EXPECT_LT(AngleBetween(aimed, start), 1e-3f);
  NiMatrix3 basis = QXShadowDirectionalLight::ComputeLightBasis(aimed);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) EXPECT_FALSE(std::isnan(basis.GetEntry(r, c)));
  }
}

TEST_F(QXShadowLightTest, MovingTheViewByLessThanATexelLeavesEverySplitCameraInPlace) {
  QXShadowDirectionalLightPtr light = new QXShadowDirectionalLight(2);
  NiPointer<NiDirectionalLight> sun = new NiDirectionalLight;
  NiTransform sunTransform;
  NiMatrix3 basis = QXShadowDirectionalLight::ComputeLightBasis(Tilted(35.0f));
  sunTransform.m_Rotate = basis;
  sun->SetWorldTransform(sunTransform);
  light->SetLight(sun);
  NiFrustum frustum(-0.5f, 0.5f, 0.4f, -0.4f, 10.0f, 10000.0f);
  NiCameraPtr view = CameraAt({100.3f, 200.2f, 50.1f}, {0, 1, 0}, {0, 0, 1}, frustum);
  light->UpdateShadowCameras(view);  // settles the texel sizes
  light->UpdateShadowCameras(view);
  NiPoint3 before[2];
  NiFrustum frustums[2];
  for (uint32_t i = 0; i < 2; ++i) {
    // Taken after the second update, because the first one starts from the initial texel size of 1
    // and may settle on another, which would move the camera by itself.
    before[i] = light->GetShadowMapData(i).m_spCamera->GetWorldTranslate();
    frustums[i] = light->GetShadowMapData(i).m_spCamera->GetViewFrustum();
    EXPECT_GE(light->GetShadowMapData(i).m_fTexelSize, 1.0f);
  }
  // The view moves by (0.05, 0.02, 0.02), about 0.057 units, a small part of the value of at least
  // 1 checked above. The frustum and directions are unchanged, so snapping alone decides whether
  // the cameras move.
  NiCameraPtr moved = CameraAt({100.35f, 200.22f, 50.12f}, {0, 1, 0}, {0, 0, 1}, frustum);
  light->UpdateShadowCameras(moved);
  for (uint32_t i = 0; i < 2; ++i) {
    NiPoint3 after = light->GetShadowMapData(i).m_spCamera->GetWorldTranslate();
    EXPECT_LT((after - before[i]).Length(), 1e-2f) << i;
    // The splits are stacked in one map: split 0 starts at row 0 and split 1 at row 1024.
    EXPECT_EQ(light->GetShadowMapData(i).m_kViewport.m_bottom, int32_t(1024 * i)) << i;
  }
  // The snapped anchor itself follows the texel grid.
  NiPoint3 a = QXShadowDirectionalLight::SnapAnchor(basis, {100.3f, 200.2f, 50.1f}, 4.0f);
  NiPoint3 b = QXShadowDirectionalLight::SnapAnchor(basis, {100.31f, 200.21f, 50.11f}, 4.0f);
  EXPECT_LT((a - b).Length(), 1e-4f);
}

TEST_F(QXShadowLightTest, EachSplitTakesItsBandOfTheMapAndAFittingTexelSize) {
  struct Case {
    float m_fExtent;
    // The size from the previous fit is where the choice starts. An extent of 400 at 0.25 would
    // need 1600 texels, more than the 1024 of a band, so the size becomes 0.5 and the width 800.
    // An extent of 300 ends at the same size whether it starts from 1 or from 4.
    float m_fPreviousTexel;
    uint32_t m_uiSplit;
    float m_fTexelSize;
    int32_t m_iBottom;
    int32_t m_iWidth;
  } cases[] = {
      {3000.0f, 1.0f, 0, 3.0f, 0, 1001},    // wider than its band: 3 units a texel
      {700.0f, 1.0f, 1, 1.0f, 1024, 700},   // fits at 1 unit a texel
      {300.0f, 1.0f, 0, 3.0f, 0, 900},      // room to spare: 3 texels a unit
      {300.0f, 4.0f, 1, 3.0f, 1024, 900},
      {400.0f, 0.25f, 0, 0.5f, 0, 800},     // grown past 4 texels a unit: 2 texels a unit
  };
  for (const Case& c : cases) {
    // The other axis spans just 25 units, from -5 to 20, so the extent along x decides the fit. At
    // 3 units a texel, 3000 units take 1000 texels, and the expected 1001 leaves one more while
    // staying within the band.
    QXShadowDirectionalLight::SplitFit fit =
        QXShadowDirectionalLight::FitSplit(10.0f, 10.0f + c.m_fExtent, -5.0f, 20.0f, c.m_fPreviousTexel, c.m_uiSplit, 2,
                                           1024);
    EXPECT_EQ(fit.m_fTexelSize, c.m_fTexelSize) << c.m_fExtent;
    EXPECT_EQ(fit.m_kViewport.m_bottom, c.m_iBottom) << c.m_fExtent;
    EXPECT_EQ(fit.m_kViewport.m_right, c.m_iWidth) << c.m_fExtent;
    EXPECT_GT(fit.m_kViewport.m_top, fit.m_kViewport.m_bottom);
    EXPECT_LE(fit.m_kViewport.m_right, 1024) << c.m_fExtent;
    // The camera's port is a fraction of the whole map, so with two bands split 1 begins at 0.5,
    // and split 0 may not reach above that.
    EXPECT_FLOAT_EQ(fit.m_kCameraPort.m_bottom, c.m_uiSplit * 0.5f);
    EXPECT_LE(fit.m_kCameraPort.m_top, c.m_uiSplit == 0 ? 0.5f : 1.0f);
    // The fitted range may be wider than the one asked for but never narrower, or geometry at its
    // border would fall outside the map.
    EXPECT_LE(fit.m_fMinX, 10.0f);
    EXPECT_GE(fit.m_fMaxX, 10.0f + c.m_fExtent);
    EXPECT_FALSE(std::isnan(fit.m_fMinX) || std::isnan(fit.m_fMaxY)) << c.m_fExtent;
  }
}

TEST_F(QXShadowLightTest, RecordsBeginAndEndGroupsAndTheAccumulationBitStopsAbove30) {
  QXShadowDirectionalLightPtr sun = new QXShadowDirectionalLight(2);
  // The two splits form one group: the first record opens it and the last one closes it.
  EXPECT_TRUE(sun->GetShadowMapData(0).m_bBeginsGroup);
  EXPECT_FALSE(sun->GetShadowMapData(0).m_bEndsGroup);
  EXPECT_FALSE(sun->GetShadowMapData(1).m_bBeginsGroup);
  EXPECT_TRUE(sun->GetShadowMapData(1).m_bEndsGroup);
  EXPECT_EQ(sun->GetShadowMapData(1).m_auiActivePlaneMasks[0], 0x3Fu);
  EXPECT_EQ(sun->GetShadowMapData(1).m_fTexelSize, 1.0f);
  EXPECT_FLOAT_EQ(sun->GetShadowBias(), 60.0f * QXShadowLight::GetShadowBiasScale());
  EXPECT_EQ(QXShadowLight::GetAccumulationBit(0), 1u);
  EXPECT_EQ(QXShadowLight::GetAccumulationBit(30), 1u << 30);
  // Index 31 gives no bit at all instead of the top bit, so 30 is the last index that can be
  // marked.
  EXPECT_EQ(QXShadowLight::GetAccumulationBit(31), 0u);
  // Two records have indices 0 and 1, so 2 is the first invalid one and is reported.
  sun->ClearShadowMapData(2);
  EXPECT_EQ(m_reports.Count("QXShadowLight::ClearShadowMapData - invalid index"), 1);
  sun->SetShadowMapCount(1);
  EXPECT_EQ(sun->GetShadowMapCount(), 1u);
  sun->SetShadowMapCount(0);
  EXPECT_EQ(sun->GetShadowMapCount(), 0u);
}

TEST_F(QXShadowLightTest, AFrustumLightClampsItsSpotParameterAndHalfAngle) {
  QXShadowFrustumLightPtr spot = new QXShadowFrustumLight(0.5f * kDegree, 0.5f, 5.0f, 0.0f);
  EXPECT_EQ(spot->GetSpotParameter(), 1.0f);
  // Half of the 0.5 degree field of view is 0.25 degrees, which is raised to 1 degree; the extent
  // is the tangent of that half angle. The spot parameter is likewise raised from 0.5 to 1.
  EXPECT_FLOAT_EQ(spot->GetHorizontalExtent(), std::tan(kDegree));
  EXPECT_FLOAT_EQ(spot->GetVerticalExtent(), std::tan(kDegree));
  NiFrustum frustum = spot->GetCamera()->GetViewFrustum();
  EXPECT_FLOAT_EQ(frustum.m_fRight, std::tan(kDegree));
  EXPECT_EQ(frustum.m_fNear, 5.0f);
  EXPECT_EQ(frustum.m_fFar, QXShadowFrustumLight::kDefaultFar);
  spot->SetFieldOfView(3.0f * kPi);
  EXPECT_FLOAT_EQ(spot->GetHorizontalExtent(), std::tan(160.0f * kDegree));
  // Values within the limits pass through unchanged: a field of view of 90 degrees has a half
  // angle of 45, whose tangent is 1.
  QXShadowFrustumLightPtr wide = new QXShadowFrustumLight(kPi / 2.0f, 2.5f, 1.0f, 0.0f);
  EXPECT_EQ(wide->GetSpotParameter(), 2.5f);
  EXPECT_NEAR(wide->GetHorizontalExtent(), 1.0f, 1e-6f);
}

TEST_F(QXShadowLightTest, FrustumsIntersectWhenAPointIsInsideOrAnEdgeCrossesAFace) {
  // The sides are given at distance 1, so at the far distance of 100 the frustum reaches 50 units
  // to each side. The light looks along y and ends at y = 100; a view at y = 200 looking back ends
  // there too and touches it, while one at 201 ends at 101 and misses.
  NiFrustum narrow(-0.5f, 0.5f, 0.5f, -0.5f, 1.0f, 100.0f);
  NiCameraPtr light = CameraAt({0, 0, 0}, {0, 1, 0}, {0, 0, 1}, narrow);
  struct Case {
    const char* m_pName;
    NiPoint3 m_kPosition;
    NiPoint3 m_kDirection;
    NiPoint3 m_kUp;
    bool m_bIntersects;
  } cases[] = {
      {"apex inside, looking away", {0, 50, 0}, {0, -1, 0}, {0, 0, 1}, true},
      {"apex inside, looking sideways", {0, 50, 0}, {1, 0, 0}, {0, 0, 1}, true},
      {"far behind, looking away", {0, -500, 0}, {0, -1, 0}, {0, 0, 1}, false},
      {"beside, crossing through", {-200, 50, 0}, {1, 0, 0}, {0, 0, 1}, true},
      {"beside, looking away", {-200, 40, 0}, {-1, 0, 0}, {0, 0, 1}, false},
      {"far faces touching", {0, 200, 0}, {0, -1, 0}, {0, 0, 1}, true},
      {"far faces apart", {0, 201, 0}, {0, -1, 0}, {0, 0, 1}, false},
  };
  for (const Case& c : cases) {
    NiCameraPtr view = CameraAt(c.m_kPosition, c.m_kDirection, c.m_kUp, narrow);
    EXPECT_EQ(QXShadowFrustumLight::FrustumsIntersect(view, light), c.m_bIntersects) << c.m_pName;
    // The answer must not depend on the order of the cameras. In the sideways case the view's apex
    // lies inside the light's frustum, but the light's apex is at depth 0 for the view and so
    // outside it; a test of one apex alone would fail in one order.
    EXPECT_EQ(QXShadowFrustumLight::FrustumsIntersect(light, view), c.m_bIntersects) << c.m_pName;
  }
}

TEST_F(QXShadowLightTest, AVisibleFadingLightBeyondTheShadowDistanceIsNotVisibleAndFadesOut) {
  float shadowDistance = QXShaderManager::GetShadowDistance();
  struct Case {
    const char* m_pName;
    float m_fViewDistance;
    bool m_bFades;
    bool m_bVisible;
    float m_fFade;
  } cases[] = {
      {"near", 100.0f, true, true, 1.0f},
      {"beyond, fading", shadowDistance + 500.0f, true, false, 0.0f},
      {"beyond, not fading", shadowDistance + 500.0f, false, true, 1.0f},
  };
  for (const Case& c : cases) {
    QXShadowFrustumLightPtr spot = new QXShadowFrustumLight(kPi / 2.0f, 1.0f, 1.0f, 0.0f);
    NiPointer<NiPointLight> light = new NiPointLight;
    // The red component sets the light's reach: 200 here becomes the far distance of the shadow
    // camera checked below.
    light->SetSpecularColor(NiColor(200.0f, 0.0f, 0.0f));
    NiTransform transform = CameraAt({0, 0, 0}, {0, 1, 0}, {0, 0, 1}, NiFrustum())->GetWorldTransform();
    light->SetWorldTransform(transform);
    spot->SetLight(light);
    spot->SetDynamic(true);
    spot->SetFadesWithDistance(c.m_bFades);
    // Starts between the two expected results, so both 0 and 1 show that the update wrote the
    // fade.
    spot->SetFade(0.5f);
    // The view sits on the light's axis looking back at it.
    NiCameraPtr view = CameraAt({0, c.m_fViewDistance, 0}, {0, -1, 0}, {0, 0, 1},
                                NiFrustum(-0.5f, 0.5f, 0.5f, -0.5f, 1.0f, 10000.0f));
    // The two cases beyond the shadow distance differ only in the fading flag. The one that does
    // not fade is visible, so the frustums do meet and the other is turned down by its distance.
    EXPECT_EQ(spot->UpdateShadowCameras(view), c.m_bVisible) << c.m_pName;
    EXPECT_EQ(spot->GetFade(), c.m_fFade) << c.m_pName;
    // The camera gets its far distance even when the light turns out not to be visible.
    EXPECT_EQ(spot->GetCamera()->GetViewFrustum().m_fFar, 200.0f) << c.m_pName;
    EXPECT_EQ(spot->GetShadowMapData(0).m_spAccumulator->GetRenderMode(), 13) << c.m_pName;
  }
}

TEST_F(QXShadowLightTest, ADualLightsHemispheresTakeTheUpperAndLowerHalvesOfOneSquareMap) {
  const int32_t a = QXTextureManager::GetShadowMapSize();
  QXShadowParabolicLightPtr dual = new QXShadowParabolicLight(true);
  ASSERT_TRUE(dual->IsDualParabolic());
  const ShadowMapData& front = dual->GetShadowMapData(0);
  const ShadowMapData& back = dual->GetShadowMapData(1);
  // The rectangle's order is left, right, top, bottom, so the front hemisphere covers rows a / 2
  // to a over the full width, and the back one the rows below it.
  EXPECT_EQ(front.m_kViewport, NiRect<int32_t>(0, a, a, a / 2));
  EXPECT_EQ(back.m_kViewport, NiRect<int32_t>(0, a, a / 2, 0));
  EXPECT_EQ(front.m_spCamera->GetViewPort(), NiRect<float>(0.0f, 1.0f, 1.0f, 0.5f));
  EXPECT_EQ(back.m_spCamera->GetViewPort(), NiRect<float>(0.0f, 1.0f, 0.5f, 0.0f));
  EXPECT_TRUE(front.m_bBeginsGroup);
  EXPECT_FALSE(front.m_bEndsGroup);
  EXPECT_FALSE(back.m_bBeginsGroup);
  EXPECT_TRUE(back.m_bEndsGroup);
  EXPECT_EQ(front.m_spAccumulator->GetRenderMode(), QXShadowParabolicLight::kRenderMode);
  EXPECT_EQ(back.m_spAccumulator->GetRenderMode(), QXShadowParabolicLight::kRenderMode);
  // Both hemispheres share one culling process, the same one the light returns, so its state
  // cannot differ between the two maps.
  EXPECT_EQ(front.m_spCullingProcess, back.m_spCullingProcess);
  EXPECT_EQ(static_cast<QXCullingProcess*>(dual->GetCullingProcess()), front.m_spCullingProcess);
  QXShadowParabolicLightPtr single = new QXShadowParabolicLight(false);
  EXPECT_FALSE(single->IsDualParabolic());
  EXPECT_EQ(single->GetShadowMapData(0).m_kViewport, NiRect<int32_t>(0, a, a, 0));
  EXPECT_EQ(QXShadowParabolicLight::GetParaboloidRadius(), -1.0f);
}

TEST_F(QXShadowLightTest, EachSplitsHullPlanesHoldItsPartOfTheViewAndLeaveOutWhatLiesBeside) {
  QXShadowDirectionalLightPtr light = new QXShadowDirectionalLight(2);
  NiPointer<NiDirectionalLight> sun = new NiDirectionalLight;
  NiTransform sunTransform;
  sunTransform.m_Rotate = QXShadowDirectionalLight::ComputeLightBasis(Tilted(35.0f));
  sun->SetWorldTransform(sunTransform);
  light->SetLight(sun);
  NiCameraPtr view = CameraAt({0, 0, 0}, {0, 1, 0}, {0, 0, 1}, NiFrustum(-0.5f, 0.5f, 0.4f, -0.4f, 10.0f, 10000.0f));
  light->UpdateShadowCameras(view);
  const float far = QXShaderManager::GetShadowDistance();
  const float splitFar = QXShadowDirectionalLight::ComputeSplitDistance(0, 2, 10.0f, far);
  struct Case {
    const char* m_pName;
    uint32_t m_uiSplit;
    // The view looks along y from the origin, so the middle of split 0 is half its far distance,
    // and that of split 1 lies halfway between the two far distances.
    NiPoint3 m_kPoint;
    bool m_bInside;
  } cases[] = {
      {"middle of split 0", 0, {0, 0.5f * splitFar, 0}, true},
      {"middle of split 1", 1, {0, 0.5f * (splitFar + far), 0}, true},
      {"beside split 0", 0, {5000, 0.5f * splitFar, 0}, false},
      {"beyond the shadow range", 1, {0, far + 3000, 0}, false},
  };
  for (const Case& c : cases) {
    QXCullingProcess* process = light->GetShadowMapData(c.m_uiSplit).m_spCullingProcess;
    ASSERT_NE(process, nullptr);
    EXPECT_TRUE(process->GetUseCustomPlanes());
    const NiFrustumPlanes& planes = process->GetCustomPlanes();
    bool inside = true;
    // A point is inside when no active plane has it on the negative side. Inactive planes are
    // skipped, as they take no part in culling.
    for (uint32_t i = 0; i < NiFrustumPlanes::MAX_PLANES; ++i) {
      if (planes.IsPlaneActive(i) && planes.GetPlane(i).Distance(c.m_kPoint) < 0.0f) inside = false;
    }
    EXPECT_EQ(inside, c.m_bInside) << c.m_pName;
  }
  // The collector's planes hold the whole range.
  const NiFrustumPlanes& whole = light->GetGeometryCollector()->GetCustomPlanes();
  // Unlike the planes of a single split, this one set has to accept the middles of both splits.
  for (float y : {0.5f * splitFar, 0.5f * (splitFar + far)}) {
    for (uint32_t i = 0; i < NiFrustumPlanes::MAX_PLANES; ++i) {
      if (whole.IsPlaneActive(i)) {
        EXPECT_GE(whole.GetPlane(i).Distance(NiPoint3(0, y, 0)), 0.0f) << y;
      }
    }
  }
}

namespace {

class QXShadowLightStageTest : public LightTest::LightFixture {};

}  // namespace

TEST_F(QXShadowLightStageTest, ShadowMapsAreCulledOnTheTaskThreadAndRenderedAfterTheirStage) {
  // A static setting that outlives this test, so it is switched back at the end.
  MTRenderingSystem::SetMultithreaded(true);
  MTRenderingSystem& system = MTRenderingSystem::Get();
  system.StartThreads();
  QXShadowFrustumLightPtr spot = new QXShadowFrustumLight(kPi / 2.0f, 1.0f, 1.0f, 0.0f);
  NiPointer<NiPointLight> light = new NiPointLight;
  light->SetSpecularColor(NiColor(300.0f, 0.0f, 0.0f));
  light->SetWorldTransform(CameraAt({0, 0, 0}, {0, 1, 0}, {0, 0, 1}, NiFrustum())->GetWorldTransform());
  spot->SetLight(light);
  spot->SetDynamic(true);
  QXShadowParabolicLightPtr point = new QXShadowParabolicLight(true);
  point->SetLight(light);
  NiCameraPtr view = CameraAt({0, 50, 0}, {0, 1, 0}, {0, 0, 1}, NiFrustum(-0.5f, 0.5f, 0.5f, -0.5f, 1.0f, 1000.0f));
  for (int frame = 0; frame < 3; ++frame) {
    // What the light reaches through rooms, counted by the light alone: the
    // task thread culls it after the submitting call has returned.
    NiPointer<NiNode> reached = new NiNode;
    reached->AttachChild(new NiNode);
    spot->GetExtraRenderList().Add(NiAVObjectPtr(reached.operator NiNode*()));
    // From here the list holds the sole counted reference to the parent node. If accumulating
    // emptied the list, the node would be destroyed while the task thread could still be walking
    // it.
    reached = nullptr;
    ASSERT_TRUE(spot->UpdateShadowCameras(view));
    ASSERT_TRUE(point->UpdateShadowCameras(view));
    // Passed by reference through both lights: the spot light uses stage 0 and the dual light
    // stages 1 and 2, which leaves 3.
    uint32_t taskIndex = 0;
    spot->AccumulateShadowMaps(taskIndex);
    point->AccumulateShadowMaps(taskIndex);
    EXPECT_EQ(taskIndex, 3u);  // one stage for the spot light, two for the dual point light
    EXPECT_EQ(spot->GetShadowMapData(0).m_spAccumulator->GetShadowAccumArgument(0), 1u);
    EXPECT_EQ(point->GetShadowMapData(0).m_spAccumulator->GetShadowAccumArgument(0), 2u);
    EXPECT_EQ(point->GetShadowMapData(0).m_spAccumulator->GetShadowAccumArgument(1), 2u);
    // Rendering counts through the same stages again, so it restarts at 0 and takes the lights in
    // the order in which they were accumulated.
    taskIndex = 0;
    spot->RenderShadowMaps(taskIndex);
    point->RenderShadowMaps(taskIndex);
    EXPECT_EQ(taskIndex, 3u);
    // The list must be emptied even though borrowing the map failed, or the next frame would start
    // with this frame's node still in it.
    EXPECT_EQ(spot->GetExtraRenderList().GetSize(), 0u);  // emptied by the render
    system.EndFrame();
  }
  // The threads are stopped before the reports are counted, so none can still arrive.
  MTRenderingSystem::Shutdown();
  MTRenderingSystem::SetMultithreaded(false);
  // Without a render-target pool every map fails to borrow, and says so.
  EXPECT_EQ(m_reports.Count("Shadowmap allocation failed."), 9);
  EXPECT_EQ(m_reports.Count("MTRenderingSystem : Did not process all accumulation tasks"), 0);
  EXPECT_EQ(m_reports.Count("Attempting to render a shadow light with no culling process"), 0);
}

TEST_F(QXShadowLightTest, TheLastSplitEndsAtTheShadowDistanceOrTheViewsNearerFarPlane) {
  const float shadowDistance = QXShaderManager::GetShadowDistance();
  for (float viewFar : {10000.0f, 800.0f}) {
    QXShadowDirectionalLightPtr light = new QXShadowDirectionalLight(2);
    NiPointer<NiDirectionalLight> sun = new NiDirectionalLight;
    NiTransform sunTransform;
    sunTransform.m_Rotate = QXShadowDirectionalLight::ComputeLightBasis(Tilted(20.0f));
    sun->SetWorldTransform(sunTransform);
    light->SetLight(sun);
    NiCameraPtr view = CameraAt({0, 0, 0}, {0, 1, 0}, {0, 0, 1}, NiFrustum(-0.5f, 0.5f, 0.4f, -0.4f, 10.0f, viewFar));
    EXPECT_TRUE(light->UpdateShadowCameras(view));
    // The shorter of the two ranges decides where the last split ends, and the split between the
    // two is worked out from this same end.
    const float end = std::min(viewFar, shadowDistance);
    // Plane 1 of a split faces back along the view through its far end.
    const NiPlane& last = light->GetShadowMapData(1).m_akPlanes[1];
    EXPECT_NEAR(last.Distance(NiPoint3(0, end, 0)), 0.0f, 1e-2f) << viewFar;
    // The plane faces back towards the view, so its distance from the view's own position is the
    // split distance itself. With an end at 800 that is the mean of 405 and 10 * sqrt(80) = 89.4,
    // about 247.2.
    EXPECT_NEAR(light->GetShadowMapData(0).m_akPlanes[1].Distance(NiPoint3(0, 0, 0)),
                QXShadowDirectionalLight::ComputeSplitDistance(0, 2, 10.0f, end), 1e-2f)
        << viewFar;
    // Plane 0 of the first split passes through the view's near distance, 10 units ahead.
    EXPECT_NEAR(light->GetShadowMapData(0).m_akPlanes[0].Distance(NiPoint3(0, 10.0f, 0)), 0.0f, 1e-3f) << viewFar;
  }
}
