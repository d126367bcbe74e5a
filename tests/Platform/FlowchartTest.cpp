// The chart core: boxes created in order with their rectangle, tags and
// texts, deleted or cleared off the chart while a holder's reference keeps
// the box alive, and the version word.

#include <gtest/gtest.h>

#include <cstdint>

#include "Platform/Flowchart/Flowchart.h"

TEST(Flowchart, BoxesAreCreatedTaggedDeletedAndCleared) {
  Flowchart chart;
  FlowchartBox* first = chart.CreateBox(400, 200, 0, 0);  // an inverted rectangle is put right
  FlowchartBox* second = chart.CreateBox(10, 20, 30, 40);
  ASSERT_EQ(chart.GetBoxCount(), 2u);
  EXPECT_EQ(chart.GetBox(0), first);
  EXPECT_EQ(chart.GetBox(2), nullptr);
  EXPECT_EQ(first->GetLeft(), 0.0f);
  EXPECT_EQ(first->GetRight(), 400.0f);
  EXPECT_EQ(first->GetBottom(), 200.0f);
  int element = 0;
  first->SetTag(reinterpret_cast<uintptr_t>(&element));
  first->SetText("SampleBranch");
  first->SetToolTip("00000840 ");
  first->SetFillColor(0x60CCF0);
  EXPECT_EQ(reinterpret_cast<int*>(first->GetTag()), &element);
  EXPECT_STREQ(first->GetText(), "SampleBranch");
  EXPECT_STREQ(first->GetToolTip(), "00000840 ");
  EXPECT_EQ(first->GetFillColor(), 0x60CCF0u);

  {
    // A holder keeps its box after the chart lets it go.
    FlowchartBoxRef held(first);
    EXPECT_EQ(first->GetReferenceCount(), 2u);
    EXPECT_TRUE(chart.DeleteItem(first));
    EXPECT_FALSE(chart.DeleteItem(first));
    EXPECT_EQ(first->GetChart(), nullptr);
    EXPECT_EQ(first->GetReferenceCount(), 1u);
    EXPECT_STREQ(held.Get()->GetText(), "SampleBranch");
  }
  ASSERT_EQ(chart.GetBoxCount(), 1u);
  EXPECT_EQ(chart.GetBox(0), second);
  chart.ClearAll();
  EXPECT_EQ(chart.GetBoxCount(), 0u);
  chart.SetVersionWord(3);
  EXPECT_EQ(chart.GetVersionWord(), 3u);
}
