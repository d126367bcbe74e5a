#pragma once
// QRNLeveledList: the component of the leveled actor, item and spell lists.
// It keeps its entries ordered by ascending level (equal levels in the order
// they were added), loads and saves the list's sub-records, resolves them
// after loading, and calculates what the list yields at a level (the editor's
// previews and the expansion of leveled items in containers). UI thread only.

#include "QRNShared/ExtraData/ContainerItemExtra.h"
#include "QRNShared/FormComponents/BaseFormComponent.h"
#include "QRNShared/FormComponents/QRNTComponentDialogFunctions.h"

#include <cstdint>
#include <memory>
#include <vector>

class QRNContainer;
class QRNFile;
class QRNForm;
class QRNLeveledList;

// One entry of a leveled list.
struct LeveledObject {
  QRNForm* m_form = nullptr;  // the object or a nested list; the raw form ID until InitItem
  uint16_t m_count = 1;
  uint16_t m_level = 1;
  std::unique_ptr<ContainerItemExtra> m_extra;  // owned; null for none
};

// One result of a calculation: an object, how many, and its entry data.
struct CalculatedObject {
  QRNForm* m_form = nullptr;
  int32_t m_count = 0;
  ContainerItemExtra m_extra;
};
using CalculatedObjectList = std::vector<CalculatedObject>;

// Whether a form goes into an object combo: (form) -> bool.
using LeveledListComboFilter = bool (*)(QRNForm* form);

// The leveled list's dialog slots, with one for the object combo of its page
// (FillObjectCombo) and one that appends the forms of a type to a combo
// (editor ID as text, the form as item data; deleted forms and forms without
// an editor ID left out; the combo is not cleared). An empty slot leaves the
// combo as it is.
struct QRNLeveledListDialogFunctions : QRNTComponentDialogFunctions<QRNLeveledList> {
  void (*m_fillObjectCombo)(QRNLeveledList* component, HWND combo) = nullptr;
  void (*m_addFormsToCombo)(HWND combo, uint8_t formType, LeveledListComboFilter filter) = nullptr;

  void FillObjectCombo(QRNLeveledList* component, HWND combo) const {
    if (m_fillObjectCombo != nullptr) m_fillObjectCombo(component, combo);
  }
  void AddFormsToCombo(HWND combo, uint8_t formType, LeveledListComboFilter filter) const {
    if (m_addFormsToCombo != nullptr) m_addFormsToCombo(combo, formType, filter);
  }
};

class QRNLeveledList : public BaseFormComponent {
 public:
  static constexpr uint8_t kCalculateFromAllLevels = 0x01;
  static constexpr uint8_t kCalculateForEachItem = 0x02;
  static constexpr uint8_t kUseAll = 0x04;
  static constexpr uint8_t kSpecialLoot = 0x08;  // stored and edited only
  static constexpr uint32_t kMaxEntries = 255;   // the count is one byte in memory and in "LLCT"

  // Controls of the leveled list page (dialog templates 168, 217 and 3250).
  static constexpr int kListControl = 2036;          // IDC_LEVELEDLIST
  static constexpr int kObjectControl = 1021;        // IDC_OBJECT
  static constexpr int kLevelControl = 1063;         // IDC_LEVEL, 1-65535
  static constexpr int kCountControl = 5052;         // IDC_COUNT, 0-65535
  static constexpr int kChanceNoneControl = 1030;    // 0-100
  static constexpr int kChanceGlobalControl = 4032;
  static constexpr int kAllLevelsControl = 1007;     // IDC_ALLBELOW
  static constexpr int kEachItemControl = 1006;
  static constexpr int kUseAllControl = 1008;
  static constexpr int kSpecialLootControl = 1009;
  static constexpr int kPreviewLevelControl = 1405;  // 1-1000
  static constexpr int kPreviewCountControl = 1065;  // 1-100000
  static constexpr int kPreviewButton = 2331;
  static constexpr uint32_t kPopupMenu = 3132;
  static constexpr int kNewCommand = 249;
  static constexpr int kDeleteCommand = 251;
  static constexpr int kCopyEntriesCommand = 40915;
  static constexpr int kPasteEntriesCommand = 40917;

  QRNLeveledList() = default;
  ~QRNLeveledList() override = default;

