#include "Mondrel/misc/VersionControl/QRNVersionControl.h"

#include "QRNShared/FileIO/QRNFile.h"
#include "QXMain/MessageHandler.h"

namespace {

const char* NameOf(const QRNFile* file) { return file != nullptr ? file->GetFileName() : "(none)"; }

}  // namespace

QRNVersionControl::QRNVersionControl(QRNFile* file, ProgressCallback progress) : m_file(file), m_progress(progress) {}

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
