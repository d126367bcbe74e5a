/*
 * Holds a creature's sounds in eight optional lists and carries them through loading, saving,
 * editing and display. Loading stores just raw sound IDs; InitItems later turns them into form
 * pointers, once the sounds can be looked up. Saving and comparing accept entries in either state,
 * because they pass both the pointer and the raw ID to IDOf. A list is created with its first
 * entry, so a null list is normal and each loop has to skip it. The list view rows point at the
 * entries themselves.
 */
#include "QRNShared/QRNForms/Character/CreatureSounds.h"

#include <cstdio>

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr uint32_t kCSDT = MakeChunkID("CSDT");
constexpr uint32_t kCSDI = MakeChunkID("CSDI");
constexpr uint32_t kCSDC = MakeChunkID("CSDC");

// Indexed by category number, the same number CSDT stores, so the order must not change: index 0
// is "Idle" and index 7 "Conscious Loop".
constexpr const char* kCreatureSoundCategoryNames[CreatureSounds::kCategoryCount] = {
    "Idle", "Aware", "Attack", "Hit", "Death", "武器", "Movement Loop", "Conscious Loop"};

}  // namespace

const char* CreatureSounds::GetCategoryName(int32_t category) {
  // The sign is tested before the cast to unsigned. 7 gives "Conscious Loop"; 8 and -1 both give
  // "UNKNOWN".
  return category >= 0 && uint32_t(category) < kCategoryCount ? kCreatureSoundCategoryNames[category] : "UNKNOWN";
}

bool CreatureSounds::AddEntry(uint32_t category, QRNForm* sound, uint32_t soundID, uint8_t chance) {
  if (category >= kCategoryCount) return false;
  if (m_categories[category] == nullptr) m_categories[category] = std::make_unique<Category>();
  // Each entry has its own allocation, so its address stays the same when the vector grows; the
  // list view rows depend on that.
  auto entry = std::make_unique<CreatureSoundEntry>();
  entry->m_sound = sound;
  entry->m_soundID = soundID;
  entry->m_chance = chance;
  entry->m_category = int32_t(category);
  m_categories[category]->push_back(std::move(entry));
  return true;
}

// The category comes from the caller, as this function does not read CSDT itself. On success the
// file is left at the CSDC, and moving past it is up to the caller.
bool CreatureSounds::LoadEntry(QRNFile* file, uint32_t category) {
  if (file == nullptr || file->GetChunkType() != kCSDI || category >= kCategoryCount) return false;
  // A CSDI without its CSDC adds nothing; the sub-record after it stays for the NPC's own loader.
  if (file->PeekNextChunkType() != kCSDC) return false;
  // The ID must be read before NextChunk, which makes the CSDC the current sub-record.
  uint32_t soundID = 0;
  file->GetChunkDataUInt32(&soundID);
  file->NextChunk();
  const uint8_t* data = file->GetChunkPointer();
  // An empty CSDC gives a chance of 0 instead of failing, so the entry is still added.
  const uint8_t chance = data != nullptr && file->GetChunkSize() >= 1 ? data[0] : 0;
  // The sound stays null here and is filled in by InitItems.
  return AddEntry(category, nullptr, soundID, chance);
}

void CreatureSounds::Save() const {
  for (uint32_t category = 0; category < kCategoryCount; ++category) {
    const Category* entries = m_categories[category].get();
    // A category emptied by RemoveSound still has its list; skipping it avoids a CSDT with no
    // entries after it.
    if (entries == nullptr || entries->empty()) continue;
    QRNRecordBuffer::AddUInt32Chunk(kCSDT, category, false);
    for (const auto& entry : *entries) {
      QRNRecordBuffer::AddUInt32Chunk(kCSDI, ObjectFormLinks::IDOf(entry->m_sound, entry->m_soundID), false);
      QRNRecordBuffer::AddChunk(kCSDC, &entry->m_chance, 1);
    }
  }
}

