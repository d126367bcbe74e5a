#pragma once
// VLTDualCastData: the visuals of a spell cast with both hands (form type
// 129, record DUAL): a projectile, an explosion, an effect shader, a hit
// effect art object and an impact data set, and whether three of them
// inherit the caster's scale.
//
// Record, after EDID, VMAD and OBND: DATA 24 (five form IDs, then the
// inherit-scale flags). A shorter DATA replaces only its leading bytes.
// UI thread.

#include <cstdint>

#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"

class VLTDualCastData : public QRNBoundObject {
 public:
  // The five form references of DATA, in record order.
  enum Reference : uint32_t {
    kProjectile = 0,
    kExplosion = 1,
    kEffectShader = 2,
    kHitEffectArt = 3,
    kImpactDataSet = 4,
    kReferenceCount = 5
  };
  // Inherit-scale flags.
  static constexpr uint32_t kFlagHitEffectArtScale = 0x1;
  static constexpr uint32_t kFlagProjectileScale = 0x2;
  static constexpr uint32_t kFlagExplosionScale = 0x4;
  static constexpr uint32_t kDataSize = 24;

  VLTDualCastData();
  ~VLTDualCastData() override;

  // Nothing to do: the data block is zeroed by the constructor.
  void InitFormData() override {}
  void FreeFormData() override {}
  // Fails for a record of another type.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // Resolves the five references (MASTERFILE warnings for those not found).
  void InitItem() override;
  // From other dual-cast data only: the references (moving the user records), the flags, the components.
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;
  // The editor ID: dual-cast data have no model.
  void GetModelPath(QXString& path) const override;

  using DialogFunctions = QRNTFormDialogFunctions<VLTDualCastData, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }
  void CloseFormDialog(HWND window) override { s_dialogFunctions.CloseFormDialog(this, window); }

  QRNForm* GetReference(Reference which) const { return which < kReferenceCount ? m_references[which] : nullptr; }
  // The form ID written for a reference: the form's, or the raw ID until InitItem.
  uint32_t GetReferenceID(Reference which) const;
  // Points the reference at form (null: none), moving the user record.
  void SetReference(Reference which, QRNForm* form);
  uint32_t GetInheritScaleFlags() const { return m_flags; }
  void SetInheritScaleFlags(uint32_t flags) { m_flags = flags; }
  void SetFlag(uint32_t mask, bool on) { m_flags = on ? m_flags | mask : m_flags & ~mask; }

  // The form type each reference must have.
  static uint8_t ReferenceFormType(Reference which);

 private:
  static inline DialogFunctions s_dialogFunctions;

  void GetDataWords(uint32_t (&words)[6]) const;
  void SetDataWords(const uint32_t (&words)[6]);

  QRNForm* m_references[kReferenceCount] = {};
  uint32_t m_referenceIDs[kReferenceCount] = {};  // the file's IDs until InitItem
  uint32_t m_flags = 0;
};
