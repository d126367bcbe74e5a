// The actor base: actor values from its AI data and actor base data, the
// player owner, validation of a zero speed multiplier, inventory through
// templates (a template loop ends) and the voice types it speaks with; an
// NPC's race, override package lists and height copy, compare and leave with a
// deleted form; the default NPC goes with the data.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Win32/Win32.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/Character/VLTVoiceType.h"
#include "QRNShared/QRNForms/Objects/QRNCombatStyle.h"
#include "QRNShared/QRNForms/Objects/QRNAmmo.h"
#include "QRNShared/QRNForms/Objects/QRNObjectARMO.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QRNShared/QRNForms/Objects/QRNObjectWEAP.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

namespace {

// One row of the table: the actor value index, the float written to it and the float that the
// getters must answer afterwards. The last two differ where the field behind the index is narrower
// than a float.
struct ActorValueSlotCase {
  uint32_t index;
  float written;
  float read;
};

// Collects the message boxes shown during a test. It is reached through the hook's context
// pointer, so it must live as long as the hook is installed.
struct ActorBaseBoxes {
  std::vector<std::string> texts;
};

// Stands in for the real message box: it stores "caption: text" in the context and answers IDOK at
// once, so no dialog waits for a user.
int RecordActorBaseBox(HWND, LPCSTR text, LPCSTR caption, UINT, void* context) {
  static_cast<ActorBaseBoxes*>(context)->texts.push_back(std::string(caption) + ": " + text);
  return IDOK;
}

}  // namespace

TEST(QRNActorBase, ActorValuesReadAndWriteTheirDataFields) {
  // The fields behind the indices are integers, so writes are narrowed: 65535 at index 25 wraps to
  // -1 as a signed 16-bit value, 70000 at index 30 keeps 70000 - 65536 = 4464 as an unsigned one,
  // and -20.7 loses its fraction towards zero. Index 163 ignores the write and reads 0.
  const ActorValueSlotCase cases[] = {
      {0, 3.0f, 3.0f},           {5, 2.0f, 2.0f},          {24, 50.0f, 50.0f},      {25, 65535.0f, -1.0f},
      {26, -20.7f, -20.0f},      {30, 70000.0f, 4464.0f},  {6, 40.0f, 5.0f},        {163, 1.0f, 0.0f},
  };
  // The NPC answers a skill (6) from its own skill value, 5 by default; the
  // base-value write leaves skills alone.
  QRNNPC actor;
  // One actor serves all rows, so each write stays in place for the rows after it and for the
  // checks below the loop.
  for (const ActorValueSlotCase& row : cases) {
    SCOPED_TRACE(row.index);
    actor.SetBaseActorValue(row.index, row.written);
    EXPECT_FLOAT_EQ(actor.GetActorValue(row.index), row.read);
    EXPECT_FLOAT_EQ(actor.GetBaseActorValue(row.index), row.read);
    EXPECT_FLOAT_EQ(actor.GetPermanentActorValue(row.index), row.read);
  }
  // The value left by the row for index 30, seen through its named getter: both reach the same
  // field.
  EXPECT_EQ(actor.GetSpeedMultiplier(), 4464u);
  actor.SetBaseActorValue(24, 50.0f);
  // The change is added to the base value instead of replacing it: 50 + 10 = 60.
  actor.ModBaseActorValue(24, 10.0f);
  EXPECT_EQ(actor.GetHealthOffset(), 60);
  actor.SetActorValue(26, 12.0f);  // to the base value
  EXPECT_EQ(actor.GetStaminaOffset(), 12);
  EXPECT_FALSE(actor.IsPlayerOwner());
  // Only the form ID changes between the two checks, so it alone decides who the player owner is.
  actor.SetFormID(QRNActorBase::kPlayerFormID, false);
  EXPECT_TRUE(actor.IsPlayerOwner());
  // The ID goes back to 0 so that the actor is not destroyed while it still carries the player's
  // ID.
  actor.SetFormID(0, false);
}

