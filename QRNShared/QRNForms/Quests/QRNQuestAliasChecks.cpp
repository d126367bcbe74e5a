// QRNQuest: the unused reference aliases, the Alias Use List's texts and
// the two quest checks after loading: quests missing from the story manager
// and unsafe aliases.

#include <algorithm>
#include <cstdio>
#include <unordered_set>
#include <vector>

#include "QRNShared/AI/ConditionFunctionTable.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Character/QRNActorBase.h"
#include "QRNShared/QRNForms/Character/VLTVoiceType.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTRefAlias.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"
#include "QRNShared/QRNForms/Quests/VLTSceneActionDialogue.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QuillenStory/VLTStoryManager.h"
#include "QRNShared/QRNForms/Quests/VLTStoryManagerBranchNode.h"
#include "QXMain/MessageHandler.h"

#include "Platform/Win32/Win32.h"

namespace {

// The functions the editor tests on a speaker's base object tell who the speaker is.
bool IsIdentityTest(uint16_t function) {
  const ConditionFunction* entry = ConditionFunctionTable::GetFunction(function);
  return entry != nullptr && (entry->m_flags & ConditionFunctionTable::kFlagSpeakerBase) != 0;
}

bool HasIdentityTest(const QRNCondition* conditions) {
  if (conditions == nullptr) return false;
  return std::any_of(conditions->GetItems().begin(), conditions->GetItems().end(),
                     [](const QRNConditionItem& item) { return IsIdentityTest(item.GetFunction()); });
}

// The first identity-test item of the list; null when it has none.
const QRNConditionItem* FirstIdentityTest(const QRNCondition* conditions) {
  if (conditions == nullptr) return nullptr;
  for (const QRNConditionItem& item : conditions->GetItems()) {
    if (IsIdentityTest(item.GetFunction())) return &item;
  }
  return nullptr;
}

// The base object the alias is known to hold: the NPC of its single
// identity test when that is GetIsID, else a forced reference's base.
const QRNForm* GetAliasActor(const VLTRefAlias* alias) {
  const QRNCondition* conditions = alias->GetConditions();
  const QRNConditionItem* identity = nullptr;
  uint32_t identityCount = 0;
  if (conditions != nullptr) {
    for (const QRNConditionItem& item : conditions->GetItems()) {
      if (!IsIdentityTest(item.GetFunction())) continue;
      identity = &item;
      ++identityCount;
    }
  }
  if (identityCount == 1 && identity->GetFunction() == ConditionFunctionTable::kGetIsID) {
    return identity->m_parameters.GetForm(0);
  }
  if (alias->GetFillType() == VLTRefAlias::kForced) {
    const QRNObjectREFR* reference = alias->GetForcedReference();
    return reference != nullptr ? reference->GetBaseObject() : nullptr;
  }
  return nullptr;
}

bool HasSeveralVoiceTypes(const QRNForm* actor) {
  if (actor == nullptr || actor->GetFormType() != kFormTypeNPC_) return false;
  const auto* base = dynamic_cast<const QRNActorBase*>(actor);
  if (base == nullptr) return false;
  std::vector<VLTVoiceType*> voiceTypes;
  base->AddVoiceTypes(voiceTypes);
  return voiceTypes.size() > 1;
}

bool TreeContainsQuestGuarded(const VLTStoryManagerTreeForm* node, const QRNQuest* quest,
                              std::unordered_set<const VLTStoryManagerTreeForm*>& visited) {
  if (node == nullptr || !visited.insert(node).second) return false;
  if (node == quest) return true;
  for (uint32_t i = 0; i < node->GetChildCount(); ++i) {
    if (TreeContainsQuestGuarded(node->GetChildAt(i), quest, visited)) return true;
  }
  return false;
}

}  // namespace

bool TreeContainsQuest(const VLTStoryManagerTreeForm* node, const QRNQuest* quest) {
  std::unordered_set<const VLTStoryManagerTreeForm*> visited;
  return quest != nullptr && TreeContainsQuestGuarded(node, quest, visited);
}

