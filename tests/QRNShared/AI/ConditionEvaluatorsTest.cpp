// The editor's condition evaluators on one small world: female, male and
// non-NPC references, the player's base in a flagged faction, list forms
// and voice types, and no subject; and how many table entries each kind of
// evaluator serves.

#include "QRNShared/AI/ConditionEvaluators.h"

#include <gtest/gtest.h>

#include <set>

#include "QRNShared/AI/ConditionFunctionTable.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/Character/QRNClass.h"
#include "QRNShared/QRNForms/Character/QRNFaction.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/Character/VLTVoiceType.h"
#include "QRNShared/QRNForms/Gameplay/VLTListForm.h"
#include "QRNShared/QRNForms/Objects/QRNLevCharacter.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

using namespace ConditionEvaluators;

namespace {

// The forms are plain members, while the references that place them in the world are heap objects.
// The constructor links them by address, so the world is used where it is built and stays alive as
// long as any row points into it.
struct EvaluatorWorld {
  // Declared first, so it is constructed before every form below and destroyed after the last of
  // them.
  HandlerTestScope handler;
  QRNRace playable, childRace;
  QRNClass warrior;
  QRNFaction guild, secret;
  VLTVoiceType womanVoice, boyVoice;
  QRNNPC woman, boy, player;
  // Speaking by their templates: an actor, a levelled list holding the boy,
  // and a list that holds itself and an actor that takes it as template.
  QRNNPC mimic, crowdMember, looped;
  QRNLevCharacter crowd, loop;
  QRNObjectSTAT barrel;
  VLTListForm voices, people;
  // These initialisers run before the constructor body, so every reference exists by the time
  // SetBaseObject is called. The destructor hands each one back through Release.
  QRNObjectREFR* womanRef = new QRNObjectREFR();
  QRNObjectREFR* boyRef = new QRNObjectREFR();
  QRNObjectREFR* playerRef = new QRNObjectREFR();
  QRNObjectREFR* barrelRef = new QRNObjectREFR();
  QRNObjectREFR* mimicRef = new QRNObjectREFR();
  QRNObjectREFR* crowdMemberRef = new QRNObjectREFR();
  QRNObjectREFR* loopedRef = new QRNObjectREFR();
  // The woman standing in for a barrel (base-override extra).
  QRNObjectREFR* disguisedRef = new QRNObjectREFR();

