// The local map drawn for real (llvmpipe): while the map draws, the main
// scene keeps its lights as they are and shows its fifth child; both are
// put back afterwards.

#include "QXShader/ReadBackTestSupport.h"

#include "QRNShared/misc/LocalMapCamera.h"
#include "QRNShared/misc/LocalMapRenderer.h"

using namespace ReadBackTest;

namespace {

// A node drawn in the map's second pass that notes how the main scene stood then.
class SceneWitness : public NiNode {
 public:
  void OnVisible(NiCullingProcess& process) override {
    ShadowSceneNode* shadow = ShadowSceneNode::Get(0);
    ++m_seen;
    m_skipLightRefresh = shadow != nullptr && shadow->GetSkipLightRefresh();
    NiAVObject* fifth = shadow != nullptr && shadow->GetArrayCount() > 4 ? shadow->GetAt(4) : nullptr;
    m_fifthShown = fifth != nullptr && !fifth->GetAppCulled();
    NiNode::OnVisible(process);
  }
  int m_seen = 0;
  bool m_skipLightRefresh = false;
  bool m_fifthShown = false;
};

class LocalMapRendererPictureTest : public ReadBackFixture {};

}  // namespace

TEST_F(LocalMapRendererPictureTest, WhileTheMapDrawsTheSceneKeepsItsLightsAndShowsItsFifthChild) {
  SetCurrentDirectoryA(m_folder.GetPath().c_str());
  NiPointer<NiNode> fifth = new NiNode;
  fifth->SetAppCulled(true);
  m_node->SetAt(4, fifth);
  LocalMapCamera camera;
  const float upper[3] = {4096.0f, 4096.0f, 500.0f};
  const float lower[3] = {0.0f, 0.0f, -500.0f};
  camera.SetDefaultPosition(2048.0f, 2048.0f, 0.0f);
  camera.SetBounds(upper, lower);
  camera.SetDefaultZoom(0.0f);
  camera.Update();
  LocalMapRenderer renderer(&camera);
  ASSERT_NE(renderer.CreateRenderTarget(64, 64), nullptr);
  // In the middle of the map, with a box to give it a bound.
  NiPointer<SceneWitness> witness = new SceneWitness;
  witness->SetTranslate(NiPoint3(2048.0f, 2048.0f, 0.0f));
  witness->AttachChild(Box("witness", NiPoint3(0.0f, 0.0f, 0.0f), 50.0f, "white"));
  witness->Update(0.0f);
  renderer.SetExtraNode(witness);
  ASSERT_FALSE(m_node->GetSkipLightRefresh());
  EXPECT_TRUE(renderer.Render());
  ASSERT_GT(witness->m_seen, 0);
  EXPECT_TRUE(witness->m_skipLightRefresh);
  EXPECT_TRUE(witness->m_fifthShown);
  EXPECT_FALSE(m_node->GetSkipLightRefresh());
  EXPECT_TRUE(fifth->GetAppCulled());
  // A scene that skips its light refresh already keeps doing so.
  m_node->SetSkipLightRefresh(true);
  fifth->SetAppCulled(false);
  EXPECT_TRUE(renderer.Render());
  EXPECT_TRUE(m_node->GetSkipLightRefresh());
  EXPECT_FALSE(fifth->GetAppCulled());
  m_node->SetSkipLightRefresh(false);
  m_node->SetAt(4, nullptr);
}
