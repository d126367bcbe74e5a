/*
 * Maintains an ordered list of idle forms with flags and a timer, from loading through editing to
 * saving. LoadChunk sizes the list from the count and fills it with raw form IDs held as pointer
 * values; InitItem then turns these into forms, drops unusable entries and registers the owner as
 * a user. Methods that dereference entries rely on InitItem having run, except SaveChunks, which
 * can write the raw IDs when told to. Event names, the idle flag test and the picker come from
 * function pointers installed by other code, and each has a fallback when none is installed.
 */
#include "QRNShared/FormComponents/VLTIdleCollection.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"

#include <algorithm>
#include <cstring>

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/ComponentChunkReader.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

namespace {

IdleAnimationEventFunction s_eventName = nullptr;
IdlePickerFunction s_picker = nullptr;
IdleFirstFlagFunction s_firstFlag = nullptr;

// Without an installed function every idle passes, so InitItem does not empty collections just
// because event names cannot be looked up. GetIdleAnimationEventName answers "" in the same
// situation, so the two must not be swapped for each other.
bool HasAnimationEvent(const QRNForm* idle) {
  if (s_eventName == nullptr) {
    return true;
  }
  const char* name = s_eventName(idle);
  return name != nullptr && name[0] != '\0';
}

// Copies the bit pattern rather than converting the number: 0x3F800000 becomes 1.0, not
// 1065353216.0. memcpy does this without breaking the aliasing rules.
float FloatFromBits(uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

uint32_t BitsFromFloat(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof(bits));
  return bits;
}
}  // namespace

void SetIdleAnimationEventFunction(IdleAnimationEventFunction function) { s_eventName = function; }
IdleAnimationEventFunction GetIdleAnimationEventFunction() { return s_eventName; }

const char* GetIdleAnimationEventName(const QRNForm* idle) { return s_eventName != nullptr ? s_eventName(idle) : ""; }

void VLTIdleCollection::InitComponent() {
  m_flags = 0;
  m_idles.clear();
  m_timer = 0.0f;
}

void VLTIdleCollection::CopyComponent(BaseFormComponent* source) {
  const VLTIdleCollection* other = dynamic_cast<VLTIdleCollection*>(source);
  if (other == nullptr || other == this) {
    return;
  }
  m_flags = other->m_flags;
  m_idles = other->m_idles;
  m_timer = other->m_timer;
}

bool VLTIdleCollection::CompareComponent(BaseFormComponent* other) {
  const VLTIdleCollection* theirs = dynamic_cast<VLTIdleCollection*>(other);
  if (theirs == nullptr || theirs->m_flags != m_flags || theirs->m_idles.size() != m_idles.size() ||
      !(theirs->m_timer == m_timer)) {
    return true;
  }
  // Compares entries by position, so the same idles in another order are different.
  return theirs->m_idles != m_idles;
}

void VLTIdleCollection::RemoveComponentReferences(QRNForm* deletedForm) {
  if (deletedForm != nullptr) {
    // Removes every occurrence, since the same idle may be listed more than once; later entries
    // move up and the count shrinks.
    std::erase(m_idles, deletedForm);
  }
}

// Stops at the first idle that fails, while ReportComponentReferences goes on and lists each
// failing one.
bool VLTIdleCollection::CheckComponentReferences(const QRNFormList* list) {
  QRNForm* owner = GetOwningForm();
  for (QRNForm* idle : m_idles) {
    if (idle != nullptr && !QRNForm::CanCheckInReference(idle, owner, list)) return false;
  }
  return true;
}

void VLTIdleCollection::ReportComponentReferences(const QRNFormList* list, QXString& message) {
  QRNForm* owner = GetOwningForm();
  for (QRNForm* idle : m_idles) {
    if (idle != nullptr && !QRNForm::CanCheckInReference(idle, owner, list)) {
      QXString text;
      text.Format("(%08X) '%s', ", idle->GetFormID(), idle->GetEditorID().c_str());
      message.Append(text.c_str());
    }
  }
}

