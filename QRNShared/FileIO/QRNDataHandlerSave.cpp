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
#include <unordered_set>
#include <utility>
#include <vector>

#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Process.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/FormThreadMarks.h"
#include "QRNShared/QRNForms/FormComponentCast.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNFormSharedState.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr uint8_t kFormTypeLand = 72;
constexpr uint8_t kFormTypeNavMesh = 73;
constexpr uint8_t kFormTypeTopicInfo = 76;

// Written by their cells and topics, not from the save list.
bool IsWrittenByParent(uint8_t type) {
  return (type >= 61 && type <= 70) || type == kFormTypeLand || type == kFormTypeNavMesh || type == kFormTypeTopicInfo;
}

// Asks for the first bytes of the form distance places ahead in a walk over
// forms: a save walks up to a million forms spread over the heap, and each
// first touch of a form would otherwise wait for memory.
void PrefetchForm(const QRNForm* form) {
  if (form == nullptr) return;
  __builtin_prefetch(form);
  __builtin_prefetch(reinterpret_cast<const char*>(form) + 64);
}

// The worldspace a form is written with: a worldspace itself, or the
// worldspace of an exterior cell; null for every other form.
const QRNForm* WorldOf(const QRNForm* form) {
  if (form->GetFormTypeByte() == kFormTypeWRLD) return form;
  // Only a cell has a worldspace; the type is asked first, the class only then.
  if (form->GetFormTypeByte() != kFormTypeCELL) return nullptr;
  if (const auto* cell = dynamic_cast<const QRNObjectCELL*>(form)) return cell->GetWorldSpace();
  return nullptr;
}

// Two cells that sort by their own rule (block, sub-block, form ID): both
// interior, or both exterior cells of one worldspace.
bool CellBelow(const QRNForm* a, const QRNForm* b) {
  const auto* first = dynamic_cast<const QRNObjectCELL*>(a);
  const auto* second = dynamic_cast<const QRNObjectCELL*>(b);
  return first != nullptr && second != nullptr && first->FormTypeBelow(second);
}

// The changed forms that are not written by their parents, each with its
// order type (found once, in the walk that picks the forms).
using KeyedForms = std::vector<std::pair<uint8_t, QRNForm*>>;

void AddToSaveList(KeyedForms& keyed, QRNForm* form) {
  if (form != nullptr && !IsWrittenByParent(form->GetFormTypeByte())) {
    keyed.emplace_back(QRNObjectCELL::GetSaveOrderType(form), form);
  }
}

// Orders the save list for the file, in place (a save of a million forms
// makes no second list): by form type (exterior cells with the
// worldspaces), forms of one type in the order they were changed or loaded,
// so that an unedited file is written in its own order, interior cells by
// block, sub-block and form ID; then each worldspace's cells right after the
// worldspace (its children group follows its record), the worldspaces in
// the order they first appear, its cells in their own order.
void SortSaveList(KeyedForms& keyed) {
  const auto below = [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return a.first == kFormTypeCELL && CellBelow(a.second, b.second);
  };
  if (keyed.size() < 2) return;
  // The forms of a file saved before and loaded come in order already: the
  // sort would leave them as they are.
  if (!std::is_sorted(keyed.begin(), keyed.end(), below)) std::stable_sort(keyed.begin(), keyed.end(), below);

  // The worldspaces and their exterior cells are the forms of the worldspace order type.
  const auto first = std::find_if(keyed.begin(), keyed.end(), [](const auto& k) { return k.first == kFormTypeWRLD; });
  const auto last = std::find_if(first, keyed.end(), [](const auto& k) { return k.first != kFormTypeWRLD; });
  std::vector<const QRNForm*> worlds;
  for (auto it = first; it != last; ++it) {
    const QRNForm* world = WorldOf(it->second);
    if (std::find(worlds.begin(), worlds.end(), world) == worlds.end()) worlds.push_back(world);
  }
  auto rank = [&worlds](const QRNForm* form) {
    const size_t world = size_t(std::find(worlds.begin(), worlds.end(), WorldOf(form)) - worlds.begin());
    return world * 2 + (form->GetFormTypeByte() == kFormTypeWRLD ? 0 : 1);
  };
  const auto worldBelow = [&rank](const auto& a, const auto& b) {
    const size_t first = rank(a.second);
    const size_t second = rank(b.second);
    return first != second ? first < second : (first % 2 == 1 && CellBelow(a.second, b.second));
  };
  if (!std::is_sorted(first, last, worldBelow)) std::stable_sort(first, last, worldBelow);
}

