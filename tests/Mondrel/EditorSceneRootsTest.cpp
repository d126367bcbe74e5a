// The editor's scene roots: names, places and releases.

#include "Mondrel/misc/Startup/EditorSceneRoots.h"

#include <gtest/gtest.h>

#include <string>

#include "QRNShared/Sky/Sky.h"

namespace {

// A null object and a null name both become the empty string. A wrong or missing node then fails
// the comparison with its expected name, and std::string is not built from a null pointer.
std::string NameOf(NiAVObject* object) {
  const char* name = object ? static_cast<const char*>(object->GetName()) : nullptr;
  return name ? name : "";
}

}  // namespace

// The steps depend on each other: the nodes are checked while the roots hold them, then released
// in the order used at closing.
TEST(EditorSceneRoots, BuildsTheNamedNodesInTheirSlots) {
  EditorSceneRoots roots;
  ASSERT_TRUE(CreateEditorSceneRoots(roots));
  EXPECT_TRUE(HaveEditorSceneRoots());
  NiNode* scene = roots.m_sceneRoot;
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(NameOf(scene), "Editor sceneRoot");
  EXPECT_EQ(scene->GetAt(kSceneRootObjectSlot), roots.m_objectRoot);
  EXPECT_EQ(NameOf(roots.m_objectRoot), "Editor objectRoot");
  EXPECT_EQ(scene->GetAt(kSceneRootExtraChildSlot), GetShadowSceneChildNode());
  EXPECT_EQ(roots.m_lodRoot->GetParent(), scene);
  // Masking first means that all the bits of kSceneRootNodeFlags must be set while others may be
  // too. The distant reference node below is compared exactly instead.
  EXPECT_EQ(roots.m_objectRoot->GetFlags() & kSceneRootNodeFlags, kSceneRootNodeFlags);
  EXPECT_EQ(roots.m_lodRoot->GetFlags() & kSceneRootNodeFlags, kSceneRootNodeFlags);

  NiNode* lod = roots.m_lodRoot;
  ASSERT_EQ(lod->GetChildCount(), 3u);
  EXPECT_EQ(NameOf(lod->GetAt(0)), "LandLOD");
  EXPECT_EQ(NameOf(lod->GetAt(1)), "DistantRefLOD");
  EXPECT_EQ(lod->GetAt(1)->GetFlags(), kDistantReferenceNodeFlags);
  EXPECT_EQ(lod->GetAt(2), GetWaterLODNode());
  EXPECT_EQ(NameOf(GetWaterLODNode()), "WaterLOD");
  ASSERT_NE(GetLODTreesNode(), nullptr);
  EXPECT_EQ(NameOf(GetLODTreesNode()), "LOD Trees");
  // The trees hang under the second child, DistantRefLOD, which is why the LOD root still counts
  // three children.
  EXPECT_EQ(GetLODTreesNode()->GetParent(), lod->GetAt(1));

  // The close sequence, then shutdown; every release twice is harmless.
  ReleaseLODNodes();
  ReleaseLODNodes();
  EXPECT_EQ(GetWaterLODNode(), nullptr);
  EXPECT_EQ(GetLODTreesNode(), nullptr);
  // This extra reference keeps the scene root alive, so its child count can still be read after
  // the detach.
  NiPointer<NiNode> keepScene = roots.m_sceneRoot;
  DetachAllChildren(keepScene);
  EXPECT_EQ(keepScene->GetChildCount(), 0u);
  ReleaseEditorSceneRoots(roots);
  ReleaseEditorSceneRoots(roots);
  EXPECT_EQ(roots.m_sceneRoot, nullptr);
  EXPECT_EQ(roots.m_objectRoot, nullptr);
  ReleaseShadowSceneChildNode();
  ReleaseShadowSceneChildNode();
  EXPECT_EQ(GetShadowSceneChildNode(), nullptr);
  // The sky made for the roots goes with them (its atmosphere holds the main scene's fog).
  Sky::ReleaseSingleton();
}
