// A cell's navmeshes: held by counted pointers, appended once each, read by
// index, and read on other threads while the UI thread appends.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"

namespace {

using NavMeshPointer = QXTSmartPointer<NavMesh>;

// The flags are added to those the constructor set, so a default flag survives.
NavMeshPointer MakeNavMesh(uint32_t flags = 0) {
  NavMeshPointer navMesh(new NavMesh());
  navMesh->SetFlags(navMesh->GetFlags() | flags);
  return navMesh;
}

}  // namespace

// A null pointer and a navmesh already held are both refused with false, and neither changes the
// count.
TEST(NavMeshArray, HoldsEachNavMeshOnceAndReadsByIndex) {
  NavMeshArray array;
  const NavMeshPointer first = MakeNavMesh();
  const NavMeshPointer second = MakeNavMesh();
  EXPECT_FALSE(array.AddNavMesh(NavMeshPointer()));
  EXPECT_TRUE(array.AddNavMesh(first));
  EXPECT_FALSE(array.AddNavMesh(first));
  EXPECT_TRUE(array.AddNavMesh(second));
  // One reference is the local pointer and the other the array's; the refused second add took
  // none.
  EXPECT_EQ(first->GetRefCount(), 2u);
  EXPECT_EQ(array.GetCount(), 2u);
  EXPECT_EQ(array.GetNavMesh(0), first);
  EXPECT_EQ(array.GetNavMesh(1), second);
  EXPECT_FALSE(array.GetNavMesh(2));
  // Removing drops the array's reference and closes the gap, so the second navmesh moves from
  // index 1 to 0.
  array.RemoveNavMesh(first);
  EXPECT_EQ(first->GetRefCount(), 1u);
  EXPECT_EQ(array.GetNavMesh(0), second);
  EXPECT_EQ(array.TakeLast(), second);
  EXPECT_FALSE(array.TakeLast());
}

// Deleted navmeshes count neither as live nor against the finalized state: {finalized, deleted}
// gives 1 live and true. With no live navmesh at all the answer is false, not true by default.
TEST(NavMeshArray, FinalizedAndLiveCountsLookOnlyAtLiveNavMeshes) {
  struct Case {
    std::vector<uint32_t> flags;
    uint32_t live;
    bool allFinalized;
  };
  const uint32_t deleted = QRNForm::kFlagDeleted;
  const uint32_t finalized = NavMesh::kFlagFinalized;
  const Case cases[] = {
      {{}, 0, false},
      {{deleted | finalized, deleted}, 0, false},
      {{finalized, deleted}, 1, true},
      {{finalized, 0}, 2, false},
  };
  for (const Case& c : cases) {
    NavMeshArray array;
    for (uint32_t flags : c.flags) array.AddNavMesh(MakeNavMesh(flags));
    EXPECT_EQ(array.CountLiveNavMeshes(), c.live);
    EXPECT_EQ(array.AllNavMeshesFinalized(), c.allFinalized);
  }
  NavMeshArray array;
  const NavMeshPointer gone = MakeNavMesh(deleted);
  array.AddNavMesh(MakeNavMesh());
  array.AddNavMesh(gone);
  array.SetFinalizedOnAll(true);
  EXPECT_TRUE(array.AllNavMeshesFinalized());
  EXPECT_FALSE(gone->IsFinalized());
}

TEST(NavMeshArray, ACellHoldsItsNavMeshesAndIsTheirParent) {
  auto cell = std::make_unique<QRNObjectCELL>();
  cell->SetInterior(true);
  cell->SetFormID(0x0000A001, false);
  NavMesh* navMesh = new NavMesh();
  const NavMeshPointer held(navMesh);
  cell->AddNavMesh(held);
  cell->AddNavMesh(held);
  EXPECT_EQ(cell->GetNavMeshCount(), 1u);
  EXPECT_EQ(navMesh->GetParentCell(), cell.get());
  EXPECT_EQ(navMesh->GetFormTypeByte(), kFormTypeNAVM);
  // Destroying the cell drops its array's reference, which takes the count from 2 to 1; the
  // navmesh lives on through the pointer held here.
  cell.reset();
  EXPECT_EQ(held->GetRefCount(), 1u);  // the last reference frees it (the sanitizer build checks it)
}

TEST(NavMeshArray, ReadersOnOtherThreadsSeeAConsistentArrayWhileOneAppends) {
  NavMeshArray array;
  std::vector<NavMeshPointer> navMeshes;
  for (int i = 0; i < 200; ++i) navMeshes.push_back(MakeNavMesh());
  std::atomic<bool> done{false};
  std::atomic<int> bad{0};
  // Count and read are separate calls, so the array may grow between them. The last index stays
  // valid because this test only appends; a removal in between could yield a null pointer and
  // count as bad.
  auto reader = [&] {
    while (!done.load()) {
      const uint32_t count = array.GetCount();
      if (count > 0 && !array.GetNavMesh(count - 1)) ++bad;
    }
  };
  std::thread first(reader);
  std::thread second(reader);
  for (auto& navMesh : navMeshes) array.AddNavMesh(navMesh);
  // Must come before the joins, since the readers loop until they see it.
  done.store(true);
  first.join();
  second.join();
  EXPECT_EQ(bad.load(), 0);
  EXPECT_EQ(array.GetCount(), 200u);
}