// Null returns true although nothing is added, so false means only that the list is full. With
// three idles, position 2 inserts before the last one and position 3 appends.
bool VLTIdleCollection::InsertIdle(QRNForm* idle, uint32_t position) {
  if (idle == nullptr) {
    return true;
  }
  // The limit keeps the count within the single byte that SaveChunks writes.
  if (m_idles.size() >= kMaxIdles) {
    return false;
  }
  if (position >= m_idles.size()) {
    m_idles.push_back(idle);
  } else {
    m_idles.insert(m_idles.begin() + position, idle);
  }
  return true;
}

void VLTIdleCollection::RemoveIdleAt(uint32_t position) {
  if (position < m_idles.size()) {
    m_idles.erase(m_idles.begin() + position);
  }
}

void VLTIdleCollection::SwapIdles(uint32_t a, uint32_t b) {
  if (a < m_idles.size() && b < m_idles.size()) {
    std::swap(m_idles[a], m_idles[b]);
  }
}

// Works per entry, so an idle listed twice gets two calls; RemoveFormUses mirrors this and keeps
// the calls paired as long as the list is unchanged in between.
void VLTIdleCollection::AddFormUses(QRNForm* form) {
  if (form == nullptr) return;
  for (QRNForm* idle : m_idles) {
    if (idle != nullptr) idle->AddFormUser(form);
  }
}

void VLTIdleCollection::RemoveFormUses(QRNForm* form) {
  if (form == nullptr) return;
  for (QRNForm* idle : m_idles) {
    if (idle != nullptr) idle->RemoveFormUser(form);
  }
}

// Sub-records arrive one per call, and IDLC has to come before IDLA because the ID list is checked
// against the size set by the count. A failed read leaves the member concerned unchanged.
void VLTIdleCollection::LoadChunk(QRNFile* file) {
  if (file == nullptr) {
    return;
  }
  const uint32_t code = file->GetChunkType();
  const bool swap = file->NeedsByteSwap();
  if (code == kIDLF) {
    uint8_t flags = 0;
    if (ReadComponentChunk(file, &flags, 1)) m_flags = flags;
  } else if (code == kIDLC) {
    uint8_t bytes[4] = {};
    uint32_t count = 0;
    // The count is accepted as four bytes or as one. Only the low byte of the wide form is kept,
    // so 0x00000103 gives 3.
    if (file->GetChunkSize() == 4) {
      if (!ReadComponentChunk(file, bytes, 4)) return;
      count = QRNRecordBuffer::GetUInt32(bytes, swap) & 0xFF;
    } else {
      if (!ReadComponentChunk(file, bytes, 1)) return;
      count = bytes[0];
    }
    if (count != 0) {
      // Creates null placeholders that IDLA overwrites. Any still null when InitItem runs carry
      // the ID 0.
      m_idles.assign(count, nullptr);
    }
  } else if (code == kIDLT) {
    uint8_t bytes[4] = {};
    if (ReadComponentChunk(file, bytes, 4)) m_timer = FloatFromBits(QRNRecordBuffer::GetUInt32(bytes, swap));
  } else if (code == kIDLA) {
    const uint8_t* data = file->GetChunkPointer();
    // Three idles need exactly 12 bytes of IDs.
    if (m_idles.empty() || data == nullptr || file->GetChunkSize() != 4 * m_idles.size()) {
      return;  // a list that does not match the count is ignored
    }
    for (size_t i = 0; i < m_idles.size(); ++i) {
      // The ID is parked in the pointer itself and must not be dereferenced until InitItem has
      // replaced it.
      m_idles[i] = reinterpret_cast<QRNForm*>(uintptr_t(QRNRecordBuffer::GetUInt32(data + 4 * i, swap)));
    }
  }
}

