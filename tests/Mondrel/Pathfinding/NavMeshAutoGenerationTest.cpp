// The auto-generation summary from the cell lists and the examined count.

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/Pathfinding/NavMeshAutoGeneration.h"

TEST(NavMeshAutoGeneration, TheSummaryCountsNewRegeneratedAndHandTouchedCells) {
  struct Case {
    uint32_t newCells;
    uint32_t regenerateCells;
    uint32_t examined;
    bool includeRegenerate;
    const char* summary;
  };
  const Case cases[] = {
      {3, 2, 10, true,
       "Set to run navmesh auto generation on 5 cells\nIncluding 2 previously generated cells\nIgnoring 5 hand "
       "touched cells"},
      {3, 2, 5, false, "Set to run navmesh auto generation on 3 cells\nIgnoring 2 previously generated cells"},
      {0, 0, 4, true, "No cells available to run navmesh auto generation on\nIgnoring 4 hand touched cells"},
      {0, 0, 0, false, "No cells available to run navmesh auto generation on"},
  };
  for (const Case& c : cases) {
    NavMeshAutoGeneration::Reset();
    for (uint32_t i = 0; i < c.newCells; ++i) NavMeshAutoGeneration::GetNewCells().Add(nullptr);
    for (uint32_t i = 0; i < c.regenerateCells; ++i) NavMeshAutoGeneration::GetRegenerateCells().Add(nullptr);
    NavMeshAutoGeneration::SetExaminedCount(c.examined);
    NavMeshAutoGeneration::FormatSummary(c.includeRegenerate);
    EXPECT_EQ(std::string(NavMeshAutoGeneration::GetSummary()), c.summary);
  }
  NavMeshAutoGeneration::Reset();
}
