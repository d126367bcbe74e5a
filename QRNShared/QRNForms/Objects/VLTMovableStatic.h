#pragma once
// VLTMovableStatic: a movable static (form type 36, record MSTT): a static
// with a full name, destruction data, a looping sound (a sound descriptor)
// and one flag byte (bit 0: shown on the local map). It never reads or writes
// the static's DNAM or MNAM, and its copy does not take them.
//
// Record, after EDID, VMAD and OBND: FULL; MODL, MODT, MODS; the destruction
// sub-records; DATA 1 (the flags), always; SNAM 4 (the sound's form ID) when
// a sound is set. UI thread.

#include <cstdint>

#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/FormComponents/VLTDestructibleObjectForm.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"

class VLTMovableStatic : public QRNFullName, public VLTDestructibleObjectForm, public QRNObjectSTAT {
 public:
  static constexpr uint8_t kFlagOnLocalMap = 0x1;
  // Form flag of a movable static whose animations must update.
  static constexpr uint32_t kFlagUpdateAnimations = 0x100;

  VLTMovableStatic();
  ~VLTMovableStatic() override;

  // No looping sound, no flags.
  void InitFormData() override;
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // Destruction data, texture swaps, then the looping sound (MASTERFILE warning when it is missing).
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;

  // Its own dialog (3290), not the static's: the editor's code installed once
  // at start-up; empty slots do the form part only.
  using DialogFunctions = QRNTFormDialogFunctions<VLTMovableStatic, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_movableDialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_movableDialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_movableDialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_movableDialogFunctions.GetFormDialog(this, window); }
  void CloseFormDialog(HWND window) override { QRNForm::CloseFormDialog(window); }

  const char* GetFullName() const override { return QRNFullName::GetFullName(); }
  void SetFullName(const char* name) override { QRNFullName::SetFullName(name); }

  QRNForm* GetLoopingSound() const { return m_loopingSound; }
  uint32_t GetLoopingSoundID() const { return m_loopingSound != nullptr ? m_loopingSound->GetFormID() : m_loopingSoundID; }
  void SetLoopingSound(QRNForm* sound);
  uint8_t GetMovableFlags() const { return m_movableFlags; }
  void SetMovableFlags(uint8_t flags) { m_movableFlags = flags; }

 private:
  static inline DialogFunctions s_movableDialogFunctions;
  QRNForm* m_loopingSound = nullptr;
  uint32_t m_loopingSoundID = 0;  // the file's ID until InitItem
  uint8_t m_movableFlags = 0;
};
