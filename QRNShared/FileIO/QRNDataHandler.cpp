/*
 * Holds the forms in one array per form type, keeps the list of known files beside the table of
 * loaded ones, and hands out form IDs. Most lookups by type go through GetFormCount or
 * FindFormIndex, whose range checks turn a bad type into zero, null or -1. A file's place in the
 * loaded table becomes its load index, and the number of loaded files is also the top byte that
 * ReleaseFormID accepts. New IDs come from the active file if there is one, otherwise from a
 * counter searched under a spin lock.
 */
#include "QRNShared/QRNForms/Gameplay/VLTCameraPathRegistry.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"
#include "QRNShared/FileIO/QRNDataHandler.h"

#include <cstring>
#include <strings.h>

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/Regions/QRNRegionDataManager.h"
#include "QRNShared/Regions/QRNRegionList.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXSpinLock.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/QXSystemFile.h"

namespace {

// Guards the search-and-increment of GetNextID against other threads.
QXSpinLock s_nextIDLock;

// Steps the lower 24 bits and keeps the top byte. 0x013FFFFD leads to 0x013FFFFE, but the step
// after that reaches 0x3FFFFF and wraps to kFirstNewObjectID under the same 0x01.
uint32_t NextCandidate(uint32_t formID) {
  uint32_t index = (formID & 0xFFFFFF) + 1;
  if (index >= 0x3FFFFF) {
    index = QRNDataHandler::kFirstNewObjectID;
  }
  return (formID & 0xFF000000) | index;
}

}  // namespace

QRNDataHandler::QRNDataHandler() {
  // Declared first so that the three allocations below are made within this memory context.
  MemoryContextTracker scope(85, true, __FILE__, __LINE__);
  m_regionList = new QRNRegionList(true);
  m_regionDataManager = QRNRegionDataManager::Make();
  m_cameraPaths = std::make_unique<VLTCameraPathRegistry>();
}

void QRNDataHandler::SetRegionDataManager(std::unique_ptr<QRNRegionDataManager> manager) {
  // A null manager is ignored, so the one made in the constructor stays in place.
  if (manager != nullptr) m_regionDataManager = std::move(manager);
}

uint32_t QRNDataHandler::GetFileSize(const char* path, uint64_t& size) {
  // Cleared first, so a failure before the size is read leaves 0 and not the caller's old value.
  size = 0;
  if (path == nullptr || path[0] == '\0') return uint32_t(QXFileCode::FileNotFound);
  QXSystemFile file(path, QXSystemFile::kRead, QXSystemFile::kOpenExisting, false);
  if (!file.IsOpen()) {
    const QXFileCode code = file.GetLastCode();
    // A file that did not open must not be reported as Success, so that code is replaced by
    // Failed.
    return uint32_t(code == QXFileCode::Success ? QXFileCode::Failed : code);
  }
  return uint32_t(file.GetSizeWhenOpened(&size));
}

void QRNDataHandler::SendEditorEvent(uint32_t code) {
  QRNDataHandlerEditorEvent event;
  event.m_code = code;
  m_editorEvents.SendEvent(&event);
}

// ---- Forms by type ---------------------------------------------------------

uint32_t QRNDataHandler::GetFormCount(uint8_t formType) const {
  // GetFormAt and InitFormsOfType rely on this check: a type past the table counts zero forms, so
  // they never index the array with it.
  return formType < kFormTypeCount ? m_formsByType[formType].GetSize() : 0;
}

QRNForm* QRNDataHandler::GetFormAt(uint8_t formType, uint32_t index) const {
  return index < GetFormCount(formType) ? m_formsByType[formType][index] : nullptr;
}

// Compares pointers from the front, so the cost grows with the number of forms. Returns -1 for an
// unknown type as well as for a form that is not listed.
int32_t QRNDataHandler::FindFormIndex(uint8_t formType, const QRNForm* form) const {
  if (formType >= kFormTypeCount) {
    return -1;
  }
  const QXTArray<QRNForm*>& forms = m_formsByType[formType];
  for (uint32_t i = 0; i < forms.GetSize(); ++i) {
    if (forms[i] == form) {
      return int32_t(i);
    }
  }
  return -1;
}

void QRNDataHandler::RemoveForm(uint8_t formType, QRNForm* form) {
  const int32_t index = FindFormIndex(formType, form);
  if (index >= 0) {
    // Only the array entry goes; the form itself is not deleted here.
    m_formsByType[formType].RemoveRange(uint32_t(index), 1);
    // A worldspace that leaves the data no longer counts its references.
    if (formType == kFormTypeWRLD) {
      if (auto* worldSpace = dynamic_cast<QRNWorldSpace*>(form)) worldSpace->SetCountsReferenceUses(false);
    }
  }
}