// The records a saved form's file keeps after it in its children group: a
// cell's references, land and navmeshes (its children writer); a kept
// record's child records (a topic's infos).
void SaveChildRecords(QRNDataHandler& handler, QRNForm* form) {
  if (form->IsDeleted()) return;
  if (form->GetFormTypeByte() == kFormTypeCELL) {
    if (auto* cell = dynamic_cast<QRNObjectCELL*>(form)) cell->SaveReferenceRecords(handler.GetActiveFile());
  }
  if (auto* kept = FormComponentCast<QRNPlaceholderForm>(form)) {
    for (uint32_t i = 0; i < kept->GetChildRecordCount(); ++i) handler.SaveFormToActiveFile(kept->GetChildRecordAt(i));
  }
}

// The form whose record a write error lost: the one queued for compression
// that failed to reach the file, else the form being saved.
void ReportUnwrittenForm(QRNFile& target, QRNForm* saving) {
  QRNForm* form = target.GetUnwrittenForm() != nullptr ? target.GetUnwrittenForm() : saving;
  if (form == nullptr) return;
  ReportWarning(WarningCategory::Plugins, "Form '%s' (%08X) could not be written to '%s'.", form->GetFormEditorID(),
                form->GetFormID(), target.GetFileName());
}

// A file that did not load as a valid data file keeps its bytes: a header
// written now would not hold its masters.
void RefuseInvalidTarget(const char* name) {
  char text[700];
  std::snprintf(text, sizeof(text),
                "File '%s' did not load as a valid data file (its first record is not the file header), so it is "
                "not written over.\n\nPlease select another file to save to.",
                name);
  ShowMessageBox(text, "文件错误", MB_OK);
}

}  // namespace

