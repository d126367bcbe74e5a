#pragma once
// VLTEquipType: the equip slot form (type 120) an item occupies. Saved as
// "ETYP" (u32 form ID) only when a slot is set; until InitItem the slot holds
// the raw form ID. UI thread only.

#include <cstdint>

#include "QRNShared/FormComponents/BaseFormComponent.h"
#include "QRNShared/FormComponents/QRNTComponentDialogFunctions.h"

class QRNFile;

class VLTEquipType : public BaseFormComponent {
 public:
  static constexpr uint32_t kSlotControl = 1101;

  VLTEquipType() = default;

  void InitComponent() override { m_equipSlot = nullptr; }
  void ResetComponent() override {}
  // The source's slot through SetEquipSlot; no user bookkeeping.
  void CopyComponent(BaseFormComponent* source) override;
  bool CompareComponent(BaseFormComponent* other) override;
  void RemoveComponentReferences(QRNForm* deletedForm) override;
  bool CheckComponentReferences(const QRNFormList* list) override;
  // "equip slot (%08X) '%s', " for a slot that fails the check-in test.
  void ReportComponentReferences(const QRNFormList* list, QXString& message) override;
  bool HandleComponentDialogMessage(HWND, uint32_t, WPARAM, LPARAM, INT_PTR*) override { return false; }
  bool ValidateComponentDialog(HWND) override { return true; }
  // The combo boxes list the forms of their type and show the current ones.
  void LoadDialog(HWND window) override;
  // The selections are stored without user bookkeeping.
  void GetComponentDialog(HWND window) override;
  void CloseComponentDialog(HWND) override {}
  void CollectAssetPaths(QXTArray<QXFixedString>&) override {}

  // The editor's dialog code of the calls above, installed once at start-up.
  using DialogFunctions = QRNTComponentDialogFunctions<VLTEquipType>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  virtual QRNForm* GetEquipSlot() const { return m_equipSlot; }    // 14
  virtual void SetEquipSlot(QRNForm* slot) { m_equipSlot = slot; }  // 15: plain store

  // "ETYP" into the raw ID; false for another sub-record.
  bool LoadChunk(QRNFile* file);
  void SaveChunk() const;
  // Resolves the raw ID to an equip slot (type 120) and makes owner its user.
  void InitItem(QRNForm* owner);

 private:
  static inline DialogFunctions s_dialogFunctions;

  QRNForm* m_equipSlot = nullptr;
};

// The equip-type component of form by its form type (armour, ingredients,
// lights, weapons, potions, shouts, spells and scrolls); null otherwise.
VLTEquipType* GetFormAsEquipType(QRNForm* form);
// The equip slot of form's equip-type component; null without one.
QRNForm* GetFormEquipSlot(QRNForm* form);
// Names of the weapon animation types 0 to 11; null outside the table.
const char* GetWeaponTypeName(uint32_t index);
const char* GetWeaponTypeShortName(uint32_t index);