void VLTIdleCollection::SaveChunks(bool unresolved) const {
  if (m_idles.empty()) {
    return;
  }
  // The cast loses nothing, because both InsertIdle and the count read by LoadChunk keep the list
  // at 255 entries or fewer.
  const uint8_t count = uint8_t(m_idles.size());
  QRNRecordBuffer::AddChunk(kIDLF, &m_flags, 1);
  QRNRecordBuffer::AddChunk(kIDLC, &count, 1);
  QRNRecordBuffer::AddUInt32Chunk(kIDLT, BitsFromFloat(m_timer), false);
  std::vector<uint32_t> ids;
  for (const QRNForm* idle : m_idles) {
    if (unresolved) {
      // Before InitItem the pointer value is the ID, so it is converted back instead of calling
      // GetFormID on it.
      ids.push_back(uint32_t(reinterpret_cast<uintptr_t>(idle)));
    } else {
      ids.push_back(idle != nullptr ? idle->GetFormID() : 0);
    }
  }
  QRNRecordBuffer::AddUInt32ArrayChunk(kIDLA, ids.data(), uint32_t(ids.size()), false);
}

// Must run once after loading, because it reads each entry as a raw ID; a second run would misread
// resolved pointers. The owner may be null: IDs are then looked up without load order mapping and
// no user is recorded.
void VLTIdleCollection::InitItem(QRNForm* owner) {
  const char* ownerName = owner != nullptr ? owner->GetEditorID().c_str() : "";
  const uint32_t ownerID = owner != nullptr ? owner->GetFormID() : 0;
  if ((m_flags & kFlagOldPickType) != 0) {
    m_flags &= uint8_t(~kFlagOldPickType);
    ReportWarning(WarningCategory::MasterFile,
                  "Idle collection on form '%s' (%08X) contains old condition pick type. Resetting to random.",
                  ownerName, ownerID);
  }
  // The index advances only when an entry is kept. After an erase the next entry has moved into
  // position i, and stepping on would skip it.
  for (size_t i = 0; i < m_idles.size();) {
    uint32_t formID = uint32_t(reinterpret_cast<uintptr_t>(m_idles[i]));
    if (owner != nullptr) {
      ResolveFormIDLoadOrder(formID, owner->GetLastFile());
    }
    QRNForm* form = formID != 0 ? QRNForm::LookupByID(formID) : nullptr;
    if (form == nullptr || form->GetFormType() != kFormTypeIDLE) {
      ReportWarning(WarningCategory::MasterFile, "Unable to find Idle (%08X) on form '%s' (%08X).", formID, ownerName,
                    ownerID);
      m_idles.erase(m_idles.begin() + i);
      continue;
    }
    if (!HasAnimationEvent(form)) {
      ReportWarning(WarningCategory::MasterFile,
                    "MVLTIdleCollection has an idle '%s' without an animation event on form '%s' (%08X).",
                    form->GetEditorID().c_str(), ownerName, ownerID);
      m_idles.erase(m_idles.begin() + i);
      continue;
    }
    m_idles[i] = form;
    if (owner != nullptr) {
      form->AddFormUser(owner);
    }
    ++i;
  }
}

// A cross-cast to the form that this component is a base of; null when the complete object is not
// a form.
QRNForm* VLTIdleCollection::GetOwningForm() { return dynamic_cast<QRNForm*>(this); }

bool VLTIdleCollection::HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                                     INT_PTR* result) {
  return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
}

void VLTIdleCollection::LoadDialog(HWND window) { s_dialogFunctions.Load(this, window); }

void VLTIdleCollection::GetComponentDialog(HWND window) { s_dialogFunctions.Get(this, window); }

void SetIdlePickerFunction(IdlePickerFunction function) { s_picker = function; }
IdlePickerFunction GetIdlePickerFunction() { return s_picker; }

// Null covers both a cancelled choice and no installed picker; InsertIdle ignores null, so the
// result can be passed straight on.
QRNForm* RunIdlePicker(HWND owner, bool firstFlagOnly) {
  return s_picker != nullptr ? s_picker(owner, firstFlagOnly) : nullptr;
}

void SetIdleFirstFlagFunction(IdleFirstFlagFunction function) { s_firstFlag = function; }
IdleFirstFlagFunction GetIdleFirstFlagFunction() { return s_firstFlag; }

// The null tests come first, so the installed function is called only with a real idle.
bool IdleHasFirstFlag(const QRNForm* idle) { return idle != nullptr && s_firstFlag != nullptr && s_firstFlag(idle); }