bool QRNDataHandler::InsertFormAt(uint8_t formType, uint32_t index, QRNForm* form) {
  if (form == nullptr || formType >= kFormTypeCount || form->GetFormType() != formType) return false;
  QXTArray<QRNForm*>& forms = m_formsByType[formType];
  // An index past the end appends: with three forms, index 10 becomes 3. The form is not checked
  // for being listed already.
  return forms.InsertAt(index < forms.GetSize() ? index : forms.GetSize(), form);
}

uint32_t QRNDataHandler::ForEachFormOfType(uint8_t formType, QRNFormVisitor visitor, void* userData) const {
  if (visitor == nullptr) {
    return 1;
  }
  // Binds userData into a callable, so both kinds of visitor share one loop.
  return ForEachFormOfType(formType, [&](QRNForm* form) { return visitor(form, userData); });
}

void QRNDataHandler::InitFormsOfType(uint8_t formType) {
  // The count is read once, so forms added to the array by an InitItem call are not reached by
  // this loop.
  const uint32_t count = GetFormCount(formType);
  for (uint32_t i = 0; i < count; ++i) {
    m_formsByType[formType][i]->InitItem();
  }
}

void QRNDataHandler::SortScripts() {
  SortFormsOfType(kFormTypeSCPT, [](QRNForm* const& a, QRNForm* const& b) {
    return strcasecmp(a->GetFormEditorID(), b->GetFormEditorID());
  });
}

void QRNDataHandler::SortFormsOfType(uint8_t formType, int (*compare)(QRNForm* const& first, QRNForm* const& second)) {
  if (formType >= kFormTypeCount || compare == nullptr) return;
  QXTArray<QRNForm*>& forms = m_formsByType[formType];
  // The upper limit of the sort is inclusive and unsigned, so an empty array would turn GetSize()
  // - 1 into a huge index.
  if (forms.GetSize() < 2) return;
  forms.QuickSortWith(0, forms.GetSize() - 1, compare);
}

uint8_t QRNDataHandler::GetFormTypeByEditorID(const char* editorID) const {
  if (editorID == nullptr) {
    return 0;
  }
  // FilterEditorID edits its argument in place, so it works on a copy, cut to 511 characters. The
  // terminator is set by hand because strncpy leaves it out when the source fills the buffer.
  char cleaned[512];
  std::strncpy(cleaned, editorID, sizeof(cleaned) - 1);
  cleaned[sizeof(cleaned) - 1] = '\0';
  QRNForm::FilterEditorID(cleaned);
  const QRNForm* form = QRNForm::LookupByEditorID(cleaned);
  return form != nullptr ? form->GetFormType() : 0;
}

const char* QRNDataHandler::GetFactoryName(uint8_t formType) const {
  IFormFactory* factory = IFormFactory::GetFormFactory(formType);
  return factory != nullptr ? factory->GetName() : nullptr;
}

QRNForm* QRNDataHandler::CreateFormByType(uint8_t formType) {
  MemoryContextTracker scope(97, true, __FILE__, __LINE__);
  IFormFactory* factory = IFormFactory::GetFormFactory(formType);
  QRNForm* form = factory != nullptr ? factory->Create() : nullptr;
  if (form == nullptr) {
    // The name table is indexed only for types inside it; the warning must also work for a type
    // beyond its end. The caller still gets null.
    const char* signature = formType < kFormTypeCount ? formEnumString[formType].pFormString : "";
    ReportWarning(WarningCategory::Forms, "QRNDataHandler trying to create QRNForm for unknown type '%s'.", signature);
  }
  return form;
}

// ---- Files -----------------------------------------------------------------

const char* QRNDataHandler::GetActiveFileName() const {
  return m_activeFile != nullptr ? m_activeFile->GetFileName() : nullptr;
}

QRNFile* QRNDataHandler::GetLoadedFile(uint32_t index) const {
  // Checked against the table's size and not the loaded count, so an index past the count reads an
  // unused slot.
  return index < kMaxLoadedFiles ? m_loadedFiles[index] : nullptr;
}

// Adding a file twice returns its first index. 0xFF means that the file was null or the table
// full, so callers must not use it as an index.
uint8_t QRNDataHandler::AddLoadedFile(QRNFile* file) {
  for (uint32_t i = 0; i < m_loadedFileCount; ++i) {
    if (m_loadedFiles[i] == file) {
      return uint8_t(i);
    }
  }
  // The load refuses more files before this; a stray caller must not write past the table.
  if (file == nullptr || m_loadedFileCount >= kMaxLoadedFiles) {
    return 0xFF;
  }
  const uint8_t index = uint8_t(m_loadedFileCount);
  m_loadedFiles[m_loadedFileCount++] = file;
  file->SetLoadIndex(index);
  return index;
}

void QRNDataHandler::ClearLoadedFiles() {
  // Empties the table only: the files are neither closed nor deleted, and their own load index is
  // not reset.
  for (uint32_t i = 0; i < m_loadedFileCount; ++i) {
    m_loadedFiles[i] = nullptr;
  }
  m_loadedFileCount = 0;
}

