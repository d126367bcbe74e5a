/*
 * Answers whether a voice type or an actor base can say a topic info. An info with a speaker is
 * answered from that speaker; any other is evaluated on a temporary NPC made for the voice type.
 * Both the NPCs and the answers are kept in maps, so repeated questions in a batch cost one
 * evaluation.
 */
#include "Mondrel/misc/Exports/DialogueVoiceTypeFilter.h"

#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/QRNForms/Character/QRNActorBase.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/VLTVoiceType.h"
#include "QRNShared/QRNForms/Dialogue/ConditionScratchReference.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/FormThreadMarks.h"

DialogueVoiceTypeFilter& DialogueVoiceTypeFilter::Get() {
  static DialogueVoiceTypeFilter filter;
  return filter;
}

void DialogueVoiceTypeFilter::Prepare() {
  // Releasing first makes a second Prepare in a row start afresh and frees the NPCs of the first.
  Release();
  CreateConditionScratchReference();
}

void DialogueVoiceTypeFilter::Release() {
  m_answers.clear();
  for (auto& entry : m_npcs) delete entry.second;
  m_npcs.clear();
  DestroyConditionScratchReference();
}

// Only the answers go; the temporary NPCs depend on the voice type alone and serve the next topic.
void DialogueVoiceTypeFilter::ResetTopic() { m_answers.clear(); }

bool DialogueVoiceTypeFilter::InfoPassesForNPC(const QRNTopicInfo* info, QRNActorBase* actor) const {
  return info != nullptr && info->CanNPCSay(actor);
}

bool DialogueVoiceTypeFilter::InfoPassesForVoiceType(const QRNTopicInfo* info, VLTVoiceType* voiceType) {
  if (info == nullptr || voiceType == nullptr) return false;
  if (const QRNActorBase* speaker = info->GetSpeaker()) return speaker->HasVoiceType(voiceType);
  const auto key = std::make_pair(info, static_cast<const VLTVoiceType*>(voiceType));
  const auto found = m_answers.find(key);
  if (found != m_answers.end()) return found->second;
  bool canSay = false;
  info->EvaluateVoiceForActor(GetNPC(voiceType), &canSay);
  m_answers[key] = canSay;
  return canSay;
}

QRNNPC* DialogueVoiceTypeFilter::MakeVoiceTypeNPC(VLTVoiceType* voiceType) {
  // The stand-in takes no form ID, so that asking (after a load, say) leaves
  // the next ID of the file as it was.
  FormThreadMarks& marks = FormThreadMarks::Get();
  // The previous mark is put back afterwards, since this may run while it is already set.
  const bool constructing = marks.m_constructingFromRecord;
  marks.m_constructingFromRecord = true;
  auto* npc = new QRNNPC();
  marks.m_constructingFromRecord = constructing;
  npc->MakeTemporary();
  npc->QRNActorBaseData::SetVoiceType(voiceType);
  npc->SetFlag(QRNActorBaseData::kFemale, voiceType != nullptr && voiceType->IsFemale());
  return npc;
}

QRNNPC* DialogueVoiceTypeFilter::GetNPC(VLTVoiceType* voiceType) {
  // The reference points into the map, so assigning the new NPC stores it for Release to delete.
  QRNNPC*& npc = m_npcs[voiceType];
  if (npc == nullptr) npc = MakeVoiceTypeNPC(voiceType);
  return npc;
}
