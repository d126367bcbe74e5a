// The engine's changes inside the kit: extra-data release order and nested
// releases, the default cloning process, geometry-data locks with packed
// additional data, and the scene object's viewer strings.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Gamebryo/NiAdditionalGeometryData.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiExtraData.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTimeController.h"
#include "Platform/Gamebryo/NiTriShapeData.h"

namespace {

// The list lives for the whole test program and grows whenever a RecordingExtraData dies, so a
// test that compares it clears it first.
std::vector<std::string> g_released;

// Extra data that records its destruction and may hold a node of its own.
class RecordingExtraData : public NiExtraData {
 public:
  explicit RecordingExtraData(const char* name, NiNode* held = nullptr) : NiExtraData(name), m_spHeld(held) {}
  // This body runs before m_spHeld is destroyed, so an item is recorded ahead of whatever its held
  // node releases. The name is copied into a std::string because the item's own name goes away
  // with the base class.
  ~RecordingExtraData() override { g_released.push_back(GetName().c_str()); }

 private:
  NiNodePtr m_spHeld;
};

TEST(GamebryoKitChanges, ADuplicateNameKeepsTheFirstItemAndReleasesTheSecondsReference) {
  NiNodePtr node = new NiNode;
  NiExtraDataPtr first = new NiExtraData("Same");
  NiExtraDataPtr second = new NiExtraData("same");  // interned ignoring case: the same name
  EXPECT_TRUE(node->AddExtraData(first));
  EXPECT_FALSE(node->AddExtraData(second));
  // Only the local pointer owns the refused item, so a reference taken while trying to add it has
  // to be given back. The kept item counts two: the local pointer and the node.
  EXPECT_EQ(second->GetRefCount(), 1u);
  EXPECT_EQ(first->GetRefCount(), 2u);
  EXPECT_EQ(node->FindExtraData("SAME"), first);
  EXPECT_FALSE(node->AddExtraData(nullptr));
  EXPECT_FALSE(node->SetExtraDataSize(0));
}

TEST(GamebryoKitChanges, RemovingAllExtraDataReleasesFromTheLastItemToTheFirst) {
  g_released.clear();
  NiNodePtr node = new NiNode;
  std::vector<std::string> names = {"Alpha", "Beta", "Gamma", "Delta"};
  // The node is the sole owner of each item, so removal destroys it on the spot and its destructor
  // records the name.
  for (const std::string& name : names) node->AddExtraData(new RecordingExtraData(name.c_str()));
  // The stored order is read back from the node instead of being taken as the order of insertion.
  // The test therefore only fixes that release runs backwards through whatever order the node
  // keeps.
  std::vector<std::string> order;
  for (uint16_t i = 0; i < node->GetExtraDataSize(); ++i) order.push_back(node->GetExtraDataAt(i)->GetName().c_str());
  node->RemoveAllExtraData();
  std::reverse(order.begin(), order.end());
  EXPECT_EQ(g_released, order);
  EXPECT_EQ(node->GetExtraDataSize(), 0u);
}

TEST(GamebryoKitChanges, ReleasingExtraDataThatHoldsAnotherModelReleasesThatModelsExtraDataToo) {
  g_released.clear();
  // A raw pointer takes no reference, so the Outer item's m_spHeld becomes the only owner. A
  // NiNodePtr here would keep the node alive past the check, and "Inner" would be missing from the
  // list.
  NiNode* inner = new NiNode;
  inner->AddExtraData(new RecordingExtraData("Inner"));
  {
    NiNodePtr outer = new NiNode;
    outer->AddExtraData(new RecordingExtraData("Outer", inner));
    // This drops the last reference to the Outer item, so the inner node's release runs nested
    // inside the removal.
    outer->RemoveExtraData("Outer");
  }
  // The item records itself, then its node goes and releases the node's own item.
  EXPECT_EQ(g_released, (std::vector<std::string>{"Outer", "Inner"}));
}

TEST(GamebryoKitChanges, TheDefaultCloningProcessUsesTheCurrentCopyTypeAndSuffix) {
  NiNodePtr root = new NiNode;
  root->SetName("Root");
  NiNodePtr exact = static_cast<NiNode*>(root->CloneWithDefaultProcess());
  EXPECT_EQ(exact->GetName(), root->GetName());

  // Both defaults are static and apply to later default clones too. They are set to exact and '$'
  // right after the clone and before the checks, so other tests do not clone with '#'.
  NiObject::SetDefaultCopyType(NiCloningProcess::CLONE_COPY_UNIQUE);
  NiObject::SetDefaultAppendCharacter('#');
  NiNodePtr unique = static_cast<NiNode*>(root->CloneWithDefaultProcess());
  NiObject::SetDefaultCopyType(NiCloningProcess::CLONE_COPY_EXACT);
  NiObject::SetDefaultAppendCharacter('$');
  EXPECT_STREQ(unique->GetName().c_str(), "Root#");
  EXPECT_EQ(NiObject::GetDefaultCopyType(), NiCloningProcess::CLONE_COPY_EXACT);
  EXPECT_EQ(NiObject::GetDefaultAppendCharacter(), '$');
}

class StillController : public NiTimeController {
 public:
  void Update(float) override {}
  // CopyMembers fills in the inherited state and receives the same process that clones the rest of
  // the tree. Without this override the clone would not be a StillController.
  NiObject* CreateClone(NiCloningProcess& process) override {
    auto* clone = new StillController;
    CopyMembers(clone, process);
    return clone;
  }
};

TEST(GamebryoKitChanges, TwoDefaultClonesAreIndependentAndATargetOutsideTheTreeIsDropped) {
  NiNodePtr outside = new NiNode;
  NiNodePtr root = new NiNode;
  root->SetName("Root");
  NiNodePtr child = new NiNode;
  child->SetName("Child");
  root->AttachChild(child);
  auto* inside = new StillController;
  child->PrependController(inside);
  auto* away = new StillController;
  root->PrependController(away);
  // The controller stays in root's list but now points at a node that is not below root, so
  // cloning root makes no counterpart for its target.
  away->SetTarget(outside);

  NiNodePtr first = static_cast<NiNode*>(root->CloneWithDefaultProcess());
  // A second clone of the same source shows whether the first left anything behind: a shared child
  // or a target inside the first copy would fail below.
  NiNodePtr second = static_cast<NiNode*>(root->CloneWithDefaultProcess());
  ASSERT_NE(first->GetAt(0), nullptr);
  EXPECT_NE(first->GetAt(0), second->GetAt(0));
  EXPECT_NE(first->GetAt(0), child);
  ASSERT_NE(first->GetControllers(), nullptr);
  // The target has no copy to be redirected to, so it becomes null; the clone must not point back
  // at the original outside node.
  EXPECT_EQ(first->GetControllers()->GetTarget(), nullptr);
  ASSERT_NE(first->GetAt(0)->GetControllers(), nullptr);
  // A target inside the tree is redirected to its copy, and the source controller keeps its own
  // target.
  EXPECT_EQ(first->GetAt(0)->GetControllers()->GetTarget(), first->GetAt(0));
  EXPECT_EQ(second->GetAt(0)->GetControllers()->GetTarget(), second->GetAt(0));
  EXPECT_EQ(inside->GetTarget(), child);
}

TEST(GamebryoKitChanges, LockingGeometryDataCountsRevisionsOfPackedAdditionalDataOnly) {
  NiPointer<NiTriShapeData> data = new NiTriShapeData;
  NiPointer<NiAdditionalGeometryData> extra = new NiAdditionalGeometryData;
  data->SetAdditionalGeometryData(extra);
  EXPECT_EQ(data->GetAdditionalGeometryData(), extra);

  // Not packed: no revisions.
  ASSERT_TRUE(data->LockData(true));
  data->UnlockData(true);
  ASSERT_TRUE(data->LockData(false));
  data->UnlockData(false);
  EXPECT_EQ(extra->GetRevisionID(), 0u);

  extra->SetPacked(true);
  ASSERT_TRUE(data->LockData(true));
  // A lock taken with true counts when it is taken, here 0 to 1, and its unlock adds nothing. A
  // lock taken with false counts when it is given back, 1 to 2 below.
  EXPECT_EQ(extra->GetRevisionID(), 1u);
  data->UnlockData(true);
  EXPECT_EQ(extra->GetRevisionID(), 1u);
  ASSERT_TRUE(data->LockData(false));
  EXPECT_EQ(extra->GetRevisionID(), 1u);
  data->UnlockData(false);
  EXPECT_EQ(extra->GetRevisionID(), 2u);

  // Tried, never waited for: another thread's write lock refuses both kinds.
  ASSERT_TRUE(data->LockData(true));
  std::atomic<int> taken{0};
  // Both tries run while this thread still holds the lock, since the unlock comes after the join.
  // A lock that waited would hang at the join.
  std::thread other([&] {
    taken += data->LockData(true) ? 1 : 0;
    taken += data->LockData(false) ? 1 : 0;
  });
  other.join();
  data->UnlockData(true);
  EXPECT_EQ(taken.load(), 0);
  // The lock held by this thread moved the count from 2 to 3; the two refused tries added nothing.
  EXPECT_EQ(extra->GetRevisionID(), 3u);

  // Clones share the additional data.
  NiObjectPtr clone = data->CloneWithDefaultProcess();
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(static_cast<NiTriShapeData*>(static_cast<NiObject*>(clone))->GetAdditionalGeometryData(), extra);
}

TEST(GamebryoKitChanges, ViewerStringsNameTheFlagBitsAndTheTransformFields) {
  NiNodePtr node = new NiNode;
  node->SetFlags(NiAVObject::APP_CULLED_MASK | NiAVObject::ALWAYS_DRAW_MASK);
  NiViewerStringsArray strings;
  node->GetViewerStrings(&strings);
  // Only the start of a line is compared, so a field can be looked up without spelling out its
  // value.
  auto has = [&strings](const std::string& prefix) {
    return std::any_of(strings.begin(), strings.end(),
                       [&prefix](const std::string& line) { return line.rfind(prefix, 0) == 0; });
  };
  // The flags print as 32 binary digits, highest bit first: the two set bits are 11 and 0,
  // together 0x801.
  EXPECT_TRUE(has("m_uFlags = 00000000000000000000100000000001"));
  EXPECT_TRUE(has("m_bAppCulled = true"));
  // This flag has a line even while it is clear, whereas the No Decals and Fixed Bound lines below
  // must be absent.
  EXPECT_TRUE(has("SelUpdateRigid = false"));
  EXPECT_TRUE(has("AlwaysDraw"));
  EXPECT_FALSE(has("No Decals"));
  EXPECT_FALSE(has("Fixed Bound"));
  for (const char* field : {"Actor Alpha", "m_localTranslate", "m_localRotate", "m_fLocalScale", "m_worldTranslate",
                            "m_worldRotate", "m_worldScale", "WorldBound"}) {
    EXPECT_TRUE(has(field)) << field;
  }
}

}  // namespace