TEST(QRNActorBase, AZeroSpeedMultiplierIsRefusedWithABox) {
  ActorBaseBoxes boxes;
  // Installed before the first validation, so that a box wrongly shown for the valid multiplier
  // would be recorded as well.
  Win32SetMessageBoxHook(&RecordActorBaseBox, &boxes);
  QRNNPC actor;
  actor.SetSpeedMultiplier(100);
  EXPECT_TRUE(actor.ValidateFormData());
  actor.SetSpeedMultiplier(0);
  EXPECT_FALSE(actor.ValidateFormData());
  // The hook holds a pointer to the local boxes and has to be removed before they go out of scope.
  Win32SetMessageBoxHook(nullptr, nullptr);
  // Comparing the whole vector proves two things: the refusal showed exactly one box, and the pass
  // with a multiplier of 100 showed none.
  EXPECT_EQ(boxes.texts, (std::vector<std::string>{"Validation Failed: Speed multiplier is zero."}));
  EXPECT_FALSE(actor.IsAutoCalc());
  actor.SetAutoCalc(true);
  EXPECT_TRUE(actor.IsAutoCalc());
}

TEST(QRNActorBase, InventoryComesThroughAnNPCTemplateAndATemplateLoopEnds) {
  QRNObjectWEAP sword;
  QRNNPC source;
  source.AddItem(&sword, 2, nullptr);
  QRNNPC templated;
  templated.SetTemplate(&source);
  // The kUseTemplate constants are bit positions, not masks, so each must be shifted before it
  // goes into the flags.
  templated.SetTemplateFlags(1u << QRNActorBase::kUseTemplateInventory);
  QRNNPC target;
  // The templated NPC owns no items itself. Both swords can only come from the source, which its
  // inventory bit makes it use.
  templated.AddToContainer(&target, 1, nullptr);
  EXPECT_EQ(target.CountItem(&sword), 2);
  // Without the inventory bit its own (empty) inventory counts.
  templated.SetTemplateFlags(0);
  // A fresh target is needed here, since the first one already holds the two swords.
  QRNNPC none;
  templated.AddToContainer(&none, 1, nullptr);
  EXPECT_EQ(none.GetCount(), 0u);
  // A loop of two templates adds nothing and returns.
  QRNNPC loopA;
  QRNNPC loopB;
  loopA.SetTemplate(&loopB);
  loopB.SetTemplate(&loopA);
  // Both NPCs need the bit. With only one set, the walk would stop at the other NPC's own
  // inventory and never go round the loop.
  loopA.SetTemplateFlags(1u << QRNActorBase::kUseTemplateInventory);
  loopB.SetTemplateFlags(1u << QRNActorBase::kUseTemplateInventory);
  QRNNPC loopTarget;
  // There is no time limit here: if the walk did not notice the loop, this call would never come
  // back.
  loopA.AddToContainer(&loopTarget, 1, nullptr);
  EXPECT_EQ(loopTarget.GetCount(), 0u);
}

TEST(QRNActorBase, ItemsScoreByTheirKind) {
  QRNNPC actor;
  QRNObjectWEAP sword;
  *sword.GetAttackDamageField() = 12;
  // A staff is chosen so that the score is the bare attack damage of 12, with or without an actor.
  sword.GetWeaponData().m_animationType = QRNObjectWEAP::kStaff;  // no bonus, no addend
  QRNObjectLIGH torch;
  QRNAmmo arrows;
  QRNObjectARMO helmet;
  // The rating is stored in hundredths, and the score takes the stored number as it is: 1234, not
  // 12.34.
  helmet.GetArmorData().m_rating = 1234;  // a rating of 12.34
  // The placeholder reports the ammunition type without being a QRNAmmo. Scoring therefore has to
  // check the class and not just the form type before it reads any item data.
  QRNPlaceholderForm keptArrows(kFormTypeAMMO);
  QRNPlaceholderForm armour(kFormTypeARMO);
  EXPECT_FLOAT_EQ(QRNActorBase::GetItemEquipScore(&actor, &sword), 12.0f);
  // The actor may be null; the weapon then still scores by its damage.
  EXPECT_FLOAT_EQ(QRNActorBase::GetItemEquipScore(nullptr, &sword), 12.0f);
  EXPECT_FLOAT_EQ(QRNActorBase::GetItemEquipScore(&actor, &torch), 100.0f);
  EXPECT_FLOAT_EQ(QRNActorBase::GetItemEquipScore(&actor, &arrows), 1.0f);
  EXPECT_FLOAT_EQ(QRNActorBase::GetItemEquipScore(&actor, &helmet), 1234.0f);
  // Forms of those types that are not of their classes score nothing.
  EXPECT_FLOAT_EQ(QRNActorBase::GetItemEquipScore(&actor, &keptArrows), 0.0f);
  EXPECT_FLOAT_EQ(QRNActorBase::GetItemEquipScore(&actor, &armour), 0.0f);
  EXPECT_FLOAT_EQ(QRNActorBase::GetItemEquipScore(&actor, nullptr), 0.0f);
}

