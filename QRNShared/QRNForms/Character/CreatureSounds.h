#pragma once
// CreatureSounds: the sound table an NPC record carries for creatures: up to
// eight categories ("Idle" ... "Conscious Loop"), each a list of entries
// {sound descriptor, chance 0-100}. The NPC form owns one and calls these
// for its load, save, initialisation, copy, compare and references. Entries
// keep the order they were read or added in, so saves do not vary from run
// to run. UI thread only.
//
// Sub-records inside the NPC record, per category with entries: CSDT (u32
// category), then per entry CSDI (u32 sound form ID, 0 for none) and CSDC
// (1 byte, chance).

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Win32/Win32.h"
#include "QRNShared/FormComponents/BaseFormComponent.h"

class QRNFile;
class QRNForm;
class QXString;

struct CreatureSoundEntry {
  QRNForm* m_sound = nullptr;  // null until InitItems resolves m_soundID (or when it does not resolve)
  uint32_t m_soundID = 0;
  uint8_t m_chance = 0;
  int32_t m_category = 0;
};

class CreatureSounds {
 public:
  static constexpr uint32_t kCategoryCount = 8;
  using Category = std::vector<std::unique_ptr<CreatureSoundEntry>>;

  CreatureSounds() = default;
  virtual ~CreatureSounds() = default;
  CreatureSounds(const CreatureSounds&) = delete;
  CreatureSounds& operator=(const CreatureSounds&) = delete;

  // The name of category 0-7, "UNKNOWN" for others.
  static const char* GetCategoryName(int32_t category);

  // The category's entries, or null (absent, or an index above 7).
  Category* GetCategory(uint32_t index) { return index < kCategoryCount ? m_categories[index].get() : nullptr; }
  const Category* GetCategory(uint32_t index) const {
    return index < kCategoryCount ? m_categories[index].get() : nullptr;
  }
  // At a CSDI whose next sub-record is its CSDC: reads both and appends the
  // entry to category (moving past the CSDI). False, nothing added, for
  // another sub-record, a CSDI without CSDC or a category above 7.
  bool LoadEntry(QRNFile* file, uint32_t category);
  // Appends an entry; false for a category above 7.
  bool AddEntry(uint32_t category, QRNForm* sound, uint32_t soundID, uint8_t chance);
  // CSDT, then CSDI and CSDC per entry, categories 0-7 in order.
  void Save() const;
  // Each entry's sound ID, rewritten for owner's file, looked up as a sound
  // descriptor; missing ones are reported under AUDIO and keep no sound.
  void InitItems(QRNForm* owner);
  // This table becomes a copy of other's.
  void CopyFrom(const CreatureSounds& other);
  // True when other is absent or any category differs in its entries'
  // category, sound or chance, position by position.
  bool IsDifferent(const CreatureSounds* other) const;
  // Drops every entry of the deleted form (and empty slots).
  void RemoveSound(const QRNForm* form);
  void ClearCategory(uint32_t index);

  // False when a sound may not be checked in along with form.
  virtual bool CheckReferences(QRNForm* form, const QRNFormList* list);
  // Appends "creature sound (%08X) '%s', " per sound that blocks the check-in.
  virtual void ReportReferences(QRNForm* form, const QRNFormList* list, QXString& message);

  // The NPC dialog's list: three columns ("类型", "Chance", "音效"), one
  // callback item per entry (categories in order), the top row kept on refresh.
  void FillListView(HWND list) const;
  // A display-info request of that list: category name, chance ("%i"), the
  // sound's editor ID or "NONE".
  static void GetListViewText(NMLVDISPINFOA* info);

 private:
  std::unique_ptr<Category> m_categories[kCategoryCount];
};
