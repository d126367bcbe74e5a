/*
 * Writes two text files of voice file patterns, one for infos marked as non-menu and one for the
 * rest. Run asks the user and starts WriteVoiceFileLists, which opens both files and walks the
 * topics; each topic walks the voice types, and each pair walks the topic's infos. The shared
 * DialogueExportManager decides who can speak an info, so it is prepared before the walk and
 * cleared after it.
 */
#include "Mondrel/QRNForms/Dialogue/VoiceFileLists.h"

#include <cstring>

#include "Mondrel/misc/Exports/DialogueExportManager.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/Character/VLTVoiceType.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXCore/QXString.h"
#include "QXSystem/QXFile.h"

void VoiceFileLists::Run(HWND owner) {
  if (MessageBoxA(owner, "Export non menu voice file names?", "Confirm", MB_YESNO) != IDYES) return;
  WriteVoiceFileLists();
}

bool VoiceFileLists::WriteVoiceFileLists() {
  DialogueExportManager& voices = DialogueExportManager::Get();
  voices.Prepare();
  DeleteFileA("MenuVoiceFiles.txt");
  DeleteFileA("NonMenuVoiceFiles.txt");
  QXFile menu("MenuVoiceFiles.txt", QXFile::kWrite, 10240, false);
  QXFile nonMenu("NonMenuVoiceFiles.txt", QXFile::kWrite, 10240, false);
  // Nothing is written unless both files open, as the loop below tests this flag too.
  const bool open = menu.Open(0, false) && nonMenu.Open(0, false);
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  for (uint32_t i = 0; open && handler != nullptr && i < handler->GetFormCount(kFormTypeDIAL); ++i) {
    if (auto* topic = dynamic_cast<QRNTopic*>(handler->GetFormAt(kFormTypeDIAL, i))) {
      WriteTopicVoiceFileLists(topic, &menu, &nonMenu);
    }
  }
  // Reached when opening failed as well, so what Prepare built does not outlive the call.
  voices.Clear();
  return open;
}

void VoiceFileLists::WriteTopicVoiceFileLists(QRNTopic* topic, QXFile* menu, QXFile* nonMenu) {
  char prefix[260] = "";
  topic->GetVoiceFilePrefix(prefix, sizeof prefix);
  const QRNFile* file = topic->GetLastFile();
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (file != nullptr && file->GetStateFlag0() && handler != nullptr) {
    for (uint32_t i = 0; i < handler->GetFormCount(kFormTypeVTYP); ++i) {
      if (auto* voiceType = dynamic_cast<VLTVoiceType*>(handler->GetFormAt(kFormTypeVTYP, i))) {
        WriteVoiceFilePatterns(voiceType, topic, file, prefix, menu, nonMenu);
      }
    }
  }
}

void VoiceFileLists::WriteVoiceFilePatterns(VLTVoiceType* voiceType, QRNTopic* topic, const QRNFile* file,
                                            const char* prefix, QXFile* menu, QXFile* nonMenu) {
  QXString line;
  for (uint32_t i = 0; i < topic->GetInfoCount(); ++i) {
    const QRNTopicInfo* info = topic->GetInfoAt(i);
    // Skipped before the costlier question of who can speak it.
    if (info == nullptr || info->GetSharedInfo() != nullptr) continue;
    if (!DialogueExportManager::Get().CanSpeak(info, voiceType, nullptr)) continue;
    // The ID is padded to eight hex digits: file A.esm, voice type MaleOld, prefix Q_Hello and ID
    // 0x1A2B give "Data\Sound\Voice\A.esm\MaleOld\Q_Hello_00001A2B_*.*".
    line.Format("Data\\Sound\\Voice\\%s\\%s\\%s_%08X_*.*\r\n", file->GetFileName(), voiceType->GetFormEditorID(),
                prefix, info->GetFormID());
    QXFile* list = info->IsNonMenuInfo() ? nonMenu : menu;
    list->Write(line.c_str(), uint32_t(std::strlen(line.c_str())));
  }
}
