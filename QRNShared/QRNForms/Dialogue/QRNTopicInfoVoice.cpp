// QRNTopicInfo: who can say the info, and its rows of the full dialogue export.

#include <memory>

#include "QRNShared/AI/ConditionFunctionTable.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Character/QRNActorBase.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/VLTVoiceType.h"
#include "QRNShared/QRNForms/Dialogue/ActorCanSpeakVisitor.h"
#include "QRNShared/QRNForms/Dialogue/ConditionScratchReference.h"
#include "QRNShared/QRNForms/Dialogue/DialogueExportRows.h"
#include "QRNShared/QRNForms/Dialogue/DialogueExportStream.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"
#include "QRNShared/QRNForms/Quests/VLTSceneActionDialogue.h"

namespace {

// Null for an info without a topic and for a topic whose quest is missing or not a QRNQuest;
// CanNPCSay and EvaluateVoiceForActor both take that as a no. A non-null result also proves that
// the info has a topic, which FindSceneAlias relies on.
const QRNQuest* QuestOf(const QRNTopicInfo* info) {
  return info->GetTopic() != nullptr ? dynamic_cast<const QRNQuest*>(info->GetTopic()->GetQuest()) : nullptr;
}

bool HasItemOf(const QRNCondition& conditions, std::initializer_list<uint16_t> functions) {
  for (const QRNConditionItem& item : conditions.GetItems()) {
    for (uint16_t function : functions) {
      if (item.GetFunction() == function) return true;
    }
  }
  return false;
}

// The alias of the first scene's dialogue action that speaks topic; -1 when none.
int32_t FindSceneAlias(const QRNTopic* topic, const QRNQuest* quest) {
  const QRNFormList* users = topic->GetUsers();
  if (users == nullptr) return -1;
  for (uint32_t i = 0; i < users->GetSize(); ++i) {
    const auto* scene = dynamic_cast<const VLTScene*>(users->GetAt(i));
    if (scene == nullptr) continue;
    for (uint32_t a = 0; a < scene->GetActionCount(); ++a) {
      const auto* line = dynamic_cast<const VLTSceneActionDialogue*>(scene->GetActionAt(a));
      if (line == nullptr || line->GetTopic() != topic) continue;
      // The first matching action settles the answer: when the quest does not know its alias the
      // result is -1, and later actions or scenes are not tried.
      const VLTBaseAlias* alias = quest->GetAliasByID(line->GetActorAlias());
      return alias != nullptr ? alias->GetAliasID() : -1;
    }
  }
  return -1;
}

}  // namespace

// The info's set speaker passes without a look at the conditions. For others the quest's combined
// conditions are tried one function at a time, with a scratch reference based on the actor as both
// subject and target. Functions that IsSpeakerBaseFunction does not accept are passed over, so a
// yes means that no speaker condition rules the actor out, not that the whole condition list
// holds.
bool QRNTopicInfo::CanNPCSay(QRNActorBase* actor) const {
  if (actor == nullptr) return false;
  if (GetSpeaker() == actor) return true;
  const QRNQuest* quest = QuestOf(this);
  if (quest == nullptr) return false;
  const std::unique_ptr<QRNCondition> combined = quest->BuildCombinedConditions(this);
  if (combined == nullptr) return false;
  ConditionScratchScope scratch;
  scratch.SetBase(actor);
  for (uint16_t function = 0; function < ConditionFunctionTable::kFunctionCount; ++function) {
    if (!ConditionFunctionTable::IsSpeakerBaseFunction(function)) continue;
    if (!combined->EvaluateFunction(function, scratch.Get(), scratch.Get())) return false;
  }
  return true;
}

// Gives two answers that can differ: canSay tells whether somebody with the actor's voice type can
// say the info, and the returned actor is the one to speak the rows. With several matches canSay
// can be true while the result is null. canSay is cleared first, so the early returns below all
// mean no.
QRNActorBase* QRNTopicInfo::EvaluateVoiceForActor(QRNActorBase* actor, bool* canSay) const {
  bool dummy = false;
  bool& result = canSay != nullptr ? *canSay : dummy;
  result = false;
  if (actor == nullptr) return nullptr;
  const auto* voiceType = dynamic_cast<const VLTVoiceType*>(actor->GetVoiceType());
  const int32_t sex = QRNNPC::GetSex(actor);
  // A voice type of the wrong sex ends the test: sex 0 with a female voice type compares true with
  // false and returns. A negative sex skips the check.
  if (voiceType != nullptr && sex >= 0 && voiceType->IsFemale() != (sex == 1)) return nullptr;
  const QRNQuest* quest = QuestOf(this);
  if (quest == nullptr) return nullptr;
  const std::unique_ptr<QRNCondition> combined = quest->BuildCombinedConditions(this);
  if (combined == nullptr) return nullptr;

  ConditionScratchScope scratch;
  scratch.SetBase(actor);
  const int32_t sceneAlias = FindSceneAlias(GetTopic(), quest);
  ConditionCheckParams params;
  params.m_subject = scratch.Get();
  params.m_target = scratch.Get();
  params.m_quest = quest;
  const bool hasVoiceTypeItems = HasItemOf(*combined, {ConditionFunctionTable::kGetIsVoiceType});
  // Items of other functions count as true here, so only the voice type items can fail the list.
  if (hasVoiceTypeItems && !combined->EvaluateItems([&](const QRNConditionItem& item) {
        return item.GetFunction() != ConditionFunctionTable::kGetIsVoiceType || item.Evaluate(params);
      })) {
    return nullptr;
  }
  // With none of these functions and no scene alias, nothing narrows the info to particular
  // actors, so the scan of the data is not needed. Either voice type items, passed above, or a
  // voice type that allows default dialogue make the actor itself the answer.
  if (!HasItemOf(*combined, {72, 566, 365, 73, 71, 68, 69, 70, 372}) && sceneAlias == -1) {
    result = hasVoiceTypeItems || (voiceType != nullptr && voiceType->AllowsDefaultDialogue());
    return result ? actor : nullptr;
  }
  // The actors of the data that speak with the voice type decide, and the
  // one found (when single) speaks the rows.
  ActorCanSpeakVisitor visitor(voiceType, combined.get(), quest, sceneAlias, &scratch);
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler != nullptr) {
    for (uint32_t i = 0; i < handler->GetFormCount(kFormTypeNPC_); ++i) {
      visitor.Visit(handler->GetFormAt(kFormTypeNPC_, i));
    }
    // The TACT forms are visited only when the conditions use none of these three functions; the
    // NPCs are visited either way.
    if (!HasItemOf(*combined, {71, 68, 372})) {
      for (uint32_t i = 0; i < handler->GetFormCount(kFormTypeTACT); ++i) {
        visitor.Visit(handler->GetFormAt(kFormTypeTACT, i));
      }
    }
  }
  result = visitor.GetMatchCount() != 0;
  return dynamic_cast<QRNActorBase*>(visitor.GetSingleActor());
}

// A missing argument means nothing to write and counts as success. False reports the state of the
// stream, so a failure from an earlier row shows up here as well.
bool QRNTopicInfo::WriteVoiceFileRows(QRNActorBase* actor, QRNTopic* topic, DialogueExportStream* stream) {
  if (actor == nullptr || topic == nullptr || stream == nullptr) return true;
  WriteDialogueExportRows(this, actor, stream);
  return !stream->HasFailed();
}
