#pragma once
// VLTFootstepSet: the footsteps of five motion states (form type 111, record
// FSTS). An entry may be null once the footstep it named was deleted. UI thread.
//
// Record: EDID, VMAD (BeginRecord); when any state holds an entry, XCNT (five
// u32 counts in state order) and DATA (the entries' form IDs of all states in
// state order, written last to first: the first walking entry is the last
// word). A null entry is written as 0 and reloads as null.

#include <array>
#include <cstdint>
#include <vector>

#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"

class VLTFootstep;

class VLTFootstepSet : public QRNForm {
 public:
  static constexpr int kDialogResource = 396;
  static constexpr uint32_t kStateCount = 5;
  // Entries a record may leave null past the end of its DATA (a count is
  // trusted no further than the largest plain sub-record could hold).
  static constexpr uint32_t kMaxPaddedEntries = 0x10000 / 4;

  // One entry: the footstep once resolved, the raw file ID until then.
  struct Entry {
    VLTFootstep* m_footstep = nullptr;
    uint32_t m_id = 0;
  };

  VLTFootstepSet();
  ~VLTFootstepSet() override;

  // "Walking", "Running", "Sprinting", "Sneaking", "Swimming".
  static const char* GetStateName(uint32_t state);

  // Empties the states (the data is going: no user bookkeeping).
  void FreeFormData() override;
  // A record of another type is left unread (still true).
  bool Load(QRNFile* file) override;
  void SaveData() override;
  bool BuildsRecordOnAnyThread() const override { return true; }
  // Resolves every entry (type 110); a MASTERFILE warning and a null entry when none fits.
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  // Entries naming the deleted footstep become null and stay in place.
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;

  using DialogFunctions = QRNTFormDialogFunctions<VLTFootstepSet, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  // The dialog edits the arrays in place: only the base's read-back.
  void GetFormDialog(HWND window) override { QRNForm::GetFormDialog(window); }

  const std::vector<Entry>& GetEntries(uint32_t state) const { return m_states[state < kStateCount ? state : 0]; }
  // Appends a footstep to a state, the set becoming its user.
  void AppendFootstep(uint32_t state, VLTFootstep* footstep);
  // Removes the entry at index of a state, dropping the user record when no entry names it any more.
  bool RemoveEntry(uint32_t state, size_t index);
  uint32_t GetShownState() const { return m_shownState; }
  void SetShownState(uint32_t state) { m_shownState = state < kStateCount ? state : 0; }

 private:
  static inline DialogFunctions s_dialogFunctions;

  bool Uses(const QRNForm* form) const;
  void ReleaseAll();

  uint32_t m_shownState = 0;  // the state the dialog shows
  std::array<std::vector<Entry>, kStateCount> m_states;
};
