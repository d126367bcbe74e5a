#pragma once
// VLTOutfit (form type 124, record OTFT): the armour pieces and levelled item
// lists an actor wears. Record: EDID, VMAD; INAM with the n items' form IDs
// (4 x n bytes, size 0 when empty), always. UI thread.

#include <cstdint>
#include <vector>

#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"

class VLTOutfit : public QRNForm {
 public:
  VLTOutfit();
  ~VLTOutfit() override;

  // Empties the list.
  void FreeFormData() override;
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // Keeps the armour and levelled item lists found; warns for and drops the rest.
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;

  using DialogFunctions = QRNTFormDialogFunctions<VLTOutfit, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }
  void CloseFormDialog(HWND window) override { s_dialogFunctions.CloseFormDialog(this, window); }

  // Resolved items in order (empty until InitItem for a loaded outfit).
  const std::vector<QRNForm*>& GetItems() const { return m_items; }
  // Whether form may be an item: an armour, or a levelled item list.
  static bool IsValidItem(const QRNForm* form);
  // Appends a valid item not yet listed; true when added.
  bool AddItem(QRNForm* form);
  void RemoveItem(QRNForm* form);
  // The IDs written: the items', then those not resolved yet.
  std::vector<uint32_t> GetItemIDs() const;

 private:
  static inline DialogFunctions s_dialogFunctions;

  void ClearItems();

  std::vector<QRNForm*> m_items;
  std::vector<uint32_t> m_loadedIDs;  // the file's IDs until InitItem
};
