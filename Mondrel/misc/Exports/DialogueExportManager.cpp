/*
 * Works out which voice types can speak a dialogue line and writes scene dialogue files from the
 * result. Prepare numbers the loaded voice types, so that a set of them is a bit field. Each
 * condition that restricts the speaker becomes such a set, the sets are combined per quest and per
 * info, and CanSpeak answers from the cached outcome. The scene export asks CanSpeak for each line
 * and voice type. Prepare has to run before any question, and Clear drops the caches, which are
 * keyed by form and condition addresses.
 */
#include "Mondrel/misc/Exports/DialogueExportManager.h"

#include <algorithm>
#include <string>

#include "Mondrel/QRNForms/Dialogue/DialogueFullExport.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "QRNShared/AI/ConditionFunctionTable.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Character/QRNActorBase.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/VLTVoiceType.h"
#include "QRNShared/QRNForms/Dialogue/ConditionScratchReference.h"
#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/QRNForms/Dialogue/QRNResponse.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Gameplay/VLTListForm.h"
#include "QRNShared/QRNForms/Objects/VLTTalkingActivator.h"
#include "QRNShared/QRNForms/FormThreadMarks.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTBaseAlias.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"
#include "QRNShared/QRNForms/Quests/VLTSceneActionDialogue.h"
#include "QXCore/QXString.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXLog.h"
#include "QXMain/SettingT.h"
#include "QXSystem/QXFile.h"

namespace {

SettingT<INIPrefSettingCollection> bEnableDialogueExportLogging(false, "bEnableDialogueExportLogging:General");

constexpr uint32_t kPlayerFormID = 0x7;
constexpr uint32_t kPlayerVoiceFirst = 14;  // default objects 14 to 17: the player's four voices
constexpr uint32_t kPlayerVoiceLast = 17;

// The functions that restrict who speaks a line.
constexpr uint16_t kSpeakerFunctions[] = {64, 68, 69, 70, 71, 72, 136, 254, 365, 372, 425, 426, 437};
// Must stay in kSpeakerFunctions too, because AnalyzeConditions skips functions outside that list
// before the switch in AnalyzeCondition can see them.
constexpr uint16_t kGetIsSex = 70;

bool IsSpeakerFunction(uint16_t function) {
  return std::find(std::begin(kSpeakerFunctions), std::end(kSpeakerFunctions), function) != std::end(kSpeakerFunctions);
}

// Accepts either kind of holder: a quest is its own answer, and an info leads through its topic to
// the quest. Any missing link gives null.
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

// The holder must not be null here; AnalyzeConditions tests it first. The const_cast only serves
// to call the accessor, and the result is const again.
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

// Defined here because destroying the unique_ptr in m_log needs the complete QXLog type, which
// this file includes.
DialogueExportManager::~DialogueExportManager() = default;

// The caches hold raw addresses of forms and condition items, so they must go before those objects
// do. The log stays open across calls.
void DialogueExportManager::Clear() {
  m_voiceTypes.clear();
  m_index.clear();
  m_setSize = 0;
  m_npcVoices.clear();
  m_conditionCache.clear();
  m_questSets.clear();
  m_infoSets.clear();
  m_aliasItems.clear();
  m_prepared = false;
}

void DialogueExportManager::Prepare() {
  Clear();
  // Set before the data handler is tested, so that a missing handler still counts as prepared,
  // with no voice types and empty sets.
  m_prepared = true;
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return;
  for (uint32_t i = 0; i < handler->GetFormCount(kFormTypeVTYP); ++i) {
    auto* voiceType = dynamic_cast<VLTVoiceType*>(handler->GetFormAt(kFormTypeVTYP, i));
    if (voiceType == nullptr) continue;
    // The size before push_back is the position the type is about to get, so m_index and
    // m_voiceTypes agree.
    m_index[voiceType] = uint32_t(m_voiceTypes.size());
    m_voiceTypes.push_back(voiceType);
  }
  // One bit per voice type, rounded up to bytes: 8 types give 7 / 8 + 1 = 1 byte and 9 types give
  // 2. The empty case is separate because subtracting 1 from an unsigned zero would wrap around.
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
    // Stores only the exceptions, since VoiceTypesOf falls back to the NPC's own voice type. An
    // NPC whose list is empty although it has its own type is stored, so the lookup returns the
    // empty list and not the fallback.
    if (list.size() <= 1 && entry == own) continue;
    m_npcVoices[npc] = list;
  }
}

