// The auto-generation summary from the cell lists and the examined count,
// and the load of the world around a cell that waits for its models.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/Pathfinding/NavMeshAutoGeneration.h"
#include "QRNShared/WorldTestSupport.h"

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

namespace {

class NavMeshAutoGenerationLoadTest : public WorldTest::WorldFixture {};

}  // namespace

TEST_F(NavMeshAutoGenerationLoadTest, LoadingACellAreaCentresTheGridOnTheCellAndWaitsForItsModels) {
  QRN* world = StartWorld();
  QRNObjectSTAT* base = MakeStatic("Box", "Box.nif");
  std::vector<QRNObjectREFR*> references;
  for (int i = 0; i < 20; ++i) references.push_back(Place(Cell(3, -2), base));
  // Without a cell nothing is loaded.
  NavMeshAutoGeneration::LoadCellArea(nullptr);
  EXPECT_EQ(world->GetWorldSpace(), nullptr);
  // The second time the grid is already centred on the cell: the area it unloads loads again.
  for (const char* pass : {"first load", "the same cell again"}) {
    SCOPED_TRACE(pass);
    NavMeshAutoGeneration::LoadCellArea(Cell(3, -2));
    EXPECT_EQ(world->GetWorldSpace(), m_worldSpace);
    EXPECT_EQ(world->GetCentreX(), 3);
    EXPECT_EQ(world->GetCentreY(), -2);
    EXPECT_FALSE(world->IsGridLoadPending());
    EXPECT_FALSE(ModelLoader::GetSingleton()->IsBusy());
    for (int32_t x = 2; x <= 4; ++x) {
      for (int32_t y = -3; y <= -1; ++y) EXPECT_EQ(Cell(x, y)->GetLoadState(), QRNObjectCELL::kLoadStateActive);
    }
    // Back on return: the models of the cell's references are in.
    for (QRNObjectREFR* reference : references) EXPECT_NE(reference->Get3D(), nullptr);
  }
}
