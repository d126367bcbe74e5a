#pragma once
// QRNCombatStyle: a combat style (form type 80, record CSTY): the multipliers
// and chances that steer an actor's combat, in five groups of floats (general,
// melee, close range, long range, flight) and a flag word. New combat styles
// take the default combat style's values; the default one is saved first.
//
// Record, after EDID: CSGD 40, CSME 32, CSCR 16, CSLR 4, CSFL 32 (floats),
// DATA 4 (the flags), all always written. UI thread.

#include <cstdint>

#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"

class QRNCombatStyle : public QRNForm {
 public:
  // The five groups, in record order.
  enum Group : uint32_t { kGeneral = 0, kMelee = 1, kCloseRange = 2, kLongRange = 3, kFlight = 4, kGroupCount = 5 };
  static constexpr uint32_t kGroupSizes[kGroupCount] = {10, 8, 4, 1, 8};  // floats
  static constexpr uint32_t kMaxGroupSize = 10;
  // Flags (DATA).
  static constexpr uint32_t kFlagDueling = 0x1;
  static constexpr uint32_t kFlagFlanking = 0x2;
  static constexpr uint32_t kFlagAllowDualWielding = 0x4;
  // A few fields by name (group, index).
  static constexpr uint32_t kGeneralMeleeScore = 3;
  static constexpr uint32_t kGeneralAvoidThreatChance = 9;

  QRNCombatStyle();
  // The default object manager forgets a default combat style that goes.
  ~QRNCombatStyle() override;

  // The default combat style's values when the default object manager is
  // initialised and has one; otherwise the values stay.
  void InitFormData() override;
  // Fails for a record of another type. A group sub-record shorter than its
  // group sets only its leading bytes; the rest keep their values.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // The default combat style goes before the other combat styles.
  bool FormTypeBelow(const QRNForm* other) const override;
  void InitItem() override { SetInitialized(true); }
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  // The editor ID.
  void GetModelPath(QXString& path) const override;

  using DialogFunctions = QRNTFormDialogFunctions<QRNCombatStyle, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }
  void CloseFormDialog(HWND window) override { s_dialogFunctions.CloseFormDialog(this, window); }

  // A field of a group; 0 out of range.
  float GetValue(Group group, uint32_t index) const;
  void SetValue(Group group, uint32_t index, float value);
  uint32_t GetCombatFlags() const { return m_flags; }
  void SetCombatFlags(uint32_t flags) { m_flags = flags; }

  // The default object manager's default combat style; null while the manager is not initialised.
  static QRNCombatStyle* GetDefaultCombatStyle();

 private:
  static inline DialogFunctions s_dialogFunctions;
  void CopyValues(const QRNCombatStyle& other);

  float m_values[kGroupCount][kMaxGroupSize] = {};
  uint32_t m_flags = kFlagDueling;
};
