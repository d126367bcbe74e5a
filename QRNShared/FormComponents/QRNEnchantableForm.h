#pragma once
// QRNEnchantableForm: an object's enchantment and maximum enchantment charge
// (armour, weapons, explosions), saved as "EITM" and "EAMT". UI thread only.

#include "QRNShared/FormComponents/BaseFormComponent.h"
#include "QRNShared/FormComponents/QRNTComponentDialogFunctions.h"

#include <cstdint>

class BaseExtraList;
class QRNFile;
class QRNForm;

class QRNEnchantableForm : public BaseFormComponent {
 public:
  static constexpr int kEnchantmentCombo = 1091;
  static constexpr int kAmountEdit = 1053;

  QRNEnchantableForm() = default;
  ~QRNEnchantableForm() override = default;

  // ---- component slots ----
  void InitComponent() override;
  void ResetComponent() override;
  void CopyComponent(BaseFormComponent* source) override;
  bool CompareComponent(BaseFormComponent* other) override;
  void RemoveComponentReferences(QRNForm* deletedForm) override;
  bool CheckComponentReferences(const QRNFormList* list) override;
  void ReportComponentReferences(const QRNFormList* list, QXString& message) override;
  bool HandleComponentDialogMessage(HWND, uint32_t, WPARAM, LPARAM, INT_PTR*) override { return false; }
  bool ValidateComponentDialog(HWND window) override;
  void LoadDialog(HWND window) override;
  void GetComponentDialog(HWND window) override;
  void CloseComponentDialog(HWND) override {}
  void CollectAssetPaths(QXTArray<QXFixedString>& paths) override;

  // The editor's dialog code of the calls above, installed once at start-up.
  using DialogFunctions = QRNTComponentDialogFunctions<QRNEnchantableForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  // Slot 14: the value carried along by copies (3 by default; neither saved nor shown).
  virtual uint32_t GetCarriedValue() const { return m_carriedValue; }
  // The owner's own value (explosions carry 1).
  void SetCarriedValue(uint32_t value) { m_carriedValue = value; }

  // ---- records ----
  // Reads "EITM" or "EAMT" when the file stands on one (true); false otherwise.
  bool LoadChunk(QRNFile* file);
  // The enchantment (ENAM, 4 bytes) and amount (ANAM, 2 bytes) of records
  // from before EITM and EAMT: each reported "found old data!" and read as
  // its newer sub-record; a shorter one reads nothing. False for other codes.
  bool LoadOldEnchantmentChunk(uint32_t code, const uint8_t* data, uint32_t size, bool swapped);
  // "EITM" when an enchantment is set, "EAMT" when the amount is not 0.
  void Save() const;
  // Resolves the enchantment for owner (it must be an enchantment form).
  void InitItem(QRNForm* owner);

  QRNForm* GetEnchantmentForm() const { return m_enchantment; }
  void SetEnchantment(QRNForm* enchantment) { m_enchantment = enchantment; }
  uint16_t GetAmount() const { return m_amount; }
  void SetAmount(uint16_t amount) { m_amount = amount; }

  // The form's own enchantment, else the one of the extra list's enchantment extra data, or null.
  static QRNForm* GetEnchantment(QRNForm* form, const BaseExtraList* extraList);
  // The form's amount when not 0, else the extra data's charge, or 0.
  static uint16_t GetEnchantmentAmount(QRNForm* form, const BaseExtraList* extraList);
  // The editor ID of the form's enchantment, or "".
  static const char* GetEnchantmentName(QRNForm* form);
  // "Max Enchantment" and "Enchanting" columns of the form export.
  static void WriteExportColumn(QXString& out, const QRNEnchantableForm* component, bool header);

 private:
  static inline DialogFunctions s_dialogFunctions;

  QRNForm* GetOwner();

  QRNForm* m_enchantment = nullptr;  // the raw form ID until InitItem
  uint32_t m_carriedValue = 3;
  uint16_t m_amount = 0;
};

// The enchantment's validity test for an object (start-up installs
// EnchantmentItem::IsValidEnchantmentFor: armour, weapons by their kind,
// ammunition, NPCs, explosions always). Without one every enchantment is valid.
using EnchantmentValidityFunction = bool (*)(const QRNForm* enchantment, const QRNForm* object);
void SetEnchantmentValidityFunction(EnchantmentValidityFunction function);
EnchantmentValidityFunction GetEnchantmentValidityFunction();
// False for a null enchantment; true for a null object.
bool IsValidEnchantmentForObject(const QRNForm* enchantment, const QRNForm* object);
