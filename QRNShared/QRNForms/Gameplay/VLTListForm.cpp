#include "QRNShared/QRNForms/Gameplay/VLTListForm.h"

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"

namespace {

constexpr uint32_t kEntryChunk = MakeChunkID("LNAM");

const QRNPlaceholderForm* KeptList(const QRNForm* list) {
  if (list == nullptr || list->GetFormType() != kFormTypeFLST) return nullptr;
  return dynamic_cast<const QRNPlaceholderForm*>(list);
}

// Calls visit(form ID as stored) for each whole entry until it answers false.
template <class Visit>
void ForEachEntryID(const QRNPlaceholderForm& kept, Visit visit) {
  uint32_t offset = 0;
  uint32_t code = 0;
  uint32_t size = 0;
  const uint8_t* data = nullptr;
  while (kept.GetKeptSubRecordAt(offset, &code, &size, &data)) {
    if (code != kEntryChunk || size < 4 || data == nullptr) continue;
    if (!visit(QRNRecordBuffer::GetUInt32(data, false))) return;
  }
}

QRNForm* ResolveEntry(const QRNForm* list, uint32_t id) {
  if (id == 0) return nullptr;
  ResolveFormIDLoadOrder(id, list->GetLastFile());
  return QRNForm::LookupByID(id);
}

}  // namespace

uint32_t VLTListForm::GetCount(const QRNForm* list) {
  const QRNPlaceholderForm* kept = KeptList(list);
  uint32_t count = 0;
  if (kept != nullptr) ForEachEntryID(*kept, [&](uint32_t) {
    ++count;
    return true;
  });
  return count;
}

QRNForm* VLTListForm::GetAt(const QRNForm* list, uint32_t index) {
  const QRNPlaceholderForm* kept = KeptList(list);
  if (kept == nullptr) return nullptr;
  QRNForm* found = nullptr;
  uint32_t current = 0;
  ForEachEntryID(*kept, [&](uint32_t id) {
    if (current++ != index) return true;
    found = ResolveEntry(list, id);
    return false;
  });
  return found;
}

bool VLTListForm::AreAllEntriesOfType(const QRNForm* list, uint8_t formType) {
  const QRNPlaceholderForm* kept = KeptList(list);
  if (kept == nullptr) return false;
  bool all = true;
  ForEachEntryID(*kept, [&](uint32_t id) {
    const QRNForm* entry = ResolveEntry(list, id);
    all = entry != nullptr && entry->GetFormType() == formType;
    return all;
  });
  return all;
}

bool IsListFormOfType(const QRNForm* form, uint8_t formType) {
  return VLTListForm::AreAllEntriesOfType(form, formType);
}