void QRNQuest::ListUnusedRefAliases(HWND listView, const std::vector<int32_t>& usedIDs) const {
  if (listView == nullptr) return;
  for (const std::unique_ptr<VLTBaseAlias>& alias : m_aliases) {
    if (alias->AsRefAlias() == nullptr) continue;
    if (std::find(usedIDs.begin(), usedIDs.end(), alias->GetAliasID()) != usedIDs.end()) continue;
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = int(SendMessageA(listView, LVM_GETITEMCOUNT, 0, 0));
    item.pszText = LPSTR_TEXTCALLBACKA;
    item.lParam = reinterpret_cast<LPARAM>(alias.get());
    SendMessageA(listView, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  }
}

void QRNQuest::GetAliasUseListText(char* buffer, uint32_t size, void* item, int column) {
  if (buffer == nullptr || size == 0) return;
  buffer[0] = '\0';
  const auto* alias = static_cast<const VLTBaseAlias*>(item);
  if (alias == nullptr) return;
  const QRNQuest* quest = alias->GetQuest();
  const char* name = alias->GetName().c_str();
  switch (column) {
    case 0:
      std::snprintf(buffer, size, "%s", quest != nullptr ? quest->GetFormEditorID() : "");
      return;
    case 1: std::snprintf(buffer, size, "%s", alias->GetTypeName().c_str()); return;
    case 2: std::snprintf(buffer, size, "%s", name != nullptr ? name : ""); return;
    case 3:
      std::snprintf(buffer, size, "%s", (alias->GetFlags() & VLTBaseAlias::kFlagReservesTarget) != 0 ? "Y" : "N");
      return;
    case 4: alias->GetFillText(quest, buffer, size); return;
    default: return;
  }
}

void QRNQuest::ReportQuestsMissingFromStoryManager() {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return;
  const VLTStoryManagerTreeForm* root = VLTStoryManager::GetSingleton().GetRoot();
  for (uint32_t i = 0; i < handler->GetFormCount(kFormTypeQUST); ++i) {
    const auto* quest = dynamic_cast<const QRNQuest*>(handler->GetFormAt(kFormTypeQUST, i));
    if (quest == nullptr || quest->GetScopeEvent() == kNoEvent) continue;
    if (TreeContainsQuest(root, quest)) continue;
    ReportWarning(WarningCategory::Quests, "Quest %s (%08X) has not been added to the story manager.",
                  quest->GetFormEditorID(), quest->GetFormID());
  }
}

bool QRNQuest::IsUnsafeAlias(const VLTRefAlias* alias) const {
  if (alias == nullptr || alias->GetVoiceTypes().IsSet()) return false;
  if (!HasSeveralVoiceTypes(GetAliasActor(alias))) return false;
  // A scene line the alias speaks whose topic has an info that does not say who speaks it.
  for (const VLTScene* scene : m_scenes) {
    for (uint32_t a = 0; scene != nullptr && a < scene->GetActionCount(); ++a) {
      const auto* line = dynamic_cast<const VLTSceneActionDialogue*>(scene->GetActionAt(a));
      if (line == nullptr || line->GetActorAlias() != alias->GetAliasID()) continue;
      const QRNTopic* topic = line->GetTopic();
      for (uint32_t i = 0; topic != nullptr && i < topic->GetInfoCount(); ++i) {
        const QRNTopicInfo* info = topic->GetInfoAt(i);
        if (info != nullptr && !HasIdentityTest(info->GetConditions())) return true;
      }
    }
  }
  // An info whose first identity test names the alias.
  const auto namesAlias = [this, alias](const std::vector<QRNTopic*>* topics) {
    for (uint32_t t = 0; topics != nullptr && t < topics->size(); ++t) {
      const QRNTopic* topic = (*topics)[t];
      for (uint32_t i = 0; topic != nullptr && i < topic->GetInfoCount(); ++i) {
        const QRNTopicInfo* info = topic->GetInfoAt(i);
        const QRNConditionItem* first = info != nullptr ? FirstIdentityTest(info->GetConditions()) : nullptr;
        if (first == nullptr || first->GetFunction() != ConditionFunctionTable::kGetIsAliasRef) continue;
        if (GetRefAliasByID(int32_t(first->m_parameters.Get(0))) == alias) return true;
      }
    }
    return false;
  };
  for (const std::vector<BranchTopics>& branches : m_branchTopics) {
    for (const BranchTopics& branch : branches) {
      if (namesAlias(branch.m_topics.get())) return true;
    }
  }
  for (const std::vector<QRNTopic*>& topics : m_categoryTopics) {
    if (namesAlias(&topics)) return true;
  }
  return false;
}

void QRNQuest::ReportUnsafeAliases() {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return;
  for (uint32_t i = 0; i < handler->GetFormCount(kFormTypeQUST); ++i) {
    const auto* quest = dynamic_cast<const QRNQuest*>(handler->GetFormAt(kFormTypeQUST, i));
    if (quest == nullptr) continue;
    for (const std::unique_ptr<VLTBaseAlias>& alias : quest->m_aliases) {
      if (!quest->IsUnsafeAlias(alias->AsRefAlias())) continue;
      const char* name = alias->GetName().c_str();
      PrintWarning("Unsafe alias %s in quest %s (%08x)", name != nullptr ? name : "", quest->GetFormEditorID(),
                   quest->GetFormID());
    }
  }
}
