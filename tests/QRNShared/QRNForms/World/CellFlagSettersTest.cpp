// The setters of a cell's fast-travel, off-limits and can't-wait flags, and
// the can't-wait answer of each kind of cell.

#include <gtest/gtest.h>

#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

TEST(CellFlagSetters, EachSetterFollowsTheKindOfCell) {
  for (const bool interior : {false, true}) {
    SCOPED_TRACE(interior);
    HandlerTestScope handler;
    auto* world = new QRNWorldSpace();
    handler->AddForm(world);
    QRNObjectCELL* cell = interior ? handler->NewInteriorCell("FlagHall") : handler->GetCellFromCellCoord(4, 4, world, true);
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->IsInterior(), interior);
    // The fast-travel bit is stored inverted for interiors.
    cell->SetCannotFastTravel(true);
    EXPECT_TRUE(cell->CannotFastTravel());
    EXPECT_EQ((cell->GetCellFlags() & QRNObjectCELL::kCellFlagFastTravel) != 0, !interior);
    cell->SetCannotFastTravel(false);
    EXPECT_FALSE(cell->CannotFastTravel());
    EXPECT_EQ((cell->GetCellFlags() & QRNObjectCELL::kCellFlagFastTravel) != 0, interior);
    cell->SetOffLimits(true);
    EXPECT_TRUE(cell->IsOffLimits());
    EXPECT_NE(cell->GetFlags() & 0x20000u, 0u);
    cell->SetOffLimits(false);
    EXPECT_FALSE(cell->IsOffLimits());
    // Waiting: an interior's own flag; an exterior keeps none and asks its worldspace.
    cell->SetCannotWait(true);
    EXPECT_EQ((cell->GetFlags() & QRNObjectCELL::kFlagCannotWait) != 0, interior);
    EXPECT_EQ(cell->CannotWaitHere(), interior);
    world->SetFlags(world->GetFlags() | QRNObjectCELL::kFlagCannotWait);
    EXPECT_TRUE(cell->CannotWaitHere());
    cell->SetCannotWait(false);
    EXPECT_EQ(cell->CannotWaitHere(), !interior);
    handler->ClearData();
  }
}