  EvaluatorWorld() {
    playable.SetRaceFlags(0x1);
    // The two races carry different flags, 0x1 for playable and 0x4 for child, so each race test
    // has a subject that meets it.
    childRace.SetRaceFlags(0x4);
    // This flag hides the membership from the faction test when the subject is the player: rank 0
    // in this faction still answers 0, while rank 1 in the unflagged guild answers 1.
    secret.SetFactionFlags(0x4);
    woman.QRNActorBaseData::SetFlag(0x1, true);  // female
    woman.SetRace(&playable);
    woman.SetClass(&warrior);
    woman.SetVoiceType(&womanVoice);
    // A negative rank still counts as membership. Only the lack of any rank, as with the boy,
    // makes the faction test answer 0.
    woman.SetFactionRank(&guild, -1);
    boy.SetRace(&childRace);
    boy.SetVoiceType(&boyVoice);
    boy.QRNActorBaseData::SetFlag(0x2000, true);  // no rumours
    // Form ID 7 makes this NPC the player's base, which the flagged-faction case depends on.
    player.SetFormID(7, false);
    // The player shares the woman's race but, like the boy, has no female flag. That gives a
    // matching pair for the same-race test and another for the same-sex test.
    player.SetRace(&playable);
    player.SetFactionRank(&secret, 0);
    player.SetFactionRank(&guild, 1);
    voices.AddForm(&womanVoice);
    // The list holds the base form, not the reference, so womanRef is found in it only through its
    // base object.
    people.AddForm(&woman);
    womanRef->SetBaseObject(&woman);
    boyRef->SetBaseObject(&boy);
    playerRef->SetBaseObject(&player);
    barrelRef->SetBaseObject(&barrel);
    // The enumerator is a bit position, so it is shifted into a mask before being passed as
    // template flags.
    const uint16_t traits = uint16_t(1u << QRNActorBase::kUseTemplateTraits);
    mimic.SetVoiceType(&boyVoice);  // not used: the traits come from the template
    mimic.SetTemplate(&woman);
    mimic.SetTemplateFlags(traits);
    // With a single entry the list can resolve only to the boy, so the expected voice does not
    // depend on a choice: crowdMember leads to crowd, then to boy, then to boyVoice.
    crowd.AddEntry(1, 1, &boy, nullptr);
    crowdMember.SetTemplate(&crowd);
    crowdMember.SetTemplateFlags(traits);
    // Two cycles are built here: loop contains itself, and looped leads to loop and back to
    // looped. The voice lookup has to end on both and answer 0.
    loop.AddEntry(1, 1, &loop, nullptr);
    loop.AddEntry(1, 1, &looped, nullptr);
    looped.SetTemplate(&loop);
    looped.SetTemplateFlags(traits);
    mimicRef->SetBaseObject(&mimic);
    crowdMemberRef->SetBaseObject(&crowdMember);
    loopedRef->SetBaseObject(&looped);
    disguisedRef->SetBaseObject(&woman);
    // The base object stays the woman, but the identity and list tests must see the barrel: asking
    // for the barrel gives 1, and asking for the woman or the people list gives 0.
    disguisedRef->GetExtraDataList().SetBaseOverride(&barrel);
  }
  ~EvaluatorWorld() {
    // The body runs before the members are destroyed, so the base forms still exist while their
    // references are released. A reference added to the struct also needs a place in this list.
    for (QRNObjectREFR* reference :
         {womanRef, boyRef, playerRef, barrelRef, mimicRef, crowdMemberRef, loopedRef, disguisedRef}) {
      QRNObjectREFR::Release(reference);
    }
  }
};

// Evaluator parameters are pointer-sized integers, so forms travel as raw addresses. Going through
// void pointer keeps the address exactly as given, with no conversion to a common base class.
uintptr_t P(const void* form) { return reinterpret_cast<uintptr_t>(form); }

}  // namespace

