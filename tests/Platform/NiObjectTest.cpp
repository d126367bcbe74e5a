// Run-time types, the block-type registry, extra data, the scene graph and cloning.

#include <gtest/gtest.h>

#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiBillboardNode.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiCullingProcess.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiIntegerExtraData.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiStringExtraData.h"
#include "Platform/Gamebryo/NiSwitchNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiVisibleArray.h"

namespace {

// A kind-of test walks from the object's own type up through its bases, so a node passes for
// NiObject and NiAVObject, while NiGeometry lies on another branch and fails. An exact test
// compares only the object's own type, so NiAVObject fails there.
TEST(NiRTTI, KindOfTestsFollowTheBaseChainAndExactKindDoesNot) {
  NiNodePtr node = new NiNode;
  EXPECT_TRUE(NiIsKindOf(&NiObject::ms_RTTI, static_cast<NiObject*>(node)));
  EXPECT_TRUE(NiIsKindOf(&NiAVObject::ms_RTTI, static_cast<NiObject*>(node)));
  EXPECT_TRUE(NiIsExactKindOf(&NiNode::ms_RTTI, static_cast<NiObject*>(node)));
  EXPECT_FALSE(NiIsExactKindOf(&NiAVObject::ms_RTTI, static_cast<NiObject*>(node)));
  EXPECT_FALSE(NiIsKindOf(&NiGeometry::ms_RTTI, static_cast<NiObject*>(node)));
  // A null object is of no kind: the answer is false and the pointer is not followed.
  EXPECT_FALSE(NiIsKindOf(&NiNode::ms_RTTI, static_cast<NiObject*>(nullptr)));

  NiObject* asObject = node;
  // The cast takes the same base-chain test and returns the same address on success, null on a
  // mismatch.
  EXPECT_EQ(NiDynamicCast<NiNode>(asObject), node);
  EXPECT_EQ(NiDynamicCast<NiGeometry>(asObject), nullptr);
  // The Is... calls ask the object itself instead of comparing type records, and give null when it
  // is not of that kind.
  EXPECT_EQ(asObject->IsNode(), node);
  EXPECT_EQ(asObject->IsGeometry(), nullptr);
  EXPECT_EQ(asObject->IsObjectNET(), static_cast<NiObjectNET*>(node));
  EXPECT_STREQ(NiTriShape::ms_RTTI.GetBaseRTTI()->GetName(), "NiTriBasedGeom");
}

TEST(NiStreamRegistry, CreatesKitObjectsByBlockTypeNameAndNothingForUnknownNames) {
  // The object's own type name is compared with the name asked for, so two entries that were mixed
  // up in the registry would fail here even though both create something.
  for (const char* name : {"NiNode", "NiTriShape", "NiTriShapeData", "NiTriStrips", "NiTriStripsData", "NiSwitchNode", "NiBillboardNode", "NiStringExtraData", "NiIntegerExtraData",
                           "NiIntegersExtraData", "NiBinaryExtraData", "NiExtraData", "NiAlphaProperty"}) {
    NiObjectPtr object = NiStream::CreateObjectByType(name);
    // Stops the test on null, because the next line follows the pointer.
    ASSERT_NE(object, nullptr) << name;
    EXPECT_STREQ(object->GetRTTI()->GetName(), name);
  }
  EXPECT_EQ(NiStream::CreateObjectByType("NiNoSuchBlock"), nullptr);
  // A null name is treated like an unknown one and yields null.
  EXPECT_EQ(NiStream::CreateObjectByType(nullptr), nullptr);
}

// Has the signature of a loader but makes another type than NiNode::CreateObject, so the test can
// tell which of the two functions the registry called.
NiObject* CreateStringExtraData() { return new NiStringExtraData; }

TEST(NiStreamRegistry, RegisteringANameAgainReplacesItsFunctionAndUnregisteringRemovesIt) {
  NiStream::RegisterLoader("TestBlock", &NiNode::CreateObject);
  NiObjectPtr first = NiStream::CreateObjectByType("TestBlock");
  EXPECT_TRUE(NiIsExactKindOf(&NiNode::ms_RTTI, static_cast<NiObject*>(first)));
  // The same name again: the later function wins, so the next object is string extra data and no
  // longer a node.
  NiStream::RegisterLoader("TestBlock", &CreateStringExtraData);
  NiObjectPtr second = NiStream::CreateObjectByType("TestBlock");
  EXPECT_TRUE(NiIsExactKindOf(&NiStringExtraData::ms_RTTI, static_cast<NiObject*>(second)));
  // The registry is static and outlives this test, so the name must be taken out again or it would
  // stay registered for tests that run later in the process.
  NiStream::UnregisterLoader("TestBlock");
  EXPECT_EQ(NiStream::GetLoader("TestBlock"), nullptr);
}

TEST(NiObjectNET, ExtraDataIsFoundByInternedNameAndADuplicateNameIsRefused) {
  NiNodePtr node = new NiNode;
  NiPointer<NiIntegerExtraData> first = new NiIntegerExtraData("Flags");
  NiPointer<NiIntegerExtraData> duplicate = new NiIntegerExtraData("FLAGS");  // names ignore case
  NiPointer<NiStringExtraData> other = new NiStringExtraData("Prn");
  // After these calls the node holds two items. The duplicate is refused because "FLAGS" and
  // "Flags" count as one name, and null is refused as well.
  EXPECT_TRUE(node->AddExtraData(first));
  EXPECT_TRUE(node->AddExtraData(other));
  EXPECT_FALSE(node->AddExtraData(duplicate));
  EXPECT_FALSE(node->AddExtraData(nullptr));
  EXPECT_EQ(duplicate->GetRefCount(), 1u);  // the refused item's reference was released
  // One reference belongs to the pointer in this test and one to the node.
  EXPECT_EQ(first->GetRefCount(), 2u);
  EXPECT_EQ(node->GetExtraDataSize(), 2u);
  // Looked up in yet another case, which still leads to the first item and not to the refused one.
  EXPECT_EQ(node->FindExtraData("flags"), first);
  EXPECT_EQ(node->FindExtraData("Prn"), other);
  EXPECT_EQ(node->FindExtraData("Missing"), nullptr);
  EXPECT_EQ(node->FindExtraData(NiFixedString()), nullptr);

  EXPECT_TRUE(node->RemoveExtraData("Prn"));
  // The second removal finds nothing under that name and says so, and the node's reference has
  // already gone with the first.
  EXPECT_FALSE(node->RemoveExtraData("Prn"));
  EXPECT_EQ(other->GetRefCount(), 1u);
  // One item is still held here and a size of 0 is refused; emptying the list is the work of
  // RemoveAllExtraData, which also releases the node's references.
  EXPECT_FALSE(node->SetExtraDataSize(0));
  node->RemoveAllExtraData();
  EXPECT_EQ(node->GetExtraDataSize(), 0u);
  EXPECT_EQ(first->GetRefCount(), 1u);
}

TEST(NiObjectNET, ManyExtraDataItemsKeepTheOrderTheyWereAddedInAndStayFindable) {
  NiNodePtr node = new NiNode;
  std::vector<std::string> names;
  // 7 and 40 share no factor, so i * 7 % 40 runs through all of 0 to 39 without a repeat, in a
  // scattered order: 0, 7, 14, 21, 28, 35, 2 and so on.
  for (int i = 0; i < 40; ++i) names.push_back("Item" + std::to_string(i * 7 % 40));
  // Names interned in another order than the items are added: the items' order
  // must not follow where their names live.
  std::vector<NiFixedString> interned;
  for (auto name = names.rbegin(); name != names.rend(); ++name) interned.emplace_back(name->c_str());
  for (const std::string& name : names) EXPECT_TRUE(node->AddExtraData(new NiIntegerExtraData(name.c_str())));
  // names[5] is "Item35", which is already present, so a duplicate is still noticed in a long list
  // and the size checked next stays 40.
  EXPECT_FALSE(node->AddExtraData(new NiIntegerExtraData(names[5].c_str())));
  ASSERT_EQ(node->GetExtraDataSize(), names.size());
  for (uint16_t i = 0; i < node->GetExtraDataSize(); ++i) EXPECT_TRUE(node->GetExtraDataAt(i)->GetName().Equals(names[i].c_str())) << i;
  for (const std::string& name : names) EXPECT_NE(node->FindExtraData(name.c_str()), nullptr) << name;
  // Removing index 3 ("Item21") closes the gap without reordering: "Item28" moves from index 4 to
  // 3. Filling the hole with the last item would break the order.
  EXPECT_TRUE(node->RemoveExtraData(names[3].c_str()));
  EXPECT_TRUE(node->GetExtraDataAt(3)->GetName().Equals(names[4].c_str()));
}

TEST(NiNode, AttachingAChildThatHangsElsewhereMovesItAndANodeCannotHangBelowItself) {
  NiNodePtr first = new NiNode;
  NiNodePtr second = new NiNode;
  NiNodePtr child = new NiNode;
  first->AttachChild(child);
  EXPECT_EQ(child->GetParent(), first);
  // Attaching to a second parent also detaches from the first, so the child never appears in two
  // child lists; the counts go from 1 and 0 to 0 and 1.
  second->AttachChild(child);
  EXPECT_EQ(child->GetParent(), second);
  EXPECT_EQ(first->GetChildCount(), 0u);
  EXPECT_EQ(second->GetChildCount(), 1u);

  child->AttachChild(second);  // second is child's parent: refused
  EXPECT_EQ(second->GetParent(), nullptr);
  EXPECT_EQ(child->GetChildCount(), 0u);

  // The detached child is handed back and kept in a counted pointer, and its parent link is
  // cleared.
  NiAVObjectPtr detached = second->DetachChild(child);
  EXPECT_EQ(detached, child);
  EXPECT_EQ(child->GetParent(), nullptr);
}

TEST(NiNode, UpdateComposesWorldTransformsAndMergesChildBounds) {
  NiNodePtr root = new NiNode;
  root->SetTranslate(NiPoint3(10.0f, 0.0f, 0.0f));
  root->SetScale(2.0f);
  NiPointer<NiTriShapeData> data = new NiTriShapeData;
  // The two points lie 1 to either side of the origin, so the model bound has its centre at the
  // origin and a radius of 1.
  NiPoint3 vertices[] = {{-1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
  data->SetData(2, vertices, nullptr, nullptr, nullptr, 0);
  NiTriShapePtr shape = new NiTriShape(data);
  shape->SetTranslate(NiPoint3(0.0f, 1.0f, 0.0f));
  root->AttachChild(shape);
  // World values are computed by Update, so it has to run after the last change to a local
  // transform and before they are read.
  root->Update(0.0f);
  // The parent's scale applies to the child's offset before the parent's own offset is added: (10,
  // 0, 0) + 2 * (0, 1, 0) = (10, 2, 0).
  EXPECT_EQ(shape->GetWorldTranslate(), NiPoint3(10.0f, 2.0f, 0.0f));
  EXPECT_EQ(shape->GetWorldScale(), 2.0f);
  // The model radius of 1 times the world scale of 2. The root has this one child only, so its
  // merged bound equals the child's.
  EXPECT_EQ(shape->GetWorldBound().GetRadius(), 2.0f);
  EXPECT_EQ(root->GetWorldBound(), shape->GetWorldBound());
}

TEST(NiObject, CloneWithDefaultProcessCopiesTheTreeNamesAndCloneableExtraData) {
  NiNodePtr root = new NiNode;
  root->SetName("Root");
  root->AddExtraData(new NiIntegerExtraData("Flags"));
  NiNodePtr child = new NiNode;
  child->SetName("Child");
  child->AttachProperty(new NiAlphaProperty);
  root->AttachChild(child);

  // Two clones, each made by a cloning process of its own, so they must not share a child with
  // each other or with the source.
  NiNodePtr first = static_cast<NiNode*>(root->CloneWithDefaultProcess());
  NiNodePtr second = static_cast<NiNode*>(root->CloneWithDefaultProcess());
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->IsEqual(root));
  EXPECT_NE(first->GetAt(0), child);
  EXPECT_NE(first->GetAt(0), second->GetAt(0));
  EXPECT_EQ(first->GetName(), root->GetName());
  // The cloned child's parent link leads to the cloned root and not back to the source tree.
  EXPECT_EQ(first->GetAt(0)->GetParent(), first);

  // In this mode the given character is appended to copied names: "Root" becomes "Root$".
  NiCloningProcess unique(NiCloningProcess::CLONE_COPY_UNIQUE, '$');
  NiNodePtr renamed = static_cast<NiNode*>(root->Clone(unique));
  EXPECT_STREQ(renamed->GetName().c_str(), "Root$");
}

TEST(NiBillboardNode, TheFaceModeIsTheLowThreeBitsOfAModeFieldThatStartsAtOne) {
  NiPointer<NiBillboardNode> billboard = new NiBillboardNode;
  // With the mode in the low three bits, the starting field 1 gives mode 1 & 7 = 1, and the field
  // 4 set below gives 4 & 7 = 4.
  EXPECT_EQ(billboard->GetModeField(), 1u);
  EXPECT_EQ(billboard->GetMode(), NiBillboardNode::ROTATE_ABOUT_UP);
  billboard->SetMode(NiBillboardNode::RIGID_FACE_CENTER);
  EXPECT_EQ(billboard->GetModeField(), 4u);
  EXPECT_EQ(billboard->GetMode(), NiBillboardNode::RIGID_FACE_CENTER);
  NiCloningProcess process;
  NiPointer<NiBillboardNode> clone = static_cast<NiBillboardNode*>(billboard->Clone(process));
  EXPECT_EQ(clone->GetModeField(), 4u);
}

// Facing the centre, the local z axis points at the camera and the local y
// axis stays as near the world's up as it goes; culling turns the node.
TEST(NiBillboardNode, RigidFaceCentreTurnsTheLocalZAxisToTheCameraWithYUp) {
  NiPointer<NiBillboardNode> billboard = new NiBillboardNode;
  billboard->SetMode(NiBillboardNode::RIGID_FACE_CENTER);
  NiNodePtr child = new NiNode;
  // The child is a probe: one unit along the local z axis of a billboard at the origin, so its
  // world position reads out directly where that axis points.
  child->SetTranslate(NiPoint3(0.0f, 0.0f, 1.0f));
  billboard->AttachChild(child);
  billboard->Update(0.0f);
  struct Case {
    NiPoint3 camera, z, y;
  };
  // The expected z is the direction to the camera at length 1: (0, -4, 0) gives (0, -1, 0).
  // Straight below, z is parallel to the world's up, so up cannot serve as the y axis and +y takes
  // its place.
  const Case cases[] = {
      {NiPoint3(10.0f, 0.0f, 0.0f), NiPoint3(1.0f, 0.0f, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f)},
      {NiPoint3(0.0f, -4.0f, 0.0f), NiPoint3(0.0f, -1.0f, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f)},
      {NiPoint3(0.0f, 0.0f, -50.0f), NiPoint3(0.0f, 0.0f, -1.0f), NiPoint3(0.0f, 1.0f, 0.0f)},  // straight below
  };
  for (const Case& c : cases) {
    billboard->RotateToCamera(c.camera);
    const NiMatrix3& r = billboard->GetWorldRotate();
    for (int row = 0; row < 3; ++row) {
      // Column 2 of the rotation is the local z axis in the world and column 1 the local y axis.
      // The index on the address of x reads x, y and z as three consecutive floats.
      EXPECT_NEAR(r.GetEntry(row, 2), (&c.z.x)[row], 1e-6f);
      EXPECT_NEAR(r.GetEntry(row, 1), (&c.y.x)[row], 1e-6f);
    }
    // The children follow at once, with no Update call after RotateToCamera.
    EXPECT_NEAR(child->GetWorldTranslate().x, c.z.x, 1e-6f);
    EXPECT_NEAR(child->GetWorldTranslate().y, c.z.y, 1e-6f);
    EXPECT_NEAR(child->GetWorldTranslate().z, c.z.z, 1e-6f);
  }
  // A cull by a camera on the +y side turns it there.
  NiPointer<NiCamera> camera = new NiCamera;
  camera->SetTranslate(NiPoint3(0.0f, 20.0f, 0.0f));
  // Brings the camera's world position up to date before the cull uses it.
  camera->Update(0.0f);
  // No array for visible geometry is given; the tree holds only nodes, so there is nothing to
  // collect.
  NiCullingProcess culler(nullptr);
  culler.SetCamera(camera);
  billboard->OnVisible(culler);
  EXPECT_NEAR(child->GetWorldTranslate().y, 1.0f, 1e-6f);
}

TEST(NiBillboardNode, RotateAboutUpTurnsTheLocalYAxisToTheCameraAndKeepsIdentityStraightAbove) {
  NiPointer<NiBillboardNode> billboard = new NiBillboardNode;
  billboard->SetMode(NiBillboardNode::QXROTATE_ABOUT_UP);
  // Starts from a rotation other than identity, so the identity expected below must have been
  // written and cannot be left over.
  billboard->SetRotate(NiMatrix3(NiPoint3(0, 0, 1), NiPoint3(0, 1, 0), NiPoint3(-1, 0, 0)));
  NiNodePtr child = new NiNode;
  child->SetTranslate(NiPoint3(0.0f, 1.0f, 0.0f));
  billboard->AttachChild(child);
  billboard->Update(0.0f);

  // Straight above there is no horizontal direction to turn towards, so the world rotation becomes
  // identity.
  billboard->RotateToCamera(NiPoint3(0.0f, 0.0f, 50.0f));  // straight above
  EXPECT_EQ(billboard->GetWorldRotate(), NiMatrix3::IDENTITY);

  // The height of 3 has no effect: only the horizontal direction, +x, counts, and the local z axis
  // stays upright.
  billboard->RotateToCamera(NiPoint3(10.0f, 0.0f, 3.0f));  // along +x
  EXPECT_EQ(billboard->GetWorldRotate(), NiMatrix3(NiPoint3(0, 1, 0), NiPoint3(1, 0, 0), NiPoint3(0, 0, 1)));
  // The child's local y axis now points along +x in the world.
  EXPECT_EQ(child->GetWorldTranslate(), NiPoint3(1.0f, 0.0f, 0.0f));

  NiViewerStringsArray strings;
  billboard->GetViewerStrings(&strings);
  // The mode is the last of the strings and is given by its name, not its number.
  EXPECT_EQ(strings.back(), "m_eMode = QXROTATE_ABOUT_UP");
}

TEST(NiSwitchNode, TheWorldBoundIsTheActiveChildsAndNoneWithoutOne) {
  NiPointer<NiSwitchNode> node = new NiSwitchNode;
  NiNodePtr first = new NiNode;
  NiNodePtr second = new NiNode;
  node->AttachChild(first);
  node->AttachChild(second);
  // The bounds are set directly, since these plain nodes hold no geometry to derive them from.
  first->SetWorldBound(NiBound(NiPoint3(1, 0, 0), 2.0f));
  second->SetWorldBound(NiBound(NiPoint3(0, 5, 0), 1.0f));
  node->SetIndex(1);
  node->UpdateWorldBound();
  EXPECT_EQ(node->GetWorldBound(), second->GetWorldBound());
  // With two children, index 7 selects none. The radius must drop from 1 to 0, so the bound of the
  // child that was active before is not kept.
  node->SetIndex(7);
  node->UpdateWorldBound();
  EXPECT_EQ(node->GetWorldBound().GetRadius(), 0.0f);
}

TEST(NiSwitchNode, ACullReachesTheActiveChildOnly) {
  NiPointer<NiSwitchNode> node = new NiSwitchNode;
  NiPointer<NiTriShape> first = new NiTriShape;
  NiPointer<NiTriShape> second = new NiTriShape;
  node->AttachChild(first);
  node->AttachChild(second);
  first->SetWorldBound(NiBound(NiPoint3(1, 0, 0), 2.0f));
  second->SetWorldBound(NiBound(NiPoint3(0, 5, 0), 1.0f));
  // Both children in turn, then the values just outside the range of two children on either side,
  // where nothing may be drawn.
  for (const int32_t index : {0, 1, -1, 2}) {
    // A fresh array for each index, so the count covers this cull alone.
    NiVisibleArray visible;
    NiCullingProcess culler(&visible);
    node->SetIndex(index);
    node->OnVisible(culler);
    const NiGeometry* expected = index == 0 ? static_cast<NiGeometry*>(first) : index == 1 ? static_cast<NiGeometry*>(second) : nullptr;
    // Ends the test on a wrong count, so GetAt(0) below is reached only when there is an entry.
    ASSERT_EQ(visible.GetCount(), expected != nullptr ? 1u : 0u) << index;
    if (expected != nullptr) {
      EXPECT_EQ(visible.GetAt(0), expected) << index;
    }
  }
}

}  // namespace
