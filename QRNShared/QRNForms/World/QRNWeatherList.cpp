/*
 * Keeps a list of weathers with chances, reads and writes it as a record chunk, and draws a
 * weather at random in proportion to the chances. Load turns raw form IDs into pointers where it
 * can; an entry holds either the pointer or the ID, and the ID getters hide the difference from
 * Save and Compare. A global attached to an entry replaces its chance when a weather is drawn,
 * while sorting, comparing and saving use the stored chance. Entries belong to the list through
 * unique_ptr. Dialog calls are forwarded to a table of functions shared by all lists.
 */
#include "QRNShared/QRNForms/World/QRNWeatherList.h"

#include <algorithm>

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Gameplay/QRNGlobal.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNWeather.h"
#include "QXCore/QXRandomNumberGenerator.h"
#include "QXMain/MessageHandler.h"

namespace {

QRNWeatherList::DialogFunctions g_dialogFunctions;

// The generator of every weather list, made on first use and seeded from the clock on its first draw.
QXRandomNumberGenerator& WeatherListGenerator() {
  static QXRandomNumberGenerator generator;
  return generator;
}

// Compares by form ID, not by pointer, so an entry whose weather did not resolve still equals a
// resolved one with the same ID.
bool SameBytes(const QRNWeatherList::Entry& first, const QRNWeatherList::Entry& second) {
  return first.GetWeatherFormID() == second.GetWeatherFormID() && first.m_chance == second.m_chance &&
         first.GetGlobalFormID() == second.GetGlobalFormID();
}

}  // namespace

// The cast drops the fraction: a global of 12.9 counts as 12, and one of 0.5 as 0, which keeps the
// entry from being drawn.
int32_t QRNWeatherList::Entry::GetEffectiveChance() const {
  return m_global != nullptr ? int32_t(m_global->GetValue()) : m_chance;
}

uint32_t QRNWeatherList::Entry::GetWeatherFormID() const {
  return m_weather != nullptr ? m_weather->GetFormID() : m_weatherID;
}

uint32_t QRNWeatherList::Entry::GetGlobalFormID() const {
  return m_global != nullptr ? m_global->GetFormID() : m_globalID;
}

void QRNWeatherList::SetDialogFunctions(const DialogFunctions& functions) { g_dialogFunctions = functions; }

// Puts higher chances first. Equal chances must answer false both ways, or Sort would keep moving
// equal entries past each other.
bool QRNWeatherList::CompareByChance(const Entry& first, const Entry& second) {
  return first.m_chance > second.m_chance;
}

QRNWeatherList::~QRNWeatherList() = default;

bool QRNWeatherList::Load(QRNFile* file, QRNForm* owner) {
  if (file == nullptr) return false;
  const uint32_t count = file->GetChunkSize() / kEntrySize;
  // The early returns come before the clear below, so a failed load leaves the present entries in
  // place.
  if (count == 0) return false;
  const uint8_t* data = file->GetChunkPointer();
  if (data == nullptr) {
    ReportWarning(WarningCategory::Forms, "Error getting QRNWeatherList chunk for form ID: %d",
                  owner != nullptr ? int32_t(owner->GetFormID()) : 0);
    return false;
  }
  m_entries.clear();
  const bool swap = file->NeedsByteSwap();
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* bytes = data + i * kEntrySize;
    auto entry = std::make_unique<Entry>();
    entry->m_weatherID = QRNRecordBuffer::GetUInt32(bytes, swap);
    entry->m_chance = int32_t(QRNRecordBuffer::GetUInt32(bytes + 4, swap));
    entry->m_globalID = QRNRecordBuffer::GetUInt32(bytes + 8, swap);
    // The ID must be corrected for the load order before the lookup, which would otherwise search
    // for the file's own numbering.
    ResolveFormIDLoadOrder(entry->m_weatherID, file);
    entry->m_weather = dynamic_cast<QRNWeather*>(QRNForm::LookupByID(entry->m_weatherID));
    // An entry without a weather is kept with its raw ID, so the next Save writes the reference
    // back instead of losing it.
    if (entry->m_weather == nullptr) {
      ReportWarning(WarningCategory::Default,
                    "Error while loading weather list...cannot identify QRNWeather from form ID: (%08X)",
                    entry->m_weatherID);
    } else {
      entry->m_weatherID = 0;
    }
    if (entry->m_globalID != 0) {
      ResolveFormIDLoadOrder(entry->m_globalID, file);
      entry->m_global = dynamic_cast<QRNGlobal*>(QRNForm::LookupByID(entry->m_globalID));
      // A global that does not resolve is kept by ID without a warning, and the entry then falls
      // back to its stored chance.
      if (entry->m_global != nullptr) entry->m_globalID = 0;
    }
    // Inserting at the front reverses the record order, which decides how entries of equal chance
    // are ordered after the sort.
    m_entries.insert(m_entries.begin(), std::move(entry));
  }
  Sort(&CompareByChance);
  return true;
}

