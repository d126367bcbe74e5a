#pragma once
// VLTPerk: a perk (form type 92, record PERK) that actors hold in ranks: a
// name, description and icon, a five-byte DATA block, conditions, a next
// perk and an ordered list of entries. Each entry applies from a rank with
// a priority and is a quest stage, an ability, or a function applied at one
// of the 91 entry points, with its data and one condition list per
// condition tab of the entry point.
//
// Record: EDID, VMAD; FULL; DESC; ICON; CTDA...; DATA 5 {trait, level, rank
// count, playable, hidden}; NNAM 4 (when set); per entry PRKE 3 {type,
// rank, priority}, the kind's sub-records, PRKF 0. Quest: DATA 8 {u32
// quest, stage, 3 reserved}; ability: DATA 4 {u32 spell} when set; entry
// point: DATA 3 {entry point, function, tab count}, PRKC 1 + CTDA per
// non-empty tab, then the function data. Entries are kept (and saved) in
// the entry order: rank, then higher priority first, then type. UI thread,
// but for CheckConditionFilters.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/FormComponents/QRNDescription.h"
#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/FormComponents/QRNIcon.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiRefObject.h"

class QRNFile;
class QRNQuest;
class SpellItem;
class VLTEntryPointFunctionData;
class VLTPerk;

// One row of the entry-point table: name, condition tab labels, function category.
struct PerkEntryPointInfo {
  const char* m_name;
  const char* const* m_tabs;
  uint8_t m_tabCount;
  uint8_t m_category;
};

namespace perk_entry_points {
constexpr uint32_t kEntryPointCount = 91;
// The row, or null past the table (an entry point byte read from a file may be anything).
const PerkEntryPointInfo* GetEntryPointInfo(uint32_t entryPoint);
// The name; "" past the table.
const char* GetEntryPointName(uint32_t entryPoint);
}  // namespace perk_entry_points

class VLTPerkEntry {
 public:
  enum Type : uint8_t { kQuest = 0, kAbility = 1, kEntryPoint = 2 };

  // A new entry of type 0-2 (rank 0, priority 0, no data) for perk; null for other types.
  static VLTPerkEntry* Create(uint32_t type, VLTPerk* perk);
  // The label of column 2: "任务", "Ability", "切入点"; "" for other types.
  static const char* GetTypeLabel(uint32_t type);

  virtual ~VLTPerkEntry() = default;
  // Entry points: the condition tabs against one filter form per tab.
  virtual bool CheckConditionFilters(uint32_t /*count*/, QRNForm* const* /*filters*/) { return false; }
  virtual uint8_t GetFunction() const { return 0; }
  virtual VLTEntryPointFunctionData* GetFunctionData() const { return nullptr; }
  virtual uint8_t GetType() const = 0;
  virtual void ClearData() {}
  virtual void InitItem(QRNForm* /*owner*/) {}
  virtual VLTPerkEntry* Clone() const = 0;
  virtual void CopyRankAndPriority(const VLTPerkEntry& other) {
    m_rank = other.m_rank;
    m_priority = other.m_priority;
  }
  virtual bool IsDifferent(const VLTPerkEntry* other) const {
    return other == nullptr || other->m_rank != m_rank || other->m_priority != m_priority;
  }
  // PRKE, the kind's sub-records, PRKF.
  virtual void Save() const;
  // Reads from the sub-record after PRKE up to PRKF (left current) or the record's end.
  virtual bool Load(QRNFile* /*file*/) { return true; }
  virtual void SetPerk(VLTPerk* /*perk*/) {}
  virtual uint16_t GetFragmentID() const { return 0xFFFF; }
  // The perk dialog's entry list: 0 rank + 1, 1 priority, 2 type label, 3
  // the quest, spell or entry point, 4 stage or function, 5-6 function data.
  virtual void GetColumnText(uint32_t column, char* buffer, size_t size) const;
  // The quest's or spell's editor ID, or the entry point's name.
  virtual const char* GetDetailText() const = 0;
  virtual bool CheckFormReferences(QRNForm* /*owner*/, const QRNFormList* /*list*/) { return true; }
  virtual void RemoveFormReference(QRNForm* /*form*/) {}
  virtual void ReportFormReferences(QRNForm* /*owner*/, const QRNFormList* /*list*/, QXString& /*text*/) {}

