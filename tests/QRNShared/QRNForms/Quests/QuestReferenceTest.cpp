// A form's slot naming a quest by its file ID: resolved to the quest (the
// form becomes its user) or reported and emptied when the ID names no quest.

#include "QRNShared/QRNForms/Quests/QRNQuest.h"

#include <gtest/gtest.h>

#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/RecordsTestSupport.h"

TEST(QuestReference, ASlotResolvesToAQuestOrIsReportedAndEmptied) {
  DataHandlerScope handler(0x800);
  QRNForm* quest = handler->CreateFormByType(kFormTypeQUST);
  quest->SetFormID(0x930, false);
  handler->AddForm(quest);
  QRNForm* keyword = handler->CreateFormByType(kFormTypeKYWD);
  keyword->SetFormID(0x931, false);
  handler->AddForm(keyword);
  QRNForm* owner = handler->CreateFormByType(kFormTypeMESG);
  owner->SetFormID(0xA00, false);
  owner->SetEditorID("Asker");
  handler->AddForm(owner);
  const struct {
    uint32_t id;
    bool resolved;
    QRNForm* slot;
    int warnings;
  } cases[] = {
      {0x930, true, quest, 0},
      {0, true, nullptr, 0},     // no quest asked for
      {0x931, false, nullptr, 1},  // a keyword
      {0x932, false, nullptr, 1},  // nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    ReportCapture capture;
    QRNForm* slot = nullptr;
    uint32_t stored = c.id;
    EXPECT_EQ(ResolveQuestReference(slot, stored, owner, "No quest (%08X) on '%s' (%08X)."), c.resolved);
    EXPECT_EQ(slot, c.slot);
    EXPECT_EQ(stored, 0u);
    char expected[64];
    std::snprintf(expected, sizeof expected, "No quest (%08X) on 'Asker' (00000A00).", c.id);
    EXPECT_EQ(capture.Count(expected, int(WarningCategory::MasterFile)), c.warnings);
    EXPECT_EQ(int(capture.m_reports.size()), c.warnings);
  }
  ASSERT_NE(quest->GetUsers(), nullptr);
  EXPECT_TRUE(quest->GetUsers()->Contains(owner));
  EXPECT_TRUE(keyword->GetUsers() == nullptr || !keyword->GetUsers()->Contains(owner));
  owner->SetEditorID("");
}
