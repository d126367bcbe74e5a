#pragma once
// QRNWeatherList: the possible weathers of a climate or a region with their
// chances, kept sorted by chance, highest first. It is one sub-record of its
// owner's record (the owner chooses the signature, e.g. WLST): n entries of
// 12 bytes {u32 weather form ID, i32 chance, u32 global form ID or 0}; an
// empty list writes nothing. It picks a weather at random by the chances for
// the sky, and it is a dialog component of its owner's dialog (a list view,
// a weather combo box, an add button and a popup menu, whose ids the owner
// sets), with a check that the chances add up to 100. The dialog operations
// are the editor's code, installed at start-up (WeatherListDialog). UI thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Win32/Win32Types.h"

class QRNFile;
class QRNForm;
class QRNGlobal;
class QRNWeather;
struct HWND__;
typedef HWND__* HWND;

class QRNWeatherList {
 public:
  static constexpr uint32_t kEntrySize = 12;

  // One possible weather. The form IDs are kept when a form does not
  // resolve, so that saving writes back what was read.
  struct Entry {
    QRNWeather* m_weather = nullptr;
    int32_t m_chance = 0;  // percent
    QRNGlobal* m_global = nullptr;
    uint32_t m_weatherID = 0;
    uint32_t m_globalID = 0;

    // The global's current value truncated to an integer when a global is set, else the chance.
    int32_t GetEffectiveChance() const;
    // The form IDs the entry writes.
    uint32_t GetWeatherFormID() const;
    uint32_t GetGlobalFormID() const;
  };

  // The sum warning's states.
  enum class WarningState : uint32_t { kNormal = 0, kIgnored = 1, kRetryPending = 2 };

  // The dialog operations the editor installs (null: the component does nothing there).
  struct DialogFunctions {
    bool (*m_handleMessage)(QRNWeatherList* list, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result) = nullptr;
    bool (*m_validate)(QRNWeatherList* list, HWND window) = nullptr;
    void (*m_setupColumns)(QRNWeatherList* list, HWND window) = nullptr;
    void (*m_loadDialog)(QRNWeatherList* list, HWND window) = nullptr;
    void (*m_getDialog)(QRNWeatherList* list, HWND window) = nullptr;
    void (*m_clearDialog)(QRNWeatherList* list, HWND window) = nullptr;
  };
  static void SetDialogFunctions(const DialogFunctions& functions);

  // Orders two entries: true when first goes before second.
  using Comparison = bool (*)(const Entry& first, const Entry& second);
  // Higher chance first.
  static bool CompareByChance(const Entry& first, const Entry& second);

  QRNWeatherList() = default;
  virtual ~QRNWeatherList();
  QRNWeatherList(const QRNWeatherList&) = delete;
  QRNWeatherList& operator=(const QRNWeatherList&) = delete;

  // Reads the file's current sub-record for owner (whose form ID the
  // warnings name): whole entries only; a sub-record shorter than one entry,
  // or one that cannot be read (reported), leaves the list as it was.
  bool Load(QRNFile* file, QRNForm* owner);
  // Writes the sub-record (nothing for an empty list).
  void Save(uint32_t signature) const;
  // Unless append, frees this list's entries first; then a copy of each
  // entry of other, its control ids and its warning state.
  void Copy(const QRNWeatherList& other, bool append);
  // True when an entry of the weather has a non-zero effective chance.
  bool HasWeather(const QRNWeather* weather) const;
  // A weather picked by the effective chances (from the list's generator),
  // null when their positive sum is not above 0.
  QRNWeather* PickWeather();
  // As PickWeather with a given 32-bit random number.
  QRNWeather* PickWeather(uint32_t random) const;
  // A Shell sort of the entries by comparison.
  void Sort(Comparison comparison);
  // True when different: other null, a different count, or an entry of
  // this list without an identical entry (all 12 bytes) in other.
  bool Compare(const QRNWeatherList* other) const;

  // ---- dialog component ----
  virtual bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result);
  virtual bool ValidateDialog(HWND window);
  virtual void SetupColumns(HWND window);
  virtual void LoadDialog(HWND window);
  virtual void GetDialog(HWND window);
  virtual void ClearDialog(HWND window);

  // ---- entries (owned) ----
  uint32_t GetCount() const { return uint32_t(m_entries.size()); }
  Entry* GetEntry(uint32_t index) const { return index < m_entries.size() ? m_entries[index].get() : nullptr; }
  // Appends a new entry; the list owns it.
  Entry* AddEntry(QRNWeather* weather, int32_t chance, QRNGlobal* global);
  // Takes the entry out of the list and hands it to the caller (null when not in the list).
  std::unique_ptr<Entry> DetachEntry(const Entry* entry);
  // Inserts an entry before the first one of a lower chance.
  void InsertByChance(std::unique_ptr<Entry> entry);
  void Clear() { m_entries.clear(); }

  // ---- ids of the owner's dialog ----
  uint32_t m_uiWeatherListID = 0;
  uint32_t m_uiComboBoxID = 0;
  uint32_t m_uiAddButtonID = 0;
  uint32_t m_uiPopupID = 0;
  uint32_t m_deleteCommandID = 0;
  WarningState m_warningState = WarningState::kNormal;

 private:
  std::vector<std::unique_ptr<Entry>> m_entries;
};
