#pragma once
// QRNTopicInfo: a topic info (form type 76) as far as the dialogue export and
// the speaker test need it: its topic, fixed speaker, condition list,
// responses in order, prompt and flag word. The record is kept as read until
// the class reads its own sub-records, so these fields are set only by code.
// Owned by its topic. UI thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "QRNShared/QRNForms/Dialogue/QRNTopicResponse.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QXCore/QXString.h"

class QRNActorBase;
class QRNCondition;
class QRNTopic;

class QRNTopicInfo : public QRNPlaceholderForm {
 public:
  // Flag bit 12: the info is marked for the dialogue export's post-processing.
  static constexpr uint16_t kFlagPostProcess = 0x1000;

  QRNTopicInfo();
  // Leaves its topic's list of infos.
  ~QRNTopicInfo() override;
  QRNTopicInfo(const QRNTopicInfo&) = delete;
  QRNTopicInfo& operator=(const QRNTopicInfo&) = delete;

  QRNTopic* GetTopic() const { return m_topic; }
  void SetTopic(QRNTopic* topic) { m_topic = topic; }

  // The fixed speaker, or null when any actor may say the info.
  QRNActorBase* GetSpeaker() const { return m_speaker; }
  void SetSpeaker(QRNActorBase* speaker) { m_speaker = speaker; }

  // The condition list, or null without conditions. Owned by the info.
  QRNCondition* GetConditions() const { return m_conditions.get(); }
  // Creates the list on first use.
  QRNCondition& GetOrCreateConditions();

  std::vector<QRNTopicResponse>& GetResponses() { return m_responses; }
  const std::vector<QRNTopicResponse>& GetResponses() const { return m_responses; }

  // Appends a one-line summary of the responses: "[E] " before a response
  // with script notes, the texts joined with " | "; only the first
  // response when firstOnly is set. Nothing without responses.
  void GetResponsesText(QXString& text, bool firstOnly) const;

  const char* GetPrompt() const { return m_prompt.c_str(); }
  void SetPrompt(const char* prompt) { m_prompt = prompt; }
  uint16_t GetInfoFlags() const { return m_infoFlags; }
  void SetInfoFlags(uint16_t flags) { m_infoFlags = flags; }

 private:
  QRNTopic* m_topic = nullptr;
  QRNActorBase* m_speaker = nullptr;
  std::unique_ptr<QRNCondition> m_conditions;
  std::vector<QRNTopicResponse> m_responses;
  QXString m_prompt;
  uint16_t m_infoFlags = 0;
};
