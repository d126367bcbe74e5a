#pragma once
// ActorCanSpeakVisitor: the pass of QRNTopicInfo::EvaluateVoiceForActor over
// the actors of the data: an actor passes when it speaks with the voice type
// asked about and the speaker conditions of the combined list (and the scene
// alias, when the info's line is an alias's) hold for it, tested with its sex
// set to the voice type's for the time of the test (a talking activator
// passes with its voice type and the conditions). It counts the actors that
// pass and keeps the single one. UI thread only.

#include <cstdint>

class ConditionScratchScope;
class QRNActorBase;
class QRNCondition;
class QRNForm;
class QRNQuest;
class VLTVoiceType;

class ActorCanSpeakVisitor {
 public:
  ActorCanSpeakVisitor(const VLTVoiceType* voiceType, const QRNCondition* conditions, const QRNQuest* quest,
                       int32_t sceneAliasID, ConditionScratchScope* scratch);

  // An NPC or a talking activator; any other form is passed over.
  void Visit(QRNForm* actor);

  uint32_t GetMatchCount() const { return m_matches; }
  // The actor that passed when exactly one did, else null.
  QRNForm* GetSingleActor() const { return m_matches == 1 ? m_single : nullptr; }

 private:
  bool Passes(QRNForm* actor) const;

  const VLTVoiceType* m_voiceType;
  const QRNCondition* m_conditions;
  const QRNQuest* m_quest;
  int32_t m_sceneAliasID;  // -1: none
  ConditionScratchScope* m_scratch;
  uint32_t m_matches = 0;
  QRNForm* m_single = nullptr;
};
