#include "Mondrel/misc/VersionControl/QRNVersionControl.h"

#include <strings.h>

#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QXMain/MessageHandler.h"

namespace {

const char* NameOf(const QRNFile* file) { return file != nullptr ? file->GetFileName() : "(none)"; }

}  // namespace

QRNVersionControl::QRNVersionControl(QRNFile* file, ProgressCallback progress) : m_file(file), m_progress(progress) {}

QRNVersionControl::QRNVersionControl(QRNFile* file, uint32_t spareSize) : m_file(file), m_spareSize(spareSize) {}

bool QRNVersionControl::ChooseMasterFile(bool loadIfMissing) {
  for (;;) {
    char name[260] = "";
    if (!QRNDialog::ShowFileDialog(QRNDialog::GetMainWindow(), "Data\\", QRNDialog::kMasterFileFilter,
                                   "Select the master file to edit", "qdm", nullptr, 0, false, name, sizeof(name),
                                   nullptr)) {
      return false;
    }
    QRNFile* chosen = nullptr;
    if (QRNDataHandler* handler = QRNDataHandler::GetSingleton()) {
      for (QRNFile* file : handler->GetFiles()) {
        if (file != nullptr && strcasecmp(file->GetFileName(), name) == 0) chosen = file;
      }
    }
    std::unique_ptr<QRNFile> loaded;
    if (chosen == nullptr && loadIfMissing) {
      loaded = std::make_unique<QRNFile>("Data\\", name, 0, false);
      chosen = loaded.get();
    }
    if (chosen == nullptr || !chosen->GetStateFlag0()) continue;
    if (loaded != nullptr) m_chosenFile = std::move(loaded);
    m_file = chosen;
    return true;
  }
}

QRNVersionControl::~QRNVersionControl() {
  if (m_open) CloseFile();
}

bool QRNVersionControl::OpenFile(QRNFile* file) {
  if (file != nullptr) m_file = file;
  // Masters are only ever rewritten whole by the data-file writer here; an
  // in-place edit that cannot be done must not be reported as done.
  ReportWarning(WarningCategory::MasterFile,
                "Cannot open '%s' for in-place editing: editing master files in place is not available in this "
                "editor yet.",
                NameOf(m_file));
  m_open = false;
  return false;
}

void QRNVersionControl::CloseFile() { m_open = false; }

uint8_t* QRNVersionControl::FindEntryRecord(const FileDetailsEntry&) { return nullptr; }
uint8_t* QRNVersionControl::FindForm(QRNForm*) { return nullptr; }
bool QRNVersionControl::RemoveForm(const FileDetailsEntry&) { return false; }
uint32_t QRNVersionControl::UpdateFormID(const FileDetailsEntry&) { return 0; }
bool QRNVersionControl::ChangeFormType(const FileDetailsEntry&, uint32_t) { return false; }
bool QRNVersionControl::UpdateGroupSize(uint8_t*) { return false; }
bool QRNVersionControl::UpdateChildGroup(uint8_t*) { return false; }
bool QRNVersionControl::UpdateFormSize(uint8_t*) { return false; }
bool QRNVersionControl::RemoveFormData(uint8_t*, uint32_t) { return false; }
bool QRNVersionControl::CheckInForm(QRNForm*) { return false; }
bool QRNVersionControl::UpdateWorldSpaceOffsets(QRNWorldSpace*) { return false; }
bool QRNVersionControl::UpdateFileVersion() { return false; }
bool QRNVersionControl::RemoveVisibleDistantGroups() { return false; }
bool QRNVersionControl::UpdateFormGroups() { return false; }
bool QRNVersionControl::ValidateLoadedForms() { return false; }
bool QRNVersionControl::RemoveEmptyGroups() { return false; }
bool QRNVersionControl::CreateMainWorldLandCopy() { return false; }
bool QRNVersionControl::SortChildGroups() { return false; }
bool QRNVersionControl::ConvertByteOrder() { return false; }
bool QRNVersionControl::Optimize() { return false; }

bool UpdateBitArrayFiles(QRNFile* file) {
  ReportWarning(WarningCategory::MasterFile,
                "Cannot update the bit array files of '%s': the version-control side files are not available in "
                "this editor yet.",
                NameOf(file));
  return false;
}

bool ValidateBitArrayFiles(QRNFile* file) {
  ReportWarning(WarningCategory::MasterFile,
                "Cannot validate the bit array files of '%s': the version-control side files are not available in "
                "this editor yet.",
                NameOf(file));
  return false;
}
