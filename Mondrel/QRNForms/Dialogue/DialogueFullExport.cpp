/*
 * Walks topics, voice types and infos in that nesting, and writes or merely counts the responses
 * each voice type can say. ExportDialogue and WriteDialogueExport differ in whether the user is
 * asked; both write through WriteExportFile, which opens the file, writes the header and runs
 * ExportTopics. DialogueExportManager answers who can speak and is prepared before the walk and
 * cleared after it. A failed write is remembered by the stream and ends the walk through the false
 * results of the nested functions.
 */
#include "Mondrel/QRNForms/Dialogue/DialogueFullExport.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/Exports/DialogueExportManager.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/VLTVoiceType.h"
#include "QRNShared/QRNForms/Dialogue/DialogueExportStream.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNFileArray.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/QXFile.h"

namespace {

constexpr int kFullExportStatusPart = 0;

// The export file: every write goes to the file, a short one is remembered.
class FileStream : public DialogueExportStream {
 public:
  // The stream only borrows the file, which must outlive it; WriteExportFile declares the file
  // first for that reason.
  explicit FileStream(QXFile* file) : m_file(file) {}

 protected:
  void WriteText(const char* text, uint32_t length) override {
    // The failure is kept in the stream, so callers can write freely and ask HasFailed afterwards.
    if (m_file->Write(text, length) != length) MarkFailed();
  }

 private:
  QXFile* m_file;
};

// An actor speaking with another voice type for the object's lifetime.
class VoiceTypeOverride {
 public:
  // The actor's own voice type is read in the initializer list, before the body replaces it.
  // Copying is forbidden because a second object would restore the voice type a second time, at
  // its own end.
  VoiceTypeOverride(QRNActorBase* actor, VLTVoiceType* voiceType) : m_actor(actor), m_own(actor->GetVoiceType()) {
    m_actor->QRNActorBaseData::SetVoiceType(voiceType);
  }
  ~VoiceTypeOverride() { m_actor->QRNActorBaseData::SetVoiceType(m_own); }
  VoiceTypeOverride(const VoiceTypeOverride&) = delete;
  VoiceTypeOverride& operator=(const VoiceTypeOverride&) = delete;

 private:
  QRNActorBase* m_actor;
  QRNForm* m_own;
};

// "dialogueExport<quest or actor>.txt", or "dialogueExport.txt" for all.
std::string ExportFileName(QRNForm* questFilter, QRNForm* actorFilter) {
  QXString name;
  // The quest names the file when both filters are given.
  const QRNForm* named = questFilter != nullptr ? questFilter : actorFilter;
  if (named != nullptr) {
    name.Format("dialogueExport%s.txt", named->GetFormEditorID());
  } else {
    name = "dialogueExport.txt";
  }
  return name.c_str();
}

// The file's name and, when it exists, the user's leave to replace it; false ends the export.
bool AskForFile(QRNForm* questFilter, QRNForm* actorFilter, std::string& path, bool& stop,
                const DialogueFullExport::FileList* list) {
  // There are three outcomes: false when the user cancels or the old file cannot be deleted, true
  // with stop set when the user declines to overwrite, and true alone when the export may go on.
  path = ExportFileName(questFilter, actorFilter);
  std::string files;
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
    for (uint32_t i = 0; i < handler->GetLoadedFileCount(); ++i) {
      const QRNFile* file = handler->GetLoadedFile(i);
      if (file == nullptr) continue;
      // With a list given, the message names just the loaded files that are also in that list.
      if (list != nullptr && std::find(list->begin(), list->end(), file) == list->end()) continue;
      files += "\t";
      files += file->GetFileName();
      files += "\n";
    }
  }
  QXString text;
  text.Format("Dialogue export will be saved to:\n\n\t%s\n\nFiles included in export:\n\n%s", path.c_str(),
              files.c_str());
  const HWND owner = QRNDialog::GetMainWindow();
  if (MessageBoxA(owner, text.c_str(), "Export Dialogue", MB_OKCANCEL) != IDOK) return false;
  QXFile existing(path.c_str(), QXFile::kRead, 0, false);
  if (!existing.Exists()) return true;
  if (MessageBoxA(owner, "Dialogue export file already exists.  Overwrite?", "警告", MB_YESNO | MB_ICONQUESTION) !=
      IDYES) {
    // Declining is not an error: ExportDialogue sees stop and returns true without writing.
    stop = true;
    return true;
  }
  if (!DeleteFileA(path.c_str())) {
    ReportWarning(WarningCategory::Dialogue, "Unable to complete operation due to failure removing previous file.");
    return false;
  }
  return true;
}