TEST(QRNActorBase, VoiceTypesComeFromTheTemplateWhenItGivesTheTraits) {
  VLTVoiceType own;
  VLTVoiceType inherited;
  VLTVoiceType other;
  QRNNPC source;
  source.SetVoiceType(&inherited);
  QRNNPC actor;
  actor.SetVoiceType(&own);
  actor.SetTemplate(&source);
  actor.SetTemplateFlags(1u << QRNActorBase::kUseTemplateTraits);
  // The list starts with an unrelated voice type to show that AddVoiceTypes extends what the
  // caller passes in and does not clear it.
  std::vector<VLTVoiceType*> list = {&other};
  actor.AddVoiceTypes(list);
  // The inherited voice type stands before the one that was already there, and the actor's own is
  // left out while the traits bit is set.
  EXPECT_EQ(list, (std::vector<VLTVoiceType*>{&inherited, &other}));
  actor.AddVoiceTypes(list);  // nothing new the second time
  EXPECT_EQ(list.size(), 2u);
  EXPECT_TRUE(actor.HasVoiceType(&inherited));
  EXPECT_FALSE(actor.HasVoiceType(&own));
  // Without the traits bit its own voice type.
  actor.SetTemplateFlags(0);
  EXPECT_TRUE(actor.HasVoiceType(&own));
  // A template loop ends.
  source.SetTemplate(&actor);
  // The source now points back at the actor, and both carry the traits bit, so neither of them may
  // answer with its own voice type.
  source.SetTemplateFlags(1u << QRNActorBase::kUseTemplateTraits);
  actor.SetTemplateFlags(1u << QRNActorBase::kUseTemplateTraits);
  std::vector<VLTVoiceType*> looped;
  actor.AddVoiceTypes(looped);
  // A loop gives no voice type at all; it does not fall back to the actor's own.
  EXPECT_TRUE(looped.empty());
  // Sex follows flag 0x1: 0 when it is clear, 1 when it is set. A form that is not an NPC, such as
  // the voice type below, answers -1.
  EXPECT_EQ(QRNNPC::GetSex(&actor), 0);
  actor.SetFlag(0x1, true);
  EXPECT_EQ(QRNNPC::GetSex(&actor), 1);
  EXPECT_EQ(QRNNPC::GetSex(&own), -1);
}

TEST(QRNNPCForm, ANewNPCHasNoRaceAndStartsItsAIDataAtZeroTwoFifty) {
  QRNNPC npc;
  EXPECT_EQ(npc.GetRace(), nullptr);
  EXPECT_EQ(GetFormRace(&npc), nullptr);
  for (uint32_t i = 0; i < VLTOverridePackCollection::kListCount; ++i) {
    EXPECT_EQ(npc.GetList(VLTOverridePackCollection::Situation(i)), nullptr) << i;
  }
  EXPECT_EQ(npc.GetAggression(), 0);
  EXPECT_EQ(npc.GetConfidence(), 2);
  EXPECT_EQ(npc.GetEnergy(), 50);
}