// Writes three words per entry in the order Load reads them: weather, chance, global. An empty
// list writes no chunk at all.
void QRNWeatherList::Save(uint32_t signature) const {
  if (m_entries.empty()) return;
  std::vector<uint32_t> words;
  words.reserve(m_entries.size() * 3);
  for (const auto& entry : m_entries) {
    words.push_back(entry->GetWeatherFormID());
    words.push_back(uint32_t(entry->m_chance));
    words.push_back(entry->GetGlobalFormID());
  }
  QRNForm::AddUInt32ArrayChunk(signature, words.data(), uint32_t(words.size()), false);
}

void QRNWeatherList::Copy(const QRNWeatherList& other, bool append) {
  // Without this check a replacing copy onto itself would clear its own source, and an appending
  // one would grow the list it is walking.
  if (&other == this) return;
  if (!append) m_entries.clear();
  // Each entry is cloned, so later edits to one list do not reach the other. The control IDs below
  // are taken over even when appending.
  for (const auto& entry : other.m_entries) m_entries.push_back(std::make_unique<Entry>(*entry));
  m_uiWeatherListID = other.m_uiWeatherListID;
  m_uiComboBoxID = other.m_uiComboBoxID;
  m_uiAddButtonID = other.m_uiAddButtonID;
  m_uiPopupID = other.m_uiPopupID;
  m_deleteCommandID = other.m_deleteCommandID;
  m_warningState = other.m_warningState;
}

// A weather whose effective chance is 0 counts as absent, even though its entry is in the list.
bool QRNWeatherList::HasWeather(const QRNWeather* weather) const {
  return std::any_of(m_entries.begin(), m_entries.end(), [weather](const std::unique_ptr<Entry>& entry) {
    return entry->m_weather == weather && entry->GetEffectiveChance() != 0;
  });
}

QRNWeather* QRNWeatherList::PickWeather() {
  return PickWeather(WeatherListGenerator().GetRandom(0xFFFFFFFFu));
}

// Lays the chances end to end and returns the weather whose interval holds the random value. With
// chances 50, 30 and 20, a random of 165 gives 165 % 100 = 65; the first covers 0 to 49 and the
// second 50 to 79, so the second is picked. Null when no chance is positive, or when the picked
// entry's weather is unresolved.
QRNWeather* QRNWeatherList::PickWeather(uint32_t random) const {
  // Only positive chances take part: a negative one (a global below 0) would
  // shift the intervals of the others.
  int64_t sum = 0;
  // Summed in 64 bits, because a few large 32-bit chances would overflow an int32_t.
  for (const auto& entry : m_entries) sum += std::max(entry->GetEffectiveChance(), 0);
  if (sum <= 0) return nullptr;
  const int64_t value = int64_t(random % uint64_t(sum));
  int64_t total = 0;
  for (const auto& entry : m_entries) {
    const int32_t chance = entry->GetEffectiveChance();
    if (chance <= 0) continue;
    if (value >= total && value <= total + chance - 1) return entry->m_weather;
    total += chance;
  }
  return nullptr;
}

