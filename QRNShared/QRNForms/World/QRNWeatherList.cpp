#include "QRNShared/QRNForms/World/QRNWeatherList.h"

#include <algorithm>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Gameplay/QRNGlobal.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNWeather.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr uint32_t kEntrySize = 12;

// The form's ID, or the ID as read when the form did not resolve.
uint32_t FormIDOf(const QRNForm* form, uint32_t readID) { return form != nullptr ? form->GetFormID() : readID; }

}  // namespace

void QRNWeatherList::Load(QRNFile* file, QRNForm* owner) {
  if (file == nullptr) return;
  const uint8_t* bytes = file->GetChunkPointer();
  const uint32_t count = bytes != nullptr ? file->GetChunkSize() / kEntrySize : 0;
  if (count == 0) return;
  const bool swap = file->NeedsByteSwap();
  m_entries.clear();
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* entry = bytes + i * kEntrySize;
    uint32_t weatherID = QRNRecordBuffer::GetUInt32(entry, swap);
    uint32_t globalID = QRNRecordBuffer::GetUInt32(entry + 8, swap);
    Entry loaded;
    loaded.m_chance = int32_t(QRNRecordBuffer::GetUInt32(entry + 4, swap));
    loaded.m_weatherID = weatherID;
    loaded.m_globalID = globalID;
    ResolveFormIDLoadOrder(weatherID, file);
    loaded.m_weather = dynamic_cast<QRNWeather*>(QRNForm::LookupByID(weatherID));
    if (loaded.m_weather == nullptr) {
      ReportWarning(WarningCategory::Default,
                    "Error while loading weather list...cannot identify QRNWeather from form ID: (%08X)", weatherID);
    } else if (owner != nullptr) {
      loaded.m_weather->AddFormUser(owner);
    }
    if (globalID != 0) {
      ResolveFormIDLoadOrder(globalID, file);
      loaded.m_global = dynamic_cast<QRNGlobal*>(QRNForm::LookupByID(globalID));
    }
    m_entries.insert(m_entries.begin(), loaded);
  }
  Sort();
}

void QRNWeatherList::Save(uint32_t signature) const {
  if (m_entries.empty()) return;
  const bool swap = IsByteSwappedSave();
  std::vector<uint8_t> bytes(m_entries.size() * kEntrySize);
  for (size_t i = 0; i < m_entries.size(); ++i) {
    uint8_t* out = &bytes[i * kEntrySize];
    QRNRecordBuffer::PutUInt32(out, FormIDOf(m_entries[i].m_weather, m_entries[i].m_weatherID), swap);
    QRNRecordBuffer::PutUInt32(out + 4, uint32_t(m_entries[i].m_chance), swap);
    QRNRecordBuffer::PutUInt32(out + 8, FormIDOf(m_entries[i].m_global, m_entries[i].m_globalID), swap);
  }
  QRNRecordBuffer::AddChunk(signature, bytes.data(), uint32_t(bytes.size()));
}

void QRNWeatherList::Copy(const QRNWeatherList& other, bool append) {
  if (&other == this) return;
  if (!append) m_entries.clear();
  m_entries.insert(m_entries.end(), other.m_entries.begin(), other.m_entries.end());
}

bool QRNWeatherList::Compare(const QRNWeatherList* other) const {
  if (other == nullptr) return true;
  if (m_entries.size() != other->m_entries.size()) return true;
  for (const Entry& entry : m_entries) {
    const bool found = std::any_of(other->m_entries.begin(), other->m_entries.end(), [&](const Entry& candidate) {
      return FormIDOf(candidate.m_weather, candidate.m_weatherID) == FormIDOf(entry.m_weather, entry.m_weatherID) &&
             candidate.m_chance == entry.m_chance &&
             FormIDOf(candidate.m_global, candidate.m_globalID) == FormIDOf(entry.m_global, entry.m_globalID);
    });
    if (!found) return true;
  }
  return false;
}

void QRNWeatherList::Sort() {
  std::stable_sort(m_entries.begin(), m_entries.end(),
                   [](const Entry& a, const Entry& b) { return a.m_chance > b.m_chance; });
}
