#include "Mondrel/misc/Exports/DialogueExportManager.h"

#include <algorithm>
#include <string>

#include "QRNShared/AI/ConditionFunctionTable.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Character/QRNActorBase.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/VLTVoiceType.h"
#include "QRNShared/QRNForms/Dialogue/ConditionScratchReference.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Gameplay/VLTListForm.h"
#include "QRNShared/QRNForms/Objects/VLTTalkingActivator.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QXCore/QXString.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXLog.h"
#include "QXMain/SettingT.h"

namespace {

SettingT<INIPrefSettingCollection> bEnableDialogueExportLogging(false, "bEnableDialogueExportLogging:General");

constexpr uint32_t kPlayerFormID = 0x7;
constexpr uint32_t kPlayerVoiceFirst = 14;  // default objects 14 to 17: the player's four voices
constexpr uint32_t kPlayerVoiceLast = 17;

// The functions that restrict who speaks a line.
constexpr uint16_t kSpeakerFunctions[] = {64, 68, 69, 70, 71, 72, 136, 254, 365, 372, 425, 426, 437};
constexpr uint16_t kGetIsSex = 70;

bool IsSpeakerFunction(uint16_t function) {
  return std::find(std::begin(kSpeakerFunctions), std::end(kSpeakerFunctions), function) != std::end(kSpeakerFunctions);
}

const QRNQuest* QuestOf(const QRNForm* holder) {
  if (holder == nullptr) return nullptr;
  if (holder->GetFormType() == kFormTypeQUST) return dynamic_cast<const QRNQuest*>(holder);
  const auto* info = dynamic_cast<const QRNTopicInfo*>(holder);
  const QRNTopic* topic = info != nullptr ? info->GetTopic() : nullptr;
  return topic != nullptr ? dynamic_cast<const QRNQuest*>(topic->GetQuest()) : nullptr;
}

// "Quest '<id>' (<form ID>) " or "Info <form ID> in quest '<id>' (<form ID>) ".
std::string HolderText(const QRNForm* holder) {
  const QRNQuest* quest = QuestOf(holder);
  const char* questID = quest != nullptr ? quest->GetFormEditorID() : "";
  const uint32_t questFormID = quest != nullptr ? quest->GetFormID() : 0;
  QXString text;
  if (holder->GetFormType() == kFormTypeQUST) {
    text.Format("Quest '%s' (%08X) ", questID, questFormID);
  } else {
    text.Format("Info %08X in quest '%s' (%08X) ", holder->GetFormID(), questID, questFormID);
  }
  return text.c_str();
}

const QRNCondition* ConditionsOf(const QRNForm* holder) {
  if (holder->GetFormType() == kFormTypeQUST) {
    return &const_cast<QRNQuest*>(dynamic_cast<const QRNQuest*>(holder))->GetDialogueConditions();
  }
  const auto* info = dynamic_cast<const QRNTopicInfo*>(holder);
  return info != nullptr ? info->GetConditions() : nullptr;
}

}  // namespace

DialogueExportManager& DialogueExportManager::Get() {
  static DialogueExportManager manager;
  return manager;
}

DialogueExportManager::~DialogueExportManager() = default;

void DialogueExportManager::Clear() {
  m_voiceTypes.clear();
  m_index.clear();
  m_setSize = 0;
  m_npcVoices.clear();
  m_conditionCache.clear();
  m_questSets.clear();
  m_infoSets.clear();
}

void DialogueExportManager::Prepare() {
  Clear();
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return;
  for (uint32_t i = 0; i < handler->GetFormCount(kFormTypeVTYP); ++i) {
    auto* voiceType = dynamic_cast<VLTVoiceType*>(handler->GetFormAt(kFormTypeVTYP, i));
    if (voiceType == nullptr) continue;
    m_index[voiceType] = uint32_t(m_voiceTypes.size());
    m_voiceTypes.push_back(voiceType);
  }
  m_setSize = m_voiceTypes.empty() ? 0 : uint32_t((m_voiceTypes.size() - 1) / 8 + 1);
  for (uint32_t i = 0; i < handler->GetFormCount(kFormTypeNPC_); ++i) {
    const auto* npc = dynamic_cast<const QRNNPC*>(handler->GetFormAt(kFormTypeNPC_, i));
    if (npc == nullptr) continue;
    std::vector<VLTVoiceType*> list;
    if (npc->GetFormID() == kPlayerFormID) {
      // The player has no voice type of its own and speaks with the four player voices.
      if (VLTDefaultObjectManager::HasSingleton()) {
        for (uint32_t index = kPlayerVoiceFirst; index <= kPlayerVoiceLast; ++index) {
          auto* voice = dynamic_cast<VLTVoiceType*>(VLTDefaultObjectManager::GetSingleton()->GetDefaultObject(index));
          if (voice != nullptr && std::find(list.begin(), list.end(), voice) == list.end()) list.push_back(voice);
        }
      }
    } else {
      npc->AddVoiceTypes(list);
    }
    const QRNForm* own = npc->GetVoiceType();
    const QRNForm* entry = list.empty() ? nullptr : list.front();
    if (list.size() <= 1 && entry == own) continue;
    m_npcVoices[npc] = list;
  }
}

