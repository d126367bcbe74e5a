#include "Mondrel/misc/Startup/EditorSceneRoots.h"

#include "QRNShared/DistantTerrain/DistantTerrainRoots.h"
#include "QRNShared/Sky/Sky.h"
#include "QRNShared/Sky/Sun.h"
#include "QRNShared/misc/VLTGrassManager.h"
#include "QXCore/QXAssert.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"
#include "QXPathfinding/QXNavmeshRender.h"
#include "QXPathfinding/QXPathingDebugRenderer.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

using INI = SettingT<INISettingCollection>;
using Pref = SettingT<INIPrefSettingCollection>;
INI bDoAmbientPass(true, "bDoAmbientPass:Display");
INI bDoDiffusePass(true, "bDoDiffusePass:Display");
INI bDoTexturePass(true, "bDoTexturePass:Display");
INI bDoSpecularPass(true, "bDoSpecularPass:Display");
Pref iShadowFilter(int32_t(3), "iShadowFilter:Display");

NiPointer<NiNode> s_extraChild;
NiPointer<NiNode> s_waterLOD;
NiPointer<NiNode> s_lodTrees;
bool s_haveSceneRoots = false;

NiNode* NewNamedNode(const char* name) {
  NiNode* node = new NiNode();
  if (name != nullptr) node->SetName(name);
  return node;
}

// The object and LOD roots: fixed bounds and full alpha.
NiNode* NewRootNode(const char* name) {
  NiNode* node = NewNamedNode(name);
  node->SetFlags(node->GetFlags() | kSceneRootNodeFlags);
  node->SetActorAlpha(1.0f);
  return node;
}

}  // namespace

bool CreateEditorSceneRoots(EditorSceneRoots& roots) {
  // The main shadow scene node, and the sky's objects under a new sky root
  // that it holds, the atmosphere with the node's fog.
  roots.m_sky = Sky::GetSingleton();
  NiPointer<NiNode> sceneRoot = ShadowSceneNode::CreateMain();
  roots.m_sky->CreateSkyObjects(nullptr, ShadowSceneNode::Get(0)->GetFogProperty());
  NiNode* skyRoot = roots.m_sky->GetRoot();
  ShadowSceneNode::Get(0)->SetSkyRoot(skyRoot);

  // The extra child, also held process-wide.
  s_extraChild = NewNamedNode(nullptr);
  sceneRoot->SetAt(kSceneRootExtraChildSlot, s_extraChild);

  // The scene root, with the sky root in its first free slot.
  roots.m_sceneRoot = sceneRoot;
  sceneRoot->SetName("Editor sceneRoot");
  sceneRoot->AttachChild(skyRoot, true);

  // The object root and the shaders' pass settings.
  roots.m_objectRoot = NewRootNode("Editor objectRoot");
  uint32_t passes = 0;
  if (bDoAmbientPass.GetBool()) passes |= QXShaderManager::kPassAmbient;
  if (bDoDiffusePass.GetBool()) passes |= QXShaderManager::kPassDiffuse;
  if (bDoTexturePass.GetBool()) passes |= QXShaderManager::kPassTexture;
  if (bDoSpecularPass.GetBool()) passes |= QXShaderManager::kPassSpecular;
  QXShaderManager::SetRenderPassMask(passes);
  ShadowSceneNode::Get(0)->SetSunLight(roots.m_sky->GetSun()->GetLight());
  QXShaderManager::SetShadowFilter(iShadowFilter.GetInt());
  sceneRoot->SetAt(kSceneRootObjectSlot, roots.m_objectRoot);

  // The LOD root and its children.
  roots.m_lodRoot = NewRootNode("LODRoot");
  roots.m_lodRoot->AttachChild(NewNamedNode("LandLOD"));
  NiNode* distantReferences = NewNamedNode("DistantRefLOD");
  distantReferences->SetFlags(kDistantReferenceNodeFlags);
  distantReferences->SetActorAlpha(1.0f);
  roots.m_lodRoot->AttachChild(distantReferences);
  s_waterLOD = NewNamedNode("WaterLOD");
  roots.m_lodRoot->AttachChild(s_waterLOD);
  s_lodTrees = NewNamedNode("LOD Trees");
  distantReferences->AttachChild(s_lodTrees);
  DistantTerrainRoots::Set(DistantTerrainRoots::kLODTrees, s_lodTrees);
  sceneRoot->AttachChild(roots.m_lodRoot);

  // The navmesh debug root. The debug renderers belong to start-up, which
  // makes them when missing; this is start-up's second half, so the ones not
  // made yet are made here.
  CreatePathingDebugRenderers();
  roots.m_objectRoot->AttachChild(QXNavmeshRender::GetSingleton()->GetRoot());

  roots.m_flag = 0;
  s_haveSceneRoots = true;
  sceneRoot->Update(0.0f);

  if (VLTGrassManager::GetSingleton() == nullptr) VLTGrassManager::Create();
  return true;
}

void CreatePathingDebugRenderers() {
  QXNavmeshRender::Create();
  QXPathingDebugRenderer::Create();
}

void DestroyPathingDebugRenderers() {
  // The pathing renderer's roots hang under the navmesh debug root: it goes first.
  if (QXPathingDebugRenderer::HasSingleton()) QXPathingDebugRenderer::Destroy();
  if (QXNavmeshRender::HasSingleton()) QXNavmeshRender::Destroy();
}

void ReleaseEditorSceneRoots(EditorSceneRoots& roots) {
  roots.m_sceneRoot = nullptr;
  roots.m_objectRoot = nullptr;
  roots.m_lodRoot = nullptr;
}

void ReleaseLODNodes() {
  s_lodTrees = nullptr;
  s_waterLOD = nullptr;
}

void ReleaseShadowSceneChildNode() {
  if (s_extraChild != nullptr) {
    if (NiNode* parent = s_extraChild->GetParent()) parent->DetachChild(s_extraChild);
  }
  s_extraChild = nullptr;
}

void DetachAllChildren(NiNode* node) {
  if (node == nullptr) return;
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
    NiAVObject* child = node->GetAt(i);
    if (child == nullptr) continue;
    if (NiNode* childNode = child->IsNode()) DetachAllChildren(childNode);
    node->DetachChildAt(i);  // the returned pointer releases the child
  }
}

bool HaveEditorSceneRoots() { return s_haveSceneRoots; }
NiNode* GetShadowSceneChildNode() { return s_extraChild; }
NiNode* GetWaterLODNode() { return s_waterLOD; }
NiNode* GetLODTreesNode() { return s_lodTrees; }
