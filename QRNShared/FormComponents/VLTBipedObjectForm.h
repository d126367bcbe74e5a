#pragma once
// VLTBipedObjectForm: the biped slots an armour, armour addon or race
// covers, its flags and its armour type. Saved as "BODT", 12 bytes: u32 slot
// mask, flag byte, three zero bytes, u32 armour type (the two words reversed
// in the other byte order). UI thread only.

#include <cstdint>

#include "QRNShared/FormComponents/BaseFormComponent.h"
#include "QRNShared/FormComponents/QRNTComponentDialogFunctions.h"

class QRNFile;

class VLTBipedObjectForm : public BaseFormComponent {
 public:
  static constexpr uint32_t kSlotCount = 32;
  static constexpr uint32_t kFirstSlotNumber = 30;  // slot i is shown as number i + 30
  static constexpr uint8_t kOptionFlag = 0x01;        // check box 1006
  static constexpr uint8_t kNotPlayableFlag = 0x10;
  static constexpr uint32_t kArmorTypeNone = 2;
  static constexpr uint32_t kSlotListControl = 2016;
  static constexpr uint32_t kPlayableControl = 1204;
  static constexpr uint32_t kOptionControl = 1006;
  static constexpr uint32_t kArmorTypeControl = 1489;
  static constexpr uint32_t kChunkSize = 12;
  static constexpr uint32_t kRaceControl = 1083;

  // The race's name of a biped slot, installed by the race class; null or an
  // empty name shows "Unnamed".
  using SlotNameFunction = const char* (*)(QRNForm* race, uint32_t slot);
  static void SetSlotNameFunction(SlotNameFunction function);
  static SlotNameFunction GetSlotNameFunction();
  // The race's name for slot, or "Unnamed" (no race, no name, slot 32 or more).
  static const char* GetBipedObjectName(QRNForm* race, uint32_t slot);

  VLTBipedObjectForm() = default;

  // Mask and flags 0; the armour type stays.
  void InitComponent() override;
  void ResetComponent() override {}
  void CopyComponent(BaseFormComponent* source) override;
  bool CompareComponent(BaseFormComponent* other) override;
  void RemoveComponentReferences(QRNForm*) override {}
  bool CheckComponentReferences(const QRNFormList*) override { return true; }
  void ReportComponentReferences(const QRNFormList*, QXString&) override {}
  // CBN_SELCHANGE from the race combo 1083 reloads the page, any command from
  // list box 2016 reads it back; either then sends the dialog WM_USER+24.
  // Always reported as not handled.
  bool HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                    INT_PTR* result) override;
  // List box 2016 must exist (EDITOR warning).
  bool ValidateComponentDialog(HWND window) override;
  // Lists the 32 slots "%d - %s" named by the race of the form (its race
  // component, itself, or the first race), selects the covered ones and shows
  // the playable, option and armour type controls the dialog has.
  void LoadDialog(HWND window) override;
  // The mask from the selected entries of list box 2016; the flags and the
  // armour type from the controls the dialog has (the others keep their values).
  void GetComponentDialog(HWND window) override;
  void CloseComponentDialog(HWND) override {}
  void CollectAssetPaths(QXTArray<QXFixedString>&) override {}

  // The editor's dialog code of the calls above, installed once at start-up.
  using DialogFunctions = QRNTComponentDialogFunctions<VLTBipedObjectForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  // False for an index of 32 or more.
  bool IsSlotSet(uint32_t slot) const { return slot < kSlotCount && (m_slotMask >> slot) & 1u; }
  uint32_t GetSlotMask() const { return m_slotMask; }
  void SetSlotMask(uint32_t mask) { m_slotMask = mask; }
  uint8_t GetBipedFlags() const { return m_flags; }
  void SetBipedFlags(uint8_t flags) { m_flags = flags; }
  uint32_t GetArmorType() const { return m_armorType; }
  void SetArmorType(uint32_t type) { m_armorType = type; }

  // "BODT" (12 bytes); a short one is reported and skipped. False for another sub-record.
  bool LoadChunk(QRNFile* file);
  void SaveChunk() const;

 private:
  static inline DialogFunctions s_dialogFunctions;

  uint32_t m_slotMask = 0;
  uint8_t m_flags = 0;
  uint32_t m_armorType = kArmorTypeNone;
};

// The component of armour (26) and armour addon (102) forms; null for every other form.
VLTBipedObjectForm* GetFormAsBipedObjectForm(QRNForm* form);
