#pragma once
// VLTKeyword: the keyword form (form type 4, record KYWD): a tag with a
// colour (CNAM, 0x00BBGGRR, 0xFFFFFFFF when unset). Actions and location
// reference types are keywords of types of their own and share its record.
// A new keyword is initialised at once: keywords resolve nothing. UI thread only.

#include <cstdint>

#include "QRNShared/QRNForms/QRNForm.h"

class VLTKeyword : public QRNForm {
 public:
  static constexpr uint32_t kUnsetColor = 0xFFFFFFFF;
  // The first id of the colour control of the keyword dialogs.
  static constexpr int kColorControl = 1109;

  // A keyword of type 4.
  VLTKeyword();
  explicit VLTKeyword(uint8_t formType);
  // Resets the colour.
  ~VLTKeyword() override;

  // The colour unset.
  void InitFormData() override;
  void FreeFormData() override;
  // False without reading unless the current record is of the form's type.
  bool Load(QRNFile* file) override;
  // EDID, then CNAM except in byte-swapped saves.
  void SaveData() override;
  // Its record is built from its own members.
  bool BuildsRecordOnAnyThread() const override { return true; }
  // Components and colour of another keyword (of any keyword type).
  void CopyForm(QRNForm* source) override;
  // True for another class, other components or another colour.
  bool IsDifferentForm(QRNForm* other) override;

  // The keyword dialogs' colour control. Game data cannot include the
  // editor's dialog code, so the editor installs it at start-up; without it
  // the slots do the form's part only.
  struct DialogFunctions {
    bool (*m_handleMessage)(VLTKeyword* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result) = nullptr;
    void (*m_setFormDialog)(VLTKeyword* form, HWND window) = nullptr;
    void (*m_getFormDialog)(VLTKeyword* form, HWND window) = nullptr;
  };
  static void SetDialogFunctions(const DialogFunctions& functions);
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;
  void SetFormDialog(HWND window) override;
  void GetFormDialog(HWND window) override;

  uint32_t GetColor() const { return m_color; }
  void SetColor(uint32_t color) { m_color = color; }
  // The colour as red, green and blue / 255 and alpha 0.5 (the marker box of tagged references).
  void GetMarkerColor(float (&rgba)[4]) const;

 private:
  uint32_t m_color = kUnsetColor;
};
