/*
 * Assigns string IDs to queued strings of one master file and checks the changed forms back in.
 * Begin, the loading of the master and Run have to come in that order, because ProcessEvent fills
 * the queue during the load and Run works through it. The queue holds plain pointers to strings
 * and forms, so these must stay alive and in place until Run is done. Run takes the check-in lock,
 * opens a pass, handles the strings one by one and stores the next free ID before it releases the
 * lock; its early exits go through End as well.
 */
#include "QRNShared/misc/TagificationManager.h"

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

TagificationManager& TagificationManager::GetSingleton() {
  static TagificationManager manager;
  return manager;
}

void TagificationManager::Begin(const char* masterName) {
  // A null name is kept as an empty one, and a name longer than 259 characters is cut, after which
  // it no longer equals the full file name that ProcessEvent compares it with.
  std::snprintf(m_masterName, sizeof(m_masterName), "%s", masterName ? masterName : "");
  m_queue.clear();
  m_seenIDs.clear();
  m_results = Results();
  GetLocalizedStringLoadEventSource().AddEventSink(this);
  m_registered = true;
}

// The results are left alone here, so GetResults still answers for the last run after Run has
// ended. The log is closed first, which is why Run writes its messages before it calls this.
void TagificationManager::End() {
  CloseLocalizationLog();
  GetLocalizedStringLoadEventSource().UnregisterSink(this);
  m_registered = false;
  m_queue.clear();
  m_seenIDs.clear();
}

QXEventResult TagificationManager::ProcessEvent(const LocalizedStringLoadEvent* event,
                                                QXTEventSource<LocalizedStringLoadEvent>*) {
  if (event == nullptr || event->m_string == nullptr || event->m_file == nullptr ||
      std::strcmp(event->m_file->GetFileName(), m_masterName) != 0) {
    return QXEventResult::Continue;
  }
  const LocalizedStringSource source(event->m_file);
  IVLTLocalizedString* string = event->m_string;
  const uint32_t stringID = string->GetStringID();
  // The form has to be findable at the moment its string is read, since Run needs it for the
  // check-out. A string without a form is left out, and its ID is not recorded as seen.
  QRNForm* form = QRNForm::LookupByID(source.m_formID);
  if (form == nullptr) {
    LocalizationLog(LocalizationLogLevel::Warning,
                    "TAGIFICATION: Could not get form for string ID\t0x%08x\t on form (formID/type/chunk):\t0x%08X\t%s\t%s",
                    stringID, source.m_formID, source.m_type, source.m_chunk);
    return QXEventResult::Continue;
  }
  if (stringID == kInvalidStringID) {
    // An empty string gets no ID, so it uses up no number and causes no check-out.
    if (string->IsEmpty()) {
      LocalizationLog(LocalizationLogLevel::Information,
                      "TAGIFICATION: Skipping tagging of empty string found on form (formID/type/chunk):\t0x%08X\t%s\t%s",
                      source.m_formID, source.m_type, source.m_chunk);
    } else {
      LocalizationLog(LocalizationLogLevel::Information,
                      "TAGIFICATION: Untagged string found on form (formID/type/chunk):\t0x%08X\t%s\t%s",
                      source.m_formID, source.m_type, source.m_chunk);
      m_queue.push_back({string, form});
    }
    return QXEventResult::Continue;
  }
  // The first string read with an ID keeps it, and later ones are queued for a new one. With the
  // IDs 5, 7 and 5 in reading order, only the third string is queued.
  if (!m_seenIDs.insert(stringID).second) {
    LocalizationLog(LocalizationLogLevel::Warning,
                    "TAGIFICATION: Queueing re-tag of duplicate ID\t0x%08X\tfound on form (formID/type/chunk):\t0x%08X\t%s\t%s",
                    stringID, source.m_formID, source.m_type, source.m_chunk);
    m_queue.push_back({string, form});
  }
  return QXEventResult::Continue;
}

