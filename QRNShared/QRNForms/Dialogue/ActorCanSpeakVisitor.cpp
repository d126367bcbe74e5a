/*
 * Filters actors one at a time: Visit compares the voice type first, then Passes puts the actor on
 * the scratch reference and runs the conditions with that reference as both subject and target.
 * Matches add up over the visitor's life, so each question needs a visitor of its own. The
 * constructor keeps the pointers it is given, and what they point to must outlive the visits.
 */
#include "QRNShared/QRNForms/Dialogue/ActorCanSpeakVisitor.h"

#include "QRNShared/AI/ConditionFunctionTable.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/QRNForms/Character/QRNActorBase.h"
#include "QRNShared/QRNForms/Character/VLTVoiceType.h"
#include "QRNShared/QRNForms/Dialogue/ConditionScratchReference.h"
#include "QRNShared/QRNForms/Objects/VLTTalkingActivator.h"

namespace {

// The speaker functions tested per actor, in this order: GetIsID, IsChild,
// GetInFaction, GetIsClass, GetIsRace, GetIsSex, GetFactionRank, IsInList, GetIsAliasRef.
constexpr uint16_t kActorFunctions[] = {72, 365, 71, 68, 69, 70, 73, 372, 566};

}  // namespace

ActorCanSpeakVisitor::ActorCanSpeakVisitor(const VLTVoiceType* voiceType, const QRNCondition* conditions,
                                           const QRNQuest* quest, int32_t sceneAliasID,
                                           ConditionScratchScope* scratch)
    : m_voiceType(voiceType),
      m_conditions(conditions),
      m_quest(quest),
      m_sceneAliasID(sceneAliasID),
      m_scratch(scratch) {}

void ActorCanSpeakVisitor::Visit(QRNForm* actor) {
  if (actor == nullptr || m_voiceType == nullptr) return;
  bool passes = false;
  if (auto* base = dynamic_cast<QRNActorBase*>(actor)) {
    if (!base->HasVoiceType(m_voiceType)) return;
    // Tested as an actor of the voice type's sex, put back afterwards.
    const bool wasFemale = (base->GetActorBaseFlags() & QRNActorBaseData::kFemale) != 0;
    // This changes the form itself, so nothing may return between here and the restore below, or
    // the actor would keep the voice type's sex.
    base->SetFlag(QRNActorBaseData::kFemale, m_voiceType->IsFemale());
    passes = Passes(actor);
    base->SetFlag(QRNActorBaseData::kFemale, wasFemale);
  } else if (auto* talker = dynamic_cast<VLTTalkingActivator*>(actor)) {
    if (talker->GetVoiceType() != m_voiceType) return;
    passes = Passes(actor);
  }
  if (!passes) return;
  ++m_matches;
  m_single = actor;
}

bool ActorCanSpeakVisitor::Passes(QRNForm* actor) const {
  // The base must be set before any item is evaluated, since the parameters name only the
  // reference and the conditions reach the actor through it.
  m_scratch->SetBase(actor);
  ConditionCheckParams params;
  params.m_subject = m_scratch->Get();
  params.m_target = m_scratch->Get();
  params.m_quest = m_quest;
  // The alias test is built on the spot with the alias ID as its first parameter. It comes before
  // the null check of the list, so it also applies to an info without conditions.
  if (m_sceneAliasID != -1) {
    QRNConditionItem alias;
    alias.SetFunction(ConditionFunctionTable::kGetIsAliasRef);
    alias.m_parameters.Set(0, uint32_t(m_sceneAliasID));
    alias.m_comparisonValue = 1.0f;
    if (!alias.Evaluate(params)) return false;
  }
  if (m_conditions == nullptr) return true;
  for (uint16_t function : kActorFunctions) {
    // Each round judges one function and lets items of the others count as true: an item with
    // function 71 is first evaluated in the third round, after 72 and 365. An item whose function
    // is not in the table is never evaluated here.
    const bool holds = m_conditions->EvaluateItems([&](const QRNConditionItem& item) {
      return item.GetFunction() != function || item.Evaluate(params);
    });
    if (!holds) return false;
  }
  return true;
}
