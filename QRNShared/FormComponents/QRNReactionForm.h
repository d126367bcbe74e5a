#pragma once
// QRNReactionForm: how a faction stands towards other groups: a list of
// reactions, each naming a target form, a disposition modifier and a group
// combat reaction. One "XNAM" (target form ID u32, modifier i32, combat
// reaction i32) per entry. UI thread only.

#include <cstdint>
#include <vector>

#include "QRNShared/FormComponents/BaseFormComponent.h"
#include "QRNShared/FormComponents/QRNTComponentDialogFunctions.h"
#include "QRNShared/QRNForms/FormEnumString.h"

class QRNFile;

// The three words of XNAM, in its order.
struct ReactionEntry {
  QRNForm* m_form = nullptr;       // a raw form ID (as a pointer value) until InitItem
  int32_t m_modifier = 0;          // disposition modifier
  int32_t m_combatReaction = 0;    // 0 neutral, 1 enemy, 2 ally, 3 friend
};

class QRNReactionForm : public BaseFormComponent {
 public:
  static constexpr int kListControl = 1591;
  static constexpr int kTargetComboControl = 1170;
  static constexpr int kModifierControl = 1001;

  QRNReactionForm() = default;

  void InitComponent() override { m_targetFormType = kFormTypeFACT; }
  void ResetComponent() override { Clear(); }
  void CopyComponent(BaseFormComponent* source) override;
  // Different for another class, or entries that differ in order, form,
  // modifier or combat reaction.
  bool CompareComponent(BaseFormComponent* other) override;
  void RemoveComponentReferences(QRNForm* deletedForm) override;
  // Every entry whose form is not from a master and lies in the active file
  // must be among the forms being checked in.
  bool CheckComponentReferences(const QRNFormList* list) override;
  void ReportComponentReferences(const QRNFormList* list, QXString& message) override;
  // The list view, the target combo, the modifier edit and the four
  // reaction buttons; nothing before LoadDialog set the page up.
  bool HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                    INT_PTR* result) override;
  // Controls 1591, 1170 and 1001 must exist (EDITOR warning for the first missing one).
  bool ValidateComponentDialog(HWND window) override;
  // Sets up and fills list 1591 and combo 1170; no entry selected.
  void LoadDialog(HWND window) override;
  void GetComponentDialog(HWND) override {}
  void CloseComponentDialog(HWND) override {}
  void CollectAssetPaths(QXTArray<QXFixedString>&) override {}

  // The editor's dialog code of the calls above, installed once at start-up.
  using DialogFunctions = QRNTComponentDialogFunctions<QRNReactionForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  void SetTargetFormType(uint8_t formType) { m_targetFormType = formType; }
  uint8_t GetTargetFormType() const { return m_targetFormType; }
  void Clear() { m_reactions.clear(); }
  // Appends an entry (the form is referenced, not owned).
  void AddEntry(const ReactionEntry& entry) { m_reactions.push_back(entry); }
  // Removes the entry at index; nothing past the end.
  void RemoveEntry(uint32_t index);
  // The combat reaction of the first entry naming form; 0 for null or none.
  int32_t GetCombatReaction(const QRNForm* form) const;
  const std::vector<ReactionEntry>& GetReactions() const { return m_reactions; }
  // The entry at index, to be edited in place (the dialog's list rows point
  // at entries); null past the end.
  ReactionEntry* GetEntry(uint32_t index) { return index < m_reactions.size() ? &m_reactions[index] : nullptr; }
  // Unlinks the entry (by address); nothing for an entry of another list.
  void RemoveEntry(const ReactionEntry* entry);

  // ---- page of the faction dialog ----
  static constexpr int kNeutralButton = 1033;
  static constexpr int kEnemyButton = 1034;
  static constexpr int kAllyButton = 1043;
  static constexpr int kFriendButton = 1070;
  static constexpr uint32_t kPopupMenu = 270;

  // Appends an entry for the current "XNAM"; one shorter than 12 bytes is
  // reported and skipped.
  void LoadChunk(QRNFile* file);
  // One XNAM per entry, skipping entries whose form is deleted.
  void SaveChunks() const;
  // Resolves the raw IDs for owner; a missing form is reported (MASTERFILE)
  // and its entry removed.
  void InitItem(QRNForm* owner);

 private:
  static inline DialogFunctions s_dialogFunctions;

  QRNForm* GetOwningForm();
  bool FailsCheckIn(const QRNForm* form, const QRNFormList* list) const;

  std::vector<ReactionEntry> m_reactions;
  uint8_t m_targetFormType = kFormTypeFACT;
};
