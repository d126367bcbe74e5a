// The editor's scene roots with the sky, the main shadow scene node, the
// shaders' pass settings, the navmesh debug root and the grass manager.

#include "Mondrel/misc/Startup/EditorSceneRoots.h"

#include <gtest/gtest.h>

#include "QRNShared/Sky/Sky.h"
#include "QRNShared/Sky/Sun.h"
#include "QRNShared/misc/VLTGrassManager.h"
#include "QXPathfinding/QXNavmeshRender.h"
#include "QXPathfinding/QXPathingDebugRenderer.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

// Builds the roots on a clean slate and takes everything down again.
struct SceneRootsScope {
  EditorSceneRoots roots;
  SceneRootsScope() {
    Sky::ReleaseSingleton();
    VLTGrassManager::Destroy();
    DestroyPathingDebugRenderers();
    QXShaderManager::SetRenderPassMask(0);
    QXShaderManager::SetShadowFilter(0);
  }
  ~SceneRootsScope() {
    ReleaseLODNodes();
    if (NiNode* scene = roots.m_sceneRoot) DetachAllChildren(scene);
    ReleaseEditorSceneRoots(roots);
    ReleaseShadowSceneChildNode();
    ShadowSceneNode::DestroyMain();
    Sky::ReleaseSingleton();
    VLTGrassManager::Destroy();
    DestroyPathingDebugRenderers();
  }
};

}  // namespace

TEST(EditorSceneRootsServices, TheSceneRootIsTheMainShadowSceneNodeWithTheSkyFirst) {
  SceneRootsScope scope;
  EditorSceneRoots& roots = scope.roots;
  ASSERT_TRUE(CreateEditorSceneRoots(roots));

  // The sky singleton, with a new root that holds the sun's root.
  ASSERT_NE(roots.m_sky, nullptr);
  EXPECT_EQ(roots.m_sky, Sky::GetSingletonOrNull());
  NiNode* skyRoot = roots.m_sky->GetRoot();
  ASSERT_NE(skyRoot, nullptr);
  EXPECT_EQ(roots.m_sky->GetSun()->GetRoot()->GetParent(), skyRoot);

  // The scene root is shadow scene node 0 and holds the sky root.
  ShadowSceneNode* main = ShadowSceneNode::Get(0);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(static_cast<NiNode*>(roots.m_sceneRoot), main);
  EXPECT_TRUE(main->IsKindOf(&ShadowSceneNode::ms_RTTI));
  EXPECT_FALSE(main->HasLights());
  EXPECT_EQ(main->GetSkyRoot(), skyRoot);
  // The sun's light, under the sun's root, is the node's main light.
  NiDirectionalLight* sunLight = roots.m_sky->GetSun()->GetLight();
  ASSERT_NE(sunLight, nullptr);
  EXPECT_EQ(sunLight->GetParent(), roots.m_sky->GetSun()->GetRoot());
  ASSERT_NE(main->GetSunLight(), nullptr);
  EXPECT_EQ(main->GetSunLight()->GetLight(), sunLight);

  // Slots in the order they were filled: the node's own hidden debug
  // geometry in 0, the sky root in the first free slot, the object root in
  // 4, the extra child in 7, the LOD root after it and the grass root last.
  NiNode* scene = roots.m_sceneRoot;
  ASSERT_EQ(scene->GetArrayCount(), 10u);
  EXPECT_EQ(scene->GetAt(0), main->GetDebugGeometry());
  EXPECT_EQ(scene->GetAt(1), skyRoot);
  for (uint32_t slot : {2u, 3u, 5u, 6u}) EXPECT_EQ(scene->GetAt(slot), nullptr) << slot;
  EXPECT_EQ(scene->GetAt(kSceneRootObjectSlot), roots.m_objectRoot);
  EXPECT_EQ(scene->GetAt(kSceneRootExtraChildSlot), GetShadowSceneChildNode());
  EXPECT_EQ(scene->GetAt(8), roots.m_lodRoot);
  ASSERT_NE(VLTGrassManager::GetSingleton(), nullptr);
  EXPECT_EQ(scene->GetAt(9), VLTGrassManager::GetSingleton()->GetRootNode());

  // The navmesh debug root, always drawn, is the object root's one child;
  // the pathing debug renderer exists beside it.
  ASSERT_NE(QXNavmeshRender::GetSingletonOrNull(), nullptr);
  ASSERT_EQ(roots.m_objectRoot->GetChildCount(), 1u);
  NiNode* debugRoot = QXNavmeshRender::GetSingleton()->GetRoot();
  EXPECT_EQ(roots.m_objectRoot->GetAt(0), debugRoot);
  EXPECT_STREQ(debugRoot->GetName().c_str(), "NavMesh Debug Rendering");
  EXPECT_EQ(debugRoot->GetFlags() & 0x800u, 0x800u);
  EXPECT_NE(QXPathingDebugRenderer::GetSingletonOrNull(), nullptr);

  // The four pass settings (all on by default) and the shadow filter.
  EXPECT_EQ(QXShaderManager::GetRenderPassMask(), QXShaderManager::kPassAmbient | QXShaderManager::kPassDiffuse |
                                                      QXShaderManager::kPassTexture | QXShaderManager::kPassSpecular);
  EXPECT_EQ(QXShaderManager::GetShadowFilter(), 3);

  // The grass manager exists afterwards.
  EXPECT_NE(VLTGrassManager::GetSingleton(), nullptr);
}

TEST(EditorSceneRootsServices, AnExistingGrassManagerAndNavmeshRendererAreKept) {
  SceneRootsScope scope;
  VLTGrassManager* grass = VLTGrassManager::Create();
  grass->SetEnabled(false);
  QXNavmeshRender::Create();
  QXNavmeshRender* renderer = QXNavmeshRender::GetSingleton();
  NiNode* navmeshNode = renderer->GetRoot();
  // Made with a bound of radius 1 (the scene's updates recompute it).
  EXPECT_EQ(navmeshNode->GetWorldBound().GetRadius(), 1.0f);

  ASSERT_TRUE(CreateEditorSceneRoots(scope.roots));
  EXPECT_EQ(VLTGrassManager::GetSingleton(), grass);
  EXPECT_FALSE(grass->IsEnabled());
  EXPECT_EQ(QXNavmeshRender::GetSingleton(), renderer);
  EXPECT_EQ(navmeshNode->GetParent(), scope.roots.m_objectRoot);
}
