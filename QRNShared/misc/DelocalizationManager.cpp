/*
 * Collects the forms whose strings are read from one master file, then checks each out and in
 * again so that its strings are stored as IDs. The order is Begin, the loading of the master, then
 * Run. The load events feed ProcessEvent, which fills the form list that Run walks. Run calls End
 * on each of its exits, which drops the event registration, the list and the save mode. The list
 * holds plain form pointers, so the forms must stay alive from their load event until Run is done.
 */
#include "QRNShared/misc/DelocalizationManager.h"

#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/misc/CheckInPassServices.h"
#include "QRNShared/misc/LocalizationLog.h"
#include "QRNShared/misc/LocalizationPassSupport.h"

#include <cstdio>
#include <cstring>

DelocalizationManager& DelocalizationManager::GetSingleton() {
  static DelocalizationManager manager;
  return manager;
}

void DelocalizationManager::Begin(const char* masterName) {
  // A null name is stored as empty, and the buffer has room for 259 characters and the terminator.
  std::snprintf(m_masterName, sizeof(m_masterName), "%s", masterName ? masterName : "");
  m_forms.clear();
  m_formSet.clear();
  m_seenIDs.clear();
  m_resaved = 0;
  m_errors = 0;
  GetLocalizedStringLoadEventSource().AddEventSink(this);
  m_registered = true;
}

// The resaved and error counts are left alone, so they can still be read after Run; the form count
// is 0 by then because the list is cleared.
void DelocalizationManager::End() {
  CloseLocalizationLog();
  GetLocalizedStringLoadEventSource().UnregisterSink(this);
  m_registered = false;
  m_forms.clear();
  m_formSet.clear();
  m_seenIDs.clear();
  SetSaveStringsAsIDs(false);
}

// Each path returns Continue, so handling a string here does not keep the event from other sinks.
// The file name must match the stored one exactly, including case.
QXEventResult DelocalizationManager::ProcessEvent(const LocalizedStringLoadEvent* event,
                                                  QXTEventSource<LocalizedStringLoadEvent>*) {
  if (event == nullptr || event->m_string == nullptr || event->m_file == nullptr ||
      std::strcmp(event->m_file->GetFileName(), m_masterName) != 0) {
    return QXEventResult::Continue;
  }
  const LocalizedStringSource source(event->m_file);
  const IVLTLocalizedString* string = event->m_string;
  const uint32_t stringID = string->GetStringID();
  // The event carries no form, so it is found by the ID taken from the file being read; a string
  // whose form is not found is logged and adds nothing to the list.
  QRNForm* form = QRNForm::LookupByID(source.m_formID);
  if (form == nullptr) {
    LocalizationLog(LocalizationLogLevel::Error,
                    "DELOCALIZATION: Could not get form for string ID\t0x%08x\t on form (formID/type/chunk):\t0x%08X\t%s\t%s",
                    stringID, source.m_formID, source.m_type, source.m_chunk);
    return QXEventResult::Continue;
  }
  // An untagged string is worth a warning only when it holds text, as that text is lost on saving.
  // The form is collected in either case.
  if (stringID == kInvalidStringID) {
    if (!string->IsEmpty()) {
      LocalizationLog(LocalizationLogLevel::Warning,
                      "DELOCALIZATION: Deleting untagged string found on form (formID/type/chunk):\t0x%08X\t%s\t%s",
                      source.m_formID, source.m_type, source.m_chunk);
    }
  } else if (!m_seenIDs.insert(stringID).second) {
    // The insert failed, so this ID was met before in this load. It is only reported: the form is
    // still collected below.
    LocalizationLog(LocalizationLogLevel::Warning,
                    "DELOCALIZATION: Duplicate ID\t0x%08X\t found on form (formID/type/chunk):\t0x%08X\t%s\t%s", stringID,
                    source.m_formID, source.m_type, source.m_chunk);
  }
  // The set decides and the vector keeps the reading order: a form with three strings raises three
  // events but is listed, and so saved, once.
  if (m_formSet.insert(form).second) m_forms.push_back(form);
  return QXEventResult::Continue;
}