void TagificationManager::Run() {
  m_seenIDs.clear();
  m_results = Results();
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
  // The lock is tried last, so when one of the services is missing there is nothing to release.
  // From here on, each way out of Run has to release the lock.
  if (pass == nullptr || services == nullptr || !pass->AcquireCheckInLockWithRetry()) {
    LocalizationLog(LocalizationLogLevel::Error, "TAGIFICATION: Could not acquire check-in lock. Aborting tagification.");
    End();
    return;
  }
  QRNVersionControl* control = pass->BeginPass(master);
  if (control == nullptr) {
    LocalizationLog(LocalizationLogLevel::Error,
                    "TAGIFICATION: Could not start a version-control pass on %s, aborting tagification.", m_masterName);
    pass->ReleaseCheckInLock();
    End();
    return;
  }
  // Counted in a local variable and stored in the master only after the pass has ended.
  uint32_t next = master->GetNextStringID();
  bool usedAny = false;
  {
    // The three side files live in an inner block so that they are destroyed before EndPass is
    // called.
    LocalizationSideFile versionBits(services, master, QRNSideFile::kVersion);
    LocalizationSideFile checkOutBits(services, master, QRNSideFile::kCheckOut);
    LocalizationSideFile idBits(services, master, QRNSideFile::kID);
    for (const QueuedString& queued : m_queue) {
      QRNForm* form = queued.m_form;
      // The index is the low 24 bits of the form ID: 0x0101A2B3 gives 0x01A2B3.
      const uint32_t formIndex = form->GetFormID() & 0xFFFFFF;
      // Stops the whole loop, because the counter would not move on and the remaining strings
      // would meet the same reserved value.
      if (next == 0 || next == kInvalidStringID) {
        LocalizationLog(LocalizationLogLevel::Error, "TAGIFICATION: Attempting to use reserved ID: 0x%08X", next);
        break;
      }
      bool succeeded = false;
      // Check-out, new ID and check-in must succeed in this order, and the first failure skips the
      // rest for this string. Once the check-out has gone through, a later failure sets the form's
      // check-out entry to 0. A form with several queued strings goes through these steps once for
      // each of them.
      if (!form->CheckOut(checkOutBits.Get(), versionBits.Get())) {
        char user[260];
        form->GetCheckOutUserName(user, sizeof(user));
        LocalizationLog(LocalizationLogLevel::Warning, "TAGIFICATION: Could not check-out form 0x%08X. (checked out by: %s)",
                        form->GetFormID(), user);
        ++m_results.m_checkOutFailures;
      } else if (!queued.m_string->SetStringID(next)) {
        LocalizationLog(LocalizationLogLevel::Warning, "TAGIFICATION: SetID failed on form 0x%08X.", form->GetFormID());
        if (checkOutBits.Get() != nullptr) services->SetCheckOutEntry(checkOutBits.Get(), formIndex, 0);
        ++m_results.m_setIDFailures;
      } else if (!form->CheckIn(control, checkOutBits.Get(), idBits.Get(), versionBits.Get())) {
        LocalizationLog(LocalizationLogLevel::Warning, "TAGIFICATION: Could not check-in form 0x%08X.", form->GetFormID());
        if (checkOutBits.Get() != nullptr) services->SetCheckOutEntry(checkOutBits.Get(), formIndex, 0);
        ++m_results.m_checkInFailures;
      } else {
        succeeded = true;
      }
      if (succeeded) {
        LocalizationLog(LocalizationLogLevel::Information,
                        "TAGIFICATION: Successfully tagged ID\t0x%08X\tto string on form (formID/type):\t0x%08X\t%s", next,
                        form->GetFormID(), form->GetSignatureText());
        ++m_results.m_tagged;
        usedAny = true;
        // Moves on only after a success, so a failed string leaves no gap. Starting at 0x100 with
        // three strings of which the second cannot be checked out, the first gets 0x100 and the
        // third 0x101.
        ++next;
      } else {
        LocalizationLog(LocalizationLogLevel::Error, "TAGIFICATION: FAILED to tag form (formID/type):\t0x%08X\t%s",
                        form->GetFormID(), form->GetSignatureText());
      }
    }
    // The offsets need updating only when a form was checked in, and it has to happen here because
    // the update still uses the pass that EndPass closes.
    if (usedAny) {
      handler->ForEachFormOfType(kFormTypeWRLD, [&](QRNForm* form) -> uint32_t {
        if (auto* worldSpace = dynamic_cast<QRNWorldSpace*>(form)) pass->UpdateWorldSpaceOffsets(control, worldSpace);
        return 1;
      });
    }
    LocalizationLog(LocalizationLogLevel::Warning,
                    "TAGIFICATION: Results: %u strings tagged, %u check-out fails, %u SetID fails, %u check-in fails.",
                    m_results.m_tagged, m_results.m_checkOutFailures, m_results.m_setIDFailures,
                    m_results.m_checkInFailures);
  }
  pass->EndPass(control);
  if (usedAny) {
    // Stored while the lock is still held, so another run waiting for the lock cannot start
    // numbering from the old value. A run that tagged nothing leaves the header as it was.
    master->SetNextStringID(next);
    if (!master->UpdateHeaderInPlace()) {
      // The IDs handed out would be handed out again by the next run.
      LocalizationLog(LocalizationLogLevel::Error,
                      "TAGIFICATION: Could not store the next string ID 0x%08X in %s. Set it before tagifying again.",
                      next, m_masterName);
    }
  }
  pass->ReleaseCheckInLock();
  End();
}
