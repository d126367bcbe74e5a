// The chart's file: boxes and version word saved and read back, the layout
// that the dialogue views' renumbering relies on, and files that do not load.

#include <gtest/gtest.h>

#include <string>

#include "Platform/Flowchart/Flowchart.h"

namespace {

// Fills the caller's chart and returns its address, so a test can chain the save onto the call.
// The first box carries characters that XML must escape, a fractional edge and a negative z-index;
// the second carries the anchor pattern and the frame settings.
Flowchart* MakeChart(Flowchart& chart) {
  chart.RegisterAnchorPattern("TableInPattern");
  chart.SetVersionWord(7);
  FlowchartBox* branch = chart.CreateBox(10.5f, 20, 110, 60);
  branch->SetText("Greet & <farewell> \"now\"");
  branch->SetToolTip("0000ABCD SampleBranch");
  branch->SetFillColor(0x60CCF0);
  branch->SetZIndex(-3);
  branch->SetTransparent(true);
  FlowchartBox* topic = chart.CreateBox(0, 0, 50, 25);
  topic->SetToolTip("00012345");
  topic->SetAnchorPattern("TableInPattern");
  topic->SetStyle(2);
  topic->SetFrameStyle(1);
  topic->SetFrameColor(0x102030);
  topic->SetTextColor(0xFF);
  return &chart;
}

}  // namespace

TEST(FlowchartXml, ABoxAndItsAppearanceComeBackAndTooltipsSitNineCharactersAfterTheirTag) {
  Flowchart chart;
  MakeChart(chart);
  const std::string text = chart.SaveToXmlText();
  const size_t tool = text.find("<Tool");
  ASSERT_NE(tool, std::string::npos);
  // "<Tool" is five characters long, so the eight digits must start four characters after it. Any
  // extra space or attribute written in between shifts them and breaks code that finds the number
  // by this fixed distance.
  EXPECT_EQ(text.compare(tool + 9, 8, "0000ABCD"), 0);
  // The closing tag is 10 characters and the line end 2, so a match at size - 12 means nothing
  // follows them.
  EXPECT_EQ(text.rfind("</Diagram>\r\n"), text.size() - 12);

  Flowchart loaded;
  // The pattern must be registered before loading, or the second box makes the whole load fail.
  loaded.RegisterAnchorPattern("TableInPattern");
  ASSERT_TRUE(loaded.LoadFromXmlText(text + "anything after the root"));
  EXPECT_EQ(loaded.GetVersionWord(), 7u);
  ASSERT_EQ(loaded.GetBoxCount(), 2u);
  const FlowchartBox* branch = loaded.GetBox(0);
  EXPECT_STREQ(branch->GetText(), "Greet & <farewell> \"now\"");
  EXPECT_STREQ(branch->GetToolTip(), "0000ABCD SampleBranch");
  EXPECT_EQ(branch->GetLeft(), 10.5f);
  EXPECT_EQ(branch->GetBottom(), 60.0f);
  EXPECT_EQ(branch->GetFillColor(), 0x60CCF0u);
  EXPECT_EQ(branch->GetZIndex(), -3);
  EXPECT_TRUE(branch->IsTransparent());
  const FlowchartBox* topic = loaded.GetBox(1);
  EXPECT_STREQ(topic->GetAnchorPattern(), "TableInPattern");
  EXPECT_EQ(topic->GetStyle(), 2);
  EXPECT_EQ(topic->GetFrameStyle(), 1);
  EXPECT_EQ(topic->GetFrameColor(), 0x102030u);
  EXPECT_EQ(topic->GetTextColor(), 0xFFu);
  // Comparing the whole text also covers stored values not checked one by one, such as the right
  // edge of 110.
  EXPECT_EQ(loaded.SaveToXmlText(), text);
}

TEST(FlowchartXml, AFileThatIsNotAWholeChartLeavesTheChartAsItWas) {
  Flowchart source;
  const std::string text = MakeChart(source)->SaveToXmlText();
  const std::string cut = text.substr(0, text.find("</Diagram>"));
  std::string badNumber = text;
  // The search string is 11 characters long. If the writer formats 10.5 differently, find returns
  // npos and replace throws, so the case cannot pass on an unchanged text.
  badNumber.replace(badNumber.find("Left=\"10.5\""), 11, "Left=\"ten\"");
  std::string badEntity = text;
  badEntity.replace(badEntity.find("&amp;"), 5, "&bogus;");
  const std::string cases[] = {"", "<Diagram>", cut, text.substr(0, text.size() / 2), badNumber, badEntity,
                               "<Diagram Version=\"1\"><Shape/></Diagram>"};
  for (const std::string& file : cases) {
    Flowchart chart;
    chart.RegisterAnchorPattern("TableInPattern");
    // This box shows whether a failed load touched the chart: clearing first would give a count of
    // 0, and keeping boxes read before the error would give more than 1.
    chart.CreateBox(1, 2, 3, 4);
    EXPECT_FALSE(chart.LoadFromXmlText(file)) << file;
    EXPECT_EQ(chart.GetBoxCount(), 1u);
  }
  // An anchor pattern the chart does not know.
  Flowchart unknown;
  // The same text loads in the test above, so the unregistered pattern is the only reason for this
  // failure.
  EXPECT_FALSE(unknown.LoadFromXmlText(text));
  EXPECT_FALSE(unknown.LoadFromXml("no/such/folder/view.xml"));
}