// Sets just the bits of existing types and leaves the spare bits of the last byte at zero.
// CanSpeak compares whole sets with this one, so filling the bytes with 0xFF would break that
// comparison.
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
  // Forms that Prepare did not number, null among them, are ignored, so callers can pass a voice
  // type without testing it.
  if (found == m_index.end()) return;
  // Index 10, for example, lands in byte 10 / 8 = 1 with mask 1 << 2 = 4.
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

// Does not look at whether the item asks for true or false: AnalyzeConditions has already skipped
// the false ones. A null form or one of another type warns and yields the empty set, so no voice
// passes this item.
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

// Finds the voices by trial: the condition is evaluated against every loaded NPC in turn, and the
// voice types of each NPC that meets it enter the set. One matching NPC is enough for a voice
// type. The item's own comparison is part of Evaluate, so true and false tests need no separate
// handling.
DialogueExportManager::VoiceSet DialogueExportManager::AnalyzeByNPCs(const QRNForm* holder,
                                                                       const QRNConditionItem& item) const {
  VoiceSet set = EmptySet();
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return set;
  ConditionScratchScope scratch;
  // An alias item finds its alias in the holder's quest.
  const QRNQuest* quest = QuestOf(holder);
  for (uint32_t i = 0; i < handler->GetFormCount(kFormTypeNPC_); ++i) {
    auto* npc = dynamic_cast<QRNNPC*>(handler->GetFormAt(kFormTypeNPC_, i));
    if (npc == nullptr) continue;
    std::vector<VLTVoiceType*> voices = VoiceTypesOf(npc);
    bool tested = false;
    bool holds = false;
    for (const VLTVoiceType* voiceType : voices) {
      if (Contains(set, voiceType)) continue;
      // The evaluation is put off until a voice type turns up that is not yet in the set, and then
      // its result serves all voices of this NPC. An NPC that could add nothing is never
      // evaluated.
      if (!tested) {
        scratch.SetBase(npc);
        holds = item.Evaluate(ConditionCheckParams{scratch.Get(), scratch.Get(), quest});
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
  // Results are kept per holder and matched by the item's address, so an item has to stay where it
  // is as long as its entry exists. RemoveAliasConditions deletes the entries of items that are
  // about to vanish.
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
      // A false test starts from the types that allow default dialogue and takes the named ones
      // out, so it never brings in a special voice type. The test for sex below starts from all
      // types instead.
      if (!asksTrue) set = DefaultDialogueSet();
      const QRNForm* form = item.m_parameters.GetForm(0);
      // A form list stands for each of its members; entries that are not numbered voice types fall
      // out in SetBit. Any other kind of form leaves the set as it started.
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
      set = AnalyzeByNPCs(holder, item);
      break;
  }
  // Tested here as well as in Log, to save building the text when logging is off.
  if (bEnableDialogueExportLogging.GetBool()) {
    std::string text;
    item.BuildText(text, 0x1E);
    Log(("--Encountered condition item " + text + ". Found valid voices: ").c_str());
    LogSet(set);
  }
  cached.emplace_back(&item, set);
  return set;
}

// Combines the sets the way conditions are read: items joined by the Or flag form a group whose
// sets are united, and the groups are then intersected. With A flagged Or, followed by B and C,
// the result is (A | B) & C. The flag on an item links it to the next one. Items that do not
// restrict the speaker have no influence on the result.
DialogueExportManager::VoiceSet DialogueExportManager::AnalyzeConditions(const QRNForm* holder) {
  VoiceSet result = EmptySet();
  const QRNCondition* conditions = holder != nullptr ? ConditionsOf(holder) : nullptr;
  bool anyItem = false;
  bool groupOpen = false;
  VoiceSet group;
  // A line a scene gives to an alias is said by whoever can fill the alias.
  if (const QRNConditionItem* alias = SceneAliasItem(holder)) {
    result = AnalyzeCondition(holder, *alias);
    anyItem = true;
  }
  for (size_t i = 0; conditions != nullptr && i < conditions->GetItems().size(); ++i) {
    const QRNConditionItem& item = conditions->GetItems()[i];
    // Only tests on the subject say something about the speaker. A skipped item neither adds
    // voices nor closes an open group.
    if (item.m_runOn != QRNConditionItem::kRunOnSubject || !IsSpeakerFunction(item.GetFunction())) continue;
    if (item.GetFunction() == ConditionFunctionTable::kGetIsID) {
      // Excluding one NPC does not exclude its voice type, because others may share it.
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
    // The group stays open while items carry the Or flag; the first one without it closes the
    // group and merges it into the result.
    if ((item.m_flags & QRNConditionItem::kFlagOr) != 0) continue;
    // The first group is taken as it is, since intersecting it with the initially empty result
    // would always give nothing.
    if (!anyItem) {
      result = group;
    } else {
      for (size_t b = 0; b < result.size(); ++b) result[b] &= group[b];
    }
    anyItem = true;
    groupOpen = false;
  }
  // The last item used can carry the Or flag with no partner after it, so the open group is merged
  // here.
  if (groupOpen) {
    if (!anyItem) {
      result = group;
    } else {
      for (size_t b = 0; b < result.size(); ++b) result[b] &= group[b];
    }
    anyItem = true;
  }
  const bool quest = holder != nullptr && holder->GetFormType() == kFormTypeQUST;
  // Without any restricting item a quest admits every voice type, as its set only narrows the
  // lines below it. An info falls back to the types that allow default dialogue.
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

// A speaker set on the info decides alone, and no conditions are consulted. Otherwise the voice
// type must pass the quest's set and then the info's set, each worked out on first use and kept
// until Clear. The speaker output is null unless the info names its own speaker.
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
    // A full set means that the quest restricts nothing, so the decision passes straight to the
    // info.
    if (found->second != FullSet() && !Contains(found->second, voiceType)) return false;
  }
  auto found = m_infoSets.find(info);
  if (found == m_infoSets.end()) found = m_infoSets.emplace(info, AnalyzeConditions(info)).first;
  return Contains(found->second, voiceType);
}

void DialogueExportManager::Log(const char* text) {
  if (!bEnableDialogueExportLogging.GetBool()) return;
  // The log is created at the first enabled message, so no log object exists while the setting is
  // off.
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

// Turns a scene's use of the info's topic into a condition: the speaker must be the alias that the
// dialogue action names. The first scene with a usable alias wins, and a negative alias ID counts
// as none. Quests and infos without such a scene give null. A second request for the same holder
// returns the item made before.
const QRNConditionItem* DialogueExportManager::SceneAliasItem(const QRNForm* holder) {
  const auto* info = holder != nullptr && holder->GetFormType() != kFormTypeQUST
                         ? dynamic_cast<const QRNTopicInfo*>(holder)
                         : nullptr;
  const QRNQuest* quest = QuestOf(info);
  if (quest == nullptr) return nullptr;
  for (const auto& entry : m_aliasItems) {
    if (entry.first == holder) return &entry.second;
  }
  for (uint32_t i = 0; i < quest->GetSceneCount(); ++i) {
    const VLTScene* scene = quest->GetSceneAt(i);
    const VLTSceneAction* action = scene != nullptr ? scene->GetDialogueActionForTopic(info->GetTopic()) : nullptr;
    if (action == nullptr || action->GetActorAlias() < 0 || quest->GetAliasByID(action->GetActorAlias()) == nullptr) {
      continue;
    }
    QRNConditionItem item;
    // This function has no case of its own in AnalyzeCondition, so the alias item is tried against
    // each NPC, with the holder's quest supplying the alias.
    item.m_parameters.SetFunction(ConditionFunctionTable::kGetIsAliasRef);
    item.m_parameters.Set(0, uint32_t(action->GetActorAlias()));
    item.m_comparisonValue = 1.0f;
    m_aliasItems.emplace_back(holder, item);
    // AnalyzeCondition uses this address as its cache key, so the item must not move while that
    // entry exists.
    return &m_aliasItems.back().second;
  }
  return nullptr;
}

// The cached results have to go before the items: a later item could get the same address and
// would then be given the wrong set. The finished sets in m_infoSets remain, so infos already
// analysed need no new alias item.
void DialogueExportManager::RemoveAliasConditions() {
  for (const auto& entry : m_aliasItems) {
    auto cached = m_conditionCache.find(entry.first);
    if (cached == m_conditionCache.end()) continue;
    auto& items = cached->second;
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&entry](const auto& analysed) { return analysed.first == &entry.second; }),
                items.end());
  }
  m_aliasItems.clear();
}

