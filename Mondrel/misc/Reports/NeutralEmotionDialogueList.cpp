#include "Mondrel/misc/Reports/NeutralEmotionDialogueList.h"

#include "Mondrel/misc/DialogFramework/ListViewDialog.h"
#include "Mondrel/misc/Exports/DialogueVoiceChecks.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"

#include <cstdio>

namespace {

uint32_t g_openedInfoID = 0;

bool HasNeutralResponse(const QRNTopicInfo* info) {
  for (const QRNResponse& response : info->GetResponses()) {
    if (response.m_emotionType == 0) return true;
  }
  return false;
}

}  // namespace

HWND NeutralEmotionDialogueList::Show(HWND mainWindow) {
  auto* dialog = new VLTListViewDialog(&GetRowText, &OpenRow);
  dialog->SetTitle("Neutral Emotion Dialogue");
  dialog->AddColumn("Info ID", VLTListViewColumn::kHexadecimal, 8, true);
  dialog->AddColumn("Info Text", VLTListViewColumn::kText, 25, true);
  dialog->AddColumn("Topic ID", VLTListViewColumn::kHexadecimal, 8, true);
  dialog->AddColumn("Topic", VLTListViewColumn::kText, 25, true);
  dialog->AddColumn("任务 ID", VLTListViewColumn::kHexadecimal, 8, true);
  dialog->AddColumn("任务", VLTListViewColumn::kText, 24, true);
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
    for (uint32_t q = 0; q < handler->GetFormCount(kFormTypeQUST); ++q) {
      ForEachQuestDialogueTopic(dynamic_cast<const QRNQuest*>(handler->GetFormAt(kFormTypeQUST, q)),
                                [dialog](QRNTopic* topic) {
                                  for (uint32_t i = 0; i < topic->GetInfoCount(); ++i) {
                                    QRNTopicInfo* info = topic->GetInfoAt(i);
                                    if (info != nullptr && !info->IsDeleted() && HasNeutralResponse(info))
                                      dialog->AddForm(info, true);
                                  }
                                });
    }
  }
  HWND window = reinterpret_cast<HWND>(dialog->Show(mainWindow, false));
  // A dialog whose window was never made is still the caller's.
  if (window == nullptr) delete dialog;
  return window;
}

void NeutralEmotionDialogueList::GetRowText(char* buffer, uint32_t size, void* item, int column) {
  if (buffer == nullptr || size == 0) return;
  buffer[0] = '\0';
  const auto* info = static_cast<const QRNTopicInfo*>(item);
  if (info == nullptr) return;
  const QRNTopic* topic = info->GetTopic();
  const QRNForm* quest = topic != nullptr ? topic->GetQuest() : nullptr;
  switch (column) {
    case 0: std::snprintf(buffer, size, "%08X", info->GetFormID()); break;
    case 1: {
      const char* text = info->GetResponses().empty() ? nullptr : info->GetResponses().front().GetText();
      if (text != nullptr && text[0] != '\0') std::snprintf(buffer, size, "%s", text);
      break;
    }
    case 2: if (topic != nullptr) std::snprintf(buffer, size, "%08X", topic->GetFormID()); break;
    case 3: if (topic != nullptr) std::snprintf(buffer, size, "%s", topic->GetFormEditorID()); break;
    case 4: if (quest != nullptr) std::snprintf(buffer, size, "%08X", quest->GetFormID()); break;
    case 5: if (quest != nullptr) std::snprintf(buffer, size, "%s", quest->GetFormEditorID()); break;
    default: break;
  }
}

void NeutralEmotionDialogueList::OpenRow(HWND window, void* item) {
  const auto* info = static_cast<const QRNTopicInfo*>(item);
  const QRNTopic* topic = info != nullptr ? info->GetTopic() : nullptr;
  QRNForm* quest = topic != nullptr ? topic->GetQuest() : nullptr;
  if (quest == nullptr) return;
  g_openedInfoID = info->GetFormID();
  quest->OpenDialog(window, false, 0);
}

uint32_t NeutralEmotionDialogueList::GetOpenedInfoID() { return g_openedInfoID; }
