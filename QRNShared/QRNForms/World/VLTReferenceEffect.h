#pragma once
// VLTReferenceEffect: a visual effect played on a reference (form type 57,
// record RFCT): an art object (type 125), an effect shader (type 85) and
// three placement flags. Between Load and InitItem the two forms are held as
// the raw form IDs of the file; InitItem resolves them. Weathers and magic
// effects name reference effects. UI thread only.

#include <cstdint>

#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"

class VLTReferenceEffect : public QRNForm {
 public:
  // Flag bits of DATA.
  static constexpr uint32_t kFlagFaceTarget = 0x1;      // the art turns toward its own target
  static constexpr uint32_t kFlagAttachToCamera = 0x2;  // art only
  static constexpr uint32_t kFlagInheritRotation = 0x4;
  static constexpr uint32_t kDataSize = 12;
  // The dialog's controls (template 446).
  static constexpr int kArtObjectCombo = 5609;
  static constexpr int kEffectShaderCombo = 1510;
  static constexpr int kFaceTargetCheck = 5610;
  static constexpr int kAttachToCameraCheck = 5611;
  static constexpr int kInheritRotationCheck = 5612;

  VLTReferenceEffect();
  ~VLTReferenceEffect() override = default;

  // No art object, no effect shader, no flags (the user lists stay as they are).
  void InitFormData() override;
  void FreeFormData() override;
  // DATA (at most 12 bytes; a short one keeps the fields it does not reach),
  // VMAD and EDID; OBND and other sub-records are skipped. True.
  bool Load(QRNFile* file) override;
  // EDID (and VMAD) by the base, then DATA with the two forms' IDs (0 for none).
  void SaveData() override;
  // Resolves the two IDs once; one that names nothing fitting is reported
  // (MASTERFILE) and becomes null.
  void InitItem() override;
  // From another reference effect: its forms (user lists kept) and flags; the components in every case.
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  // A deleted art object or effect shader is no longer named.
  void RemoveFormReferences(QRNForm* deletedForm) override;
  // The dialog (template 446), through the editor's installed code.
  static void SetDialogFunctions(const QRNTFormDialogFunctions<VLTReferenceEffect, QRNForm>& functions);
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;
  void SetFormDialog(HWND window) override;
  void GetFormDialog(HWND window) override;

  // The art object (type 125) and effect shader (type 85), or null (and
  // null while the raw IDs wait for InitItem).
  QRNForm* GetArtObject() const { return m_artObject; }
  QRNForm* GetEffectShader() const { return m_effectShader; }
  // The dialog's setters: the user lists are not changed here.
  void SetArtObject(QRNForm* art) { m_artObject = art; }
  void SetEffectShader(QRNForm* shader) { m_effectShader = shader; }
  // The raw IDs read by Load until InitItem; 0 afterwards.
  uint32_t GetArtObjectID() const { return m_artObjectID; }
  uint32_t GetEffectShaderID() const { return m_effectShaderID; }
  uint32_t GetFlags() const { return m_flags; }
  void SetFlags(uint32_t flags) { m_flags = flags; }
  bool HasFlag(uint32_t flag) const { return (m_flags & flag) != 0; }
  void SetFlag(uint32_t flag, bool set) { m_flags = set ? (m_flags | flag) : (m_flags & ~flag); }

 private:
  QRNForm* m_artObject = nullptr;
  QRNForm* m_effectShader = nullptr;
  uint32_t m_flags = 0;
  uint32_t m_artObjectID = 0;
  uint32_t m_effectShaderID = 0;
};
