#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"

#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"

QRNTopicInfo::QRNTopicInfo() : QRNPlaceholderForm(kFormTypeINFO) {}

QRNTopicInfo::~QRNTopicInfo() {
  if (m_topic != nullptr) m_topic->ForgetInfo(this);
}

QRNCondition& QRNTopicInfo::GetOrCreateConditions() {
  if (m_conditions == nullptr) m_conditions = std::make_unique<QRNCondition>();
  return *m_conditions;
}