bool ExportTopics(QRNForm* questFilter, QRNForm* actorFilter, DialogueExportStream* stream, uint32_t* counter,
                  bool interactive, const DialogueFullExport::FileList* files) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return true;
  for (uint32_t i = 0; i < handler->GetFormCount(kFormTypeDIAL); ++i) {
    auto* topic = dynamic_cast<QRNTopic*>(handler->GetFormAt(kFormTypeDIAL, i));
    if (topic == nullptr || (questFilter != nullptr && topic->GetQuest() != questFilter)) continue;
    if (!DialogueFullExport::ExportTopicDialogueRows(topic, actorFilter, stream, counter, interactive, files)) break;
  }
  // Success is judged by the stream, so a count without one succeeds, as does an export that finds
  // no topics.
  return stream == nullptr || !stream->HasFailed();
}

}  // namespace

// One shared file is enough to pass. With a list given, a null form or one without a file list
// does not pass.
bool DialogueFullExport::ComesFromFiles(const QRNForm* form, const FileList* files) {
  if (files == nullptr) return true;
  const QRNFileArray* own = form != nullptr ? form->GetFileList() : nullptr;
  for (uint32_t i = 0; own != nullptr && i < own->GetCount(); ++i) {
    if (std::find(files->begin(), files->end(), own->GetFile(i)) != files->end()) return true;
  }
  return false;
}

bool DialogueFullExport::ExportDialogue(QRNForm* questFilter, QRNForm* actorFilter, uint32_t* counter,
                                        bool interactive, const FileList* files) {
  if (counter != nullptr) *counter = 0;
  // Counting passes a null stream through the same walk, so the count follows the same rules as an
  // export.
  if (!interactive) {
    DialogueExportManager::Get().Prepare();
    const bool result = ExportTopics(questFilter, actorFilter, nullptr, counter, false, files);
    DialogueExportManager::Get().Clear();
    return result;
  }
  std::string path;
  bool stop = false;
  if (!AskForFile(questFilter, actorFilter, path, stop, files)) return false;
  if (stop) return true;
  return WriteExportFile(path, questFilter, actorFilter, counter, files);
}

bool DialogueFullExport::WriteDialogueExport(QRNForm* questFilter, QRNForm* actorFilter, uint32_t* counter,
                                             const FileList* files) {
  // The counter is reset here because WriteExportFile only adds to it.
  if (counter != nullptr) *counter = 0;
  return WriteExportFile(ExportFileName(questFilter, actorFilter), questFilter, actorFilter, counter, files);
}

bool DialogueFullExport::WriteExportFile(const std::string& path, QRNForm* questFilter, QRNForm* actorFilter,
                                         uint32_t* counter, const FileList* files) {
  QXFile file(path.c_str(), QXFile::kWrite, 10240, false);
  if (!file.Open(0, false)) return false;
  FileStream stream(&file);
  stream.Write(kHeader, uint32_t(std::strlen(kHeader)));
  // This return comes before Prepare, so there is nothing to clear yet.
  if (stream.HasFailed()) return false;
  DialogueExportManager::Get().Prepare();
  const bool result = ExportTopics(questFilter, actorFilter, &stream, counter, true, files);
  DialogueExportManager::Get().Clear();
  SetStatusBarText(kFullExportStatusPart, "Exporting topics...Done!");
  return result;
}

