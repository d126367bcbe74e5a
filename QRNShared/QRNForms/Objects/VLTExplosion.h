#pragma once
// VLTExplosion: an explosion (form type 87, record EXPL): its model, light,
// two sounds, impact data set, the object it places and the projectile it
// spawns, force, damage, radii and flags, an enchantment and an image-space
// modifier. Radii are stored in feet (flag 0x1 clear) or world units and
// converted with the game setting "fQXUnitsPerFoot".
//
// Record, after EDID, VMAD and OBND: FULL; MODL, MODT; EITM, EAMT; MNAM;
// DATA 52 (six form IDs, five floats, flags, sound level), always. Older
// records: DATA of 44 bytes below form version 30, 48 at version 30; ENAM
// and ANAM for EITM and EAMT. UI thread.

#include <cstdint>

#include "QRNShared/FormComponents/QRNEnchantableForm.h"
#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/FormComponents/QRNImageSpaceModifiableForm.h"
#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/FormComponents/VLTPreloadable.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"

class VLTExplosion : public QRNBoundObject,
                     public QRNFullName,
                     public QRNModel,
                     public QRNEnchantableForm,
                     public VLTPreloadable,
                     public QRNImageSpaceModifiableForm {
 public:
  // The six form references of DATA, in record order.
  enum Reference : uint32_t {
    kLight = 0,
    kSound1 = 1,
    kSound2 = 2,
    kImpactDataSet = 3,
    kPlacedObject = 4,
    kSpawnProjectile = 5,
    kReferenceCount = 6
  };
  // Flags.
  static constexpr uint32_t kFlagRadiusInUnits = 0x1;
  static constexpr uint32_t kFlagAlwaysWorldOrientation = 0x2;
  static constexpr uint32_t kKnockDownMask = 0xC;
  static constexpr uint32_t kKnockDownShift = 2;
  static constexpr uint32_t kFlagIgnoreLineOfSight = 0x10;
  static constexpr uint32_t kFlagPushSourceOnly = 0x20;
  static constexpr uint32_t kFlagIgnoreAlternateVisual = 0x40;
  static constexpr uint32_t kFlagChain = 0x80;
  static constexpr uint32_t kFlagNoControllerVibration = 0x100;
  static constexpr uint32_t kDataSize = 52;

  VLTExplosion();
  ~VLTExplosion() override;

  // Data zeroed, sound level 1, no spawn projectile.
  void InitFormData() override;
  // Fails for a record of another type; DATA by the record's form version.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // The six references (MASTERFILE warnings for those not found), then the
  // image-space modifier and the enchantment.
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  // Clears every reference that names the deleted form.
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;

  using DialogFunctions = QRNTFormDialogFunctions<VLTExplosion, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }
  void CloseFormDialog(HWND window) override { s_dialogFunctions.CloseFormDialog(this, window); }

  // The model is what references of an explosion show.
  using QRNModel::GetModelPath;
  void GetModelPath(QXString& path) const override;
  const char* GetModelPathText() const override { return QRNModel::GetModelPath(); }
  void SetModelPath(const char* path) override { QRNModel::SetModelPath(path); }
  const char* GetFullName() const override { return QRNFullName::GetFullName(); }
  void SetFullName(const char* name) override { QRNFullName::SetFullName(name); }

  QRNForm* GetReference(Reference which) const { return which < kReferenceCount ? m_references[which] : nullptr; }
  // The form ID written for a reference: the form's, or the raw ID until InitItem.
  uint32_t GetReferenceID(Reference which) const;
  // Points the reference at form (null: none), moving the user record.
  void SetReference(Reference which, QRNForm* form);

  float GetForce() const { return m_force; }
  void SetForce(float force) { m_force = force; }
  float GetDamage() const { return m_damage; }
  void SetDamage(float damage) { m_damage = damage; }
  float GetVerticalOffset() const { return m_verticalOffset; }
  void SetVerticalOffset(float offset) { m_verticalOffset = offset; }
  uint32_t GetExplosionFlags() const { return m_flags; }
  void SetExplosionFlags(uint32_t flags) { m_flags = flags; }
  void SetFlag(uint32_t mask, bool on) { m_flags = on ? m_flags | mask : m_flags & ~mask; }
  uint32_t GetSoundLevel() const { return m_soundLevel; }
  void SetSoundLevel(uint32_t level) { m_soundLevel = level; }

  // The radii as stored (feet or units by flag 0x1).
  float GetStoredRadius() const { return m_radius; }
  float GetStoredImageSpaceRadius() const { return m_imageSpaceRadius; }
  // The radii in world units.
  float GetRadius() const { return ToUnits(m_radius); }
  float GetImageSpaceRadius() const { return ToUnits(m_imageSpaceRadius); }
  // From world units.
  void SetRadius(float units) { m_radius = FromUnits(units); }
  void SetImageSpaceRadius(float units) { m_imageSpaceRadius = FromUnits(units); }
  // From feet.
  void SetRadiusInFeet(float feet) { m_radius = FromFeet(feet); }
  void SetImageSpaceRadiusInFeet(float feet) { m_imageSpaceRadius = FromFeet(feet); }

  // A projectile whose type is Beam (the spawn projectile list's filter).
  static bool IsBeamProjectile(const QRNForm* form);
  // "fQXUnitsPerFoot" (22 while it is not registered).
  static float GetUnitsPerFoot();

 private:
  static inline DialogFunctions s_dialogFunctions;

  float ToUnits(float stored) const;
  float FromUnits(float units) const;
  float FromFeet(float feet) const;
  // The 13 words of DATA (references as their IDs) and back.
  void GetDataWords(uint32_t (&words)[13]) const;
  void SetDataWords(const uint32_t (&words)[13]);
  void ReadData(QRNFile* file);
  void ClearReferences();

  QRNForm* m_references[kReferenceCount] = {};
  uint32_t m_referenceIDs[kReferenceCount] = {};  // the file's IDs until InitItem
  float m_force = 0.0f;
  float m_damage = 0.0f;
  float m_radius = 0.0f;
  float m_imageSpaceRadius = 0.0f;
  float m_verticalOffset = 0.0f;
  uint32_t m_flags = 0;
  uint32_t m_soundLevel = 1;
};
