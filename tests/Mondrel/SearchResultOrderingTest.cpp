// Sort orders of the text search window's result lists.

#include "Mondrel/misc/Search/SearchResultOrdering.h"

#include <gtest/gtest.h>

#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

// Calls the compare functions of the result lists directly, handing each row over as the LPARAM
// that a list view sort callback receives. The third argument packs column and direction: half of
// it, rounded down, is the column, and an odd value reverses the order, so 2 is the second column
// ascending and 3 the same column descending.
LPARAM Row(const void* row) { return reinterpret_cast<LPARAM>(row); }

}  // namespace

TEST(SearchResultOrdering, StageIndexesSortLargestFirstAndEqualRowsNeverCompareEqual) {
  ReportCapture capture;
  QRNPlaceholderForm quest(77);
  quest.SetEditorID("MQ01");
  const QuestStageSearchRow ten{&quest, 10}, twoHundred{&quest, 200};
  // Numbers run largest first in the ascending order, so 200 goes before 10 and gives -1.
  EXPECT_EQ(CompareStageSearchRows(Row(&twoHundred), Row(&ten), 2), -1);
  EXPECT_EQ(CompareStageSearchRows(Row(&ten), Row(&twoHundred), 2), 1);
  EXPECT_EQ(CompareStageSearchRows(Row(&twoHundred), Row(&ten), 3), 1);
  // Same quest editor ID: 1 ascending, -1 descending, never 0.
  EXPECT_EQ(CompareStageSearchRows(Row(&ten), Row(&twoHundred), 0), 1);
  EXPECT_EQ(CompareStageSearchRows(Row(&ten), Row(&twoHundred), 1), -1);
  // Past the columns.
  EXPECT_EQ(CompareStageSearchRows(Row(&ten), Row(&twoHundred), 4), 1);
  EXPECT_EQ(CompareStageSearchRows(Row(&ten), Row(&twoHundred), 5), -1);
  quest.SetEditorID("");
}

TEST(SearchResultOrdering, FormAndObjectiveRowsCompareTextsWithoutRegardToCase) {
  ReportCapture capture;
  QRNPlaceholderForm alpha(43), beta(43);
  alpha.SetEditorID("alphaNPC");
  beta.SetEditorID("BetaNPC");
  // A plain byte comparison would put "BetaNPC" first, as capital B (66) sorts below small a (97);
  // -1 shows that case is ignored.
  EXPECT_EQ(CompareFormSearchRows(Row(&alpha), Row(&beta), 2), -1);
  EXPECT_EQ(CompareFormSearchRows(Row(&beta), Row(&alpha), 2), 1);
  EXPECT_EQ(CompareFormSearchRows(Row(&alpha), Row(&beta), 3), 1);
  EXPECT_EQ(CompareFormSearchRows(Row(&alpha), Row(&beta), 0), 1);  // same type name

  const QuestObjectiveSearchRow first{&alpha, 1, "find the Key"}, second{&alpha, 2, "Open the door"};
  // The texts decide here, f before o regardless of case; the indexes 1 and 2 would give the
  // opposite result.
  EXPECT_EQ(CompareObjectiveSearchRows(Row(&first), Row(&second), 4), -1);
  EXPECT_EQ(CompareObjectiveSearchRows(Row(&first), Row(&second), 2), 1);  // larger index first
  EXPECT_EQ(CompareObjectiveSearchRows(Row(&first), Row(&second), 6), 1);
  alpha.SetEditorID("");
  beta.SetEditorID("");
}
