#include "QRNShared/QRNForms/Quests/QRNQuest.h"

#include "QRNShared/QRNForms/Quests/QRNQuestObjective.h"

QRNQuest::QRNQuest() : QRNPlaceholderForm(kFormTypeQUST) {}

QRNQuest::~QRNQuest() = default;

QRNQuest::Stage& QRNQuest::AddStage(int32_t index) {
  m_stages.push_back(Stage{index, {}});
  return m_stages.back();
}

const QRNQuest::Stage* QRNQuest::GetStageAt(uint32_t position) const {
  return position < m_stages.size() ? &m_stages[position] : nullptr;
}

void QRNQuest::AddObjective(QRNQuestObjective* objective) {
  if (objective == nullptr) return;
  objective->SetQuest(this);
  auto at = m_objectives.begin();
  while (at != m_objectives.end() && (*at)->GetIndex() < objective->GetIndex()) ++at;
  m_objectives.emplace(at, objective);
}

void QRNQuest::RemoveObjective(QRNQuestObjective* objective) {
  for (auto it = m_objectives.begin(); it != m_objectives.end(); ++it) {
    if (it->get() == objective) {
      m_objectives.erase(it);
      return;
    }
  }
}

QRNQuestObjective* QRNQuest::GetObjectiveAt(uint32_t position) const {
  return position < m_objectives.size() ? m_objectives[position].get() : nullptr;
}

const QRNQuestAlias* QRNQuest::GetAliasByID(int32_t) const { return nullptr; }
