#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"

#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"

#include <string>

QRNTopicInfo::QRNTopicInfo() : QRNPlaceholderForm(kFormTypeINFO) {}

QRNTopicInfo::~QRNTopicInfo() {
  if (m_topic != nullptr) m_topic->ForgetInfo(this);
}

QRNCondition& QRNTopicInfo::GetOrCreateConditions() {
  if (m_conditions == nullptr) m_conditions = std::make_unique<QRNCondition>();
  return *m_conditions;
}

void QRNTopicInfo::GetResponsesText(QXString& text, bool firstOnly) const {
  std::string summary = text.c_str();
  for (size_t i = 0; i < m_responses.size(); ++i) {
    if (i > 0) {
      if (firstOnly) break;
      summary += " | ";
    }
    const QRNTopicResponse& response = m_responses[i];
    if (response.m_scriptNotes.c_str()[0] != '\0') summary += "[E] ";
    summary += response.m_text.c_str();
  }
  text = summary.c_str();
}