void CreatureSounds::InitItems(QRNForm* owner) {
  for (auto& entries : m_categories) {
    if (entries == nullptr) continue;
    for (auto& entry : *entries) {
      // Passes over entries that already have their form and those with no sound, so calling this
      // again does no harm to resolved entries.
      if (entry->m_sound != nullptr || entry->m_soundID == 0) continue;
      // Receives the ID that the warning below reports.
      uint32_t id = 0;
      entry->m_sound = ObjectFormLinks::ResolveSound(owner, entry->m_soundID, id);
      if (entry->m_sound == nullptr) {
        ReportWarning(WarningCategory::Audio, "Unable to find CreatureSound ID (%08X) for creature '%s' (%08X).", id,
                      owner != nullptr ? owner->GetFormEditorID() : "", owner != nullptr ? owner->GetFormID() : 0);
      }
      // Cleared whether or not the lookup succeeded, so a missing sound is reported once and not
      // on each later call.
      entry->m_soundID = 0;
    }
  }
}

void CreatureSounds::CopyFrom(const CreatureSounds& other) {
  // Without this test, copying a table onto itself would clear the source before it was read.
  if (&other == this) return;
  for (uint32_t category = 0; category < kCategoryCount; ++category) ClearCategory(category);
  for (uint32_t category = 0; category < kCategoryCount; ++category) {
    const Category* entries = other.m_categories[category].get();
    if (entries == nullptr) continue;
    // Made even when the source list is empty, because IsDifferent tells an empty list from an
    // absent one; otherwise a fresh copy could compare as different.
    m_categories[category] = std::make_unique<Category>();
    // Pointer and raw ID are both passed on, so a table can be copied before or after InitItems.
    for (const auto& entry : *entries) AddEntry(category, entry->m_sound, entry->m_soundID, entry->m_chance);
  }
}

bool CreatureSounds::IsDifferent(const CreatureSounds* other) const {
  if (other == nullptr) return true;
  for (uint32_t category = 0; category < kCategoryCount; ++category) {
    const Category* mine = m_categories[category].get();
    const Category* theirs = other->m_categories[category].get();
    if ((mine == nullptr) != (theirs == nullptr)) return true;
    if (mine == nullptr) continue;
    // Equal sizes are needed before the loop below, which uses one index for both lists.
    if (mine->size() != theirs->size()) return true;
    // By value: two copies of one table hold different entry objects with the same contents.
    for (size_t i = 0; i < mine->size(); ++i) {
      const CreatureSoundEntry& a = *(*mine)[i];
      const CreatureSoundEntry& b = *(*theirs)[i];
      // The same IDOf call as in Save: sounds count as equal when the same ID would be written for
      // them. Order matters too, so the same entries in another order are a difference.
      if (a.m_category != b.m_category || a.m_chance != b.m_chance ||
          ObjectFormLinks::IDOf(a.m_sound, a.m_soundID) != ObjectFormLinks::IDOf(b.m_sound, b.m_soundID)) {
        return true;
      }
    }
  }
  return false;
}

void CreatureSounds::RemoveSound(const QRNForm* form) {
  for (auto& entries : m_categories) {
    if (entries == nullptr) continue;
    // Runs from the back, so erasing entry i does not shift entries still to be visited. With
    // three entries, i takes the values 2, 1 and 0.
    for (size_t i = entries->size(); i-- > 0;) {
      const CreatureSoundEntry* entry = (*entries)[i].get();
      // With a null form just the empty slots go; entries whose sound is merely unresolved are
      // kept.
      if (entry == nullptr || (form != nullptr && entry->m_sound == form)) entries->erase(entries->begin() + long(i));
    }
  }
}

void CreatureSounds::ClearCategory(uint32_t index) {
  // Destroys the list and its entries, leaving the category absent rather than empty.
  if (index < kCategoryCount) m_categories[index].reset();
}

