#pragma once
// QRNFullName: a form's display name, a localized string stored as "FULL"
// (a string ID in a localized file). Edited in dialog control 1060; for
// inventory items control 5645 counts the name's length against
// "iMaxInventoryItemNameLength:General". UI thread only.

#include <cstdint>

#include "QRNShared/FormComponents/BaseFormComponent.h"
#include "QRNShared/FormComponents/QRNTComponentDialogFunctions.h"
#include "QRNShared/misc/LocalizedString.h"

class QRNFile;

class QRNFullName : public BaseFormComponent {
 public:
  static constexpr int kNameControl = 1060;
  static constexpr int kLengthCounterControl = 5645;
  static constexpr uint32_t kDialogTextLimit = 259;

  QRNFullName() = default;

  void InitComponent() override;
  void ResetComponent() override {}
  void CopyComponent(BaseFormComponent* source) override;
  // Different for another class or another text.
  bool CompareComponent(BaseFormComponent* other) override;
  void RemoveComponentReferences(QRNForm*) override {}
  bool CheckComponentReferences(const QRNFormList*) override { return true; }
  void ReportComponentReferences(const QRNFormList*, QXString&) override {}
  // EN_CHANGE from 1060: the name is read and the counter updated; result 1.
  bool HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                    INT_PTR* result) override;
  bool ValidateComponentDialog(HWND window) override;
  void LoadDialog(HWND window) override;
  void GetComponentDialog(HWND window) override;
  void CloseComponentDialog(HWND) override {}
  void CollectAssetPaths(QXTArray<QXFixedString>&) override {}

  // The editor's dialog code of the calls above, installed once at start-up.
  using DialogFunctions = QRNTComponentDialogFunctions<QRNFullName>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  virtual uint32_t GetFullNameLength() const;  // 14
  virtual const char* GetFullName() const;      // 15

  const VLTLocalizedString& GetName() const { return m_name; }
  VLTLocalizedString& GetName() { return m_name; }
  void SetFullName(const char* text) { m_name.SetText(text); }

  // Reads "FULL" when it is the current sub-record; a name ending (but not
  // beginning) with a blank gets the FORMS warning "EXTRA SPACE: ...".
  void LoadFullName(QRNFile* file);
  // Writes "FULL" (nothing for an empty name).
  void SaveFullName() const;

  // The form built of this component (null for a free-standing one).
  const QRNForm* GetOwningForm() const;
  // Whether the owning form is an inventory item, so that its name counts
  // against the inventory item name length (see SetFullNameCarriedLightFunction).
  bool IsOwnedByInventoryItem() const;

  // "Full Name\t" in the header row, "\"%s\"\t" with a component, "\t" without.
  static void WriteExportColumn(QXString& out, const QRNFullName* component, bool header);

 private:
  static inline DialogFunctions s_dialogFunctions;

  VLTLocalizedString m_name;
};

// "iMaxInventoryItemNameLength:General" (24) and "bCheckInventoryItemNameLength:General" (false).
int32_t GetMaxInventoryItemNameLength();
bool IsInventoryItemNameLengthChecked();
// The counter and the length check apply to inventory items: a reference
// by its base object, a light only when it can be carried (start-up installs
// QRNObjectLIGH::CanBeCarried; without it no light counts), any other form by its type.
using CarriedLightFunction = bool (*)(const QRNForm* light);
void SetFullNameCarriedLightFunction(CarriedLightFunction function);
CarriedLightFunction GetFullNameCarriedLightFunction();
// The length check of one form: true (after the FORMS warning "Inventory
// object ... is too long") when its name passes the limit and does not hold
// "<Alias" in any case.
bool CheckInventoryItemNameLength(QRNForm* form);
// The load-time validation: the check above for every form of every
// inventory item type, only while "bCheckInventoryItemNameLength" is on.
// The number of names reported.
uint32_t CheckInventoryItemNameLengths();

// ---- names export and import (tab-delimited, CR LF lines) ----
// "FormID: %08X\t<editor ID or blank>\t<signature, "MAPM" for a map marker,
// or blank>\t \t<name with [TAB], [CRLF] and [QUOTE] tokens>". The editor's
// commands pick the file and confirm an overwrite; these do the work.
// Export: in form-ID map order, every form with a non-empty full name
// (topics skipped) and every map marker reference (base form ID 0x10) with a
// named marker; false when there is no form map or the file cannot be written.
bool ExportNames(const char* path);
// Import: sets each named form's full name (or map marker's name) when it
// differs, checking the form out and marking it altered; reports lines it
// cannot apply and goes on. False when the file cannot be read.
bool ImportNames(const char* path);
// The text-export tokens of names files.
void EncodeNameTokens(const char* text, QXString& out);
void DecodeNameTokens(const char* text, QXString& out);
