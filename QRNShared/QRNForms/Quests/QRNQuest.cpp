#include "QRNShared/QRNForms/Quests/QRNQuest.h"

QRNQuest::Stage& QRNQuest::AddStage(int32_t index) {
  m_stages.push_back(Stage{index, {}});
  return m_stages.back();
}

const QRNQuest::Stage* QRNQuest::GetStageAt(uint32_t position) const {
  return position < m_stages.size() ? &m_stages[position] : nullptr;
}