TEST(QRNNPCForm, TheRaceAndOverrideListsCopyCompareAndLeaveWithADeletedForm) {
  // The race and the package list are declared before the NPCs that point at them, so they are
  // destroyed after them.
  QRNRace race;
  race.SetFormID(0x801, false);
  QRNPlaceholderForm packages(kFormTypeFLST);
  packages.SetFormID(0x802, false);
  QRNNPC source;
  source.SetRace(&race);
  source.SetList(VLTOverridePackCollection::Situation::EnterCombat, &packages);
  EXPECT_EQ(GetFormRace(&source), &race);

  QRNNPC copy;
  // The difference is checked before the copy too; otherwise a compare that ignored these fields
  // would pass the check after it.
  EXPECT_TRUE(copy.IsDifferentForm(&source));
  copy.CopyForm(&source);
  EXPECT_EQ(copy.GetRace(), &race);
  EXPECT_EQ(copy.GetList(VLTOverridePackCollection::Situation::EnterCombat), &packages);
  EXPECT_FALSE(copy.IsDifferentForm(&source));

  // Removing one form clears only the pointers to that form: the race stays until it is removed in
  // its turn.
  copy.RemoveFormReferences(&packages);
  EXPECT_EQ(copy.GetList(VLTOverridePackCollection::Situation::EnterCombat), nullptr);
  EXPECT_EQ(copy.GetRace(), &race);
  copy.RemoveFormReferences(&race);
  EXPECT_EQ(copy.GetRace(), nullptr);
  // The source kept its own pointer to the race, so clearing the copy did not clear this one.
  source.RemoveFormReferences(&race);
  EXPECT_EQ(source.GetRace(), nullptr);
}

TEST(QRNNPCForm, CombatStyleAndBodyWeightCopyAndCompareAndAnotherFormIsDifferent) {
  QRNCombatStyle style;
  QRNNPC source;
  source.SetCombatStyle(&style);
  source.SetBodyWeight(70.0f);
  QRNNPC copy;
  EXPECT_TRUE(copy.IsDifferentForm(&source));
  copy.CopyForm(&source);
  EXPECT_EQ(copy.GetCombatStyle(), &style);
  EXPECT_FLOAT_EQ(copy.GetBodyWeight(), 70.0f);
  EXPECT_FALSE(copy.IsDifferentForm(&source));
  copy.SetBodyWeight(69.0f);
  EXPECT_TRUE(copy.IsDifferentForm(&source));
  // This form has the NPC type but is not a QRNNPC. The compare calls it different, and the copy
  // below leaves the body weight at 69.
  QRNPlaceholderForm other(kFormTypeNPC_);
  EXPECT_TRUE(copy.IsDifferentForm(&other));
  copy.CopyForm(&other);
  EXPECT_FLOAT_EQ(copy.GetBodyWeight(), 69.0f);
}

TEST(QRNNPCForm, TheEffectiveHeightIsTheHeightTimesTheRacesHeightForTheSex) {
  QRNRace race;
  race.SetHeight(0, 1.1f);
  race.SetHeight(1, 0.9f);
  // Only 0 and 1 are valid sexes; any other index answers 0 instead of reading past the heights.
  EXPECT_FLOAT_EQ(race.GetHeight(2), 0.0f);
  struct HeightCase {
    bool withRace;
    bool female;
    float height;
    float effective;
  };
  // Without a race the height stands alone, 1.2. With one it is multiplied: 1.0 * 1.1 = 1.1 for a
  // male, 2.0 * 0.9 = 1.8 for a female. A height of 0 counts as 1, so the last row gives 1.1 and
  // not 0.
  const HeightCase cases[] = {
      {false, false, 1.2f, 1.2f}, {true, false, 1.0f, 1.1f}, {true, true, 2.0f, 1.8f}, {true, false, 0.0f, 1.1f},
  };
  for (const HeightCase& row : cases) {
    QRNNPC npc;
    EXPECT_FLOAT_EQ(npc.GetHeight(), 1.0f);
    npc.SetRace(row.withRace ? &race : nullptr);
    // The qualified name picks the SetFlag of QRNActorBaseData, whichever one a plain call on the
    // NPC would find.
    npc.QRNActorBaseData::SetFlag(QRNActorBaseData::kFemale, row.female);
    npc.SetHeight(row.height);
    EXPECT_FLOAT_EQ(npc.GetEffectiveHeight(), row.effective) << row.height << " female " << row.female;
    QRNNPC copy;
    // A new NPC has no race and a height of 1, so a row differs from it when it sets either one.
    EXPECT_EQ(copy.IsDifferentForm(&npc), row.withRace || row.height != 1.0f);
    copy.CopyForm(&npc);
    EXPECT_FLOAT_EQ(copy.GetHeight(), npc.GetHeight());
    EXPECT_FALSE(copy.IsDifferentForm(&npc));
  }
}

