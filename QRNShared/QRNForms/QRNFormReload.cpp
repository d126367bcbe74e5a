/*
 * Replaces a form's data with what one data file holds for it, keeping the file open only during
 * the call. Each step relies on the one before: the seek finds the record, the load reads it, and
 * initialising follows only a successful construction.
 */
#include "QRNShared/QRNForms/QRNFormReload.h"

#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormThreadMarks.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/MessageHandler.h"

bool ReloadFormRecord(QRNForm* form, QRNFile* file, bool clearFileList) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (form == nullptr || file == nullptr || handler == nullptr) return false;
  if (!file->OpenForRead()) {
    ReportWarning(WarningCategory::MasterFile, "Failed to open file '%s'.", file->GetFileName());
    return false;
  }
  if (!file->SeekToForm(form)) {
    ReportWarning(WarningCategory::Forms, "Could not find form '%s' (%08X) in file %s.", form->GetFormEditorID(),
                  form->GetFormID(), file->GetFileName());
    file->CloseQRN();
    return false;
  }
  // Done only once the record is found, so a failed open or seek leaves the file list untouched.
  if (clearFileList) form->ClearFileList();
  FormThreadMarks& marks = FormThreadMarks::Get();
  // The earlier value is put back at the end, so a call made while the mark is set leaves it set.
  const bool wasBusy = marks.m_busy;
  marks.m_busy = true;
  const bool reloaded = file->LoadRecordData() && handler->ConstructObject(file, false, form, true);
  if (reloaded) {
    // Boxes are suppressed during InitItem, so a changed count is what reveals its warnings; one
    // summary follows, and the result stays true.
    const uint32_t warningsBefore = GetWarningCount();
    IncrementMessageBoxSuppressCount();
    form->InitItem();
    DecrementMessageBoxSuppressCount();
    if (GetWarningCount() != warningsBefore) {
      ReportWarning(WarningCategory::Forms, "Warnings were encountered during Revert InitItem for form '%s' (%08X).",
                    form->GetFormEditorID(), form->GetFormID());
    }
  } else {
    ReportWarning(WarningCategory::Forms, "Failed to reload form '%s' (%08X) from file %s.", form->GetFormEditorID(),
                  form->GetFormID(), file->GetFileName());
  }
  marks.m_busy = wasBusy;
  file->CloseQRN();
  return reloaded;
}
