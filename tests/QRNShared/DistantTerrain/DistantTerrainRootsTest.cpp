// The distant terrain's three roots: empty until given, hidden and shown together.

#include <gtest/gtest.h>

#include "QRNShared/DistantTerrain/DistantTerrainRoots.h"

// Takes the process-wide root table from empty through set, hidden and shown to cleared, leaving
// the objects root unset throughout so that hiding must cope with a null entry.
TEST(DistantTerrainRoots, AreEmptyUntilGivenAndHideAndShowTogether) {
  using R = DistantTerrainRoots;
  for (R::Root root : {R::kLODLand, R::kLODObjects, R::kLODTrees}) EXPECT_EQ(R::Get(root), nullptr);
  EXPECT_EQ(R::Get(static_cast<R::Root>(7)), nullptr);
  R::SetHidden(true);  // nothing to hide
  EXPECT_FALSE(R::IsHidden());
  NiPointer<NiNode> land = new NiNode;
  NiPointer<NiNode> trees = new NiNode;
  R::Set(R::kLODLand, land);
  R::Set(R::kLODTrees, trees);
  EXPECT_EQ(R::Get(R::kLODLand), land);
  EXPECT_EQ(R::Get(R::kLODObjects), nullptr);
  R::SetHidden(true);
  EXPECT_TRUE(land->GetAppCulled());
  EXPECT_TRUE(trees->GetAppCulled());
  EXPECT_TRUE(R::IsHidden());
  R::SetHidden(false);
  EXPECT_FALSE(land->GetAppCulled());
  EXPECT_FALSE(trees->GetAppCulled());
  R::Clear();
  EXPECT_EQ(R::Get(R::kLODLand), nullptr);
  // Only the local pointer still holds the node, so a count of 1 proves that Clear dropped the
  // table's reference.
  EXPECT_EQ(land->GetRefCount(), 1u);
}