TEST(QRNNPCForm, TheDefaultNPCIsATemporaryFormOfTheFirstRaceAndGoesWithTheData) {
  DataHandlerScope handler;
  // The races are made with new because the data handler takes them over; the test never deletes
  // them.
  auto* first = new QRNRace();
  first->SetFormID(0x801, false);
  auto* second = new QRNRace();
  second->SetFormID(0x802, false);
  ASSERT_TRUE(handler->AddForm(first));
  ASSERT_TRUE(handler->AddForm(second));
  QRNNPC* npc = QRNNPC::GetDefaultNPC();
  ASSERT_NE(npc, nullptr);
  EXPECT_TRUE(npc->IsTemporary());
  EXPECT_EQ(npc->GetRace(), first);
  // The default NPC is made once and then handed out again, so a second call gives the same
  // pointer.
  EXPECT_EQ(QRNNPC::GetDefaultNPC(), npc);
  // From here on the pointers first, second and npc must not be used: the forms went with the
  // data.
  handler->ClearData();
  // Made again after the races went, it has no race.
  EXPECT_EQ(QRNNPC::GetDefaultNPC()->GetRace(), nullptr);
  // Clears the default NPC that the check above has just made, so that it does not outlive the
  // test.
  handler->ClearData();
}

TEST(QRNNPCForm, EachStatisticCopiesAndComparesAndHasItsDefault) {
  QRNNPC fresh;
  EXPECT_EQ(fresh.GetSkill(0), 5);
  EXPECT_EQ(fresh.GetSkill(QRNNPC::kSkillCount - 1), 5);
  EXPECT_EQ(fresh.GetSkillOffset(0), 0);
  EXPECT_EQ(fresh.GetGearCount(), 1);
  EXPECT_EQ(fresh.GetSoundLevel(), 1);
  fresh.SetSoundLevel(4);
  EXPECT_EQ(fresh.GetSoundLevel(), 4);
  // A level of 7 is not kept: the getter answers the default 1, while 4 was accepted.
  fresh.SetSoundLevel(7);
  EXPECT_EQ(fresh.GetSoundLevel(), 1);

  struct FieldCase {
    const char* name;
    void (*change)(QRNNPC&);
  };
  // Each change sets one field to something other than its default, such as a gear count of 2
  // against 1. A new statistic needs a row here.
  const FieldCase cases[] = {
      {"skill", [](QRNNPC& n) { n.SetSkill(17, 40); }},
      {"offset", [](QRNNPC& n) { n.SetSkillOffset(3, 2); }},
      {"health", [](QRNNPC& n) { n.SetCalcHealth(90); }},
      {"thaumis", [](QRNNPC& n) { n.SetCalcThaumis(80); }},
      {"stamina", [](QRNNPC& n) { n.SetCalcStamina(70); }},
      {"distance", [](QRNNPC& n) { n.SetFarAwayModelDistance(4000); }},
      {"gear", [](QRNNPC& n) { n.SetGearCount(2); }},
      {"sound level", [](QRNNPC& n) { n.SetSoundLevel(3); }},
  };
  // Every row uses a fresh pair that differs in one field. If the compare misses that field the
  // first check fails; if the copy misses it the last one does.
  for (const FieldCase& row : cases) {
    SCOPED_TRACE(row.name);
    QRNNPC source;
    row.change(source);
    QRNNPC copy;
    EXPECT_TRUE(copy.IsDifferentForm(&source));
    copy.CopyForm(&source);
    EXPECT_FALSE(copy.IsDifferentForm(&source));
  }
}
