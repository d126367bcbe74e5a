// What the sky and tree code hand the renderer's lights: the light fade
// distances and the main shadow scene node's tree-animation value.

#include <gtest/gtest.h>

#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/World/QRNClimate.h"
#include "QRNShared/Sky/QXTreeManager.h"
#include "QRNShared/Sky/SetLightFadeDistances.h"
#include "QRNShared/Sky/Sky.h"
#include "QXShader/QXLight.h"
#include "QXShader/ShadowSceneNode.h"

TEST(SkyLightServices, FadeDistancesAreStoredSquaredAndAnEndOfZeroSwitchesFadingOff) {
  SetLightFadeDistances(10.0f, 20.0f);
  EXPECT_EQ(QXLight::GetFadeStartSquared(), 100.0f);
  EXPECT_EQ(QXLight::GetFadeEndSquared(), 400.0f);
  SetLightFadeDistances(10.0f, 0.0f);
  EXPECT_EQ(QXLight::GetFadeEndSquared(), 0.0f);
  SetLightFadeDistances(0.0f, 0.0f);
}

TEST(SkyLightServices, TheTreeAnimationValueGoesToTheMainNodeWhenThereIsOne) {
  ShadowSceneNode::DestroyMain();
  QXTreeManager::SetTreeAnimationValue(5.0f);  // no main node: nothing happens
  ShadowSceneNode* main = ShadowSceneNode::CreateMain();
  EXPECT_EQ(main->GetTreeAnimationValue(), 3.0f);
  QXTreeManager::SetTreeAnimationValue(5.0f);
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
  // No form 0x15F: none.
  sky.SetClimate(nullptr, true);
  EXPECT_EQ(sky.GetClimate(), nullptr);
  auto* fallback = new QRNClimate();
  fallback->SetFormID(Sky::kDefaultClimateFormID, false);
  ASSERT_TRUE(handler->AddForm(fallback));
  sky.SetClimate(nullptr, false);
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