  // ---- component slots ----
  void InitComponent() override;
  void ResetComponent() override;
  void CopyComponent(BaseFormComponent* source) override;
  bool CompareComponent(BaseFormComponent* other) override;
  void RemoveComponentReferences(QRNForm* deletedForm) override;
  bool CheckComponentReferences(const QRNFormList* list) override;
  void ReportComponentReferences(const QRNFormList* list, QXString& message) override;
  bool HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                    INT_PTR* result) override;
  bool ValidateComponentDialog(HWND window) override;
  void LoadDialog(HWND window) override;
  void GetComponentDialog(HWND window) override;
  void CloseComponentDialog(HWND) override {}
  void CollectAssetPaths(QXTArray<QXFixedString>& paths) override;

  // The editor's dialog code of the calls above and of FillObjectCombo,
  // installed once at start-up.
  using DialogFunctions = QRNLeveledListDialogFunctions;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  // ---- slots 14-19 ----
  // The global's value (truncated toward zero, low 8 bits) when one is set, else chanceNone.
  virtual uint8_t GetChanceNone() const;
  virtual bool GetCalculateForEachItem() const { return (m_flags & kCalculateForEachItem) != 0; }
  // How far below the level CalculateFromAllLevels looks; 0 = no lower limit.
  virtual int32_t GetLevelDifferenceMax() const { return 0; }
  // Calculates the list for level (count 1) and adds the result to target.
  virtual void AddItemsToTarget(QRNContainer* target, uint16_t level, void* context);
  // Slot 18: checks the resolved entries, reporting what is wrong; nothing here.
  virtual void CheckEntries() {}
  // Whether a form of the type may be an entry of this kind of list.
  virtual bool IsValidEntryType(uint8_t formType) const = 0;
  // Slot 20: empties combo and lists the forms that may be entries; here
  // (through the installed dialog code) every form of the inventory item
  // types (no empty entry).
  virtual void FillObjectCombo(HWND combo);
  // Slots 21 and 22: whether an entry yields a male / a female actor; false here.
  virtual bool HasMaleEntry() const { return false; }
  virtual bool HasFemaleEntry() const { return false; }

  // Appends the forms of formType passing filter (null: all) to combo through
  // the installed dialog code, without clearing it.
  static void AddFormsToCombo(HWND combo, uint8_t formType, LeveledListComboFilter filter) {
    s_dialogFunctions.AddFormsToCombo(combo, formType, filter);
  }

  // ---- entry clipboard of the page (copy and paste of whole entry lists) ----
  // Empties the process-wide list of copied entries (also when all data is cleared).
  static void ClearEntryClipboard();
  static uint32_t GetEntryClipboardCount();
  // Replaces the copied entries with this list's.
  void CopyEntries() const;
  // Adds the copied entries whose form is still the one of its ID, may be an
  // entry of this list and would not make it hold itself; true when one was added.
  bool PasteCopiedEntries();

  // ---- data ----
  uint32_t GetEntryCount() const { return uint32_t(m_entries.size()); }
  const LeveledObject& GetEntry(uint32_t index) const { return m_entries[index]; }
  LeveledObject& GetEntry(uint32_t index) { return m_entries[index]; }
  uint8_t GetFlags() const { return m_flags; }
  void SetFlags(uint8_t flags) { m_flags = flags; }
  bool GetCalculateFromAllLevels() const { return (m_flags & kCalculateFromAllLevels) != 0; }
  void SetCalculateFromAllLevels(bool set) { SetFlag(kCalculateFromAllLevels, set); }
  void SetCalculateForEachItem(bool set) { SetFlag(kCalculateForEachItem, set); }
  bool GetUseAll() const { return (m_flags & kUseAll) != 0; }
  void SetUseAll(bool set) { SetFlag(kUseAll, set); }
  void SetLVLD(uint8_t chanceNone) { m_chanceNone = chanceNone; }
  void SetFlag(uint8_t flag, bool set) { m_flags = set ? uint8_t(m_flags | flag) : uint8_t(m_flags & ~flag); }
  QRNForm* GetChanceNoneGlobal() const { return m_chanceNoneGlobal; }
  void SetChanceNoneGlobal(QRNForm* global) { m_chanceNoneGlobal = global; }

  // The value of a global variable (start-up installs QRNGlobal::GetValueOf; 0 without one).
  using GlobalValueFunction = float (*)(const QRNForm* global);
  static void SetGlobalValueFunction(GlobalValueFunction function);
  static GlobalValueFunction GetGlobalValueFunction();

  // ---- entries ----
  // Reuses the first null-form entry at or below level, else inserts after
  // the entries of level and below. Null (nothing changes) when the list
  // already holds kMaxEntries. Takes ownership of extra.
  LeveledObject* AddEntry(uint16_t level, uint16_t count, QRNForm* form, std::unique_ptr<ContainerItemExtra> extra);
  // Removes the entries at the listed indices; the others keep their order.
  void RemoveEntriesAt(const std::vector<uint8_t>& indices);
  void RemoveEntry(const LeveledObject* entry);
  void SortByLevel();
  // True when holding form would make this list hold itself: form is the
  // list's own form, or a leveled list that holds it, directly or through
  // other lists. A list and its dialog's working copy count as one (same form
  // ID). Only lists whose entries are resolved are followed.
  bool WouldHoldItself(QRNForm* form);
  // WouldHoldItself with the warning "Leveled list '%s' cannot hold '%s': ..."
  // naming both lists (category FORMS) when it answers true.
  bool RefuseNestingCycle(QRNForm* form);

  // ---- records ----
  // Reads one of "LVLD", "LVLF", "LVLG", "LLCT", "LVLO", "COED" when the file
  // stands on it (true); false for any other sub-record.
  bool LoadChunk(QRNFile* file);
  // Forgets the entry of the last "LVLO" read: a record's "COED" applies only after its own "LVLO".
  void BeginLoadRecord() { m_lastLoadedEntry = -1; }
  // Writes the list's sub-records after the form's own.
  void SaveLeveledList() const;
  // Resolves the loaded form IDs for owner once all files are loaded.
  void InitItem(QRNForm* owner);

  // ---- calculation ----
  // Adds what the list yields for count calculations at level to results.
  // mode 0 follows the flags, 1 calculates from all levels, 2 rounds the
  // level up to the next entry level. passThrough is handed to nested lists.
  // Counts that would pass the 32-bit range stop at its largest value.
  void Evaluate(uint16_t level, uint32_t count, CalculatedObjectList& results, uint32_t mode, uint32_t passThrough);
  // Chooses one entry for level; (null, 0, null) when nothing was chosen.
  // With recurse, a chosen nested list picks in turn.
  void PickEntry(uint16_t level, bool recurse, uint32_t mode, uint32_t passThrough, QRNForm*& form, uint16_t& count,
                 ContainerItemExtra*& extra);
  // Adds count of form to list, merging with an item of the same form and equal extra.
  static void AddCalculatedObject(CalculatedObjectList& list, QRNForm* form, int32_t count,
                                  const ContainerItemExtra* extra);

  // ---- texts ----
  // "-NONE-", or "%s - %i (%i)" per entry joined by ", " while it fits in size.
  void GetEntriesText(char* buffer, uint32_t size) const;
  // The "Leveled List" column of the form export.
  static void WriteExportColumn(QXString& out, const QRNLeveledList* component, bool header);

 private:
  static inline DialogFunctions s_dialogFunctions;

  // The form this component is part of (null for a component on its own).
  QRNForm* GetOwner();
  void AddFormUsers(QRNForm* owner) const;
  void RemoveFormUsers(QRNForm* owner) const;

  std::vector<LeveledObject> m_entries;
  uint8_t m_chanceNone = 0;
  uint8_t m_flags = 0;
  QRNForm* m_chanceNoneGlobal = nullptr;  // the raw form ID until InitItem
  int32_t m_lastLoadedEntry = -1;         // the entry of the last "LVLO" read, for its "COED"
  bool m_resolved = true;                 // false while entries hold raw form IDs (load to InitItem)

 public:
  // True when the list holds a form of the type, directly or through nested
  // leveled lists (each followed once). Lists whose entries are not resolved
  // yet hold nothing here.
  bool HoldsEntryOfType(uint8_t formType) const;
};

// The leveled list of a form of type 44, 53 or 82; null for any other form.
QRNLeveledList* GetLeveledListOf(QRNForm* form);
