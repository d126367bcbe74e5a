#pragma once
// VLTCameraShot: one cinematic camera (form type 96, record CAMS): where it
// sits and what it looks at (attacker, projectile, target or lead actor), its
// action, how it follows, its time multipliers and times, an optional model
// and an optional image-space modifier. Camera paths list shots.
//
// Record, after EDID: MODL, MODT (the model, when it has a path); DATA 40 (the
// ten words in order); MNAM 4 (the modifier, when set). Older records carry a
// DATA of 32 bytes without the target time multiplier and the percentage.
// UI thread.

#include <cstdint>

#include "QRNShared/FormComponents/QRNImageSpaceModifiableForm.h"
#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"

class VLTCameraShot : public QRNForm, public QRNModel, public QRNImageSpaceModifiableForm {
 public:
  // Actions.
  static constexpr uint32_t kActionShoot = 0;
  static constexpr uint32_t kActionFly = 1;
  static constexpr uint32_t kActionHit = 2;
  static constexpr uint32_t kActionZoom = 3;
  static constexpr uint32_t kActionCount = 4;
  // Locations (the location and the target use the same table).
  static constexpr uint32_t kLocationAttacker = 0;
  static constexpr uint32_t kLocationProjectile = 1;
  static constexpr uint32_t kLocationTarget = 2;
  static constexpr uint32_t kLocationLeadActor = 3;
  static constexpr uint32_t kLocationCount = 4;
  // Flags.
  static constexpr uint32_t kFlagFollowLocation = 0x1;
  static constexpr uint32_t kFlagFollowTarget = 0x2;
  static constexpr uint32_t kFlagNoBone = 0x4;
  static constexpr uint32_t kFlagFirstPerson = 0x8;
  static constexpr uint32_t kFlagNoTracking = 0x10;
  static constexpr uint32_t kFlagStartAtZero = 0x20;
  static constexpr uint32_t kFlagCount = 6;

  // The ten words of DATA, in record order.
  enum Word : uint32_t {
    kWordAction = 0,
    kWordLocation,
    kWordTarget,
    kWordFlags,
    kWordPlayerTimeMultiplier,
    kWordTargetTimeMultiplier,
    kWordGlobalTimeMultiplier,
    kWordMaxTime,
    kWordMinTime,
    kWordTargetPercentage,
    kWordCount
  };
  static constexpr uint32_t kDataSize = kWordCount * 4;
  static constexpr uint32_t kOldDataSize = 32;
  // The least global time multiplier InitItem keeps, and what replaces a smaller one.
  static constexpr float kLeastGlobalTimeMultiplier = 0.0001f;
  static constexpr float kReplacedGlobalTimeMultiplier = 0.1f;

  VLTCameraShot();
  ~VLTCameraShot() override;

  // Action Hit at the target, looking at the attacker, following both; global multiplier 1.
  void InitFormData() override;
  // Fails for a record of another type.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // The modifier; a global time multiplier below the least becomes 0.1 (DEFAULT warning).
  void InitItem() override;
  // From another camera shot only: the components and the data.
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;

  using DialogFunctions = QRNTFormDialogFunctions<VLTCameraShot, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }
  void CloseFormDialog(HWND window) override { s_dialogFunctions.CloseFormDialog(this, window); }

  using QRNModel::GetModelPath;
  void GetModelPath(QXString& path) const override;

  uint32_t GetWord(Word which) const { return which < kWordCount ? m_words[which] : 0; }
  void SetWord(Word which, uint32_t value) {
    if (which < kWordCount) m_words[which] = value;
  }
  float GetFloat(Word which) const;
  void SetFloat(Word which, float value);

  uint32_t GetAction() const { return m_words[kWordAction]; }
  void SetAction(uint32_t action) { m_words[kWordAction] = action; }
  uint32_t GetLocation() const { return m_words[kWordLocation]; }
  void SetLocation(uint32_t location) { m_words[kWordLocation] = location; }
  uint32_t GetTarget() const { return m_words[kWordTarget]; }
  void SetTarget(uint32_t target) { m_words[kWordTarget] = target; }
  uint32_t GetShotFlags() const { return m_words[kWordFlags]; }
  void SetShotFlags(uint32_t flags) { m_words[kWordFlags] = flags; }
  float GetMinTime() const { return GetFloat(kWordMinTime); }
  float GetMaxTime() const { return GetFloat(kWordMaxTime); }
  float GetGlobalTimeMultiplier() const { return GetFloat(kWordGlobalTimeMultiplier); }

  // "Shoot", "Fly", "Hit", "Zoom"; "" past the table.
  static const char* GetActionName(uint32_t action);
  // "Attacker", "Projectile", "Target", "Lead Actor"; "" past the table.
  static const char* GetLocationName(uint32_t location);

 private:
  static inline DialogFunctions s_dialogFunctions;

  void ReadData(QRNFile* file);

  uint32_t m_words[kWordCount] = {};
};