// A shell sort: each pass is an insertion sort over entries a gap apart. Up to 36 entries the
// starting gap is 1, so equal entries keep their order; from 37 on it starts at 4 or more and they
// may change places.
void QRNWeatherList::Sort(Comparison comparison) {
  const size_t count = m_entries.size();
  if (comparison == nullptr || count < 2) return;
  // Gaps 1, 4, 13, 40, ... (h = 3h + 1), the largest first.
  size_t gap = 1;
  while (gap * 3 + 1 <= (count - 1) / 9) gap = gap * 3 + 1;
  for (; gap > 0; gap /= 3) {
    for (size_t i = gap; i < count; ++i) {
      // Lifting the entry out leaves an empty slot that the loop shifts back; nothing may read
      // that slot until the entry is put down again.
      std::unique_ptr<Entry> moving = std::move(m_entries[i]);
      size_t j = i;
      while (j >= gap && comparison(*moving, *m_entries[j - gap])) {
        m_entries[j] = std::move(m_entries[j - gap]);
        j -= gap;
      }
      m_entries[j] = std::move(moving);
    }
  }
}

// True means the lists differ, and a null list always does. Entries are looked up anywhere in the
// other list, so order does not matter.
bool QRNWeatherList::Compare(const QRNWeatherList* other) const {
  if (other == nullptr) return true;
  if (m_entries.size() != other->m_entries.size()) return true;
  for (const auto& entry : m_entries) {
    const bool found = std::any_of(other->m_entries.begin(), other->m_entries.end(),
                                   [&entry](const std::unique_ptr<Entry>& candidate) { return SameBytes(*entry, *candidate); });
    if (!found) return true;
  }
  return false;
}

// Appends without sorting. The returned pointer is owned by the list and survives growth or
// sorting, since only the unique_ptrs move.
QRNWeatherList::Entry* QRNWeatherList::AddEntry(QRNWeather* weather, int32_t chance, QRNGlobal* global) {
  auto entry = std::make_unique<Entry>();
  entry->m_weather = weather;
  entry->m_chance = chance;
  entry->m_global = global;
  m_entries.push_back(std::move(entry));
  return m_entries.back().get();
}

// Hands ownership to the caller, or returns null if the entry is not in this list. With
// InsertByChance it can move an entry after its chance has changed.
std::unique_ptr<QRNWeatherList::Entry> QRNWeatherList::DetachEntry(const Entry* entry) {
  auto it = std::find_if(m_entries.begin(), m_entries.end(),
                         [entry](const std::unique_ptr<Entry>& candidate) { return candidate.get() == entry; });
  if (it == m_entries.end()) return nullptr;
  std::unique_ptr<Entry> detached = std::move(*it);
  m_entries.erase(it);
  return detached;
}

// Expects a list already sorted by descending chance. The entry goes before the first lower
// chance, so after its equals: 30 put into 50, 30, 10 lands between 30 and 10.
void QRNWeatherList::InsertByChance(std::unique_ptr<Entry> entry) {
  if (!entry) return;
  auto it = std::find_if(m_entries.begin(), m_entries.end(), [&entry](const std::unique_ptr<Entry>& candidate) {
    return candidate->m_chance < entry->m_chance;
  });
  m_entries.insert(it, std::move(entry));
}

// Without an installed handler the message is reported as not handled.
bool QRNWeatherList::HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                         INT_PTR* result) {
  return g_dialogFunctions.m_handleMessage != nullptr &&
         g_dialogFunctions.m_handleMessage(this, window, message, wParam, lParam, result);
}

// Without an installed check the dialog counts as valid, so a missing editor does not block it.
bool QRNWeatherList::ValidateDialog(HWND window) {
  return g_dialogFunctions.m_validate == nullptr || g_dialogFunctions.m_validate(this, window);
}

void QRNWeatherList::SetupColumns(HWND window) {
  if (g_dialogFunctions.m_setupColumns != nullptr) g_dialogFunctions.m_setupColumns(this, window);
}

void QRNWeatherList::LoadDialog(HWND window) {
  if (g_dialogFunctions.m_loadDialog != nullptr) g_dialogFunctions.m_loadDialog(this, window);
}

void QRNWeatherList::GetDialog(HWND window) {
  if (g_dialogFunctions.m_getDialog != nullptr) g_dialogFunctions.m_getDialog(this, window);
}

void QRNWeatherList::ClearDialog(HWND window) {
  if (g_dialogFunctions.m_clearDialog != nullptr) g_dialogFunctions.m_clearDialog(this, window);
}