bool QRNDataHandler::Save(const char* name) {
  FormThreadMarks& marks = FormThreadMarks::Get();
  const QRNFormList* altered = QRNForm::GetAlteredForms();

  // Refusals.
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

  if (QRNLoadContext::s_gameFolder[0] != '\0') SetCurrentDirectoryA(QRNLoadContext::s_gameFolder);

  // Every changed form prepares itself; one refusal stops the save after all were asked.
  PrintProgramFlow("...Post Processing Forms");
  std::vector<QRNForm*> changed;
  if (altered != nullptr) changed.assign(altered->begin(), altered->end());
  bool prepared = true;
  // The walk that prepares the forms also picks those of the save list: a
  // million forms spread over the heap are walked once, not twice.
  KeyedForms keyed;
  keyed.reserve(changed.size());
  uint64_t joined = QRNFormSharedState::s_alteredFormsAdded;
  for (size_t i = 0; i < changed.size(); ++i) {
    if (i + 16 < changed.size()) PrefetchForm(changed[i + 16]);
    QRNForm* form = changed[i];
    if (form == nullptr) continue;
    const bool accepted = form->PreSaveProcess();
    // Forms that the pre-processing made or altered (a navmesh split into
    // pieces) are prepared and saved with the rest.
    if (i + 1 == changed.size() && altered != nullptr && QRNFormSharedState::s_alteredFormsAdded != joined) {
      joined = QRNFormSharedState::s_alteredFormsAdded;
      std::unordered_set<const QRNForm*> seen(changed.begin(), changed.end());
      for (QRNForm* later : *altered) {
        if (seen.insert(later).second) changed.push_back(later);
      }
    }
    if (accepted) {
      AddToSaveList(keyed, form);
      continue;
    }
    ReportWarning(WarningCategory::Plugins, "Pre-processing failed on form '%s'. Save aborted.",
                  form->GetFormEditorID());
    CloseAllFiles();
    prepared = false;
  }
  if (!prepared) {
    SendEditorEvent(QRNDataHandlerEditorEvent::kSaveEnded);
    return false;
  }

  const bool setBusy = !marks.m_busy;
  marks.m_busy = true;
  bool result = false;
  PrintProgramFlow("Begin Saving...");
  CloseAllFiles();
  QRNLoadContext::SetStatusText("Saving...");
  PrintProgramFlow("...Prepare files");

  // The target.
  QRNFile* target = GetActiveFile();
  if (target != nullptr && !target->HasValidHeader()) {
    RefuseInvalidTarget(target->GetFileName());
    CloseAllFiles();
    target = nullptr;
  } else if (target == nullptr) {
    QRNFile* listed = name != nullptr ? LookupFileByName(name) : nullptr;
    if (name == nullptr || name[0] == '\0') {
      CloseAllFiles();
    } else if (listed != nullptr && !listed->HasValidHeader()) {
      RefuseInvalidTarget(name);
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
    PrintProgramFlow("...Create backup file");
    char backup[700] = "";
    bool backupIsTarget = false;
    target->MakeBackupForSave(backup, sizeof(backup), &backupIsTarget);

    PrintProgramFlow("...Create temp file");
    QRNFile::SetSaveFailed(false);
    // A file of the other byte order is written in its own order: the records
    // kept as read hold their numbers in it.
    const bool wasSwapped = IsByteSwappedSave();
    SetByteSwappedSave(target->NeedsByteSwap());
    if (!target->CreateQRN()) {
      ReportWarning(WarningCategory::Plugins, "CreateQRN failed for file '%s'. Save aborted.", target->GetFileName());
      CloseAllFiles();
    } else {
      // The loaded masters (never plugins) become the masters of the saved file.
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

      PrintProgramFlow("...Save header");
      // The record count goes on from the header record, which it counts: the
      // loader compares it with every record and group read, the header included.
      bool written = target->WriteHeaderRecord() == QRNFile::kErrorNone;

      // The save list, in form-type order.
      PrintProgramFlow("...Sorting forms to save");
      SortSaveList(keyed);
      const KeyedForms& saveList = keyed;

      // Each form, a cell with its references, landscape and navmeshes after it.
      PrintProgramFlow("...Saving data");
      for (size_t i = 0; i < saveList.size(); ++i) {
        if (!written) break;
        if (i + 8 < saveList.size()) PrefetchForm(saveList[i + 8].second);
        QRNForm* form = saveList[i].second;
        // A form that builds its record from its own data only is built on
        // the compressor's workers; any other form is saved once they are
        // done, so no form they read changes under them.
        const bool onWorkers = form->BuildsRecordOnAnyThread();
        if (!onWorkers) target->WaitForRecordBuilds();
        target->SetRecordBuildsAllowed(onWorkers);
        SaveFormToActiveFile(form);
        target->SetRecordBuildsAllowed(false);
        // A form that could not be written takes its children with it.
        if (target->GetErrorState() != QRNFile::kErrorWrite) SaveChildRecords(*this, form);
        if (target->GetErrorState() == QRNFile::kErrorWrite) {
          ReportUnwrittenForm(*target, form);
          written = false;
        }
      }
      // The records still being compressed are written before the file is closed.
      if (written && !target->WriteQueuedRecords()) {
        ReportUnwrittenForm(*target, nullptr);
        written = false;
      }

      // Commit: the temporary file replaces the target only when everything was written.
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

      PrintProgramFlow("...Shut down other files");
      CloseAllFiles();
      PrintProgramFlow("SAVE COMPLETE.");
      QRNLoadContext::SetStatusText("Saving...Done!");
    }
    SetByteSwappedSave(wasSwapped);
    // A backup that is still the target itself (the target was not replaced) gets bytes of its own.
    if (backupIsTarget && !result) target->SeparateBackup(backup);
  }

  if (setBusy) marks.m_busy = false;
  SendEditorEvent(QRNDataHandlerEditorEvent::kSaveEnded);
  return result;
}

void QRNDataHandler::AutoSave() {
  char user[200];
  DWORD length = sizeof(user);
  if (!GetUserNameA(user, &length)) std::snprintf(user, sizeof(user), "User");
  char name[260];
  std::snprintf(name, sizeof(name), "AutoSave%s.bak", user);
  CreateDirectoryA("Data\\Backup", nullptr);
  auto* file = new QRNFile(name, "Data\\Backup\\");

  SetAutosaving(true);
  QRNFile* previous = GetActiveFile();
  if (previous != nullptr) previous->SetActive(false);
  file->SetSelected(true);
  file->SetActive(true);
  // The backup is written in the active plugin's byte order (see Save).
  if (previous != nullptr) file->SetNativeByteOrder(previous->IsNativeByteOrder());
  SetActiveFile(file);

  Save(nullptr);

  delete file;
  if (previous != nullptr) previous->SetActive(true);
  SetActiveFile(previous);
  SetAutosaving(false);
}
