// Refreshing the active cells' lighting ends with the main shadow scene
// collecting again what each of its lights reaches.

#include "QRNShared/FileIO/QRN.h"

#include <gtest/gtest.h>

#include "QRNShared/WorldTestSupport.h"
#include "QXShader/LightTestSupport.h"

namespace {

class QRNActiveCellLightingTest : public WorldTest::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    QXLight::InitStatics();
    QXLight::SetFadeValues(0.0f, 0.0f);
    m_scene = ShadowSceneNode::CreateMain();
  }
  // Undone in the reverse order of SetUp: the scene goes before the light statics, and both before
  // the world.
  void TearDown() override {
    ShadowSceneNode::DestroyMain();
    QXLight::ShutdownStatics();
    WorldFixture::TearDown();
  }
  // Hangs object under the main scene's child 4, the subtree its lights reach.
  void PlaceUnderScene(NiAVObject* object) {
    // The node is made on first use only, so later objects join the same subtree.
    if (m_scene->GetAt(4) == nullptr) m_scene->SetAt(4, new NiNode);
    static_cast<NiNode*>(m_scene->GetAt(4))->AttachChild(object);
    // Brings world transforms up to date after attaching, before any light looks at the geometry.
    m_scene->Update(0.0f);
  }
  ShadowSceneNode* m_scene = nullptr;
};

}  // namespace

TEST_F(QRNActiveCellLightingTest, ALightReachesGeometryAddedSinceItWasPlacedOnceTheLightingIsRefreshed) {
  QRN* world = StartWorld();
  NiPointer<NiPointLight> light = LightTest::PointLight(500.0f);
  NiPointer<NiTriShape> first = LightTest::LitShape("first");
  PlaceUnderScene(first);
  m_scene->AddLight(light, false);
  m_scene->UpdateLighting(nullptr);
  ASSERT_EQ(LightTest::DataOf(first).GetLightCount(), 1u);
  NiPointer<NiTriShape> later = LightTest::LitShape("later", NiPoint3(10.0f, 0.0f, 0.0f));
  PlaceUnderScene(later);
  // The control step: a plain lighting update does not find the new shape, so the later count of 1
  // must come from the refresh.
  m_scene->UpdateLighting(nullptr);
  ASSERT_EQ(LightTest::DataOf(later).GetLightCount(), 0u);
  world->RefreshActiveCellLighting();
  // The counts are read after a further update. The first shape staying at 1 shows that collecting
  // again does not add the light twice.
  m_scene->UpdateLighting(nullptr);
  EXPECT_EQ(LightTest::DataOf(later).GetLightCount(), 1u);
  EXPECT_EQ(LightTest::DataOf(first).GetLightCount(), 1u);
}
