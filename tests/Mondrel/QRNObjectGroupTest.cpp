// The editor's selection group: forms in the order added, each at most once
// when asked, walked in order; the first form's type decides a drop.

#include <gtest/gtest.h>

#include <vector>

#include "Mondrel/misc/DialogFramework/QRNObjectGroup.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueBranch.h"
#include "QRNShared/QRNForms/FormEnumString.h"

TEST(QRNObjectGroupTest, KeepsTheOrderAddedAndTheFirstFormsType) {
  QRNTopic topic;
  VLTDialogueBranch branch;
  QRNObjectGroup group;
  EXPECT_TRUE(group.IsEmpty());
  EXPECT_EQ(group.GetFirst(), nullptr);
  EXPECT_EQ(group.GetFirstFormType(), 0);
  const struct {
    QRNForm* form;
    bool onlyOnce;
    bool added;
  } steps[] = {{&branch, false, true}, {&topic, true, true}, {&topic, true, false},
               {&topic, false, true},  {nullptr, false, false}};
  ReportCapture reports;
  for (const auto& step : steps) EXPECT_EQ(group.AddObject(step.form, step.onlyOnce), step.added);
  // Only the null form is refused with a word; a form held once is refused quietly.
  EXPECT_EQ(reports.Count("Program tried to add null object to group.\r\n(safe to continue)",
                          int(WarningCategory::Default)),
            1);
  EXPECT_EQ(reports.m_reports.size(), 1u);
  const std::vector<QRNForm*> walked(group.begin(), group.end());
  EXPECT_EQ(walked, (std::vector<QRNForm*>{&branch, &topic, &topic}));
  EXPECT_EQ(group.GetCount(), 3u);
  EXPECT_EQ(group.GetFirstFormType(), kFormTypeDLBR);
  for (bool release : {false, true}) {
    group.AddObject(&topic, false);
    group.Clear(release);
    EXPECT_TRUE(group.IsEmpty());
    EXPECT_EQ(group.GetObjects().capacity() == 0, release);
  }
}
