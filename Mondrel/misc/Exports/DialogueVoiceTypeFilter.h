#pragma once
// DialogueVoiceTypeFilter: the one answer to "can this voice type (or this
// actor base) say this topic info?" for the dialogue exports and lists. An
// info with a speaker is said by the speaker's voice types; any other is
// tested on a temporary NPC of the voice type (its sex the voice type's),
// the answer kept per info and voice type until the per-topic reset. Prepare
// before a batch of questions, Release after. UI thread only.

#include <map>
#include <utility>

class QRNActorBase;
class QRNNPC;
class QRNTopicInfo;
class VLTVoiceType;

class DialogueVoiceTypeFilter {
 public:
  // The one filter.
  static DialogueVoiceTypeFilter& Get();

  // Starts a batch: the condition scratch reference is made and the answers forgotten.
  void Prepare();
  // Ends it: the temporary NPCs and the scratch reference go.
  void Release();
  // Forgets the answers kept for the topic's infos.
  void ResetTopic();

  bool InfoPassesForNPC(const QRNTopicInfo* info, QRNActorBase* actor) const;
  bool InfoPassesForVoiceType(const QRNTopicInfo* info, VLTVoiceType* voiceType);

  // A new temporary NPC that speaks with voiceType, female when the voice type
  // is; the caller deletes it.
  static QRNNPC* MakeVoiceTypeNPC(VLTVoiceType* voiceType);

 private:
  DialogueVoiceTypeFilter() = default;
  QRNNPC* GetNPC(VLTVoiceType* voiceType);

  std::map<std::pair<const QRNTopicInfo*, const VLTVoiceType*>, bool> m_answers;
  std::map<const VLTVoiceType*, QRNNPC*> m_npcs;  // owned, temporary
};
