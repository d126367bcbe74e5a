/*
 * Answers whether a dialogue info can be said by a filter's voice type, NPC or talking activator,
 * and warns about infos whose shared info or speaker does not fit their voices. The full check
 * prepares the export manager once, walks the topics of each quest and its scenes, hands each
 * distinct topic to the topic check and then clears the manager. A single filter question prepares
 * and clears the manager by itself, but only when no batch has done so already. The topic check
 * prepares nothing, so its caller has to.
 */
#include "Mondrel/misc/Exports/DialogueVoiceChecks.h"

#include "Mondrel/misc/Exports/DialogueExportManager.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/QRNForms/Character/QRNActorBase.h"
#include "QRNShared/QRNForms/Character/VLTVoiceType.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/VLTTalkingActivator.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"
#include "QRNShared/QRNForms/Quests/VLTSceneActionDialogue.h"
#include "QXMain/MessageHandler.h"

#include <unordered_set>

namespace {

// A null form gives ID 0, and EditorIDOf gives an empty text, so a topic without a quest can still
// be named in a warning.
uint32_t FormIDOf(const QRNForm* form) { return form != nullptr ? form->GetFormID() : 0; }
const char* EditorIDOf(const QRNForm* form) { return form != nullptr ? form->GetFormEditorID() : ""; }

// Prepares the manager for one question unless a batch has prepared it.
class PreparedForQuestion {
 public:
  // The answer is stored before Prepare runs, because asking IsPrepared again in the destructor
  // could not tell this object's own preparation from that of a batch.
  PreparedForQuestion() : m_own(!DialogueExportManager::Get().IsPrepared()) {
    if (m_own) DialogueExportManager::Get().Prepare();
  }
  ~PreparedForQuestion() {
    if (m_own) DialogueExportManager::Get().Clear();
  }
  // A copy would take m_own along, and its destructor would clear the manager while the first
  // object still counts on it.
  PreparedForQuestion(const PreparedForQuestion&) = delete;
  PreparedForQuestion& operator=(const PreparedForQuestion&) = delete;

 private:
  bool m_own;
};

}  // namespace

bool InfoPassesForVoiceTypeOrActor(const QRNTopicInfo* info, const DialogueSpeakerFilter* filter) {
  if (filter == nullptr || filter->m_form == nullptr) return true;
  QRNForm* form = filter->m_form;
  // An NPC is asked about directly through the info, so this case returns before the manager is
  // prepared.
  if (form->GetFormTypeByte() == kFormTypeNPC_) return info->CanNPCSay(dynamic_cast<QRNActorBase*>(form));
  // Voice-type answers need the manager's tables.
  PreparedForQuestion prepared;
  DialogueExportManager& voices = DialogueExportManager::Get();
  switch (form->GetFormTypeByte()) {
    case kFormTypeVTYP: {
      // The first NPC that can say the info settles the answer. With an empty m_npcs only a
      // talking activator can make the voice type pass.
      for (QRNForm* npc : filter->m_npcs) {
        if (info->CanNPCSay(dynamic_cast<QRNActorBase*>(npc))) return true;
      }
      QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
      auto* voiceType = dynamic_cast<VLTVoiceType*>(form);
      for (uint32_t i = 0; handler != nullptr && i < handler->GetFormCount(kFormTypeTACT); ++i) {
        const auto* activator = dynamic_cast<const VLTTalkingActivator*>(handler->GetFormAt(kFormTypeTACT, i));
        // The voice type is compared first, so CanSpeak is asked only for activators that use the
        // filter's voice type.
        if (activator != nullptr && activator->GetVoiceType() == form && voices.CanSpeak(info, voiceType, nullptr))
          return true;
      }
      return false;
    }
    case kFormTypeTACT: {
      const auto* activator = dynamic_cast<const VLTTalkingActivator*>(form);
      // Only the activator's own voice type counts here; the filter's m_npcs are not looked at.
      return activator != nullptr &&
             voices.CanSpeak(info, dynamic_cast<VLTVoiceType*>(activator->GetVoiceType()), nullptr);
    }
    default:
      return false;
  }
}

void ForEachQuestDialogueTopic(const QRNQuest* quest, const std::function<void(QRNTopic*)>& visit) {
  if (quest == nullptr) return;
  // A topic held in two places is visited twice. A caller that wants each topic once has to
  // filter, as CheckAllDialogueVoiceTypes does with its set.
  for (QRNTopic* topic : quest->GetAllTopics()) visit(topic);
  for (uint32_t s = 0; s < quest->GetSceneCount(); ++s) {
    const VLTScene* scene = quest->GetSceneAt(s);
    for (uint32_t a = 0; scene != nullptr && a < scene->GetActionCount(); ++a) {
      // Scene actions of other kinds give null from the cast and are skipped.
      const auto* line = dynamic_cast<const VLTSceneActionDialogue*>(scene->GetActionAt(a));
      if (line != nullptr && line->GetTopic() != nullptr) visit(line->GetTopic());
    }
  }
}