TEST(ConditionEvaluators, TheirAnswersOnOneWorld) {
  EvaluatorWorld w;
  // The subject is a general form because the used-item rows pass a base object instead of a
  // reference. The parameters hold a plain number or an address, depending on the evaluator.
  struct Case {
    const char* name;
    ConditionEvaluator evaluator;
    QRNForm* subject;
    uintptr_t parameter1, parameter2;
    double expected;
  };
  // Many rows pair a match with a near miss, so an evaluator that gives one fixed answer fails.
  // The mimic shows this: its own voice is boyVoice, but its traits come from the woman, so
  // womanVoice gives 1 and boyVoice gives 0. A null subject still counts as answered, with 0 from
  // the tests and the usual value from the constants.
  const Case cases[] = {
      {"female is sex 1", &EvalGetIsSex, w.womanRef, 1, 0, 1.0},
      {"female is not sex 0", &EvalGetIsSex, w.womanRef, 0, 0, 0.0},
      {"male is sex 0", &EvalGetIsSex, w.boyRef, 0, 0, 1.0},
      {"a barrel has no sex", &EvalGetIsSex, w.barrelRef, 1, 0, 0.0},
      {"race", &EvalGetIsRace, w.womanRef, P(&w.playable), 0, 1.0},
      {"another race", &EvalGetIsRace, w.boyRef, P(&w.playable), 0, 0.0},
      {"class", &EvalGetIsClass, w.womanRef, P(&w.warrior), 0, 1.0},
      {"a class that is no class", &EvalGetIsClass, w.womanRef, P(&w.playable), 0, 0.0},
      {"playable race", &EvalGetIsPlayableRace, w.womanRef, 0, 0, 1.0},
      {"child race", &EvalIsChild, w.boyRef, 0, 0, 1.0},
      {"no child", &EvalIsChild, w.womanRef, 0, 0, 0.0},
      {"rank -1 is a member", &EvalGetInFaction, w.womanRef, P(&w.guild), 0, 1.0},
      {"not a member", &EvalGetInFaction, w.boyRef, P(&w.guild), 0, 0.0},
      {"the player in a flagged faction", &EvalGetInFaction, w.playerRef, P(&w.secret), 0, 0.0},
      {"the player in a plain faction", &EvalGetInFaction, w.playerRef, P(&w.guild), 0, 1.0},
      {"same race", &EvalSameRace, w.womanRef, P(w.playerRef), 0, 1.0},
      {"the other no NPC", &EvalSameRace, w.womanRef, P(w.barrelRef), 0, 0.0},
      {"same sex", &EvalSameSex, w.boyRef, P(w.playerRef), 0, 1.0},
      {"other sex", &EvalSameSex, w.womanRef, P(w.boyRef), 0, 0.0},
      {"identity", &EvalGetIsID, w.barrelRef, P(&w.barrel), 0, 1.0},
      {"another identity", &EvalGetIsID, w.womanRef, P(&w.barrel), 0, 0.0},
      {"in a list", &EvalIsInList, w.womanRef, P(&w.people), 0, 1.0},
      {"not in the list", &EvalIsInList, w.boyRef, P(&w.people), 0, 0.0},
      {"the override's identity", &EvalGetIsID, w.disguisedRef, P(&w.barrel), 0, 1.0},
      {"not the overridden base's", &EvalGetIsID, w.disguisedRef, P(&w.woman), 0, 0.0},
      {"the override not in the list", &EvalIsInList, w.disguisedRef, P(&w.people), 0, 0.0},
      {"the reference itself", &EvalGetIsReference, w.boyRef, P(w.boyRef), 0, 1.0},
      {"another reference", &EvalGetIsReference, w.boyRef, P(w.womanRef), 0, 0.0},
      {"used item in a list", &EvalGetIsUsedItem, &w.woman, P(&w.people), 0, 1.0},
      {"used item itself", &EvalGetIsUsedItem, &w.barrel, P(&w.barrel), 0, 1.0},
      {"no rumours", &EvalGetNoRumors, w.boyRef, 0, 0, 1.0},
      {"rumours", &EvalGetNoRumors, w.womanRef, 0, 0, 0.0},
      {"voice type", &EvalGetIsVoiceType, w.womanRef, P(&w.womanVoice), 0, 1.0},
      {"another voice type", &EvalGetIsVoiceType, w.boyRef, P(&w.womanVoice), 0, 0.0},
      {"voice type in a list", &EvalGetIsVoiceType, w.womanRef, P(&w.voices), 0, 1.0},
      {"no voice type in the list", &EvalGetIsVoiceType, w.boyRef, P(&w.voices), 0, 0.0},
      {"neither voice nor list", &EvalGetIsVoiceType, w.womanRef, P(&w.guild), 0, 0.0},
      {"the template's voice type", &EvalGetIsVoiceType, w.mimicRef, P(&w.womanVoice), 0, 1.0},
      {"not its own under a template", &EvalGetIsVoiceType, w.mimicRef, P(&w.boyVoice), 0, 0.0},
      {"the template's voice in a list", &EvalGetIsVoiceType, w.mimicRef, P(&w.voices), 0, 1.0},
      {"a levelled template's entry's voice", &EvalGetIsVoiceType, w.crowdMemberRef, P(&w.boyVoice), 0, 1.0},
      {"a template loop has no voice", &EvalGetIsVoiceType, w.loopedRef, P(&w.boyVoice), 0, 0.0},
      {"no 3D", &EvalHasLoaded3D, w.womanRef, 0, 0, 0.0},
      {"no water object", &EvalIsWaterObject, w.barrelRef, 0, 0, 0.0},
      {"no effect keyword", &EvalHasMagicEffectKeyword, w.womanRef, P(&w.guild), 0, 0.0},
      {"no linked reference", &EvalHasLinkedRef, w.womanRef, 0, 0, 0.0},
      {"no subject", &EvalGetIsSex, nullptr, 1, 0, 0.0},
      {"no subject, no list", &EvalIsInList, nullptr, P(&w.people), 0, 0.0},
      {"-1", &EvalMinusOne, nullptr, 5, 6, -1.0},
      {"1", &EvalOne, w.womanRef, 0, 0, 1.0},
      {"0", &EvalZero, w.womanRef, 1, 1, 0.0},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    // 42 is no row's expected value, so an evaluator that reports success without writing a result
    // fails the comparison. It is set afresh for each row.
    double result = 42.0;
    EXPECT_TRUE(row.evaluator(row.subject, row.parameter1, row.parameter2, &result));
    // Exact comparison is fine here, as -1, 0 and 1 have exact double values.
    EXPECT_EQ(result, row.expected);
  }
  // Only the default-open test has no answer without a subject, leaving the result.
  double untouched = 42.0;
  EXPECT_FALSE(EvalGetDefaultOpen(nullptr, 0, 0, &untouched));
  EXPECT_EQ(untouched, 42.0);
  // The variable still holds 42 here, so reading 0 afterwards proves that the evaluator wrote it.
  EXPECT_TRUE(EvalGetDefaultOpen(w.womanRef, 0, 0, &untouched));
  EXPECT_EQ(untouched, 0.0);
}

