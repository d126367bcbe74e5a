// A cell's navmeshes: appended once each, read by index, and read on other
// threads while the UI thread appends.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "QRNShared/Pathfinding/NavMesh.h"
#include "QRNShared/Pathfinding/NavMeshArray.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"

TEST(NavMeshArray, AddsEachNavMeshOnceAndReadsByIndex) {
  NavMeshArray array;
  NavMesh first;
  NavMesh second;
  EXPECT_FALSE(array.AddNavMesh(nullptr));
  EXPECT_TRUE(array.AddNavMesh(&first));
  EXPECT_FALSE(array.AddNavMesh(&first));
  EXPECT_TRUE(array.AddNavMesh(&second));
  EXPECT_EQ(array.GetCount(), 2u);
  EXPECT_EQ(array.GetNavMesh(0), &first);
  EXPECT_EQ(array.GetNavMesh(1), &second);
  EXPECT_EQ(array.GetNavMesh(2), nullptr);
  EXPECT_EQ(array.TakeLast(), &second);
  EXPECT_EQ(array.TakeLast(), &first);
  EXPECT_EQ(array.TakeLast(), nullptr);
}

TEST(NavMeshArray, ACellOwnsItsNavMeshesAndIsTheirParent) {
  auto cell = std::make_unique<QRNObjectCELL>();
  auto* navMesh = new NavMesh();
  cell->AddNavMesh(navMesh);
  cell->AddNavMesh(navMesh);
  EXPECT_EQ(cell->GetNavMeshCount(), 1u);
  EXPECT_EQ(navMesh->GetParentCell(), cell.get());
  EXPECT_EQ(navMesh->GetFormTypeByte(), kFormTypeNAVM);
  cell.reset();  // frees the navmesh (the sanitizer build checks it)
}

TEST(NavMeshArray, ReadersOnOtherThreadsSeeAConsistentArrayWhileOneAppends) {
  NavMeshArray array;
  std::vector<std::unique_ptr<NavMesh>> navMeshes;
  for (int i = 0; i < 200; ++i) navMeshes.push_back(std::make_unique<NavMesh>());
  std::atomic<bool> done{false};
  std::atomic<int> bad{0};
  auto reader = [&] {
    while (!done.load()) {
      const uint32_t count = array.GetCount();
      if (count > 0 && array.GetNavMesh(count - 1) == nullptr) ++bad;
    }
  };
  std::thread first(reader);
  std::thread second(reader);
  for (auto& navMesh : navMeshes) array.AddNavMesh(navMesh.get());
  done.store(true);
  first.join();
  second.join();
  EXPECT_EQ(bad.load(), 0);
  EXPECT_EQ(array.GetCount(), 200u);
}
