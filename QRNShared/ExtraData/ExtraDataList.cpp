// Whole-list operations of ExtraDataList and the hooks to other forms' lists
// (see ExtraDataList.h).

#include "QRNShared/ExtraData/ExtraDataList.h"

#include "QRNShared/ExtraData/ExtraDataListInternal.h"

namespace {

// Both hooks are shared by all lists and start null; until one is installed, GetFormList answers
// null and RemoveFormUser does nothing.
ExtraDataList::FormListFunction s_formListFunction = nullptr;
ExtraDataList::RemoveFormUserFunction s_removeFormUserFunction = nullptr;

// An unlisted type counts as not plain, so a single such extra makes IsPlainStack answer false.
bool IsPlainInventoryType(uint8_t type, bool allowWorn) {
  switch (type) {
    case 28: case 32: case 33: case 36: case 39: case 46: case 47: case 73:
    case 136: case 142: case 149: case 150: case 159:
      return true;
    case kExtraWorn: case kExtraWornLeft:
      return allowWorn;
    default:
      return false;
  }
}

}  // namespace

void ExtraDataList::SetFormListFunction(FormListFunction function) { s_formListFunction = function; }

ExtraDataList::FormListFunction ExtraDataList::GetFormListFunction() { return s_formListFunction; }

ExtraDataList* ExtraDataList::GetFormList(QRNForm* form) {
  return form != nullptr && s_formListFunction != nullptr ? s_formListFunction(form) : nullptr;
}

void ExtraDataList::SetRemoveFormUserFunction(RemoveFormUserFunction function) { s_removeFormUserFunction = function; }

void ExtraDataList::RemoveFormUser(QRNForm* form, QRNForm* user) {
  if (form != nullptr && user != nullptr && s_removeFormUserFunction != nullptr) s_removeFormUserFunction(form, user);
}

// Types are copyable unless listed here, so a new type is copied, compared by CompareList and
// removed by RemoveAllCopyableExtra until its number is added.
bool ExtraDataList::IsCopyable(const QXExtraData* extra) {
  if (extra == nullptr) return true;
  switch (extra->GetType()) {
    case 1: case 2: case 4: case 11: case 14: case 15: case 16: case 17: case 21: case 41: case 51: case 55:
    case 63: case 74: case 81: case 83: case 84: case 138: case 149: case 162: case 169: case 175: case 176:
      return false;
    default:
      return true;
  }
}

// Without deleteThem the extras are unlinked but stay allocated, so the caller needs its own
// pointers to them beforehand.
void ExtraDataList::RemoveAllCopyableExtra(bool deleteThem) {
  EXTRA_DATA_MEMORY_CONTEXT();
  ExtraDataLockScope lock("ExtraDataList::RemoveAllCopyableExtra()");
  InvalidateCache(true, 0);
  // The last extra left in the list, passed to Unlink as the predecessor; null while none has
  // stayed. With types 36, 21, 40, the 36 goes with null, 21 becomes kept, and 40 is unlinked
  // behind 21.
  QXExtraData* kept = nullptr;
  QXExtraData* extra = m_head;
  while (extra != nullptr) {
    // Read before the extra may be deleted, since m_next is gone with it.
    QXExtraData* next = extra->m_next;
    if (IsCopyable(extra)) {
      Unlink(kept, extra);
      if (deleteThem) delete extra;
    } else {
      kept = extra;
    }
    extra = next;
  }
}

void ExtraDataList::RemoveNonPersistentCellData() {
  EXTRA_DATA_MEMORY_CONTEXT();
  ExtraDataLockScope lock("ExtraDataList::RemoveNonPersistentCellData()");
  InvalidateCache(true, 0);
  QXExtraData* kept = nullptr;
  QXExtraData* extra = m_head;
  while (extra != nullptr) {
    QXExtraData* next = extra->m_next;
    if (extra->m_type != kExtraRegionList) {
      Unlink(kept, extra);
      delete extra;
    } else {
      kept = extra;
    }
    extra = next;
  }
}

// A null other gives false, the same answer as for matching lists.
bool ExtraDataList::CompareList(const ExtraDataList* other) const {
  if (other == nullptr) return false;
  ExtraDataLockScope lock("ExtraDataList::CompareList()");
  // Each copyable extra of one list needs an equal extra of its type in the other.
  auto covers = [](const ExtraDataList* from, const ExtraDataList* to) {
    for (const QXExtraData* extra = from->m_head; extra != nullptr; extra = extra->m_next) {
      if (!IsCopyable(extra)) continue;
      // Looking up by type gives IsNotEqual an extra of its own class, which the static_cast in
      // its overrides relies on.
      const QXExtraData* match = to->GetExtraData(extra->m_type);
      if (match == nullptr || match->IsNotEqual(extra)) return false;
    }
    return true;
  };
  // One pass sees only the extras of its first list, so both directions are needed: with 36 and 40
  // here and an equal 36 in other, the first call passes and the second finds 40 unmatched.
  if (!covers(other, this) || !covers(this, other)) return true;
  if (ItemsInList() != other->ItemsInList()) {
    for (const QXExtraData* extra = m_head; extra != nullptr; extra = extra->m_next) {
      if (IsCopyable(extra) && other->GetExtraData(extra->m_type) == nullptr) return true;
    }
  }
  return false;
}

// The test runs one way: a charge held only by this list gives false, but true with the lists
// swapped. Types that IsCopyable rejects are compared here too.
bool ExtraDataList::CompareListForContainer(const ExtraDataList* other, bool compareOwnership) const {
  if (other == nullptr) return false;
  ExtraDataLockScope lock("ExtraDataList::CompareListForContainer()");
  for (const QXExtraData* extra = other->m_head; extra != nullptr; extra = extra->m_next) {
    const uint8_t type = extra->m_type;
    if (type == kExtraOwnership && !compareOwnership) return true;
    if (type == kExtraCount || type == 73) continue;
    const QXExtraData* match = GetExtraData(type);
    if (match == nullptr || match->IsNotEqual(extra)) return true;
  }
  return false;
}

// An empty list is plain.
bool ExtraDataList::IsPlainStack(bool allowWorn) const {
  ExtraDataLockScope lock("ExtraDataList::IsPlainStack()");
  for (const QXExtraData* extra = m_head; extra != nullptr; extra = extra->m_next) {
    if (!IsPlainInventoryType(extra->m_type, allowWorn)) return false;
  }
  return true;
}
