#pragma once
// VLTImpactData: what happens where something hits a surface (form type 100,
// record IPCT): the effect model placed, the decal projected through a
// texture set and decal data, up to two sounds, a hazard, and how the
// projectile reacts. UI thread.
//
// Record: EDID, VMAD (BeginRecord); MODL, MODT; DATA 24 (duration,
// orientation, angle threshold, placement radius, sound level, flags byte,
// impact result byte, two reserved bytes); DODT 36 when flag bit 0 is clear;
// DNAM, ENAM texture sets, SNAM, NAM1 sounds, NAM2 hazard, each when set.
// Records below form version 10 carry an older 56-byte DATA that holds part
// of the decal data; it is mapped field by field.

#include <cstdint>

#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/QRNForms/Gameplay/DecalData.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"

class VLTImpactData : public QRNForm, public QRNModel {
 public:
  static constexpr int kDialogResource = 3288;
  static constexpr uint32_t kDataSize = 24;
  static constexpr uint32_t kOldDataSize = 56;
  static constexpr uint16_t kCurrentDataVersion = 10;
  // Flag bit 0: the decal data is the texture set's, none of its own.
  static constexpr uint8_t kFlagNoDecalData = 0x1;

  // The five form references, in record order.
  enum Reference : uint32_t {
    kTextureSet = 0,
    kSecondaryTextureSet = 1,
    kSound1 = 2,
    kSound2 = 3,
    kHazard = 4,
    kReferenceCount = 5
  };
  enum Orientation : uint32_t { kSurfaceNormal = 0, kProjectileVector = 1, kProjectileReflection = 2 };
  enum SoundLevel : uint32_t { kLoud = 0, kNormal = 1, kSilent = 2, kVeryLoud = 3 };
  enum Result : uint8_t { kResultDefault = 0, kResultDestroy = 1, kResultBounce = 2, kResultImpale = 3, kResultStick = 4 };

  VLTImpactData();
  ~VLTImpactData() override;
  VLTImpactData(const VLTImpactData&) = delete;
  VLTImpactData& operator=(const VLTImpactData&) = delete;

  // The DATA defaults and no references; the decal data stays.
  void InitFormData() override;
  // False when the current record is not an IPCT. A short DATA is read as far as it goes.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // The texture sets, sounds and hazard (MASTERFILE warnings for those not
  // found); with flag bit 0 the decal data becomes the texture set's.
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;

  using DialogFunctions = QRNTFormDialogFunctions<VLTImpactData, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }

  float GetDuration() const { return m_duration; }
  void SetDuration(float value) { m_duration = value; }
  uint32_t GetOrientation() const { return m_orientation; }
  void SetOrientation(uint32_t value) { m_orientation = value; }
  float GetAngleThreshold() const { return m_angleThreshold; }
  void SetAngleThreshold(float value) { m_angleThreshold = value; }
  float GetPlacementRadius() const { return m_placementRadius; }
  void SetPlacementRadius(float value) { m_placementRadius = value; }
  uint32_t GetSoundLevel() const { return m_soundLevel; }
  void SetSoundLevel(uint32_t value) { m_soundLevel = value; }
  uint8_t GetFlags() const { return m_flags; }
  void SetFlags(uint8_t flags) { m_flags = flags; }
  bool UsesTextureSetDecalData() const { return (m_flags & kFlagNoDecalData) != 0; }
  uint8_t GetResult() const { return m_result; }
  void SetResult(uint8_t result) { m_result = result; }
  const DecalData& GetDecalData() const { return m_decal; }
  DecalData& GetDecalData() { return m_decal; }

  QRNForm* GetReference(Reference which) const { return which < kReferenceCount ? m_references[which] : nullptr; }
  // The form ID written for a reference: the form's, or the raw ID until InitItem.
  uint32_t GetReferenceID(Reference which) const;
  // Points the reference at form (null: none), moving the user record.
  void SetReference(Reference which, QRNForm* form);

  // The decal data becomes the texture set's, or the defaults without a
  // texture set or when it has none.
  void TakeTextureSetDecalData();

 private:
  static inline DialogFunctions s_dialogFunctions;

  void ClearReferences();

  float m_duration = 0.25f;
  uint32_t m_orientation = kProjectileReflection;
  float m_angleThreshold = 15.0f;
  float m_placementRadius = 16.0f;
  uint32_t m_soundLevel = kNormal;
  uint8_t m_flags = 0;
  uint8_t m_result = kResultDefault;
  uint8_t m_reserved[2] = {};
  DecalData m_decal;
  QRNForm* m_references[kReferenceCount] = {};
  uint32_t m_referenceIDs[kReferenceCount] = {};  // the file's IDs until InitItem
};
