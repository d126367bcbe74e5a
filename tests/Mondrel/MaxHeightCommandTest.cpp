// The max-height command for every worldspace: its two questions, the reuse
// answer taken into the build, and the grid each worldspace gets.

#include <gtest/gtest.h>

#include <memory>

#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/misc/MainWindow/MainWindowWork.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/RecordsTestSupport.h"

TEST(MaxHeightCommand, AllWorldspacesAreBuiltReusingTheirCellsDataWhenTheUserSaysYes) {
  ReportCapture capture;
  HandlerTestScope handler;
  auto* world = new QRNWorldSpace();
  world->SetFormID(0x4000, false);
  handler->AddForm(world);
  auto* cell = new QRNObjectCELL();
  cell->SetInterior(false);
  cell->AllocateCellData();
  cell->SetGridCoordinates(0, 0);
  ASSERT_TRUE(world->AddCell(cell));
  auto data = std::make_unique<MaxHeightData>();
  data->m_baseHeight = 256.0f;  // every quarter (256 + 16384) / 256 + 1 = 66
  cell->GetExteriorData()->m_maxHeight = std::move(data);
  struct Case {
    int reuse;
    uint8_t entry;
  };
  // Reusing takes the stored data; not reusing casts again, which an unloaded cell cannot.
  for (const Case& test : {Case{IDYES, 66}, Case{IDNO, 0}}) {
    MessageBoxRecorder boxes;
    boxes.m_answers = {IDYES, test.reuse};
    RunMaxHeightCommand(nullptr, 40901);
    ASSERT_EQ(boxes.m_boxes.size(), 3u);
    EXPECT_EQ(boxes.m_boxes[0].text, "Generate max height data for all worldspaces? This may take some time...");
    EXPECT_EQ(boxes.m_boxes[1].caption, "Reuse Data?");
    EXPECT_EQ(boxes.m_boxes[2].caption, "Done");
    EXPECT_EQ(QRNWorldSpace::IsMaxHeightReuseOn(), test.reuse == IDYES);
    const WorldSpaceMaxHeightData* grid = world->GetMaxHeightData();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->m_maximumX, 1);
    ASSERT_EQ(grid->m_entries.size(), 16u);
    EXPECT_EQ(grid->m_entries[0], test.entry);
  }
  // Cancel at the reuse question builds nothing.
  world->SetMaxHeightData(nullptr);
  MessageBoxRecorder boxes;
  boxes.m_answers = {IDYES, IDCANCEL};
  RunMaxHeightCommand(nullptr, 40901);
  EXPECT_EQ(world->GetMaxHeightData(), nullptr);
  QRNWorldSpace::SetMaxHeightReuse(false);
}