TEST(ConditionEvaluators, TheTableGivesRealAnswersToTwentySixFunctionsAndConstantsTo242) {
  const std::set<ConditionEvaluator> constants = {&EvalMinusOne, &EvalOne, &EvalZero};
  // These 24 evaluators serve 26 table entries, so at least one of them is shared between entries.
  const std::set<ConditionEvaluator> real = {
      &EvalHasLoaded3D,  &EvalSameRace,      &EvalSameSex,        &EvalGetInSameCell,     &EvalGetInCell,
      &EvalGetInWorldspace, &EvalGetIsClass, &EvalGetIsRace,      &EvalGetIsSex,          &EvalGetIsPlayableRace,
      &EvalGetInFaction, &EvalGetIsID,       &EvalIsInList,       &EvalIsChild,           &EvalGetIsUsedItem,
      &EvalGetIsObjectType, &EvalGetIsReference, &EvalGetDefaultOpen, &EvalGetNoRumors,   &EvalIsWaterObject,
      &EvalHasKeyword,   &EvalHasMagicEffectKeyword, &EvalHasLinkedRef, &EvalGetIsVoiceType};
  uint32_t realCount = 0, constantCount = 0, otherCount = 0;
  for (uint16_t index = 0; index < ConditionFunctionTable::kFunctionCount; ++index) {
    const ConditionEvaluator evaluator = ConditionFunctionTable::GetFunction(index)->m_evaluator;
    // Entries without an evaluator fall in none of the three counts.
    if (evaluator == nullptr) continue;
    if (real.count(evaluator) != 0) {
      ++realCount;
    } else if (constants.count(evaluator) != 0) {
      ++constantCount;
    } else {
      ++otherCount;
      // An evaluator outside both sets must not be reported as one the editor can run. The index
      // is printed to identify the failing entry.
      EXPECT_FALSE(ConditionFunctionTable::HasEditorEvaluator(index)) << index;
    }
  }
  // Together the counts cover 391 entries with an evaluator. Moving an entry from one kind to
  // another changes two of them, and the first two also appear in the test's name.
  EXPECT_EQ(realCount, 26u);
  EXPECT_EQ(constantCount, 242u);
  EXPECT_EQ(otherCount, 123u);
  // This entry is expected to hold a constant, so it belongs to the 242 and not to the 26.
  EXPECT_EQ(ConditionFunctionTable::GetFunction(ConditionFunctionTable::kGetIsAliasRef)->m_evaluator, &EvalZero);
  const int32_t inCellParam = ConditionFunctionTable::FindFunction("GetInCellParam");
  EXPECT_EQ(ConditionFunctionTable::GetFunction(uint16_t(inCellParam))->m_evaluator, &EvalGetInCell);
}
