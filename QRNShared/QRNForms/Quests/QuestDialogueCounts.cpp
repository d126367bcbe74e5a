/*
 * Answers questions about dialogue by walking the forms anew on each call, with nothing cached.
 * Three of the functions go down from a topic or scene to its infos; the last starts from a map of
 * condition lists and works back to the owning forms. Null arguments give false or leave the
 * output as it was.
 */
#include "QRNShared/QRNForms/Quests/QuestDialogueCounts.h"

#include <algorithm>

#include "QRNShared/AI/ConditionFunctionTable.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTRefAlias.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"
#include "QRNShared/QRNForms/Quests/VLTSceneActionDialogue.h"

// Adds to total without resetting it, so one counter can run over several topics: from 4, a topic
// whose infos have 2 and 3 responses makes it 9.
void CountTopicResponses(const QRNTopic* topic, uint32_t& total) {
  for (uint32_t i = 0; topic != nullptr && i < topic->GetInfoCount(); ++i) {
    if (const QRNTopicInfo* info = topic->GetInfoAt(i)) total += uint32_t(info->GetResponses().size());
  }
}

bool TopicUsesAlias(const QRNTopic* topic, const VLTRefAlias* alias) {
  // The IDs in the conditions have a meaning only within a quest, so an alias without a quest
  // cannot match.
  const QRNQuest* quest = alias != nullptr ? alias->GetQuest() : nullptr;
  if (topic == nullptr || quest == nullptr) return false;
  for (uint32_t i = 0; i < topic->GetInfoCount(); ++i) {
    const QRNTopicInfo* info = topic->GetInfoAt(i);
    if (info == nullptr) continue;
    for (const QRNConditionItem& item : info->GetConditions()->GetItems()) {
      if (item.GetFunction() != ConditionFunctionTable::kGetIsAliasRef) continue;
      // Each parameter is tried as an alias ID, and the alias found is compared by address, so an
      // ID that names a different alias does not count.
      for (uint32_t p = 0; p < item.m_parameters.GetCount(); ++p) {
        if (quest->GetRefAliasByID(int32_t(item.m_parameters.Get(p))) == alias) return true;
      }
    }
  }
  return false;
}

bool SceneUsesAliasConditions(const VLTScene* scene, int32_t aliasID) {
  for (uint32_t i = 0; scene != nullptr && i < scene->GetActionCount(); ++i) {
    const auto* action = dynamic_cast<const VLTSceneActionDialogue*>(scene->GetActionAt(i));
    // Another kind of action, or another actor's, gives a null topic, which skips the inner loop.
    const QRNTopic* topic = action != nullptr && action->GetActorAlias() == aliasID ? action->GetTopic() : nullptr;
    for (uint32_t j = 0; topic != nullptr && j < topic->GetInfoCount(); ++j) {
      const QRNTopicInfo* info = topic->GetInfoAt(j);
      // What the conditions say is not looked at; one non-empty list is enough.
      if (info != nullptr && !info->GetConditions()->IsEmpty()) return true;
    }
  }
  return false;
}

void ConditionOwnersUsingForm(const QXTHashMap<const QRNCondition*, QRNForm*>& map, const QRNForm* form,
                              std::vector<QRNForm*>& owners) {
  if (form == nullptr) return;
  for (auto it = map.Begin(); !it.IsEnd(); it.Next()) {
    const QRNCondition* list = *it.GetKey();
    QRNForm* owner = *it.GetValue();
    if (list == nullptr || owner == nullptr) continue;
    const std::vector<QRNConditionItem>& items = list->GetItems();
    const bool names = std::any_of(items.begin(), items.end(), [form](const QRNConditionItem& item) { return item.UsesForm(form); });
    // The search also covers what the caller had already put in owners, so repeated calls with one
    // vector still add no duplicates.
    if (names && std::find(owners.begin(), owners.end(), owner) == owners.end()) owners.push_back(owner);
  }
}
