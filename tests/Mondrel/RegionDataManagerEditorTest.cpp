// The editor's region data manager: it makes every kind of region data,
// objects data included, replaces the data handler's manager when installed
// and is what a new data handler makes afterwards.

#include "Mondrel/Regions/QRNRegionDataManagerEditor.h"

#include <gtest/gtest.h>

#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/Regions/QRNRegion.h"
#include "QRNShared/Regions/QRNRegionData.h"

TEST(RegionDataManagerEditor, MakesKindsTwoToSevenAndIsTheHandlersOnceInstalled) {
  const QRNRegionDataManagerEditor editor;
  for (uint32_t kind = QRNRegionData::kObjects; kind <= QRNRegionData::kSound; ++kind) {
    const std::unique_ptr<QRNRegionData> data = editor.Create(kind);
    ASSERT_NE(data, nullptr) << kind;
    EXPECT_EQ(data->GetDataType(), kind);
  }
  EXPECT_EQ(editor.Create(1), nullptr);
  EXPECT_EQ(editor.Create(8), nullptr);
  QRNRegion region;
  EXPECT_TRUE(QRNRegionDataManagerEditor::RegionPassesDataFilter(&region, true));

  {
    HandlerTestScope handler;
    QRNRegionDataManagerEditor::Install();
    EXPECT_NE(dynamic_cast<QRNRegionDataManagerEditor*>(handler->GetRegionDataManager()), nullptr);
  }
  {
    HandlerTestScope fresh;
    EXPECT_NE(dynamic_cast<QRNRegionDataManagerEditor*>(fresh->GetRegionDataManager()), nullptr);
  }
  // The test program's handlers make the base manager again.
  QRNRegionDataManager::SetMaker(nullptr);
  HandlerTestScope base;
  EXPECT_EQ(dynamic_cast<QRNRegionDataManagerEditor*>(base->GetRegionDataManager()), nullptr);
}