  uint8_t GetRank() const { return m_rank; }
  void SetRank(uint8_t rank) { m_rank = rank; }
  uint8_t GetPriority() const { return m_priority; }
  void SetPriority(uint8_t priority) { m_priority = priority; }
  // The entry's fragment pane, made and used by the editor (null until it
  // asks); the entry keeps it for its lifetime. Not copied by Clone.
  NiRefObject* GetFragmentPaneObject() const { return m_fragmentPane; }
  void SetFragmentPaneObject(NiRefObject* pane) { m_fragmentPane = pane; }

 protected:
  virtual void SaveContent() const {}

 private:
  uint8_t m_rank = 0;
  uint8_t m_priority = 0;
  NiPointer<NiRefObject> m_fragmentPane;
};

// The perk gives a quest stage.
class VLTQuestPerkEntry : public VLTPerkEntry {
 public:
  uint8_t GetType() const override { return kQuest; }
  // Resolves the quest with "Unable to find quest ..." (MASTERFILE).
  void InitItem(QRNForm* owner) override;
  // The reserved bytes are not copied (new entries carry zeros).
  VLTPerkEntry* Clone() const override;
  bool IsDifferent(const VLTPerkEntry* other) const override;
  // DATA must be 8 bytes.
  bool Load(QRNFile* file) override;
  void GetColumnText(uint32_t column, char* buffer, size_t size) const override;
  const char* GetDetailText() const override;
  bool CheckFormReferences(QRNForm* owner, const QRNFormList* list) override;
  void RemoveFormReference(QRNForm* form) override;
  void ReportFormReferences(QRNForm* owner, const QRNFormList* list, QXString& text) override;

  QRNQuest* GetQuest() const { return m_quest; }
  uint32_t GetStoredQuestID() const { return m_questID; }
  void SetQuest(QRNQuest* quest) {
    m_quest = quest;
    m_questID = 0;
  }
  uint8_t GetStage() const { return m_stage; }
  void SetStage(uint8_t stage) { m_stage = stage; }
  const uint8_t* GetReserved() const { return m_reserved; }

 protected:
  void SaveContent() const override;

 private:
  QRNQuest* m_quest = nullptr;
  uint32_t m_questID = 0;  // the file's ID until InitItem
  uint8_t m_stage = 0;
  uint8_t m_reserved[3] = {};
};

// The perk gives a spell (an ability).
class VLTAbilityPerkEntry : public VLTPerkEntry {
 public:
  uint8_t GetType() const override { return kAbility; }
  // Resolves the spell with "Unable to find ability ..." (MASTERFILE).
  void InitItem(QRNForm* owner) override;
  VLTPerkEntry* Clone() const override;
  bool IsDifferent(const VLTPerkEntry* other) const override;
  // DATA must be 4 bytes.
  bool Load(QRNFile* file) override;
  void GetColumnText(uint32_t column, char* buffer, size_t size) const override;
  const char* GetDetailText() const override;
  bool CheckFormReferences(QRNForm* owner, const QRNFormList* list) override;
  void RemoveFormReference(QRNForm* form) override;
  void ReportFormReferences(QRNForm* owner, const QRNFormList* list, QXString& text) override;

  SpellItem* GetSpell() const { return m_spell; }
  uint32_t GetStoredSpellID() const { return m_spellID; }
  void SetSpell(SpellItem* spell) {
    m_spell = spell;
    m_spellID = 0;
  }

 protected:
  void SaveContent() const override;

 private:
  SpellItem* m_spell = nullptr;
  uint32_t m_spellID = 0;  // the file's ID until InitItem
};

