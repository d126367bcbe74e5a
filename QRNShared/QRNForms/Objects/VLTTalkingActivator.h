#pragma once
// VLTTalkingActivator: an activator that speaks (form type 25, record TACT).
// Every VNAM it reads is its voice type (it has no activation sound of its
// own); it writes the voice type as a VNAM after the activator's sub-records.
// Form flag 0x20000 is its radio flag, so it is never dangerous. UI thread.

#include <cstdint>
#include <vector>

#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"

class VLTTalkingActivator : public QRNObjectACTI {
 public:
  static constexpr uint32_t kFormFlagRadio = 0x20000;

  VLTTalkingActivator();

  // The activator's defaults and no voice type.
  void InitFormData() override;
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // The activator's references, then the voice type (only a voice type is taken).
  void InitItem() override;
  // Form flag 0x20000 is the radio flag here.
  bool IsFlagBit17Set() const override { return false; }
  // From a talking activator only.
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;

  using TalkingDialogFunctions = QRNTFormDialogFunctions<VLTTalkingActivator, QRNForm>;
  static void SetDialogFunctions(const TalkingDialogFunctions& functions) { s_talkingDialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_talkingDialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_talkingDialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_talkingDialogFunctions.GetFormDialog(this, window); }
  void CloseFormDialog(HWND window) override { s_talkingDialogFunctions.CloseFormDialog(this, window); }

  QRNForm* GetVoiceType() const { return m_voiceType; }
  uint32_t GetVoiceTypeID() const;
  // Points the voice type at voiceType (null: none), moving the user record.
  void SetVoiceType(QRNForm* voiceType);
  // Appends the voice type to voiceTypes unless it is listed; nothing without one.
  void AddVoiceTypes(std::vector<QRNForm*>& voiceTypes) const;
  void CollectVoiceTypesOnce(std::vector<QRNForm*>& voiceTypes, std::vector<const QRNBoundObject*>&) const override {
    AddVoiceTypes(voiceTypes);
  }

 private:
  static inline TalkingDialogFunctions s_talkingDialogFunctions;

  QRNForm* m_voiceType = nullptr;
  uint32_t m_voiceTypeID = 0;  // the file's ID until InitItem
  uint32_t m_runTimeValue = 0;  // cleared at InitItem, never saved
};
