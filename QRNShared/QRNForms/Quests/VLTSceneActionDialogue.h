#pragma once
// VLTSceneActionDialogue: a scene action in which the actor speaks a topic,
// optionally looping with a delay between its shortest and longest, facing
// its target and following an alias (or the player) with its head.

#include "QRNShared/QRNForms/Quests/VLTBaseAlias.h"
#include "QRNShared/QRNForms/Quests/VLTSceneAction.h"

class QRNTopic;

class VLTSceneActionDialogue : public VLTSceneAction {
 public:
  static constexpr uint32_t kFlagFaceTarget = 0x8000;
  static constexpr uint32_t kFlagLooping = 0x10000;
  static constexpr uint32_t kFlagHeadTrackPlayer = 0x20000;
  static constexpr int32_t kHeadTrackAnyAlias = 200;  // taken without a lookup

  VLTSceneActionDialogue() = default;

  Kind GetType() const override { return kDialogue; }
  bool Load(QRNFile* file) override;
  void SaveData() const override;
  // The base step, then the topic (the scene becomes its user and the
  // topic's quest the scene's) and the head-track alias.
  void InitItem(VLTScene* scene) override;
  // The topic is marked deleted.
  void OnRemoved() override;
  void CopyFrom(const VLTSceneAction& other) override;
  bool IsDifferent(const VLTSceneAction& other) const override;
  void RemoveFormReferences(const QRNForm* form) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& text) override;
  void AddUserToReferences(QRNForm* form) override;
  void RemoveUserFromReferences(QRNForm* form) override;
  // Without a topic true; else whether no other user holds the topic.
  bool CanSetDeleted() override;
  // Deletes or restores the topic with the scene (checked out first).
  bool PropagateDeleted(bool deleted) override;
  bool FacesTarget() const override { return (GetFlags() & kFlagFaceTarget) != 0; }
  bool IsLooping() const override { return (GetFlags() & kFlagLooping) != 0; }

  // The topic (form type 75), or null; its form ID until InitItem.
  QRNTopic* GetTopic() const;
  const AliasFormSlot& GetTopicSlot() const { return m_topic; }
  void SetTopic(QRNForm* topic) { m_topic.SetForm(topic); }
  int32_t GetHeadTrackAlias() const { return m_headTrackAlias; }
  void SetHeadTrackAlias(int32_t alias) { m_headTrackAlias = alias; }
  float GetLoopMax() const { return m_loopMax; }
  float GetLoopMin() const { return m_loopMin; }
  void SetLoopDelays(float shortest, float longest) {
    m_loopMin = shortest;
    m_loopMax = longest;
  }
  uint32_t GetEmotionType() const { return m_emotionType; }
  uint32_t GetEmotionValue() const { return m_emotionValue; }
  void SetEmotion(uint32_t type, uint32_t value) {
    m_emotionType = type;
    m_emotionValue = value;
  }

 private:
  AliasFormSlot m_topic;
  int32_t m_headTrackAlias = -1;
  float m_loopMax = 10.0f;
  float m_loopMin = 1.0f;
  uint32_t m_emotionType = 0;
  uint32_t m_emotionValue = 0;
};