QRNNPC* DialogueExportManager::MakeTemporaryNPC(VLTVoiceType* voiceType) {
  // The stand-in takes no form ID, so that asking (after a load, say) leaves
  // the next ID of the file as it was.
  FormThreadMarks& marks = FormThreadMarks::Get();
  // The earlier value is put back after construction and not simply cleared, so a call made during
  // record loading leaves the mark set.
  const bool constructing = marks.m_constructingFromRecord;
  marks.m_constructingFromRecord = true;
  auto* npc = new QRNNPC();
  marks.m_constructingFromRecord = constructing;
  npc->MakeTemporary();
  // The qualified call picks the base-data version even if the NPC class has its own. The sex flag
  // is then set to match the voice type, and a null voice type gives a male NPC. The caller
  // receives the raw pointer, and nothing here keeps it.
  npc->QRNActorBaseData::SetVoiceType(voiceType);
  npc->SetFlag(QRNActorBaseData::kFemale, voiceType != nullptr && voiceType->IsFemale());
  return npc;
}

uint32_t DialogueExportManager::ExportDialogue(QRNForm* quest, QRNForm* speakerFilter, bool write, bool noBoxes,
                                               const std::vector<const QRNFile*>* files) {
  QXString line;
  if (quest != nullptr) {
    line.Format("Exporting dialogue for quest '%s' (%08X)\r\n", quest->GetFormEditorID(), quest->GetFormID());
  } else {
    line = "Exporting dialogue for all quests\r\n";
  }
  Log(line.c_str());
  uint32_t count = 0;
  // Only a write without boxes takes the first path. In the other cases ExportDialogue receives
  // the write flag, and both paths report their number through count.
  if (write && noBoxes) {
    DialogueFullExport::WriteDialogueExport(quest, speakerFilter, &count, files);
  } else {
    DialogueFullExport::ExportDialogue(quest, speakerFilter, &count, write, files);
  }
  return count;
}