// The perk applies a function at an entry point.
class VLTEntryPointPerkEntry : public VLTPerkEntry {
 public:
  VLTEntryPointPerkEntry() = default;
  ~VLTEntryPointPerkEntry() override;
  VLTEntryPointPerkEntry(const VLTEntryPointPerkEntry&) = delete;
  VLTEntryPointPerkEntry& operator=(const VLTEntryPointPerkEntry&) = delete;

  // One filter form per condition tab: a base object is tested on a shared
  // temporary reference, a reference on itself, anything else (or none)
  // passes only an empty tab. A count other than the tab count is reported
  // (FORMS) and fails.
  bool CheckConditionFilters(uint32_t count, QRNForm* const* filters) override;
  uint8_t GetFunction() const override { return m_function; }
  VLTEntryPointFunctionData* GetFunctionData() const override { return m_data.get(); }
  uint8_t GetType() const override { return kEntryPoint; }
  // The condition lists and the data go; entry point, function and tab count 0.
  void ClearData() override;
  void InitItem(QRNForm* owner) override;
  VLTPerkEntry* Clone() const override;
  bool IsDifferent(const VLTPerkEntry* other) const override;
  // DATA must be 3 bytes and come before any CTDA; PRKC picks the tab (a
  // tab past the tab count drops its items with a MASTERFILE warning);
  // EPFT makes the data; EPF2, EPF3, EPFD (and the old script sub-records)
  // need data to exist.
  bool Load(QRNFile* file) override;
  void SetPerk(VLTPerk* perk) override;
  uint16_t GetFragmentID() const override;
  void GetColumnText(uint32_t column, char* buffer, size_t size) const override;
  const char* GetDetailText() const override;
  bool CheckFormReferences(QRNForm* owner, const QRNFormList* list) override;
  void RemoveFormReference(QRNForm* form) override;
  void ReportFormReferences(QRNForm* owner, const QRNFormList* list, QXString& text) override;

  uint8_t GetEntryPoint() const { return m_entryPoint; }
  void SetEntryPoint(uint8_t entryPoint) { m_entryPoint = entryPoint; }
  void SetFunction(uint8_t function) { m_function = function; }
  uint8_t GetTabCount() const { return m_tabCount; }
  // Replaces the condition lists by count empty ones.
  void ResetConditionTabs(uint8_t count);
  QRNCondition* GetConditions(uint32_t tab) { return tab < m_tabCount ? m_conditions[tab].get() : nullptr; }
  const QRNCondition* GetConditions(uint32_t tab) const { return tab < m_tabCount ? m_conditions[tab].get() : nullptr; }
  // Takes the data over (null for none).
  void SetFunctionData(VLTEntryPointFunctionData* data);
  VLTPerk* GetPerk() const { return m_perk; }

 protected:
  void SaveContent() const override;

 private:
  uint8_t m_entryPoint = 0;
  uint8_t m_function = 0;
  uint8_t m_tabCount = 0;
  std::unique_ptr<VLTEntryPointFunctionData> m_data;
  std::vector<std::unique_ptr<QRNCondition>> m_conditions;
  VLTPerk* m_perk = nullptr;
};

// The entry order: lower rank first, then higher priority, then type.
int ComparePerkEntries(const VLTPerkEntry* a, const VLTPerkEntry* b);
// Binary search in entries (sorted by ComparePerkEntries): the index of an
// equal entry, or where entry belongs.
size_t FindPerkEntryInsertIndex(const std::vector<VLTPerkEntry*>& entries, const VLTPerkEntry* entry);

class VLTPerk : public QRNForm, public QRNFullName, public QRNDescription, public QRNIcon {
 public:
  static constexpr uint16_t kNoFragment = 0xFFFF;
  static constexpr uint16_t kLastFragmentID = 0xFFFE;

  VLTPerk();
  ~VLTPerk() override;

  // Trait 0, level 0, one rank, playable, not hidden, no next perk, no fragment IDs.
  void InitFormData() override;
  // The entries and conditions are freed.
  void FreeFormData() override;
  bool Load(QRNFile* file) override;
  void SaveData() override;
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;
  const char* GetFullName() const override { return QRNFullName::GetFullName(); }