bool DialogueFullExport::ExportTopicDialogueRows(QRNTopic* topic, QRNForm* actorFilter, DialogueExportStream* file,
                                                 uint32_t* counter, bool interactive, const FileList* files) {
  // Asking to write without a stream is refused before anything is counted or reported.
  if (interactive && file == nullptr) return false;
  // A topic outside the files is skipped with true, since false would end the caller's walk over
  // the remaining topics.
  if (!ComesFromFiles(topic, files)) return true;
  if (topic->GetFormEditorID()[0] != '\0') {
    QXString status;
    status.Format("Processing topic '%s'", topic->GetFormEditorID());
    SetStatusBarText(kFullExportStatusPart, status.c_str());
  }
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  // Gathers the infos that at least one voice type can say, over all calls below; what is absent
  // afterwards is reported.
  std::set<const QRNTopicInfo*> spoken;
  for (uint32_t i = 0; handler != nullptr && i < handler->GetFormCount(kFormTypeVTYP); ++i) {
    auto* voiceType = dynamic_cast<VLTVoiceType*>(handler->GetFormAt(kFormTypeVTYP, i));
    if (voiceType != nullptr && !VisitVoiceType(voiceType, topic, actorFilter, file, counter, spoken, files)) return false;
  }
  // Only a walk over every voice type can tell that nobody says an info.
  if (actorFilter != nullptr) return true;
  const QRNForm* quest = topic->GetQuest();
  for (uint32_t i = 0; i < topic->GetInfoCount(); ++i) {
    const QRNTopicInfo* info = topic->GetInfoAt(i);
    if (info == nullptr || spoken.count(info) != 0 || !ComesFromFiles(info, files)) continue;
    ReportWarning(WarningCategory::Dialogue,
                  "Info %08X under Topic '%s' (%08X) in quest '%s' (%08X) cannot be said by any voice types.",
                  info->GetFormID(), topic->GetFormEditorID(), topic->GetFormID(),
                  quest != nullptr ? quest->GetFormEditorID() : "", quest != nullptr ? quest->GetFormID() : 0u);
  }
  return true;
}

// True means the walk may go on, also when the filter skips this voice type; false comes only from
// a failed write.
bool DialogueFullExport::VisitVoiceType(VLTVoiceType* voiceType, QRNTopic* topic, QRNForm* actorFilter,
                                        DialogueExportStream* file, uint32_t* counter, std::set<const QRNTopicInfo*>& spoken,
                                        const FileList* files) {
  const bool voiceFilter = actorFilter != nullptr && actorFilter->GetFormType() == kFormTypeVTYP;
  auto* npcFilter = voiceFilter ? nullptr : dynamic_cast<QRNActorBase*>(actorFilter);
  if (voiceFilter && actorFilter != voiceType) return true;
  // An NPC filter admits the NPC's own voice type alone. A filter that is neither a voice type nor
  // an actor admits none.
  if (actorFilter != nullptr && !voiceFilter && (npcFilter == nullptr || npcFilter->GetVoiceType() != voiceType)) {
    return true;
  }
  DialogueExportManager& manager = DialogueExportManager::Get();
  QRNNPC* npc = nullptr;
  bool written = true;
  for (uint32_t i = 0; i < topic->GetInfoCount() && written; ++i) {
    QRNTopicInfo* info = topic->GetInfoAt(i);
    QRNActorBase* speaker = nullptr;
    if (info == nullptr || !ComesFromFiles(info, files) || !manager.CanSpeak(info, voiceType, &speaker)) continue;
    spoken.insert(info);
    // Counted per voice type and before the skip below: an info with 3 responses that 2 voice
    // types can say adds 6, even if it shares another info and writes no row.
    if (counter != nullptr) *counter += uint32_t(info->GetResponses().size());
    if (file == nullptr || info->GetSharedInfo() != nullptr) continue;
    if (speaker == nullptr) {
      // Made when first needed and reused for the remaining infos of this voice type, then deleted
      // after the loop; deleting null does nothing if none was needed.
      if (npc == nullptr) npc = DialogueExportManager::MakeTemporaryNPC(voiceType);
      speaker = npc;
    }
    // The row carries the voice type it is written for.
    VoiceTypeOverride voice(speaker, voiceType);
    written = info->WriteVoiceFileRows(speaker, topic, file);
  }
  delete npc;
  return written;
}
