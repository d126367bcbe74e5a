#pragma once
// QRNSpellList: the innate magic of an actor base or a race: spells (SPEL),
// leveled spell lists (LVSP) and shouts (SHOU), each kind in its own array.
// The file holds them as one list: "SPCT" (u32 count) and one "SPLO" (u32
// form ID) per entry; after loading the IDs are resolved and sorted into
// their kinds. The forms are referenced, not owned. UI thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "QRNShared/FormComponents/BaseFormComponent.h"
#include "QRNShared/FormComponents/QRNTComponentDialogFunctions.h"

class QRNFile;
class QRNSpellList;

// The cost of a spell (MagicItem::GetCost), installed by the magic classes;
// without one the cost shows as 0.
using SpellCostFunction = int32_t (*)(const QRNForm* spell);
void SetSpellCostFunction(SpellCostFunction function);
SpellCostFunction GetSpellCostFunction();
// The installed function's cost of spell; 0 without one.
int32_t GetSpellCost(const QRNForm* spell);

// The spell list's dialog slots, and the refill of its list view, which
// callers of the component may ask for outside the dialog's messages too.
struct QRNSpellListDialogFunctions : QRNTComponentDialogFunctions<QRNSpellList> {
  void (*m_refreshList)(const QRNSpellList* component, HWND list) = nullptr;
};

// The three arrays; the spell array holds raw form IDs (as pointer values)
// while the owning form loads, and may hold null slots then.
struct SpellListData {
  std::vector<QRNForm*> m_spells;
  std::vector<QRNForm*> m_leveledSpells;
  std::vector<QRNForm*> m_shouts;
};

class QRNSpellList : public BaseFormComponent {
 public:
  static constexpr int kListControl = 1485;
  static constexpr uint32_t kPopupMenu = 3136;
  // Whether a form of the type may go into the list (spells, leveled spells, shouts).
  static bool IsSpellListType(uint8_t formType);

  QRNSpellList() = default;
  ~QRNSpellList() override { Clear(); }

  void InitComponent() override {}
  void ResetComponent() override { Clear(); }
  void CopyComponent(BaseFormComponent* source) override;
  // Different for another class, another count or another entry at some position.
  bool CompareComponent(BaseFormComponent* other) override;
  void RemoveComponentReferences(QRNForm* deletedForm) override { RemoveSpellForm(deletedForm, false); }
  bool CheckComponentReferences(const QRNFormList* list) override;
  // "form (%08X) '%s', " for each failing entry.
  void ReportComponentReferences(const QRNFormList* list, QXString& message) override;
  // The list view 1485: its rows, keys (Insert, Delete, F7), sorting, popup
  // menu 3136 with copy and paste through the selection group, and drops of
  // dragged forms (result 0; the drop query answers 1 for spell kinds).
  bool HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                    INT_PTR* result) override;
  bool ValidateComponentDialog(HWND window) override;
  // Sets up list 1485, fills it, sorts it by editor ID (key 1) and attaches popup menu 3136.
  void LoadDialog(HWND window) override;
  void GetComponentDialog(HWND) override {}
  void CloseComponentDialog(HWND) override {}
  void CollectAssetPaths(QXTArray<QXFixedString>&) override {}

  // False for null or a form already in the spell array; otherwise into the
  // first null slot, or appended.
  bool AddSpell(QRNForm* form);
  // False for null or a form already in that array; otherwise appended.
  bool AddLeveledSpell(QRNForm* form);
  bool AddShout(QRNForm* form);
  // While files load the value (a raw ID) goes to AddSpell unchanged;
  // otherwise by the form's type; other types are ignored (true).
  bool AddSpellForm(QRNForm* form);
  // Removes the first occurrence from the array of the form's type; without
  // keepOrder the last entry moves into its place.
  void RemoveSpellForm(QRNForm* form, bool keepOrder);
  bool HasSpell(const QRNForm* form) const;
  bool HasLeveledSpell(const QRNForm* form) const;
  bool HasShout(const QRNForm* form) const;
  // Creates the record; a spell array that does not exist yet gets count null slots.
  void ReserveSpells(uint32_t count);
  void Clear() { m_data.reset(); }

  // SPCT and SPLO of the current sub-record (others are ignored); a
  // sub-record shorter than 4 bytes is reported and skipped.
  void LoadChunk(QRNFile* file);
  // SPCT with the number of SPLO written, then one SPLO per entry (spells,
  // leveled spells, shouts), skipping null and deleted forms. Nothing
  // without a record.
  void SaveChunks() const;
  // Resolves the loaded IDs for owner and sorts them into their kinds;
  // missing forms are reported (MASTERFILE) and dropped.
  void InitItem(QRNForm* owner);

  // Refills the rows of list view list and scrolls back to the previous top
  // row (the editor's code; nothing before it is installed).
  void RefreshSpellList(HWND list) const;

  // The editor's dialog code of the calls above, installed once at start-up.
  using DialogFunctions = QRNSpellListDialogFunctions;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  const SpellListData* GetData() const { return m_data.get(); }
  uint32_t GetSpellCount() const { return m_data ? uint32_t(m_data->m_spells.size()) : 0; }
  uint32_t GetLeveledSpellCount() const { return m_data ? uint32_t(m_data->m_leveledSpells.size()) : 0; }
  uint32_t GetShoutCount() const { return m_data ? uint32_t(m_data->m_shouts.size()) : 0; }

  // "Spell List\t" in the header row; up to 10 editor IDs of spells and
  // leveled spells, "-NONE-\t" when there are none, "\t" without a component.
  static void WriteExportColumn(QXString& out, const QRNSpellList* component, bool header);

 private:
  static inline DialogFunctions s_dialogFunctions;

  SpellListData& EnsureData();
  QRNForm* GetOwningForm();
  void AddUses(QRNForm* owner);
  void RemoveUses(QRNForm* owner);

  std::unique_ptr<SpellListData> m_data;
};