DialogueExportManager::VoiceSet DialogueExportManager::FullSet() const {
  VoiceSet set = EmptySet();
  for (const VLTVoiceType* voiceType : m_voiceTypes) SetBit(set, voiceType, true);
  return set;
}

DialogueExportManager::VoiceSet DialogueExportManager::DefaultDialogueSet() const {
  VoiceSet set = EmptySet();
  for (const VLTVoiceType* voiceType : m_voiceTypes) SetBit(set, voiceType, voiceType->AllowsDefaultDialogue());
  return set;
}

void DialogueExportManager::SetBit(VoiceSet& set, const QRNForm* voiceType, bool on) const {
  const auto found = m_index.find(voiceType);
  if (found == m_index.end()) return;
  const uint8_t bit = uint8_t(1u << (found->second % 8));
  if (on) {
    set[found->second / 8] |= bit;
  } else {
    set[found->second / 8] &= uint8_t(~bit);
  }
}

bool DialogueExportManager::Contains(const VoiceSet& set, const VLTVoiceType* voiceType) const {
  const auto found = m_index.find(voiceType);
  return found != m_index.end() && found->second / 8 < set.size() &&
         (set[found->second / 8] & (1u << (found->second % 8))) != 0;
}

std::vector<VLTVoiceType*> DialogueExportManager::VoiceTypesOf(const QRNNPC* npc) const {
  const auto found = m_npcVoices.find(npc);
  if (found != m_npcVoices.end()) return found->second;
  std::vector<VLTVoiceType*> own;
  if (auto* voiceType = dynamic_cast<VLTVoiceType*>(npc->GetVoiceType())) own.push_back(voiceType);
  return own;
}

DialogueExportManager::VoiceSet DialogueExportManager::AnalyzeGetIsID(const QRNForm* holder,
                                                                        const QRNConditionItem& item) {
  VoiceSet set = EmptySet();
  const QRNForm* form = item.m_parameters.GetForm(0);
  if (const auto* npc = form != nullptr && form->GetFormType() == kFormTypeNPC_ ? dynamic_cast<const QRNNPC*>(form)
                                                                                 : nullptr) {
    for (const VLTVoiceType* voiceType : VoiceTypesOf(npc)) SetBit(set, voiceType, true);
  } else if (const auto* activator = form != nullptr && form->GetFormType() == kFormTypeTACT
                                         ? dynamic_cast<const VLTTalkingActivator*>(form)
                                         : nullptr) {
    SetBit(set, activator->GetVoiceType(), true);
  } else {
    ReportWarning(WarningCategory::Dialogue,
                  "%shas a GetIsID condition that references a null object or something other than an NPC or "
                  "talking activator.\n",
                  HolderText(holder).c_str());
  }
  return set;
}

DialogueExportManager::VoiceSet DialogueExportManager::AnalyzeByNPCs(const QRNConditionItem& item) const {
  VoiceSet set = EmptySet();
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return set;
  ConditionScratchScope scratch;
  for (uint32_t i = 0; i < handler->GetFormCount(kFormTypeNPC_); ++i) {
    auto* npc = dynamic_cast<QRNNPC*>(handler->GetFormAt(kFormTypeNPC_, i));
    if (npc == nullptr) continue;
    std::vector<VLTVoiceType*> voices = VoiceTypesOf(npc);
    bool tested = false;
    bool holds = false;
    for (const VLTVoiceType* voiceType : voices) {
      if (Contains(set, voiceType)) continue;
      if (!tested) {
        scratch.SetBase(npc);
        holds = item.Evaluate(scratch.Get(), scratch.Get());
        tested = true;
      }
      if (holds) SetBit(set, voiceType, true);
    }
  }
  return set;
}

DialogueExportManager::VoiceSet DialogueExportManager::AnalyzeCondition(const QRNForm* holder,
                                                                          const QRNConditionItem& item) {
  auto& cached = m_conditionCache[holder];
  for (const auto& entry : cached) {
    if (entry.first == &item) return entry.second;
  }
  const bool asksTrue = item.IsTrueTest();
  VoiceSet set = EmptySet();
  switch (item.GetFunction()) {
    case ConditionFunctionTable::kGetIsID:
      set = AnalyzeGetIsID(holder, item);
      break;
    case ConditionFunctionTable::kGetIsVoiceType: {
      if (!asksTrue) set = DefaultDialogueSet();
      const QRNForm* form = item.m_parameters.GetForm(0);
      if (form != nullptr && form->GetFormType() == kFormTypeFLST) {
        for (uint32_t i = 0; i < VLTListForm::GetCount(form); ++i) SetBit(set, VLTListForm::GetAt(form, i), asksTrue);
      } else if (form != nullptr && form->GetFormType() == kFormTypeVTYP) {
        SetBit(set, form, asksTrue);
      }
      break;
    }
    case kGetIsSex: {
      // Asking for false keeps the voice types of the other sex.
      if (!asksTrue) set = FullSet();
      const bool female = item.m_parameters.Get(0) != 0;
      for (const VLTVoiceType* voiceType : m_voiceTypes) {
        if (voiceType->IsFemale() == female) SetBit(set, voiceType, asksTrue);
      }
      break;
    }
    default:
      set = AnalyzeByNPCs(item);
      break;
  }
  if (bEnableDialogueExportLogging.GetBool()) {
    std::string text;
    item.BuildText(text, 0x1E);
    Log(("--Encountered condition item " + text + ". Found valid voices: ").c_str());
    LogSet(set);
  }
  cached.emplace_back(&item, set);
  return set;
}