QRNFile* QRNDataHandler::GetLastLoadedMaster() const {
  // Counts from the end with i - 1 as the index, so the unsigned counter stops at 0 without
  // wrapping.
  for (uint32_t i = m_loadedFileCount; i > 0; --i) {
    if (m_loadedFiles[i - 1] != nullptr && m_loadedFiles[i - 1]->GetStateFlag0()) {
      return m_loadedFiles[i - 1];
    }
  }
  return nullptr;
}

void QRNDataHandler::AddFileToList(QRNFile* file) {
  if (file != nullptr && !m_files.Contains(file)) {
    m_files.PushBack(file);
  }
}

QRNFile* QRNDataHandler::LookupFileByName(const char* name) const {
  if (name == nullptr) {
    return nullptr;
  }
  for (QRNFile* file : m_files) {
    if (strcasecmp(file->GetFileName(), name) == 0) {
      return file;
    }
  }
  return nullptr;
}

QRNFile* QRNDataHandler::GetFileAt(uint32_t index) const {
  // The list has no random access, so each call walks from the front; an index past the end gives
  // null.
  uint32_t position = 0;
  for (QRNFile* file : m_files) {
    if (position++ == index) {
      return file;
    }
  }
  return nullptr;
}

uint32_t QRNDataHandler::CountSelectedFiles(uint32_t kind) const {
  uint32_t count = 0;
  for (const QRNFile* file : m_files) {
    const bool selected = file->IsSelected();
    const bool master = file->GetStateFlag0();
    switch (FileKind(kind)) {
      case FileKind::kAllSelected: count += selected ? 1 : 0; break;
      case FileKind::kSelectedMasters: count += selected && master ? 1 : 0; break;
      case FileKind::kSelectedPlugins: count += selected && !master ? 1 : 0; break;
      // The one kind that looks at state flag 3 and not at the selection, so an unselected file
      // can count here. An unknown kind gives 0.
      case FileKind::kActivePlugins: count += file->GetStateFlag3() && !master ? 1 : 0; break;
      default: return 0;
    }
  }
  return count;
}

void QRNDataHandler::CloseAllFiles() {
  // Sent before the loop, so the sinks are told before this method closes any file.
  SendEditorEvent(QRNDataHandlerEditorEvent::kFilesClosed);
  for (QRNFile* file : m_files) {
    file->CloseQRN();
  }
}

// ---- Form IDs --------------------------------------------------------------

uint32_t QRNDataHandler::GetNextID() {
  // With an active file, that file allocates the ID and the counter below is left untouched.
  if (m_activeFile != nullptr) {
    return m_activeFile->AllocateFormID();
  }
  QXSpinLockGuard guard(&s_nextIDLock);
  // Every object ID of the top byte may be taken: the search then gives up
  // after one full round instead of spinning for ever.
  for (uint32_t tries = 0; tries < kLastNewObjectID; ++tries) {
    // Lifts a counter that stands in the range below kFirstNewObjectID, keeping its top byte.
    if ((m_nextFormID & 0xFFFFFF) < kFirstNewObjectID) {
      m_nextFormID = (m_nextFormID & 0xFF000000) | kFirstNewObjectID;
    }
    if (QRNForm::LookupByID(m_nextFormID) == nullptr) {
      const uint32_t result = m_nextFormID;
      m_nextFormID = NextCandidate(m_nextFormID);
      // A found ID arms the warning again, so a later shortage is reported once more, but not on
      // each failing call.
      m_idsExhaustedReported = false;
      return result;
    }
    m_nextFormID = NextCandidate(m_nextFormID);
  }
  if (!m_idsExhaustedReported) {
    m_idsExhaustedReported = true;
    ReportWarning(WarningCategory::Forms, "QRNDataHandler::GetNextID: no free form ID is left under %02X.",
                  m_nextFormID >> 24);
  }
  // 0 tells the caller that no ID was found; ReleaseFormID ignores that value.
  return 0;
}

void QRNDataHandler::ReleaseFormID(uint32_t formID) {
  // Moves the counter back only for an ID under the current top byte, below the counter and
  // outside the reserved range. With two files loaded and the counter at 0x02001005, releasing
  // 0x02001003 sets it to that ID, if 0x1003 is not below kFirstNewObjectID. GetNextID looks each
  // candidate up again, so 0x02001004 is skipped if still in use.
  if (formID != 0 && (formID >> 24) == m_loadedFileCount && formID < m_nextFormID &&
      (formID & 0xFFFFFF) >= kFirstNewObjectID) {
    m_nextFormID = formID;
  }
}

namespace {

// The data handler: the version a new data file is updated to.
constexpr GameSettingTableEntry kDataHandlerGameSettings[] = {
    IntGameSetting("iUpdateQDMVersion", 4),
};
// Checks the table at compile time, so an unsound entry stops the build.
static_assert(IsGameSettingTableSound(kDataHandlerGameSettings));

}  // namespace

// The span refers to a table with static storage, so it stays valid for the whole run.
std::span<const GameSettingTableEntry> DataHandlerGameSettings() { return kDataHandlerGameSettings; }
