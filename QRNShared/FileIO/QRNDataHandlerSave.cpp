// Saving the active file (Save) and the autosave into a backup file
// (AutoSave).
//
// Nothing is lost by a save: the forms are written into a temporary file
// beside the target, which replaces the target only when every form was
// written and the file is on disk (QRNFile::CloseQRN). When a form cannot be
// written, or the disk refuses, the temporary file is dropped and the target
// stays exactly as it was; the warning says so.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Process.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/FormThreadMarks.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr uint8_t kFormTypeLand = 72;
constexpr uint8_t kFormTypeNavMesh = 73;
constexpr uint8_t kFormTypeTopicInfo = 76;

// Written by their cells and topics, not from the save list.
bool IsWrittenByParent(uint8_t type) {
  return (type >= 61 && type <= 70) || type == kFormTypeLand || type == kFormTypeNavMesh || type == kFormTypeTopicInfo;
}

// -1 when a comes first, +1 when b does, 0 when neither says so.
int CompareForSave(const QRNForm* a, const QRNForm* b) {
  if (a->FormTypeBelow(b)) return -1;
  if (b->FormTypeBelow(a)) return 1;
  return 0;
}

}  // namespace

bool QRNDataHandler::Save(const char* name) {
  FormThreadMarks& marks = FormThreadMarks::Get();
  const QRNFormList* altered = QRNForm::GetAlteredForms();

  // 1. Refusals.
  bool refused = false;
  if (marks.m_busy && !IsSaveWhileBusy()) {
    ReportWarning(WarningCategory::Plugins, "Save restarted before previous Save was finished.");
    refused = true;
  } else if (!QRNForm::HasFormMaps() && altered == nullptr) {
    refused = true;
  }
  SendEditorEvent(QRNDataHandlerEditorEvent::kSaveStarted);
  if (refused) {
    SendEditorEvent(QRNDataHandlerEditorEvent::kSaveEnded);
    return false;
  }

  // 2.
  if (QRNLoadContext::s_programFolder[0] != '\0') SetCurrentDirectoryA(QRNLoadContext::s_programFolder);

  // 3. Every changed form prepares itself; one refusal stops the save after all were asked.
  PrintProgramFlow("...Post Processing Forms");
  std::vector<QRNForm*> changed;
  if (altered != nullptr) changed.assign(altered->begin(), altered->end());
  bool prepared = true;
  for (QRNForm* form : changed) {
    if (form == nullptr || form->PreSaveProcess()) continue;
    ReportWarning(WarningCategory::Plugins, "Pre-processing failed on form '%s'. Save aborted.",
                  form->GetFormEditorID());
    CloseAllFiles();
    prepared = false;
  }
  if (!prepared) {
    SendEditorEvent(QRNDataHandlerEditorEvent::kSaveEnded);
    return false;
  }

  // 4.
  const bool setBusy = !marks.m_busy;
  marks.m_busy = true;
  bool result = false;
  PrintProgramFlow("Begin Saving...");
  CloseAllFiles();
  QRNLoadContext::SetStatusText("Saving...");
  PrintProgramFlow("...Prepare files");

  // 5. The target.
  QRNFile* target = GetActiveFile();
  if (target == nullptr) {
    QRNFile* listed = name != nullptr ? LookupFileByName(name) : nullptr;
    if (name == nullptr || name[0] == '\0') {
      CloseAllFiles();
    } else if (listed != nullptr && (listed->GetStateFlag0() || listed->IsSelected())) {
      char text[600];
      std::snprintf(text, sizeof(text),
                    "File '%s' is a master file or is in use.\n\nPlease select another file to save to.", name);
      ShowMessageBox(text, "文件错误", MB_OK);
      CloseAllFiles();
    } else if (listed != nullptr) {
      char text[600];
      std::snprintf(text, sizeof(text), "The file '%s' already exists.\n\nOK to overwrite?", name);
      if (ShowMessageBox(text, "File Overwrite", MB_YESNO) == IDYES) {
        target = listed;
      } else {
        CloseAllFiles();
      }
    } else {
      target = new QRNFile("Data\\", name, 0, false);
      AddFileToList(target);
    }
    if (target != nullptr) {
      target->SetSelected(true);
      target->SetActive(true);
      SetActiveFile(target);
    }
  }

  if (target != nullptr) {
    // 6.
    PrintProgramFlow("...Create backup file");
    target->MakeBackup();

    // 7.
    PrintProgramFlow("...Create temp file");
    QRNFile::SetSaveFailed(false);
    if (!target->CreateQRN()) {
      ReportWarning(WarningCategory::Plugins, "CreateQRN failed for file '%s'. Save aborted.", target->GetFileName());
      CloseAllFiles();
    } else {
      // 8. The loaded masters (never plugins) become the masters of the saved file.
      PrintProgramFlow("...Fill file header");
      target->ClearMasterList();
      std::vector<QRNFile*> files;
      for (QRNFile* file : GetFiles()) {
        if (file != nullptr) files.push_back(file);
      }
      for (uint32_t i = 0; i < GetLoadedFileCount(); ++i) {
        QRNFile* file = GetLoadedFile(i);
        if (file != nullptr && file->GetStateFlag0() && strcasecmp(file->GetFileName(), target->GetFileName()) != 0) {
          target->AddMaster(file->GetFileName());
        }
      }
      target->ResolveMasters(files, true);

      // 9.
      PrintProgramFlow("...Save header");
      bool written = target->WriteHeaderRecord() == QRNFile::kErrorNone;
      target->SetRecordCount(0);

      // 10. The save list, in form-type order.
      PrintProgramFlow("...Sorting forms to save");
      std::vector<QRNForm*> saveList;
      for (QRNForm* form : changed) {
        if (form != nullptr && !IsWrittenByParent(form->GetFormTypeByte())) saveList.push_back(form);
      }
      if (saveList.size() >= 2) {
        std::sort(saveList.begin(), saveList.end(),
                  [](const QRNForm* a, const QRNForm* b) { return CompareForSave(a, b) < 0; });
      }

      // 11. Each form, a cell with its landscape and navmeshes after it.
      PrintProgramFlow("...Saving data");
      for (QRNForm* form : saveList) {
        if (!written) break;
        SaveFormToActiveFile(form);
        if (target->GetErrorState() == QRNFile::kErrorWrite) {
          ReportWarning(WarningCategory::Plugins, "Form '%s' (%08X) could not be written to '%s'.",
                        form->GetFormEditorID(), form->GetFormID(), target->GetFileName());
          written = false;
        }
      }

      // 12. Commit: the temporary file replaces the target only when everything was written.
      PrintProgramFlow("...Close temp file");
      if (written) {
        target->CloseAllGroups();
        written = target->RewriteHeaderData() == QRNFile::kErrorNone;
      }
      if (written) {
        result = target->CloseQRN();
      } else {
        target->DiscardWrite();
        ReportWarning(WarningCategory::Plugins, "Save of '%s' failed. The previous file was left unchanged.",
                      target->GetFileName());
      }

      // 13.
      PrintProgramFlow("...Shut down other files");
      CloseAllFiles();
      PrintProgramFlow("SAVE COMPLETE.");
      QRNLoadContext::SetStatusText("Saving...Done!");
    }
  }

  // 14.
  if (setBusy) marks.m_busy = false;
  SendEditorEvent(QRNDataHandlerEditorEvent::kSaveEnded);
  return result;
}

void QRNDataHandler::AutoSave() {
  // 1.
  char user[200];
  DWORD length = sizeof(user);
  if (!GetUserNameA(user, &length)) std::snprintf(user, sizeof(user), "User");
  char name[260];
  std::snprintf(name, sizeof(name), "AutoSave%s.bak", user);
  CreateDirectoryA("Data\\Backup", nullptr);
  auto* file = new QRNFile(name, "Data\\Backup\\");

  // 2.
  SetAutosaving(true);
  QRNFile* previous = GetActiveFile();
  if (previous != nullptr) previous->SetActive(false);
  file->SetSelected(true);
  file->SetActive(true);
  SetActiveFile(file);

  // 3.
  Save(nullptr);

  // 4.
  delete file;
  if (previous != nullptr) previous->SetActive(true);
  SetActiveFile(previous);
  SetAutosaving(false);
}
