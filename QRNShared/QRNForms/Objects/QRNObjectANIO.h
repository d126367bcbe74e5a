#pragma once
// QRNObjectANIO: an animated object (form type 83, record ANIO): a model and
// the name of the animation event that unloads it. A plain form, not a bound
// object: an OBND in its record is read and ignored.
//
// Record, after EDID and VMAD: MODL, MODT, MODS; BNAM (the unload event,
// zero-terminated) when not empty. UI thread.

#include "QRNShared/FormComponents/QRNModelTextureSwap.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QXSystem/QXFixedString.h"

class QRNObjectANIO : public QRNForm, public QRNModelTextureSwap {
 public:
  // The longest event name read from a file, with its terminator.
  static constexpr uint32_t kEventNameSize = 260;

  QRNObjectANIO();
  ~QRNObjectANIO() override;

  bool Load(QRNFile* file) override;
  void SaveData() override;
  // Resolves the texture swaps.
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;

  using DialogFunctions = QRNTFormDialogFunctions<QRNObjectANIO, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }

  using QRNModelTextureSwap::GetModelPath;
  void GetModelPath(QXString& path) const override { QRNForm::GetModelPath(path); }

  // "" when none.
  const char* GetUnloadEvent() const { return m_unloadEvent.IsNull() ? "" : m_unloadEvent.c_str(); }
  void SetUnloadEvent(const char* name) { m_unloadEvent = name != nullptr ? name : ""; }

 private:
  static inline DialogFunctions s_dialogFunctions;
  QXFixedString m_unloadEvent;
};