  // The editor's dialog code, installed once at start-up.
  using DialogFunctions = QRNTFormDialogFunctions<VLTPerk, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  // The editor's answer whether the fragments held by a perk's entries or
  // its attached scripts differ from the stored ones (installed at start-up
  // with the dialog functions; none: they never differ).
  using ScriptsDifferFunction = bool (*)(VLTPerk* perk);
  static void SetScriptsDifferFunction(ScriptsDifferFunction function) { s_scriptsDiffer = function; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }
  void CloseFormDialog(HWND window) override { s_dialogFunctions.CloseFormDialog(this, window); }

  // Inserts entry (taken over) at its sorted place and registers its
  // fragment ID; false for null or an entry already listed.
  bool AddEntry(VLTPerkEntry* entry);
  // Unregisters, removes and deletes entry.
  void RemoveEntry(VLTPerkEntry* entry);
  const std::vector<VLTPerkEntry*>& GetEntries() const { return m_entries; }
  // Sorts the entries again (after edits of rank or priority).
  void SortEntries();
  // "-NONE-", or "<type> - <detail>, " per entry while it fits, the last ", " cut.
  void GetEntrySummary(char* buffer, size_t size) const;

  uint8_t GetTrait() const { return m_trait; }
  void SetTrait(uint8_t trait) { m_trait = trait; }
  uint8_t GetLevel() const { return m_level; }
  void SetLevel(uint8_t level) { m_level = level; }
  uint8_t GetRankCount() const { return m_rankCount; }
  void SetRankCount(uint8_t count) { m_rankCount = count; }
  uint8_t GetPlayable() const { return m_playable; }
  void SetPlayable(uint8_t playable) { m_playable = playable; }
  uint8_t GetHidden() const { return m_hidden; }
  void SetHidden(uint8_t hidden) { m_hidden = hidden; }
  QRNCondition& GetConditions() { return m_conditions; }
  VLTPerk* GetNextPerk() const { return m_nextPerk; }
  uint32_t GetStoredNextPerkID() const { return m_nextPerkID; }
  // Moves the perk's user record to the new next perk.
  void SetNextPerk(VLTPerk* perk);

  uint16_t GetNextFragmentID() const { return m_nextFragmentID; }
  void SetNextFragmentID(uint16_t id) { m_nextFragmentID = id; }
  bool IsFragmentIDUsed(uint16_t id) const { return m_usedFragmentIDs.count(id) != 0; }
  size_t GetUsedFragmentIDCount() const { return m_usedFragmentIDs.size(); }
  // Marks id used (and moves the next ID past it); no warning. For tests and
  // the dialog's working copies.
  void UseFragmentID(uint16_t id);

  // The perk's attached-scripts pane, made and used by the editor (null
  // until it asks); kept for the perk's lifetime, not copied.
  NiRefObject* GetScriptListPaneObject() const { return m_scriptListPane; }
  void SetScriptListPaneObject(NiRefObject* pane) { m_scriptListPane = pane; }
  uint8_t GetScriptsEditable() const { return m_scriptsEditable; }
  void SetScriptsEditable(uint8_t editable) { m_scriptsEditable = editable; }

 private:
  void FreeEntries();
  void AdvanceNextFragmentID();

  static inline DialogFunctions s_dialogFunctions;
  static inline ScriptsDifferFunction s_scriptsDiffer = nullptr;
  NiPointer<NiRefObject> m_scriptListPane;

  uint8_t m_trait = 0;
  uint8_t m_level = 0;
  uint8_t m_rankCount = 1;
  uint8_t m_playable = 1;
  uint8_t m_hidden = 0;
  QRNCondition m_conditions;
  std::vector<VLTPerkEntry*> m_entries;  // owned, in entry order
  VLTPerk* m_nextPerk = nullptr;
  uint32_t m_nextPerkID = 0;  // the file's ID until InitItem
  uint8_t m_scriptsEditable = 0;
  std::set<uint16_t> m_usedFragmentIDs;
  uint16_t m_nextFragmentID = 0;
};