bool CreatureSounds::CheckReferences(QRNForm* form, const QRNFormList* list) {
  for (auto& entries : m_categories) {
    if (entries == nullptr) continue;
    for (auto& entry : *entries) {
      // One blocking sound settles the answer. Entries without a sound cannot block.
      if (entry->m_sound != nullptr && !QRNForm::CanCheckInReference(entry->m_sound, form, list)) return false;
    }
  }
  return true;
}

// Goes through all entries without stopping, unlike CheckReferences, so the message can name each
// blocking sound.
void CreatureSounds::ReportReferences(QRNForm* form, const QRNFormList* list, QXString& message) {
  for (auto& entries : m_categories) {
    if (entries == nullptr) continue;
    for (auto& entry : *entries) {
      ObjectFormLinks::AppendFailing(entry->m_sound, form, list, "creature sound (%08X) '%s', ", message);
    }
  }
}

void CreatureSounds::FillListView(HWND list) const {
  if (list == nullptr) return;
  // Read before anything is deleted, since the scroll position is lost with the rows.
  const int top = int(SendMessageA(list, LVM_GETTOPINDEX, 0, 0));
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  // Deletes column 0 until the control reports failure, which means no columns are left. Without
  // this, each refresh would add three more.
  while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != 0) {
  }
  RECT client = {};
  GetClientRect(list, &client);
  // Room for a vertical scroll bar is set aside, so its appearance does not push the columns past
  // the edge. With 500 pixels left, the columns get 100, 50 and 350.
  const float width = float(client.right - client.left - GetSystemMetrics(SM_CXVSCROLL));
  const struct {
    const char* title;
    float share;
  } columns[] = {{"类型", 0.2f}, {"Chance", 0.1f}, {"音效", 0.7f}};
  for (int i = 0; i < 3; ++i) {
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = LVCFMT_LEFT;
    column.cx = int(width * columns[i].share);
    column.pszText = const_cast<char*>(columns[i].title);
    SendMessageA(list, LVM_INSERTCOLUMNA, WPARAM(i), reinterpret_cast<LPARAM>(&column));
  }
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  int row = 0;
  for (const auto& entries : m_categories) {
    if (entries == nullptr) continue;
    for (const auto& entry : *entries) {
      LVITEMA item = {};
      item.mask = LVIF_TEXT | LVIF_PARAM;
      item.iItem = row++;
      // The control asks for the text when it draws a row, and GetListViewText answers from the
      // entry in lParam.
      item.pszText = LPSTR_TEXTCALLBACKA;
      // This is the entry's address, not a copy, so the list must be refilled after entries are
      // removed.
      item.lParam = reinterpret_cast<LPARAM>(entry.get());
      SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
  }
  // Scrolls the row that used to be at the top back into view.
  if (top > 0) SendMessageA(list, LVM_ENSUREVISIBLE, WPARAM(top), FALSE);
}

void CreatureSounds::GetListViewText(NMLVDISPINFOA* info) {
  // The control supplies the buffer and its size. Requests that do not ask for text, or bring no
  // usable buffer, are left unanswered.
  if (info == nullptr || (info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr ||
      info->item.cchTextMax <= 0) {
    return;
  }
  const auto* entry = reinterpret_cast<const CreatureSoundEntry*>(info->item.lParam);
  if (entry == nullptr) return;
  // snprintf cuts longer text to this size and still ends it with a zero.
  const size_t size = size_t(info->item.cchTextMax);
  switch (info->item.iSubItem) {
    case 0: std::snprintf(info->item.pszText, size, "%s", GetCategoryName(entry->m_category)); break;
    case 1: std::snprintf(info->item.pszText, size, "%i", int(entry->m_chance)); break;
    case 2:
      std::snprintf(info->item.pszText, size, "%s", entry->m_sound != nullptr ? entry->m_sound->GetFormEditorID() : "NONE");
      break;
    default: break;
  }
}
