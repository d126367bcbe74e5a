/*
 * Builds the editor's scene graph and hands its main roots to the caller, while this file keeps
 * counted references to three inner nodes for the getters. Because of those extra references,
 * releasing the caller's roots does not free these nodes; the two other release functions drop
 * them.
 */
#include "Mondrel/misc/EditorSceneRoots.h"

namespace {

NiPointer<NiNode> s_extraChild;
NiPointer<NiNode> s_waterLOD;
NiPointer<NiNode> s_lodTrees;
// Set by a build and not cleared by the release functions, so it does not tell whether the nodes
// still exist.
bool s_haveSceneRoots = false;

NiNode* NewNamedNode(const char* name) {
  NiNode* node = new NiNode();
  if (name != nullptr) node->SetName(name);
  return node;
}

// The object and LOD roots: fixed bounds and full alpha.
NiNode* NewRootNode(const char* name) {
  NiNode* node = NewNamedNode(name);
  // Adds to the node's flags, whereas DistantRefLOD below has its flags replaced.
  node->SetFlags(node->GetFlags() | kSceneRootNodeFlags);
  node->SetActorAlpha(1.0f);
  return node;
}

}  // namespace

bool CreateEditorSceneRoots(EditorSceneRoots& roots) {
  // 1-3. The scene root (the shadow scene node's place).
  NiPointer<NiNode> sceneRoot = NewNamedNode("Editor sceneRoot");

  // 4. The extra child, also held process-wide.
  s_extraChild = NewNamedNode(nullptr);
  sceneRoot->SetAt(kSceneRootExtraChildSlot, s_extraChild);

  // 5.
  roots.m_sceneRoot = sceneRoot;

  // 6. The object root.
  roots.m_objectRoot = NewRootNode("Editor objectRoot");
  sceneRoot->SetAt(kSceneRootObjectSlot, roots.m_objectRoot);

  // 7. The LOD root and its children.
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
  sceneRoot->AttachChild(roots.m_lodRoot);

  // 9.
  roots.m_flag = 0;
  s_haveSceneRoots = true;
  // Runs after the whole tree is attached, so that the update reaches every node.
  sceneRoot->Update(0.0f);
  return true;
}

void ReleaseEditorSceneRoots(EditorSceneRoots& roots) {
  roots.m_sceneRoot = nullptr;
  roots.m_objectRoot = nullptr;
  roots.m_lodRoot = nullptr;
}

void ReleaseLODNodes() {
  // Drops only the references held here; a node still attached to its parent lives on.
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
    // Emptying a slot leaves the array count alone, so the index loop visits every slot.
    // Grandchildren were already detached by the recursion.
    node->DetachChildAt(i);  // the returned pointer releases the child
  }
}

bool HaveEditorSceneRoots() { return s_haveSceneRoots; }
NiNode* GetShadowSceneChildNode() { return s_extraChild; }
NiNode* GetWaterLODNode() { return s_waterLOD; }
NiNode* GetLODTreesNode() { return s_lodTrees; }
