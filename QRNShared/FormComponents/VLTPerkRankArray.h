#pragma once
// VLTPerkRankArray: the perks an actor starts with and the rank held in
// each. Saved as "PRKZ" (u32 count) followed by one 8-byte "PRKR" per entry:
// u32 perk form ID, rank byte, three zero bytes. Between loading and
// InitItem an entry's perk holds the raw form ID. UI thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "QRNShared/FormComponents/BaseFormComponent.h"
#include "QRNShared/FormComponents/QRNTComponentDialogFunctions.h"

class QRNFile;

struct PerkRankData {
  QRNForm* m_perk = nullptr;  // a perk form (type 92), or the raw form ID before InitItem
  uint8_t m_rank = 1;
};

// One operation called for every entry in order: 1 goes on, anything else
// stops the walk and becomes its result.
class PerkRankDataVisitor {
 public:
  virtual ~PerkRankDataVisitor() = default;
  virtual int32_t Visit(PerkRankData& entry) = 0;
};

class VLTPerkRankArray : public BaseFormComponent {
 public:
  static constexpr uint32_t kListControl = 1487;
  // The number of ranks of a perk form; the perk class installs the real
  // query. Without one every perk has a single rank.
  using RankCountQuery = uint8_t (*)(const QRNForm* perk);
  static void SetRankCountQuery(RankCountQuery query);
  static uint8_t GetRankCount(const QRNForm* perk);

  VLTPerkRankArray() = default;
  ~VLTPerkRankArray() override { Clear(false); }

  void InitComponent() override {}
  void ResetComponent() override { Clear(false); }
  // Clears with user bookkeeping, then copies every {perk, rank} and makes the form each perk's user.
  void CopyComponent(BaseFormComponent* source) override;
  // Different for another class, another number of entries, or an entry
  // with another perk or rank at the same place; two without entries are equal.
  bool CompareComponent(BaseFormComponent* other) override;
  // A deleted perk's entry is removed whole.
  void RemoveComponentReferences(QRNForm* deletedForm) override;
  bool CheckComponentReferences(const QRNFormList* list) override;
  // "Perk (%08X) '%s', " for each perk that fails the check-in test.
  void ReportComponentReferences(const QRNFormList* list, QXString& message) override;
  // List 1487: Insert (or command 249) creates a perk in its own dialog and
  // adds it, command 40660 adds a picked perk, 40915 copies the perks to the
  // object collection and 40917 (or a drop on the list) adds its perks, Delete (or 251) takes one rank from each selected row's perk;
  // row texts on request; the drop query accepts perks. Handled messages
  // set the result to 0.
  bool HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                    INT_PTR* result) override;
  bool ValidateComponentDialog(HWND) override { return true; }
  // List 1487: columns "Editor ID", "ID" and "身分" (rank), one row per entry.
  void LoadDialog(HWND window) override;
  void GetComponentDialog(HWND) override {}
  void CloseComponentDialog(HWND) override {}
  void CollectAssetPaths(QXTArray<QXFixedString>&) override {}

  // The editor's dialog code of the calls above, installed once at start-up.
  using DialogFunctions = QRNTComponentDialogFunctions<VLTPerkRankArray>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  // The walk over the entries; 0 without entries.
  int32_t ForEach(PerkRankDataVisitor& visitor);
  // Resolves every perk for npc; a missing one is reported and its entry keeps a null perk.
  void InitItem(QRNForm* npc);
  // With users set, the owning form first stops being every perk's user; then everything is freed.
  void Clear(bool withUsers);
  // Clears and makes a new empty list with room for count entries.
  void Reserve(uint32_t count);
  // Raises the perk's rank while below its rank count, or appends {perk, 1}.
  void AddPerk(QRNForm* perk);
  // Removes the perk's entry when whole is set or its rank is below 2, else lowers the rank by one.
  void RemovePerk(QRNForm* perk, bool whole);
  // The entry of the perk; null when none.
  PerkRankData* FindPerk(const QRNForm* perk);
  bool HasEntries() const { return m_entries != nullptr; }
  uint32_t GetEntryCount() const { return m_entries ? uint32_t(m_entries->size()) : 0; }
  PerkRankData* GetEntry(uint32_t index) {
    return index < GetEntryCount() ? (*m_entries)[index].get() : nullptr;
  }

  // ---- sub-records ----
  // The current sub-record must be "PRKZ"; reads the count and steps through that many "PRKR".
  void LoadChunk(QRNFile* file);
  // Nothing without entries.
  void Save() const;

 private:
  static inline DialogFunctions s_dialogFunctions;

  QRNForm* OwnerForm();
  std::unique_ptr<std::vector<std::unique_ptr<PerkRankData>>> m_entries;
};