void DelocalizationManager::Run() {
  m_seenIDs.clear();
  m_resaved = 0;
  m_errors = 0;
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  QRNFile* master = handler != nullptr ? handler->LookupFileByName(m_masterName) : nullptr;
  if (master == nullptr) {
    LocalizationLog(LocalizationLogLevel::Error,
                    "TAGIFICATION: Could not get QRNFile pointer for %s, aborting tagification.", m_masterName);
    End();
    return;
  }
  CheckInPassServices* pass = CheckInPassServices::Get();
  QRNVersionControlServices* services = QRNVersionControlServices::Get();
  // A null control stands for a missing pass interface, missing services or a pass that did not
  // start; all three end in the same abort before any form is touched.
  QRNVersionControl* control = pass != nullptr && services != nullptr ? pass->BeginPass(master) : nullptr;
  if (control == nullptr) {
    LocalizationLog(LocalizationLogLevel::Error,
                    "DELOCALIZATION: Could not start a version-control pass on %s, aborting delocalization.",
                    m_masterName);
    End();
    return;
  }
  // The side files are rebuilt before the block below opens them.
  pass->RebuildSideFiles(control, master);
  pass->ClearCheckOutArray(master);
  // This must be on before the first check-in, since it makes the strings go out as IDs. End
  // switches it off again.
  SetSaveStringsAsIDs(true);
  {
    // The block limits the life of the three side-file objects: they are destroyed before the pass
    // ends and the header is written.
    const LocalizationSideFile checkOutFile(services, master, QRNSideFile::kCheckOut);
    const LocalizationSideFile versionFile(services, master, QRNSideFile::kVersion);
    const LocalizationSideFile idFile(services, master, QRNSideFile::kID);
    QRNBitArrayFile* checkOutBits = checkOutFile.Get();
    QRNBitArrayFile* versionBits = versionFile.Get();
    QRNBitArrayFile* idBits = idFile.Get();
    for (QRNForm* form : m_forms) {
      form->SetStamp(0);
      if (!form->CheckOut(checkOutBits, versionBits)) {
        LocalizationLog(LocalizationLogLevel::Error, "DELOCALIZATION: Could not check-out form 0x%08X.", form->GetFormID());
        ++m_errors;
        continue;
      }
      if (!form->CheckIn(control, checkOutBits, idBits, versionBits)) {
        LocalizationLog(LocalizationLogLevel::Error, "DELOCALIZATION: Could not check-in form 0x%08X.", form->GetFormID());
        // The check-out above succeeded, so its entry is set back to 0 when the check-in fails.
        // The mask drops the top byte of the form ID: 0x0100ABCD gives entry 0x00ABCD.
        if (checkOutBits != nullptr) services->SetCheckOutEntry(checkOutBits, form->GetFormID() & 0xFFFFFF, 0);
        ++m_errors;
        continue;
      }
      LocalizationLog(LocalizationLogLevel::Information,
                      "DELOCALIZATION: Successfully resaved form (formID/type):\t0x%08X\t%s", form->GetFormID(),
                      form->GetSignatureText());
    }
    // Runs after the save loop but inside the block, while the side files are still open.
    handler->ForEachFormOfType(kFormTypeWRLD, [&](QRNForm* form) -> uint32_t {
      if (auto* worldSpace = dynamic_cast<QRNWorldSpace*>(form)) pass->UpdateWorldSpaceOffsets(control, worldSpace);
      return 1;
    });
  }
  // A form adds at most one error, because both failure branches continue with the next form. The
  // subtraction is therefore exact and cannot wrap: 10 forms with 2 errors give 8.
  m_resaved = uint32_t(m_forms.size()) - m_errors;
  LocalizationLog(LocalizationLogLevel::Information, "FormResaver Results: %u forms resaved.", m_resaved);
  if (m_errors != 0) LocalizationLog(LocalizationLogLevel::Error, "FormResaver Results: %u errors.", m_errors);
  pass->EndPass(control);
  // The flag is set on the file object first, then UpdateHeaderInPlace writes the header.
  master->SetLocalized(true);
  if (!master->UpdateHeaderInPlace()) {
    LocalizationLog(LocalizationLogLevel::Error, "DELOCALIZATION: Could not mark %s localized in its header.",
                    m_masterName);
  }
  End();
}