DialogueExportManager::VoiceSet DialogueExportManager::AnalyzeConditions(const QRNForm* holder) {
  VoiceSet result = EmptySet();
  const QRNCondition* conditions = holder != nullptr ? ConditionsOf(holder) : nullptr;
  bool anyItem = false;
  bool groupOpen = false;
  VoiceSet group;
  for (size_t i = 0; conditions != nullptr && i < conditions->GetItems().size(); ++i) {
    const QRNConditionItem& item = conditions->GetItems()[i];
    if (item.m_runOn != QRNConditionItem::kRunOnSubject || !IsSpeakerFunction(item.GetFunction())) continue;
    if (item.GetFunction() == ConditionFunctionTable::kGetIsID) {
      if (!item.IsTrueTest()) continue;
      const QRNForm* form = item.m_parameters.GetForm(0);
      const auto* npc = form != nullptr && form->GetFormType() == kFormTypeNPC_ ? dynamic_cast<const QRNNPC*>(form)
                                                                                 : nullptr;
      // The player's line belongs to all of its voices.
      if (npc != nullptr && npc->GetFormID() != kPlayerFormID && VoiceTypesOf(npc).size() != 1) {
        ReportWarning(WarningCategory::Dialogue,
                      "%shas a GetIsID condition that references an NPC ('%s') with more than one possible voice "
                      "type.\n",
                      HolderText(holder).c_str(), npc->GetFormEditorID());
        continue;
      }
    }
    const VoiceSet set = AnalyzeCondition(holder, item);
    if (groupOpen) {
      for (size_t b = 0; b < group.size(); ++b) group[b] |= set[b];
    } else {
      group = set;
      groupOpen = true;
    }
    if ((item.m_flags & QRNConditionItem::kFlagOr) != 0) continue;
    if (!anyItem) {
      result = group;
    } else {
      for (size_t b = 0; b < result.size(); ++b) result[b] &= group[b];
    }
    anyItem = true;
    groupOpen = false;
  }
  if (groupOpen) {
    if (!anyItem) {
      result = group;
    } else {
      for (size_t b = 0; b < result.size(); ++b) result[b] &= group[b];
    }
    anyItem = true;
  }
  const bool quest = holder != nullptr && holder->GetFormType() == kFormTypeQUST;
  if (!anyItem) result = quest ? FullSet() : DefaultDialogueSet();
  if (holder != nullptr && bEnableDialogueExportLogging.GetBool()) {
    QXString line;
    line.Format("Analyzed %s '%s' (%08X). Is valid for:\r\n", quest ? "quest" : "info", holder->GetFormEditorID(),
                holder->GetFormID());
    Log(line.c_str());
    LogSet(result);
  }
  return result;
}

bool DialogueExportManager::CanSpeak(const QRNTopicInfo* info, const VLTVoiceType* voiceType, QRNActorBase** speaker) {
  if (speaker != nullptr) *speaker = nullptr;
  if (info == nullptr || voiceType == nullptr) return false;
  if (QRNActorBase* own = info->GetSpeaker()) {
    if (speaker != nullptr) *speaker = own;
    return own->HasVoiceType(voiceType);
  }
  if (const QRNQuest* quest = QuestOf(info)) {
    auto found = m_questSets.find(quest);
    if (found == m_questSets.end()) found = m_questSets.emplace(quest, AnalyzeConditions(quest)).first;
    if (found->second != FullSet() && !Contains(found->second, voiceType)) return false;
  }
  auto found = m_infoSets.find(info);
  if (found == m_infoSets.end()) found = m_infoSets.emplace(info, AnalyzeConditions(info)).first;
  return Contains(found->second, voiceType);
}

void DialogueExportManager::Log(const char* text) {
  if (!bEnableDialogueExportLogging.GetBool()) return;
  if (m_log == nullptr) m_log = std::make_unique<QXLog>("DialogueExport", "Logs/DialogueExport", true, 4, 0);
  m_log->Write(text, true);
}

void DialogueExportManager::LogSet(const VoiceSet& set) {
  std::string names;
  for (const VLTVoiceType* voiceType : m_voiceTypes) {
    if (!Contains(set, voiceType)) continue;
    names += voiceType->GetFormEditorID();
    names += " ";
  }
  Log((names + "\r\n").c_str());
}