void CheckTopicVoiceTypes(QRNTopic* topic) {
  if (topic == nullptr) return;
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  DialogueExportManager& voices = DialogueExportManager::Get();
  const QRNForm* quest = topic->GetQuest();
  for (uint32_t i = 0; i < topic->GetInfoCount(); ++i) {
    const QRNTopicInfo* info = topic->GetInfoAt(i);
    if (info == nullptr) continue;
    if (const QRNTopicInfo* shared = info->GetSharedInfo()) {
      for (uint32_t v = 0; handler != nullptr && v < handler->GetFormCount(kFormTypeVTYP); ++v) {
        auto* voiceType = dynamic_cast<VLTVoiceType*>(handler->GetFormAt(kFormTypeVTYP, v));
        // The shared info is asked only once the info itself passes. The opposite case, where the
        // shared info passes and the info does not, is not reported. Each failing voice type gets
        // its own warning, so three of them give three warnings for one info.
        if (voiceType == nullptr || !voices.CanSpeak(info, voiceType, nullptr) ||
            voices.CanSpeak(shared, voiceType, nullptr))
          continue;
        ReportWarning(WarningCategory::Dialogue,
                      "Info %08X in Topic %s (%08X) in Quest %s (%08X) passes for voice type %s (%08X) but the shared "
                      "info %s (%08X) from which it draws its response data does not.",
                      info->GetFormID(), topic->GetFormEditorID(), topic->GetFormID(), EditorIDOf(quest),
                      FormIDOf(quest), voiceType->GetFormEditorID(), voiceType->GetFormID(), shared->GetFormEditorID(),
                      shared->GetFormID());
      }
    }
    QRNActorBase* speaker = info->GetSpeaker();
    if (speaker == nullptr) continue;
    // The template case is tested first, so a speaker gets at most one of the two warnings: one
    // who inherits from a leveled list is not also reported as having no voice type.
    if (speaker->UsesTemplateData(0) && QRNActorBaseData::GetNonNPCTemplate(speaker, nullptr) != nullptr) {
      ReportWarning(WarningCategory::Dialogue,
                    "Info %08X in Topic %s (%08X) in Quest %s (%08X) has a speaker %s (%08X) who inherits his or her "
                    "voice type from a leveled list.\n",
                    info->GetFormID(), topic->GetFormEditorID(), topic->GetFormID(), EditorIDOf(quest), FormIDOf(quest),
                    speaker->GetFormEditorID(), speaker->GetFormID());
    } else if (speaker->QRNActorBaseData::GetVoiceType() == nullptr) {
      ReportWarning(WarningCategory::Dialogue,
                    "Info %08X in Topic %s (%08X) in Quest %s (%08X) has a speaker %s (%08X) without a voice type.\n",
                    info->GetFormID(), topic->GetFormEditorID(), topic->GetFormID(), EditorIDOf(quest), FormIDOf(quest),
                    speaker->GetFormEditorID(), speaker->GetFormID());
    }
  }
}

void CheckAllDialogueVoiceTypes() {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return;
  DialogueExportManager& voices = DialogueExportManager::Get();
  voices.Prepare();
  // The checks can warn many times: their warnings are only logged, and one
  // summary follows when there were any.
  const uint32_t warnings = GetWarningCount();
  // This must be matched by the decrement below, so nothing between the two may return early.
  IncrementMessageBoxSuppressCount();
  // A topic a quest holds in a list and in a scene line is checked once.
  std::unordered_set<const QRNTopic*> checked;
  for (uint32_t q = 0; q < handler->GetFormCount(kFormTypeQUST); ++q) {
    ForEachQuestDialogueTopic(dynamic_cast<const QRNQuest*>(handler->GetFormAt(kFormTypeQUST, q)),
                              [&checked](QRNTopic* topic) {
                                // insert gives true in second only the first time a topic is
                                // added, so later visits do nothing.
                                if (checked.insert(topic).second) CheckTopicVoiceTypes(topic);
                              });
  }
  // The suppression ends before the summary is reported, so that it does not cover the summary as
  // well.
  DecrementMessageBoxSuppressCount();
  voices.Clear();
  // Only warnings of this run count: 12 before and 15 after give one summary, 12 and 12 give none.
  if (GetWarningCount() != warnings) {
    ReportWarning(WarningCategory::Dialogue,
                  "Warnings were encountered checking the voice types of dialogue. Check warnings file for more "
                  "details.");
  }
}

void InstallDialogueVoiceChecks() { QRNFormEditorHooks::Get().m_checkDialogueVoiceTypes = &CheckAllDialogueVoiceTypes; }