namespace {

// Eleven tab-separated columns, in the same order as the format string in WriteSceneRows; a change
// to one needs the same change in the other.
constexpr char kSceneHeader[] =
    "QUEST\tSCENE\tALIAS\tVOICE TYPE\tFILENAME\tRESPONSE TEXT\tSUPPORTING DIALOGUE\tEMOTION\tSCRIPT NOTES\t"
    "HEADTRACK TARGET\tSCENE PHASE\n";

// Gives an empty string for a negative ID, a missing quest or an unknown alias, so the column
// stays in the row.
const char* AliasName(const QRNQuest* quest, int32_t aliasID) {
  const VLTBaseAlias* alias = quest != nullptr && aliasID >= 0 ? quest->GetAliasByID(aliasID) : nullptr;
  return alias != nullptr ? alias->GetName().c_str() : "";
}

std::vector<const VLTSceneActionDialogue*> DialogueActions(const VLTScene* scene) {
  std::vector<const VLTSceneActionDialogue*> actions;
  for (uint32_t a = 0; scene != nullptr && a < scene->GetActionCount(); ++a) {
    if (const auto* action = dynamic_cast<const VLTSceneActionDialogue*>(scene->GetActionAt(a))) {
      actions.push_back(action);
    }
  }
  return actions;
}

std::vector<VLTScene*> ScenesOf(const QRNQuest* quest) {
  std::vector<VLTScene*> scenes;
  for (uint32_t i = 0; quest != nullptr && i < quest->GetSceneCount(); ++i) {
    if (VLTScene* scene = quest->GetSceneAt(i)) scenes.push_back(scene);
  }
  return scenes;
}

}  // namespace

