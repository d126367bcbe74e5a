/*
 * Turns dialogue into text output: the full export is logged and handed on, while the scene export
 * builds one tab-separated file per voice type in memory and then writes it. For the scene export,
 * the chosen forms or the quest give the scenes, and each voice type is run over them with the
 * shared DialogueExportManager deciding who can say which info. That manager holds its answers
 * only from Prepare to Clear, so every row has to be built between the two calls.
 */
#include "Mondrel/misc/Exports/DialogueExporter.h"

#include "Mondrel/QRNForms/Dialogue/DialogueFullExport.h"
#include <string>

#include "Mondrel/misc/Exports/DialogueExportManager.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Character/VLTVoiceType.h"
#include "QRNShared/QRNForms/Dialogue/QRNResponse.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTBaseAlias.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"
#include "QRNShared/QRNForms/Quests/VLTSceneActionDialogue.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/QXFile.h"
#include "QXCore/QXString.h"

DialogueExporter& DialogueExporter::Get() {
  static DialogueExporter exporter;
  return exporter;
}

uint32_t DialogueExporter::ExportDialogue(QRNForm* quest, QRNForm* filter, bool write) {
  QXString line;
  if (quest != nullptr) {
    // The form ID is padded to eight hex digits, so 0x1A2B is logged as 00001A2B.
    line.Format("Exporting dialogue for quest '%s' (%08X)\r\n", quest->GetFormEditorID(), quest->GetFormID());
  } else {
    line = "Exporting dialogue for all quests\r\n";
  }
  DialogueExportManager::Get().Log(line.c_str());
  // Starts at zero because the export reports its number through this pointer rather than by a
  // return value.
  uint32_t count = 0;
  DialogueFullExport::ExportDialogue(quest, filter, &count, write);
  return count;
}

namespace {

// The eleven columns must stay in step with the row format in WriteSceneRows; a column added to
// one needs its place in the other.
constexpr char kSceneHeader[] =
    "QUEST\tSCENE\tALIAS\tVOICE TYPE\tFILENAME\tRESPONSE TEXT\tSUPPORTING DIALOGUE\tEMOTION\tSCRIPT NOTES\t"
    "HEADTRACK TARGET\tSCENE PHASE\n";

std::vector<VLTVoiceType*> AllVoiceTypes() {
  std::vector<VLTVoiceType*> voiceTypes;
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  // The null test sits in the loop condition, so without a data handler the list is empty and the
  // scene export writes no files.
  for (uint32_t i = 0; handler != nullptr && i < handler->GetFormCount(kFormTypeVTYP); ++i) {
    if (auto* voiceType = dynamic_cast<VLTVoiceType*>(handler->GetFormAt(kFormTypeVTYP, i))) voiceTypes.push_back(voiceType);
  }
  return voiceTypes;
}

const char* AliasName(const QRNQuest* quest, int32_t aliasID) {
  // A negative ID is never looked up; like an ID that finds no alias, it gives an empty text,
  // which keeps the column in place.
  const VLTBaseAlias* alias = quest != nullptr && aliasID >= 0 ? quest->GetAliasByID(aliasID) : nullptr;
  return alias != nullptr ? alias->GetName().c_str() : "";
}

// Whether voiceType can say any info of the dialogue action's topic.
bool CanVoiceTypeSayTopic(const VLTSceneActionDialogue* action, VLTVoiceType* voiceType) {
  const QRNTopic* topic = action != nullptr ? action->GetTopic() : nullptr;
  if (topic == nullptr || voiceType == nullptr) return false;
  for (uint32_t i = 0; i < topic->GetInfoCount(); ++i) {
    const QRNTopicInfo* info = topic->GetInfoAt(i);
    // One sayable info is enough, so the search stops at the first hit.
    if (info != nullptr && DialogueExportManager::Get().CanSpeak(info, voiceType, nullptr)) return true;
  }
  return false;
}

// One row per response of info for voiceType, its text under RESPONSE TEXT
// or, for a line another voice says, under SUPPORTING DIALOGUE.
void WriteSceneRows(std::string& out, const VLTScene* scene, const VLTSceneActionDialogue* action,
                    const QRNTopic* topic, const QRNTopicInfo* info, const VLTVoiceType* voiceType, bool own,
                    uint32_t& rows) {
  const QRNQuest* quest = scene->GetParentQuest();
  for (const QRNResponse& response : info->GetResponses()) {
    QXString name;
    response.GetVoiceFileName(topic, info, name);
    QXString row;
    // Twelve conversions fill eleven columns, since emotion name and value share one, as in "Happy
    // 50". Exactly one of the two text columns is filled, depending on own. The casts to int match
    // what %d reads from a variadic call.
    row.Format("%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s %d\t%s\t%s\t%d\r\n",
               quest != nullptr ? quest->GetFormEditorID() : "", scene->GetFormEditorID(),
               AliasName(quest, action->GetActorAlias()), voiceType->GetFormEditorID(), name.c_str(),
               own ? response.GetText() : "", own ? "" : response.GetText(),
               QRNResponse::GetEmotionName(response.m_emotionType), int(response.m_emotionValue),
               response.m_notes.c_str(), AliasName(quest, action->GetHeadTrackAlias()), int(action->GetStartPhase()));
    out += row.c_str();
    ++rows;
  }
}

// The rows of one voice type over the scenes: a scene takes part when the
// voice type can say a line of one of its dialogue actions.
uint32_t SceneRowsForVoiceType(const std::vector<VLTScene*>& scenes, VLTVoiceType* voiceType,
                               const std::vector<VLTVoiceType*>& voiceTypes, std::string& out) {
  DialogueExportManager& manager = DialogueExportManager::Get();
  uint32_t rows = 0;
  for (const VLTScene* scene : scenes) {
    std::vector<const VLTSceneActionDialogue*> actions;
    // Decided over the whole scene before any row is written, because a voice type that speaks in
    // just one action still gets the lines of all the others as context. Actions are collected
    // even after the answer is known.
    bool takesPart = false;
    for (uint32_t a = 0; a < scene->GetActionCount(); ++a) {
      const auto* action = dynamic_cast<const VLTSceneActionDialogue*>(scene->GetActionAt(a));
      if (action == nullptr) continue;
      actions.push_back(action);
      takesPart = takesPart || CanVoiceTypeSayTopic(action, voiceType);
    }
    if (!takesPart) continue;
    for (const VLTSceneActionDialogue* action : actions) {
      const QRNTopic* topic = action->GetTopic();
      for (uint32_t i = 0; topic != nullptr && i < topic->GetInfoCount(); ++i) {
        const QRNTopicInfo* info = topic->GetInfoAt(i);
        if (info == nullptr) continue;
        // A line the voice type can say itself is listed once, under its own name; other voice
        // types able to say it are left out.
        if (manager.CanSpeak(info, voiceType, nullptr)) {
          WriteSceneRows(out, scene, action, topic, info, voiceType, true, rows);
          continue;
        }
        // Each other voice type that can say the line gets its own rows: an info with 2 responses
        // and 3 such voice types adds 6. The current voice type has just failed the same test, so
        // it can't appear here.
        for (VLTVoiceType* other : voiceTypes) {
          if (manager.CanSpeak(info, other, nullptr)) WriteSceneRows(out, scene, action, topic, info, other, false, rows);
        }
      }
    }
  }
  return rows;
}

}  // namespace

