// What the sky and tree code hand the renderer's lights: the light fade
// distances and the main shadow scene node's tree-animation value; what the
// world manager hands the sky and takes from it.


#include <gtest/gtest.h>

#include <cmath>

#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/World/QRNClimate.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWeather.h"
#include "QRNShared/SpeedTree/QXTreeManager.h"
#include "QRNShared/Sky/Sky.h"
#include "QRNShared/Sky/SkyTestSupport.h"
#include "QXHavok/phxWindListener.h"
#include "QXMain/QXWindModifier.h"
#include "QXShader/QXLight.h"
#include "QXShader/ShadowSceneNode.h"

TEST(SkyLightServices, FadeDistancesAreStoredSquaredAndAnEndOfZeroSwitchesFadingOff) {
  Sky::SetLightFadeDistances(10.0f, 20.0f);
  EXPECT_EQ(QXLight::GetFadeStartSquared(), 100.0f);
  EXPECT_EQ(QXLight::GetFadeEndSquared(), 400.0f);
  Sky::SetLightFadeDistances(10.0f, 0.0f);
  EXPECT_EQ(QXLight::GetFadeEndSquared(), 0.0f);
  Sky::SetLightFadeDistances(0.0f, 0.0f);
}

TEST(SkyLightServices, TheTreeAnimationValueGoesToTheMainNodeWhenThereIsOne) {
  ShadowSceneNode::DestroyMain();
  std::unique_ptr<QXTreeManager> trees(QXTreeManager::Create());
  trees->SetWindSpeed(5.0f);  // no main node: nothing happens
  ShadowSceneNode* main = ShadowSceneNode::CreateMain();
  EXPECT_EQ(main->GetTreeAnimationValue(), 3.0f);
  trees->SetWindSpeed(5.0f);
  EXPECT_EQ(main->GetTreeAnimationValue(), 5.0f);
  ShadowSceneNode::DestroyMain();
}

// The sky's climate: the one given, else the default climate 0x15F when that
// form is a climate; a form that is not a climate never counts.
TEST(SkyLightServices, TheSkyTakesTheClimateGivenOrTheDefaultClimateForNone) {
  HandlerTestScope handler;
  auto* mild = new QRNClimate();
  mild->SetFormID(0x900, false);
  ASSERT_TRUE(handler->AddForm(mild));
  Sky sky;
  EXPECT_EQ(sky.GetClimate(), nullptr);
  sky.SetClimate(mild, false);
  EXPECT_EQ(sky.GetClimate(), mild);
  // No form 0x15F: nothing happens, even with force.
  sky.SetClimate(nullptr, true);
  EXPECT_EQ(sky.GetClimate(), mild);
  auto* fallback = new QRNClimate();
  fallback->SetFormID(Sky::kDefaultClimateFormID, false);
  ASSERT_TRUE(handler->AddForm(fallback));
  sky.SetClimate(nullptr, false);  // a climate is set: kept
  EXPECT_EQ(sky.GetClimate(), mild);
  sky.SetClimate(nullptr, true);
  EXPECT_EQ(sky.GetClimate(), fallback);
}

// The world manager puts the sky's root where the camera is.
TEST(SkyLightServices, MovingTheSkyToTheCameraPutsItsRootAtThePoint) {
  HandlerTestScope handler;
  Sky sky;
  NiPointer<NiNode> root = new NiNode;
  sky.SetRoot(root);
  QRN* world = QRN::Create(nullptr, nullptr, nullptr, &sky, 0);
  ASSERT_NE(world, nullptr);
  world->SetSkyPosition(NiPoint3(100.0f, -200.0f, 300.0f));
  EXPECT_EQ(root->GetTranslate(), NiPoint3(100.0f, -200.0f, 300.0f));
  EXPECT_EQ(root->GetWorldTranslate(), NiPoint3(100.0f, -200.0f, 300.0f));
  QRN::Destroy();
}

// The world manager's mode decision ends in the sky's mode and update (mode 0
// while the sky is off), and each frame hands the sky's wind to the particles
// and the physics before the step: none indoors.
TEST(SkyLightServices, TheWorldManagerSetsTheSkysModeAndHandsOnItsWindButNotIndoors) {
  SkyTest::PublishedSkyState published;
  HandlerTestScope handler;
  auto* climate = new QRNClimate();
  climate->SetFormID(0x900, false);
  ASSERT_TRUE(handler->AddForm(climate));
  auto* windy = new QRNWeather();
  windy->SetFormID(0x901, false);
  ASSERT_TRUE(handler->AddForm(windy));
  windy->GetData()[0] = 255;
  climate->GetWeatherList().AddEntry(windy, 100, nullptr);
  Sky sky;
  QRN* world = QRN::Create(nullptr, nullptr, nullptr, &sky, 0);
  ASSERT_NE(world, nullptr);
  sky.SetClimate(climate, false);
  world->SetSkyModeForCell(nullptr);
  EXPECT_EQ(sky.GetMode(), 3u);
  EXPECT_EQ(sky.GetCurrentWeather(), windy);  // the update after the decision chose it
  EXPECT_EQ(sky.GetWindSpeed(), 1.0f);
  const float direction = sky.GetWindDirection();
  world->UpdateFrame(0.0f);
  EXPECT_EQ(phxWindListener::GetWindStrength(), 250.0f);
  EXPECT_EQ(phxWindListener::GetWindAngle(), direction);
  EXPECT_NEAR(QXWindModifier::GetWind().y, 100.0f * std::cos(direction), 1e-3f);
  QRNObjectCELL* room = handler->NewInteriorCell("Room");
  world->SetCurrentInteriorCell(room);
  world->UpdateFrame(0.0f);
  EXPECT_EQ(phxWindListener::GetWindStrength(), 0.0f);
  EXPECT_EQ(QXWindModifier::GetWind().y, 0.0f);
  world->SetCurrentInteriorCell(nullptr);
  sky.SetEnabled(false);
  world->SetSkyModeForCell(nullptr);
  EXPECT_EQ(world->GetSkyMode(), 3u);
  EXPECT_EQ(sky.GetMode(), 0u);
  QRN::Destroy();
  phxWindListener::SetWind(0.0f, 0.0f);
  SetSceneWindVector(0.0f, 0.0f);
}
