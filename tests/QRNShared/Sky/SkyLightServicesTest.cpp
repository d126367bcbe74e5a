// What the sky and tree code hand the renderer's lights: the light fade
// distances and the main shadow scene node's tree-animation value.

#include <gtest/gtest.h>

#include "QRNShared/Sky/QXTreeManager.h"
#include "QRNShared/Sky/SetLightFadeDistances.h"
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