uint32_t DialogueExporter::ExportSceneDialogue(const std::vector<QRNForm*>& chosen, QRNForm* questForm) {
  auto* quest = dynamic_cast<QRNQuest*>(questForm);
  std::vector<VLTScene*> scenes;
  for (QRNForm* form : chosen) {
    if (auto* scene = dynamic_cast<VLTScene*>(form)) scenes.push_back(scene);
  }
  // The quest's scenes are used only when the selection holds no scene at all; one chosen scene is
  // enough to limit the export to the selection.
  if (scenes.empty() && quest != nullptr) {
    for (uint32_t i = 0; i < quest->GetSceneCount(); ++i) scenes.push_back(quest->GetSceneAt(i));
  }
  QXString line;
  line.Format("Exporting scene dialogue for quest '%s'\r\n", quest != nullptr ? quest->GetFormEditorID() : "");
  DialogueExportManager::Get().Log(line.c_str());
  const std::vector<VLTVoiceType*> voiceTypes = AllVoiceTypes();
  // Drops whatever answers the shared manager held before, and the Clear at the end leaves it
  // unprepared, so a caller relying on earlier answers must prepare again.
  DialogueExportManager::Get().Prepare();
  uint32_t total = 0;
  for (VLTVoiceType* voiceType : voiceTypes) {
    QXString status;
    status.Format("Voice type '%s,' quest '%s'", voiceType->GetFormEditorID(),
                  quest != nullptr ? quest->GetFormEditorID() : "");
    SetStatusBarText(0, status.c_str());
    // Starting from the header means a voice type with no rows still gets a file, holding the
    // header alone.
    std::string text = kSceneHeader;
    const uint32_t rows = SceneRowsForVoiceType(scenes, voiceType, voiceTypes, text);
    QXString name;
    // The name depends on quest and voice type, not on the scenes, so exporting different scenes
    // of one quest aims at the same files. Without a quest that part is empty, though the rows
    // still name each scene's own quest.
    name.Format("SceneDialogue_%s%s.txt", quest != nullptr ? quest->GetFormEditorID() : "", voiceType->GetFormEditorID());
    QXFile file(name.c_str(), QXFile::kWrite, 10240, false);
    // A short write counts as a failure just like a failed open. The loop then goes on with the
    // next voice type, and the rows of the failed file stay out of the total.
    if (!file.Open(0, false) || file.Write(text.c_str(), uint32_t(text.size())) != text.size()) {
      ReportWarning(WarningCategory::Dialogue, "Could not write the scene dialogue file '%s'.", name.c_str());
      continue;
    }
    total += rows;
  }
  DialogueExportManager::Get().Clear();
  SetStatusBarText(0, "");
  return total;
}
