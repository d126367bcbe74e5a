#pragma once
// QRNAmmo: ammunition (form type 42, record AMMO): the arrows and bolts bows
// fire. It names the projectile a shot creates, a damage value, two flags
// and a short name for the inventory.
//
// Record, after EDID, VMAD and OBND: FULL; MODL, MODT, MODS; ICON; MICO; the
// destruction sub-records; YNAM, ZNAM; DESC; KSIZ, KWDA; DATA 16 (projectile
// ID, flags, damage, value); ONAM (the short name). Records of form version
// 16 and below carry a 12-byte DATA without the damage. The flag word is
// kept as it lies in the file in both byte orders. UI thread.

#include <cstdint>

#include "QRNShared/FormComponents/QRNDescription.h"
#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/FormComponents/QRNIcon.h"
#include "QRNShared/FormComponents/QRNModelTextureSwap.h"
#include "QRNShared/FormComponents/QRNValueForm.h"
#include "QRNShared/FormComponents/VLTDestructibleObjectForm.h"
#include "QRNShared/FormComponents/VLTKeywordForm.h"
#include "QRNShared/FormComponents/VLTMessageIcon.h"
#include "QRNShared/FormComponents/VLTPickupPutdownSounds.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/misc/LocalizedString.h"

class QRNAmmo : public QRNBoundObject,
                public QRNFullName,
                public QRNModelTextureSwap,
                public QRNIcon,
                public VLTMessageIcon,
                public QRNValueForm,
                public VLTDestructibleObjectForm,
                public VLTPickupPutdownSounds,
                public QRNDescription,
                public VLTKeywordForm {
 public:
  static constexpr uint32_t kFlagIgnoresNormalResistance = 0x01;
  static constexpr uint32_t kFlagNotPlayable = 0x02;
  static constexpr uint32_t kDataSize = 12;  // projectile, flags, damage; the value follows

  QRNAmmo();
  ~QRNAmmo() override;

  // No projectile, flags 0, damage 0.0.
  void InitFormData() override;
  // Fails for a record of another type.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // The components' forms, then the projectile (MASTERFILE warning when it is missing).
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;
  // Ammunition that is not playable (flag 0x02) is never added.
  void AddToContainer(QRNContainer* collection, uint16_t level, const ContainerItemExtra* extra) override;

  // The model for the reference: a stack of n arrows (the reference's count)
  // shows n of them (the nodes "Arrow<n>" up to iMaxArrowsInQuiver - 1 are
  // detached) and has no collision; a single arrow loses the "ArrowQuiver"
  // node and keeps its collision; iMaxArrowsInQuiver or more keep the model.
  NiPointer<NiAVObject> Create3D(QRNObjectREFR* reference) override;

  // The editor's dialog code (262), installed once at start-up; empty slots do the form part only.
  using DialogFunctions = QRNTFormDialogFunctions<QRNAmmo, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }

  using QRNModelTextureSwap::GetModelPath;
  void GetModelPath(QXString& path) const override { path = QRNModelTextureSwap::GetModelPath(); }
  const char* GetModelPathText() const override { return QRNModelTextureSwap::GetModelPath(); }
  void SetModelPath(const char* path) override { QRNModelTextureSwap::SetModelPath(path); }
  const char* GetFullName() const override { return QRNFullName::GetFullName(); }
  void SetFullName(const char* name) override { QRNFullName::SetFullName(name); }
  // The default object "Keyword - Type Ammo".
  QRNForm* GetDefaultKeyword() const override;

  QRNForm* GetProjectile() const { return m_projectile; }
  uint32_t GetProjectileID() const;
  void SetProjectile(QRNForm* projectile);
  uint32_t GetAmmoFlags() const { return m_flags; }
  void SetAmmoFlags(uint32_t flags) { m_flags = flags; }
  float GetDamage() const { return m_damage; }
  void SetDamage(float damage) { m_damage = damage; }
  const VLTLocalizedString& GetShortName() const { return m_shortName; }
  void SetShortName(const char* name) { m_shortName.SetText(name); }

  // The short-name export: one line "FormID: %08X\t<editor ID>\t<short name>"
  // per ammunition form of the data handler, in its list order. False when
  // the file cannot be written.
  static bool ExportShortNames(const char* path);
  // Reads such a file back: a short name that differs is stored after a
  // check-out (the form marked altered); IDs naming no ammunition and failed
  // check-outs are reported and skipped. False when the file cannot be read.
  static bool ImportShortNames(const char* path);

 private:
  static inline DialogFunctions s_dialogFunctions;

  QRNForm* m_projectile = nullptr;
  uint32_t m_projectileID = 0;  // the file's ID until InitItem
  uint32_t m_flags = 0;
  float m_damage = 0.0f;
  VLTLocalizedString m_shortName;
};
