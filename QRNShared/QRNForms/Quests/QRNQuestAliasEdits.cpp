// QRNQuest: the edits of the quest window's alias page on the alias list.

#include <cstdio>
#include <utility>

#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"

bool QRNQuest::MoveAlias(uint32_t position, bool towardsEnd) {
  if (position >= m_aliases.size()) return false;
  if (towardsEnd ? position + 1 >= m_aliases.size() : position == 0) return false;
  const uint32_t other = towardsEnd ? position + 1 : position - 1;
  std::swap(m_aliases[position], m_aliases[other]);
  return true;
}

VLTBaseAlias* QRNQuest::DuplicateAliasAt(uint32_t position) {
  if (position >= m_aliases.size() || m_aliases[position] == nullptr) return nullptr;
  const VLTBaseAlias* source = m_aliases[position].get();
  VLTBaseAlias* copy = source->CreateDuplicate();
  if (copy == nullptr) return nullptr;
  copy->SetQuest(this);
  if (QRNCondition* conditions = copy->GetConditions()) conditions->SetOwner(this);
  copy->SetAliasID(TakeNextAliasID());
  const char* base = source->GetName().c_str();
  if (base == nullptr || base[0] == '\0') base = "UNNAMED";
  char name[300];
  for (int counter = 0;; ++counter) {
    std::snprintf(name, sizeof name, "%s%03i", base, counter);
    if (GetAliasByName(name) == nullptr) break;
  }
  copy->SetName(name);
  m_aliases.emplace(m_aliases.begin() + position + 1, copy);
  return copy;
}

void QRNQuest::DeleteAliasAt(uint32_t position) {
  if (position >= m_aliases.size()) return;
  m_aliases.erase(m_aliases.begin() + position);
}

VLTScene* QRNQuest::FindSceneUsingAlias(int32_t aliasID) const {
  for (VLTScene* scene : m_scenes) {
    if (scene == nullptr) continue;
    for (uint32_t i = 0; i < scene->GetActorCount(); ++i) {
      if (scene->GetActorAt(i) == aliasID) return scene;
    }
  }
  return nullptr;
}
