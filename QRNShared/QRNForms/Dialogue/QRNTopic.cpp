#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"

QRNTopic::~QRNTopic() {
  // The child records are destroyed by the base; they must not reach back into this topic then.
  for (QRNTopicInfo* info : m_infos) info->SetTopic(nullptr);
  m_infos.clear();
}

void QRNTopic::AddInfo(QRNTopicInfo* info) {
  if (info == nullptr) return;
  info->SetTopic(this);
  m_infos.push_back(info);
  AddChildRecord(info);
}

void QRNTopic::ForgetInfo(const QRNTopicInfo* info) {
  m_infos.erase(std::remove(m_infos.begin(), m_infos.end(), info), m_infos.end());
}

void QRNTopic::GetVoiceFilePrefix(char* buffer, uint32_t size) const {
  if (m_quest == nullptr || buffer == nullptr || size == 0) return;
  const char* quest = m_quest->GetFormEditorID();
  const char* topic = GetFormEditorID();
  int questLength = static_cast<int>(std::strlen(quest));
  int topicLength = static_cast<int>(std::strlen(topic));
  constexpr int kCombined = 25;
  if (questLength + topicLength > kCombined) {
    if (questLength < 11) {
      topicLength = kCombined - questLength;
    } else {
      questLength = 10;
      topicLength = std::min(topicLength, 15);
    }
  }
  std::snprintf(buffer, size, "%.*s_%.*s", questLength, quest, topicLength, topic);
}
