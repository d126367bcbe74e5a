#pragma once
// VLTHazard: a lingering area effect left in the world (form type 51,
// record HAZD): its model, light, sound, impact data set, the spell it
// applies to what enters it, an image-space modifier, radius, lifetime,
// target interval and how many instances may exist (0: no limit).
//
// Record, after EDID, VMAD and OBND: FULL; MODL, MODT; MNAM; DATA 40 (limit,
// four floats, flags, spell, light, impact data set, sound), always. A
// shorter DATA replaces only its leading bytes. UI thread.

#include <cstdint>

#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/FormComponents/QRNImageSpaceModifiableForm.h"
#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/FormComponents/VLTPreloadable.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"

class VLTHazard : public QRNBoundObject,
                  public QRNFullName,
                  public QRNModel,
                  public VLTPreloadable,
                  public QRNImageSpaceModifiableForm {
 public:
  // The four form references of DATA, in record order.
  enum Reference : uint32_t { kSpell = 0, kLight = 1, kImpactDataSet = 2, kSound = 3, kReferenceCount = 4 };
  // Flags.
  static constexpr uint32_t kFlagAffectsPlayerOnly = 0x1;
  static constexpr uint32_t kFlagInheritDuration = 0x2;
  static constexpr uint32_t kFlagAlignToImpactNormal = 0x4;
  static constexpr uint32_t kFlagInheritRadius = 0x8;
  static constexpr uint32_t kFlagDropToGround = 0x10;
  static constexpr uint32_t kDataSize = 40;

  VLTHazard();
  ~VLTHazard() override;

  // Data zeroed, the target interval from "fHazardDefaultTargetInterval".
  void InitFormData() override;
  // Fails for a record of another type.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // The light, sound, spell and impact data set (MASTERFILE warnings for
  // those not found), then the image-space modifier.
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  // Clears the light, sound, impact data set and spell when they are the deleted form.
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;

  using DialogFunctions = QRNTFormDialogFunctions<VLTHazard, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }
  void CloseFormDialog(HWND window) override { s_dialogFunctions.CloseFormDialog(this, window); }

  // The model is what references of a hazard show, as for explosions.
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

  uint32_t GetLimit() const { return m_limit; }
  void SetLimit(uint32_t limit) { m_limit = limit; }
  float GetRadius() const { return m_radius; }
  void SetRadius(float radius) { m_radius = radius; }
  float GetLifetime() const { return m_lifetime; }
  void SetLifetime(float lifetime) { m_lifetime = lifetime; }
  float GetImageSpaceRadius() const { return m_imageSpaceRadius; }
  void SetImageSpaceRadius(float radius) { m_imageSpaceRadius = radius; }
  // Seconds between two picks of targets.
  float GetTargetInterval() const { return m_targetInterval; }
  void SetTargetInterval(float interval) { m_targetInterval = interval; }
  uint32_t GetHazardFlags() const { return m_flags; }
  void SetHazardFlags(uint32_t flags) { m_flags = flags; }
  void SetFlag(uint32_t mask, bool on) { m_flags = on ? m_flags | mask : m_flags & ~mask; }

  // A spell or an enchantment: what the hazard's spell may be.
  static bool IsMagicItemForm(const QRNForm* form);
  // "fHazardDefaultTargetInterval" (0.25 while it is not registered).
  static float GetDefaultTargetInterval();

 private:
  static inline DialogFunctions s_dialogFunctions;

  // The 10 words of DATA (references as their IDs) and back.
  void GetDataWords(uint32_t (&words)[10]) const;
  void SetDataWords(const uint32_t (&words)[10]);
  void ClearReferences();

  uint32_t m_limit = 0;
  float m_radius = 0.0f;
  float m_lifetime = 0.0f;
  float m_imageSpaceRadius = 0.0f;
  float m_targetInterval = 0.25f;
  uint32_t m_flags = 0;
  QRNForm* m_references[kReferenceCount] = {};
  uint32_t m_referenceIDs[kReferenceCount] = {};  // the file's IDs until InitItem
};

// Resolves a slot still holding its raw file ID to a hazard (owner becomes
// its user), warning (MASTERFILE) with missingFormat (ID, owner's editor ID
// and form ID) when the ID names none; the stored ID is cleared. False only
// when the ID was set and gave no hazard.
bool ResolveHazardReference(QRNForm*& slot, uint32_t& storedID, QRNForm* owner, const char* missingFormat);