// One info that the voice type can speak is enough; a missing topic or voice type answers false.
bool DialogueExportManager::CanVoiceTypeSayTopic(const VLTSceneActionDialogue* action, const VLTVoiceType* voiceType) {
  const QRNTopic* topic = action != nullptr ? action->GetTopic() : nullptr;
  if (topic == nullptr || voiceType == nullptr) return false;
  for (uint32_t i = 0; i < topic->GetInfoCount(); ++i) {
    const QRNTopicInfo* info = topic->GetInfoAt(i);
    if (info != nullptr && CanSpeak(info, voiceType, nullptr)) return true;
  }
  return false;
}

// Adds to the caller's list without duplicates, so it can be called for several quests in turn. It
// walks m_voiceTypes and therefore finds nothing before Prepare.
void DialogueExportManager::CollectSceneVoiceTypes(const QRNQuest* quest, std::vector<VLTVoiceType*>& voiceTypes) {
  for (const VLTScene* scene : ScenesOf(quest)) {
    const std::vector<const VLTSceneActionDialogue*> actions = DialogueActions(scene);
    for (VLTVoiceType* voiceType : m_voiceTypes) {
      if (std::find(voiceTypes.begin(), voiceTypes.end(), voiceType) != voiceTypes.end()) continue;
      for (const VLTSceneActionDialogue* action : actions) {
        if (!CanVoiceTypeSayTopic(action, voiceType)) continue;
        voiceTypes.push_back(voiceType);
        break;
      }
    }
  }
}

void DialogueExportManager::WriteSceneRows(std::string& out, const VLTScene* scene, const VLTSceneActionDialogue* action,
                                           const QRNTopicInfo* info, const VLTVoiceType* voiceType, bool own,
                                           uint32_t& rows) const {
  const QRNQuest* quest = scene->GetParentQuest();
  for (const QRNResponse& response : info->GetResponses()) {
    QXString name;
    response.GetVoiceFileName(action->GetTopic(), info, name);
    QXString row;
    // Each response makes one row, and its text goes into exactly one of the two text columns.
    // Emotion name and value share a column, separated by a space.
    row.Format("%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s %d\t%s\t%s\t%d\r\n", quest != nullptr ? quest->GetFormEditorID() : "",
               scene->GetFormEditorID(), AliasName(quest, action->GetActorAlias()), voiceType->GetFormEditorID(),
               name.c_str(), own ? response.GetText() : "", own ? "" : response.GetText(),
               QRNResponse::GetEmotionName(response.m_emotionType), int(response.m_emotionValue),
               response.m_notes.c_str(), AliasName(quest, action->GetHeadTrackAlias()), int(action->GetStartPhase()));
    out += row.c_str();
    ++rows;
  }
}

// A scene takes part when the voice type can say a line of one of its
// dialogue actions; then its own lines go under RESPONSE TEXT and the lines
// of the other voices under SUPPORTING DIALOGUE.
uint32_t DialogueExportManager::SceneRows(const VLTScene* scene, VLTVoiceType* voiceType, std::string& out) {
  const std::vector<const VLTSceneActionDialogue*> actions = DialogueActions(scene);
  bool takesPart = false;
  // Once a match is found, the short circuit spares the remaining actions the search through their
  // infos.
  for (const VLTSceneActionDialogue* action : actions) takesPart = takesPart || CanVoiceTypeSayTopic(action, voiceType);
  uint32_t rows = 0;
  if (!takesPart) return rows;
  for (const VLTSceneActionDialogue* action : actions) {
    const QRNTopic* topic = action->GetTopic();
    for (uint32_t i = 0; topic != nullptr && i < topic->GetInfoCount(); ++i) {
      const QRNTopicInfo* info = topic->GetInfoAt(i);
      if (info == nullptr) continue;
      if (CanSpeak(info, voiceType, nullptr)) {
        WriteSceneRows(out, scene, action, info, voiceType, true, rows);
        // A line the voice type can say itself is listed once as its own, even if other voices
        // could say it too.
        continue;
      }
      // A supporting line is repeated for each voice that can say it: 2 responses and 3 voices
      // give 6 rows.
      for (const VLTVoiceType* other : m_voiceTypes) {
        if (CanSpeak(info, other, nullptr)) WriteSceneRows(out, scene, action, info, other, false, rows);
      }
    }
  }
  return rows;
}

