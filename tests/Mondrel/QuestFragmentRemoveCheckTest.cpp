// The remove check of a quest's script panels: only the quest's fragment
// script, while a stage item has a fragment, asks before it goes.

#include <gtest/gtest.h>

#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/QRNForms/Quests/QuestFragmentRemoveCheckFunctor.h"
#include "Mondrel/Script/MondrelVM.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/QRNQuestStage.h"
#include "QRNShared/QRNForms/Quests/QRNQuestStageItem.h"

// Takes one check object through four calls while the quest changes between them, with a recorder
// answering the message boxes. The script name and the stage fragment are first tried one without
// the other, which must pass silently. Only then do both hold, and the recorder's answer decides
// the result.
TEST(QuestFragmentRemoveCheck, OnlyTheFragmentScriptWithStageFragmentsAsks) {
  MondrelVM::Create();
  QRNQuest quest;
  quest.SetFormID(0x9D0, false);
  // The map is keyed by form ID, so this 0x9D0 has to equal the ID given to the quest above.
  MondrelVM::GetSingleton()->GetFragmentScriptMap().SetQuestFragments(0x9D0, "QF_Hunt_000009D0", {});
  QuestInternal::FragmentRemoveCheckFunctor check(&quest);
  MessageBoxRecorder boxes;
  // Used in this order: No makes the first asked removal fail, Yes lets the second through.
  boxes.m_answers = {IDNO, IDYES};
  // No fragment yet: nothing to lose.
  EXPECT_TRUE(check.CanRemove(nullptr, *VLTMRModifiableBoundScript::Create(QXFixedString("QF_Hunt_000009D0"), 0)));
  QRNQuestStageItem* item = quest.AddStage(10)->AddItem();
  item->SetFragment(new NiRefObject());
  EXPECT_TRUE(check.CanRemove(nullptr, *VLTMRModifiableBoundScript::Create(QXFixedString("OtherScript"), 0)));
  // Checked before the asking calls, so the two boxes counted later can only come from those.
  EXPECT_TRUE(boxes.m_boxes.empty());
  EXPECT_FALSE(check.CanRemove(nullptr, *VLTMRModifiableBoundScript::Create(QXFixedString("QF_Hunt_000009D0"), 0)));
  EXPECT_TRUE(check.CanRemove(nullptr, *VLTMRModifiableBoundScript::Create(QXFixedString("QF_Hunt_000009D0"), 0)));
  ASSERT_EQ(boxes.m_boxes.size(), 2u);
  EXPECT_EQ(boxes.m_boxes[0].text, QuestInternal::FragmentRemoveCheckFunctor::kQuestion);
  EXPECT_EQ(boxes.m_boxes[0].caption, std::string("Quest Script Dialog"));
  item->SetFragment(nullptr);
  // The map belongs to the singleton and not to the local quest, so the entry for 0x9D0 would
  // otherwise outlast this test.
  MondrelVM::GetSingleton()->GetFragmentScriptMap().Clear();
}
