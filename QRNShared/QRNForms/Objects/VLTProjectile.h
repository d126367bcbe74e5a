#pragma once
// VLTProjectile: a projectile (form type 50, record PROJ): how a shot flies
// (type, speed, gravity, range, lifetime), what it shows (model, light,
// muzzle flash, decal), what it sounds like (a sound level and three
// sounds), whether it explodes and how it collides.
//
// Record, after EDID, VMAD and OBND: FULL; MODL, MODT; the destruction
// sub-records; DATA 92 (23 words, nine of them form IDs), always; NAM1 (the
// muzzle-flash model path, one zero byte without one), always; NAM2 (its
// texture data) with a path; VNAM 4 (sound level), always. UI thread.

#include <cstdint>

#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/FormComponents/VLTDestructibleObjectForm.h"
#include "QRNShared/FormComponents/VLTPreloadable.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"

class VLTProjectile : public QRNBoundObject,
                      public QRNFullName,
                      public QRNModel,
                      public VLTPreloadable,
                      public VLTDestructibleObjectForm {
 public:
  // Projectile types (one bit of bits 16-22 of the first DATA word).
  static constexpr uint32_t kTypeMissile = 0x10000;
  static constexpr uint32_t kTypeLobber = 0x20000;
  static constexpr uint32_t kTypeBeam = 0x40000;
  static constexpr uint32_t kTypeFlame = 0x80000;
  static constexpr uint32_t kTypeCone = 0x100000;
  static constexpr uint32_t kTypeBarrier = 0x200000;
  static constexpr uint32_t kTypeArrow = 0x400000;
  static constexpr uint32_t kTypeMask = 0x7F0000;
  // Flags (bits 0-15).
  static constexpr uint32_t kFlagHitscan = 0x1;
  static constexpr uint32_t kFlagExplodes = 0x2;
  static constexpr uint32_t kFlagAlternateTrigger = 0x4;
  static constexpr uint32_t kFlagMuzzleFlash = 0x8;
  static constexpr uint32_t kFlagCanBeDisabled = 0x20;
  static constexpr uint32_t kFlagCanBePickedUp = 0x40;
  static constexpr uint32_t kFlagSupersonic = 0x80;
  static constexpr uint32_t kFlagCriticalDismembers = 0x100;
  static constexpr uint32_t kFlagPassesSmallTransparent = 0x200;
  static constexpr uint32_t kFlagNoCombatAimCorrection = 0x400;
  static constexpr uint32_t kDataSize = 92;
  static constexpr uint32_t kWordCount = 23;

  // The nine form references of DATA, in record order.
  enum Reference : uint32_t {
    kLight = 0,
    kMuzzleFlashLight = 1,
    kExplosion = 2,
    kActiveSound = 3,
    kCountdownSound = 4,
    kDisableSound = 5,
    kDefaultWeapon = 6,
    kDecalData = 7,
    kCollisionLayer = 8,
    kReferenceCount = 9
  };
  // The scalar words of DATA by their word index.
  enum Word : uint32_t {
    kFlagsWord = 0,
    kGravity = 1,
    kSpeed = 2,
    kRange = 3,
    kTracerChance = 6,
    kExplosionProximity = 7,
    kExplosionTimer = 8,
    kMuzzleFlashDuration = 11,
    kFadeDuration = 12,
    kImpactForce = 13,
    kConeSpread = 17,
    kCollisionRadius = 18,
    kLifetime = 19,
    kRelaunchInterval = 20
  };
  // The word index of each reference.
  static constexpr uint32_t kReferenceWords[kReferenceCount] = {4, 5, 9, 10, 14, 15, 16, 21, 22};

  VLTProjectile();
  ~VLTProjectile() override;

  // Type Missile, no flags, speed 1000, range 10000, fade 0.5, collision
  // radius 10, relaunch interval "fDefaultRelaunchInterval", no references,
  // no muzzle-flash model, sound level 1.
  void InitFormData() override;
  void FreeFormData() override;
  // Fails for a record of another type. A short DATA sets only its leading bytes.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // Destruction data, then the nine references (MASTERFILE warnings for those not found).
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  // Clears every reference that names the deleted form.
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;
  // The model's clone as for any bound object; a fade-node root never fades
  // out by distance (ignore-fade set, current fade 1).
  NiPointer<NiAVObject> Create3D(QRNObjectREFR* reference) override;

  using DialogFunctions = QRNTFormDialogFunctions<VLTProjectile, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }
  void CloseFormDialog(HWND window) override { s_dialogFunctions.CloseFormDialog(this, window); }

  // The model is what references of a projectile show.
  using QRNModel::GetModelPath;
  void GetModelPath(QXString& path) const override;
  const char* GetModelPathText() const override { return QRNModel::GetModelPath(); }
  void SetModelPath(const char* path) override { QRNModel::SetModelPath(path); }
  const char* GetFullName() const override { return QRNFullName::GetFullName(); }
  void SetFullName(const char* name) override { QRNFullName::SetFullName(name); }

  QRNForm* GetReference(Reference which) const { return which < kReferenceCount ? m_references[which] : nullptr; }
  uint32_t GetReferenceID(Reference which) const;
  void SetReference(Reference which, QRNForm* form);
  // A float word of DATA (0 for a reference or flag word).
  float GetValue(Word which) const;
  void SetValue(Word which, float value);
  uint32_t GetFlagsWord() const { return m_words[kFlagsWord]; }
  void SetFlag(uint32_t mask, bool on) { m_words[kFlagsWord] = on ? m_words[kFlagsWord] | mask : m_words[kFlagsWord] & ~mask; }
  uint32_t GetProjectileType() const { return m_words[kFlagsWord] & kTypeMask; }
  void SetProjectileType(uint32_t type) { m_words[kFlagsWord] = (m_words[kFlagsWord] & ~kTypeMask) | (type & kTypeMask); }
  uint32_t GetSoundLevel() const { return m_soundLevel; }
  void SetSoundLevel(uint32_t level) { m_soundLevel = level; }
  QRNModel& GetMuzzleFlashModel() { return m_muzzleFlash; }
  const QRNModel& GetMuzzleFlashModel() const { return m_muzzleFlash; }

  // "Missile" ... "Arrow"; null for any other value.
  static const char* GetProjectileTypeName(uint32_t type);
  // Missile, Lobber, Cone and Arrow.
  static bool UsesCollisionRadius(uint32_t type);

 private:
  static inline DialogFunctions s_dialogFunctions;

  void GetDataWords(uint32_t (&words)[kWordCount]) const;
  void SetDataWords(const uint32_t (&words)[kWordCount]);

  uint32_t m_words[kWordCount] = {};  // the scalar words; reference slots unused
  QRNForm* m_references[kReferenceCount] = {};
  uint32_t m_referenceIDs[kReferenceCount] = {};  // the file's IDs until InitItem
  QRNModel m_muzzleFlash;
  uint32_t m_soundLevel = 1;
};