// Without a file given, it creates one named after the quest and voice type and writes the header
// first. A file passed in gets only the rows, so its header is up to the caller. Without a quest
// all loaded quests are covered.
uint32_t DialogueExportManager::ExportSceneVoiceType(VLTVoiceType* voiceType, QRNQuest* quest, QXFile* file,
                                                     const std::vector<VLTScene*>* scenes) {
  if (voiceType == nullptr) return 0;
  std::unique_ptr<QXFile> own;
  std::string text;
  if (file == nullptr) {
    QXString name;
    name.Format("SceneDialogue_%s%s.txt", quest != nullptr ? quest->GetFormEditorID() : "",
                voiceType->GetFormEditorID());
    own = std::make_unique<QXFile>(name.c_str(), QXFile::kWrite, 10240, false);
    // The array size counts the terminating zero, so 1 is subtracted both from the length written
    // and from the length expected back.
    if (!own->Open(0, false) || own->Write(kSceneHeader, uint32_t(sizeof kSceneHeader - 1)) != sizeof kSceneHeader - 1) {
      ReportWarning(WarningCategory::Dialogue, "Could not write the scene dialogue file '%s'.", name.c_str());
      return 0;
    }
    file = own.get();
  }
  std::vector<QRNQuest*> quests;
  if (quest != nullptr) {
    quests.push_back(quest);
  } else if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
    for (uint32_t i = 0; i < handler->GetFormCount(kFormTypeQUST); ++i) {
      if (auto* each = dynamic_cast<QRNQuest*>(handler->GetFormAt(kFormTypeQUST, i))) quests.push_back(each);
    }
  }
  uint32_t rows = 0;
  for (QRNQuest* each : quests) {
    QXString status;
    status.Format("Voice type '%s,' quest '%s'", voiceType->GetFormEditorID(), each->GetFormEditorID());
    SetStatusBarText(0, status.c_str());
    // The scene list counts only together with a quest, since it could not be matched to the
    // quests of a full run. The conditional yields a temporary vector, which the range loop keeps
    // alive until it ends.
    for (const VLTScene* scene : scenes != nullptr && quest != nullptr ? *scenes : ScenesOf(each)) {
      rows += SceneRows(scene, voiceType, text);
    }
    // Alias items are needed only while this quest's lines are analysed, so they are dropped
    // before the next one.
    RemoveAliasConditions();
  }
  // All rows are collected first and written in one call; a short write returns 0 even though rows
  // were built.
  if (file->Write(text.c_str(), uint32_t(text.size())) != text.size()) {
    ReportWarning(WarningCategory::Dialogue, "Could not write the scene dialogue file '%s'.", file->GetPath());
    return 0;
  }
  return rows;
}

// Runs the whole scene export, making one file per voice type, and returns the total number of
// rows. A null voice type list means all loaded types, which is why Prepare comes before the copy
// of m_voiceTypes.
uint32_t DialogueExportManager::ExportSceneDialogue(const std::vector<VLTVoiceType*>* voiceTypes, QRNQuest* quest,
                                                    const std::vector<VLTScene*>* scenes) {
  QXString line;
  line.Format("Exporting scene dialogue for quest '%s'\r\n", quest != nullptr ? quest->GetFormEditorID() : "");
  Log(line.c_str());
  Prepare();
  const std::vector<VLTVoiceType*> every = m_voiceTypes;
  uint32_t total = 0;
  for (VLTVoiceType* voiceType : voiceTypes != nullptr ? *voiceTypes : every) {
    total += ExportSceneVoiceType(voiceType, quest, nullptr, scenes);
  }
  // Ends the run by dropping the caches, so no form addresses outlive it; a later question needs
  // Prepare again.
  Clear();
  SetStatusBarText(0, "");
  return total;
}
