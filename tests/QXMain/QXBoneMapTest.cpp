// The run-time bone map: what it holds, rebuilding, equality and streaming.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QXMain/QXBoneMap.h"
#include "QXMain/QXStream.h"

namespace {

// Returns a raw pointer. With a parent, the parent's reference keeps the node alive; without one
// the caller must store the result in a smart pointer, as SetUp does with the root.
NiNode* AddNode(NiNode* parent, const char* name) {
  auto* node = new NiNode;
  node->SetName(name);
  if (parent) parent->AttachChild(node);
  return node;
}

class QXBoneMapTest : public ::testing::Test {
 protected:
  // Loading creates blocks by their type name, so the types have to be registered before a test
  // reads a stream.
  static void SetUpTestSuite() { QXStream::RegisterBlockTypes(); }
  // Root with the children Bip01 (a node) and Body (a geometry).
  void SetUp() override {
    m_spRoot = AddNode(nullptr, "Root");
    m_pBip = AddNode(m_spRoot, "Bip01");
    auto* body = new NiTriShape;
    body->SetName("Body");
    m_spRoot->AttachChild(body);
  }
  NiNodePtr m_spRoot;
  // Not an owning pointer: Bip01 lives as long as the tree, or another smart pointer, holds it.
  NiNode* m_pBip = nullptr;
};

TEST_F(QXBoneMapTest, TheMapHoldsTheNodesButNotTheGeometry) {
  QXBoneMapPtr map = new QXBoneMap(m_spRoot);
  EXPECT_STREQ(map->GetName().c_str(), "BOM");
  NiAVObject* found = nullptr;
  EXPECT_TRUE(map->FindBone("Root", found));
  EXPECT_EQ(found, m_spRoot);
  EXPECT_TRUE(map->FindBone("Bip01", found));
  EXPECT_EQ(found, m_pBip);
  EXPECT_FALSE(map->FindBone("Body", found));
  EXPECT_FALSE(map->FindBone("Missing", found));
  // Root and Bip01 are counted. Body hangs in the same tree but is geometry, so it gets no entry.
  EXPECT_EQ(map->GetBoneCount(), 2u);
}

TEST_F(QXBoneMapTest, OfTwoNodesWithTheSameNameTheOneVisitedLaterWins) {
  NiNode* first = AddNode(m_pBip, "Hand");
  NiNode* second = AddNode(m_spRoot, "Hand");  // after Bip01's subtree in pre-order
  // The visit order is Root, Bip01, the first Hand, then the second Hand, whose entry replaces the
  // earlier one under the same name.
  QXBoneMap map(m_spRoot);
  NiAVObject* found = nullptr;
  ASSERT_TRUE(map.FindBone("Hand", found));
  EXPECT_EQ(found, second);
  EXPECT_NE(found, first);
}

TEST_F(QXBoneMapTest, UpdatingTwiceLeavesOneMapThatReflectsTheSecondCall) {
  // A null root has to be accepted without effect.
  QXBoneMap::UpdateBoneMap(nullptr);
  QXBoneMap::UpdateBoneMap(m_spRoot);
  AddNode(m_pBip, "Bip01 Head");
  // Detaching drops the tree's reference to Bip01, so this pointer keeps the node alive until the
  // test ends.
  NiNodePtr bip = m_pBip;
  m_spRoot->DetachChild(bip);  // takes Bip01 and its head out of the tree
  QXBoneMap::UpdateBoneMap(m_spRoot);
  uint16_t maps = 0;
  for (uint16_t i = 0; i < m_spRoot->GetExtraDataSize(); ++i) {
    // Counts by type over all extra data, because a lookup by name returns a single object and
    // would hide a second map left by the second update.
    maps += NiIsKindOf(&QXBoneMap::ms_RTTI, m_spRoot->GetExtraDataAt(i)) ? 1 : 0;
  }
  EXPECT_EQ(maps, 1);
  auto* map = NiDynamicCast<QXBoneMap>(m_spRoot->FindExtraData("BOM"));
  ASSERT_NE(map, nullptr);
  NiAVObject* found = nullptr;
  EXPECT_TRUE(map->FindBone("Root", found));
  EXPECT_FALSE(map->FindBone("Bip01", found));
  EXPECT_FALSE(map->FindBone("Bip01 Head", found));
  EXPECT_EQ(map->GetBoneCount(), 1u);
}

TEST_F(QXBoneMapTest, EqualityNeedsEveryEntryOfThisMapInTheOtherAndAnEmptyMapEqualsNone) {
  QXBoneMapPtr empty = new QXBoneMap;
  // An empty map is unequal even to itself.
  EXPECT_FALSE(empty->IsEqual(empty));
  QXBoneMapPtr full = new QXBoneMap(m_spRoot);
  QXBoneMapPtr same = new QXBoneMap(m_spRoot);
  // Holds Bip01 alone, while the full map holds Root and Bip01. Equality is therefore not
  // symmetric: the part equals the full map, but Root has no match the other way round.
  QXBoneMapPtr part = new QXBoneMap(m_pBip);
  EXPECT_TRUE(full->IsEqual(same));
  EXPECT_TRUE(part->IsEqual(full));   // entries the other has extra do not matter
  EXPECT_FALSE(full->IsEqual(part));
  EXPECT_FALSE(full->IsEqual(empty));
  NiNodePtr other = AddNode(nullptr, "Bip01");
  QXBoneMapPtr elsewhere = new QXBoneMap(other);
  // Entries match on the node's address as well as its name.
  EXPECT_FALSE(part->IsEqual(elsewhere));  // same name, another object
}

TEST_F(QXBoneMapTest, ACloneKeepsTheNameWithAnEmptyMap) {
  QXBoneMapPtr map = new QXBoneMap(m_spRoot);
  map->SetName("Bones");
  NiObjectPtr clone = map->CloneWithDefaultProcess();
  auto* typed = NiDynamicCast<QXBoneMap>(static_cast<NiObject*>(clone));
  ASSERT_NE(typed, nullptr);
  EXPECT_NE(typed, map);
  EXPECT_STREQ(typed->GetName().c_str(), "Bones");
  // The entries do not come along with the clone, so a lookup in it finds nothing until a map is
  // built for the cloned tree.
  EXPECT_EQ(typed->GetBoneCount(), 0u);
}

TEST_F(QXBoneMapTest, AModelSavedWithABoneMapLoadsBackWithAnEmptyOne) {
  QXBoneMap::UpdateBoneMap(m_spRoot);
  QXStream saver;
  saver.InsertObject(m_spRoot);
  char* buffer = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(saver.SaveToBuffer(buffer, size));
  QXStream loader;
  // The result is kept rather than asserted at once, because a failing ASSERT returns from the
  // test and would skip the NiFree below.
  bool loaded = loader.LoadFromBuffer(buffer, size);
  NiFree(buffer);
  ASSERT_TRUE(loaded) << loader.GetLastErrorMessage();
  auto* root = NiDynamicCast<NiNode>(loader.GetObjectAt(0));
  ASSERT_NE(root, nullptr);
  auto* map = NiDynamicCast<QXBoneMap>(root->FindExtraData("BOM"));
  ASSERT_NE(map, nullptr);
  // The map object and its name survive the round trip but its entries do not, so a loaded model
  // needs UpdateBoneMap before bones can be looked up.
  EXPECT_EQ(map->GetBoneCount(), 0u);
}

TEST_F(QXBoneMapTest, ViewerStringsListOneLinePerEntry) {
  QXBoneMap map(m_pBip);
  NiViewerStringsArray strings;
  map.GetViewerStrings(&strings);
  ASSERT_GE(strings.size(), 2u);
  // Inherited lines may come first, so the test counts from the back: with one entry, the class
  // name is second to last and the entry is last.
  EXPECT_EQ(strings[strings.size() - 2], "QXBoneMap");
  char expected[64];
  // The address is printed as hexadecimal without a prefix. The casts give the argument the width
  // that %llx requires.
  std::snprintf(expected, sizeof(expected), "Bip01 : %llx",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(m_pBip)));
  EXPECT_EQ(strings.back(), expected);
}

}  // namespace
