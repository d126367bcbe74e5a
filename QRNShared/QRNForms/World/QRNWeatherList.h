#pragma once
// QRNWeatherList: the weathers a climate (or a region) may show, each with a
// chance in percent and an optional global that gives the chance instead,
// kept sorted by chance, highest first. It loads and saves itself as one
// sub-record of its owner's record: n entries of 12 bytes {u32 weather form
// ID, i32 chance, u32 global form ID or 0}; an empty list writes nothing.
// This is the part the climate's record needs; the list's own dialog
// component comes with the weather forms. UI thread.

#include <cstdint>
#include <vector>

class QRNFile;
class QRNForm;
class QRNGlobal;
class QRNWeather;

class QRNWeatherList {
 public:
  struct Entry {
    QRNWeather* m_weather = nullptr;  // null when the ID named no weather
    int32_t m_chance = 0;
    QRNGlobal* m_global = nullptr;
    // The IDs as read, written back for a weather or global that did not resolve.
    uint32_t m_weatherID = 0;
    uint32_t m_globalID = 0;
  };

  QRNWeatherList() = default;

  // Reads the file's current sub-record (whole entries only; one shorter
  // than an entry leaves the list as it was). Unknown weathers are reported
  // (DEFAULT) and kept without a weather; their IDs are saved as read.
  void Load(QRNFile* file, QRNForm* owner);
  // Writes the entries under signature; nothing when empty.
  void Save(uint32_t signature) const;
  // Unless appending, empties this list first; appends a copy of each entry of other.
  void Copy(const QRNWeatherList& other, bool append);
  // True when different: null other; another entry count; an entry of this
  // list without an identical entry in the other.
  bool Compare(const QRNWeatherList* other) const;
  void Clear() { m_entries.clear(); }
  void AddToFront(const Entry& entry) { m_entries.insert(m_entries.begin(), entry); }
  // Orders the entries by chance, highest first.
  void Sort();

  uint32_t GetCount() const { return uint32_t(m_entries.size()); }
  const Entry& GetEntry(uint32_t index) const { return m_entries[index]; }

 private:
  std::vector<Entry> m_entries;
};
