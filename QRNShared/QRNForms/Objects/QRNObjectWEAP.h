#pragma once
// QRNObjectWEAP: a weapon (form type 41, record WEAP): a carriable,
// equippable object with the weapon data combat uses (animation type,
// speed, reach, ranges, skill, stagger, flags), critical-hit data, seven
// sounds, an optional scope model, an impact data set, a first-person model
// object and an optional template weapon whose data it takes.
//
// Record, after EDID, VMAD and OBND: FULL; MODL, MODT, MODS; ICON; MICO;
// EITM, EAMT; the destruction sub-records; ETYP; BIDS, BAMT; YNAM, ZNAM;
// KSIZ, KWDA; DESC; MOD3, MO3T, EFSD (the scope); NNAM; INAM, WNAM and the
// seven sounds SNAM, XNAM, NAM7, TNAM, UNAM, NAM9, NAM8; DATA 10 (value,
// weight, damage); DNAM 100; CRDT 16; VNAM 4; CNAM 4 (template). UI thread.

#include <cstdint>
#include <memory>

#include "QRNShared/FormComponents/AttachedScriptsPanel.h"
#include "QRNShared/FormComponents/QRNAttackDamageForm.h"
#include "QRNShared/FormComponents/QRNDescription.h"
#include "QRNShared/FormComponents/QRNEnchantableForm.h"
#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/FormComponents/QRNIcon.h"
#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/FormComponents/QRNModelTextureSwap.h"
#include "QRNShared/FormComponents/QRNValueForm.h"
#include "QRNShared/FormComponents/QRNWeightForm.h"
#include "QRNShared/FormComponents/VLTBlockBashData.h"
#include "QRNShared/FormComponents/VLTDestructibleObjectForm.h"
#include "QRNShared/FormComponents/VLTEquipType.h"
#include "QRNShared/FormComponents/VLTKeywordForm.h"
#include "QRNShared/FormComponents/VLTMessageIcon.h"
#include "QRNShared/FormComponents/VLTPickupPutdownSounds.h"
#include "QRNShared/FormComponents/VLTPreloadable.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QXSystem/QXFixedString.h"

// The ranged values of a weapon, allocated only when one differs from its default.
struct WeaponRangedData {
  float m_sightFOV = 0.0f;
  float m_fireRate = 5.0f;
  float m_rumbleLeft = 0.5f;
  float m_rumbleRight = 1.0f;
  float m_rumbleDuration = 0.33f;
  float m_attacksPerSecond = 0.0f;
  uint8_t m_projectile = 1;

  bool operator==(const WeaponRangedData& other) const = default;
  bool IsDefault() const { return *this == WeaponRangedData(); }
};

struct WeaponData {
  std::unique_ptr<WeaponRangedData> m_ranged;  // null: every ranged value at its default
  float m_speed = 0.0f;
  float m_reach = 0.0f;
  float m_minRange = 500.0f;
  float m_maxRange = 2000.0f;
  float m_animationMultiplier = 0.0f;
  float m_gatedValue = 1.0f;
  float m_stagger = 1.0f;
  uint32_t m_onHit = 0;
  int32_t m_skill = -1;
  int32_t m_resistance = -1;
  uint16_t m_extendedFlags = 0;
  uint8_t m_killMoveChance = 5;
  uint8_t m_attackAnimation = 255;
  uint8_t m_embeddedValueIndex = 0;
  int8_t m_animationType = 0;
  uint8_t m_flags = 0;
  uint8_t m_durability = 0;

  const WeaponRangedData& Ranged() const;
  // Allocates the block (every value at its default) when missing.
  WeaponRangedData& RangedForWrite();
  // Field by field, the ranged block by its values.
  bool operator==(const WeaponData& other) const;
  // A deep copy: the ranged block is never shared.
  void CopyFrom(const WeaponData& other);
};

struct WeaponCriticalData {
  float m_multiplier = 1.0f;
  QRNForm* m_effect = nullptr;  // a spell
  uint32_t m_effectID = 0;      // the file's ID until InitItem
  uint16_t m_damage = 0;
  uint8_t m_effectOnDeath = 1;
};

// The scope's model (path edit 2492, edit button 1037) and its effect shader.
struct WeaponScopeModel {
  WeaponScopeModel();
  QRNModel m_model;
  QRNForm* m_effect = nullptr;
  uint32_t m_effectID = 0;  // the file's ID until InitItem
};

class QRNObjectWEAP : public QRNBoundObject,
                      public QRNFullName,
                      public QRNModelTextureSwap,
                      public QRNIcon,
                      public QRNEnchantableForm,
                      public QRNValueForm,
                      public QRNWeightForm,
                      public QRNAttackDamageForm,
                      public VLTDestructibleObjectForm,
                      public VLTEquipType,
                      public VLTPreloadable,
                      public VLTMessageIcon,
                      public VLTPickupPutdownSounds,
                      public VLTBlockBashData,
                      public VLTKeywordForm,
                      public QRNDescription,
                      public AttachedScriptsPanel {
 public:
  // Animation types (WeaponData::m_animationType).
  enum AnimationType : int8_t {
    kHandToHandMelee = 0,
    kOneHandSword = 1,
    kOneHandDagger = 2,
    kOneHandAxe = 3,
    kOneHandMace = 4,
    kTwoHandSword = 5,
    kTwoHandAxe = 6,
    kBow = 7,
    kStaff = 8,
    kAnimationTypeCount = 9
  };
  // Flags (WeaponData::m_flags).
  static constexpr uint8_t kFlagIgnoresNormalResistance = 0x01;
  static constexpr uint8_t kFlagAutomatic = 0x02;
  static constexpr uint8_t kFlagHasScope = 0x04;
  static constexpr uint8_t kFlagCannotDrop = 0x08;
  static constexpr uint8_t kFlagHideBackpack = 0x10;
  static constexpr uint8_t kFlagEmbedded = 0x20;
  static constexpr uint8_t kFlagNoFirstPersonCrosshair = 0x40;
  static constexpr uint8_t kFlagNotPlayable = 0x80;
  // Extended flags that gate values.
  static constexpr uint16_t kExtendedFlagGated = 0x0080;
  // The seven sounds, in record order.
  enum Sound : uint32_t {
    kAttackSound = 0,
    kAttackSound2D = 1,
    kAttackLoopSound = 2,
    kAttackFailSound = 3,
    kIdleSound = 4,
    kEquipSound = 5,
    kUnequipSound = 6,
    kSoundCount = 7
  };
  static constexpr uint32_t kDataSize = 100;
  static constexpr uint32_t kOldDataSize = 136;
  static constexpr uint32_t kCriticalSize = 16;
  static constexpr uint32_t kNodeNameBufferSize = 260;
  // Range kinds.
  static constexpr uint32_t kRangeRanged = 1;
  static constexpr uint32_t kRangeMelee = 2;

  QRNObjectWEAP();
  ~QRNObjectWEAP() override;

  // Weapon and critical data and every reference to their defaults (the
  // ranged block and scope model freed; the embedded node name stays),
  // sound level 1, the equip slot "RightHand Equip".
  void InitFormData() override;
  void FreeFormData() override;
  // Fails for a record of another type.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // The template first (a templated weapon takes its data), else the
  // components and references (MASTERFILE warnings for those not found),
  // then speed, reach and attack multiplier raised to 1.
  void InitItem() override;
  QRNFile* GetLastFile() const override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  // The scope's model, which no component of the weapon holds.
  void CollectFormAssetPaths(QXTArray<QXFixedString>& paths) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;
  const char* GetObjectTypeName() const override;
  // A weapon that is not playable (flag 0x80) is never added.
  void AddToContainer(QRNContainer* collection, uint16_t level, const ContainerItemExtra* extra) override;

  using QRNModelTextureSwap::GetModelPath;
  void GetModelPath(QXString& path) const override { path = QRNModelTextureSwap::GetModelPath(); }
  const char* GetModelPathText() const override { return QRNModelTextureSwap::GetModelPath(); }
  void SetModelPath(const char* path) override { QRNModelTextureSwap::SetModelPath(path); }
  const char* GetFullName() const override { return QRNFullName::GetFullName(); }
  void SetFullName(const char* name) override { QRNFullName::SetFullName(name); }
  // The default object "Keyword - Type Weapon".
  QRNForm* GetDefaultKeyword() const override;

  // The editor's dialog code (3325), installed once at start-up; empty slots do the form part only.
  using DialogFunctions = QRNTFormDialogFunctions<QRNObjectWEAP, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }

  const WeaponData& GetWeaponData() const { return m_data; }
  WeaponData& GetWeaponData() { return m_data; }
  const WeaponCriticalData& GetCriticalData() const { return m_critical; }
  WeaponCriticalData& GetCriticalData() { return m_critical; }
  int8_t GetAnimationType() const { return m_data.m_animationType; }
  uint32_t GetRangeKind() const;

  // The ranged values: an absent block reads as the defaults; a value other
  // than the default allocates the block.
  bool HasRangedData() const { return m_data.m_ranged != nullptr; }
  float GetSightFOV() const { return m_data.Ranged().m_sightFOV; }
  float GetFireRate() const { return m_data.Ranged().m_fireRate; }
  float GetRumbleLeft() const { return m_data.Ranged().m_rumbleLeft; }
  float GetRumbleRight() const { return m_data.Ranged().m_rumbleRight; }
  float GetRumbleDuration() const { return m_data.Ranged().m_rumbleDuration; }
  float GetAttacksPerSecond() const { return m_data.Ranged().m_attacksPerSecond; }
  uint8_t GetProjectileByte() const { return m_data.Ranged().m_projectile; }
  void SetSightFOV(float value) { SetRanged(&WeaponRangedData::m_sightFOV, value); }
  void SetFireRate(float value) { SetRanged(&WeaponRangedData::m_fireRate, value); }
  void SetRumbleLeft(float value) { SetRanged(&WeaponRangedData::m_rumbleLeft, value); }
  void SetRumbleRight(float value) { SetRanged(&WeaponRangedData::m_rumbleRight, value); }
  void SetRumbleDuration(float value) { SetRanged(&WeaponRangedData::m_rumbleDuration, value); }
  void SetAttacksPerSecond(float value) { SetRanged(&WeaponRangedData::m_attacksPerSecond, value); }
  void SetProjectileByte(uint8_t value) { SetRanged(&WeaponRangedData::m_projectile, value); }

  // The embedded node name and actor value apply only while flag 0x20 is set.
  const QXFixedString& GetEmbeddedNode() const { return m_embeddedNode; }
  void SetEmbeddedNode(const QXFixedString& name);
  // 46 plus the stored index (52 for an index of 7 or more); -1 while not embedded.
  int32_t GetEmbeddedActorValue() const;
  // Only actor values 46 to 52, only while embedded.
  void SetEmbeddedActorValue(int32_t value);

  WeaponScopeModel* GetScopeModel() const { return m_scope.get(); }
  void SetHasScope(bool on);
  void SetScopeEffect(QRNForm* shader);
  // Frees the scope model and its effect; the scope flag stays as it is.
  void FreeScopeModel();

  QRNForm* GetSound(Sound which) const { return which < kSoundCount ? m_sounds[which] : nullptr; }
  uint32_t GetSoundID(Sound which) const;
  void SetSound(Sound which, QRNForm* sound);
  QRNForm* GetImpactDataSet() const { return m_impactDataSet; }
  void SetImpactDataSet(QRNForm* set);
  QRNForm* GetFirstPersonObject() const { return m_firstPersonObject; }
  void SetFirstPersonObject(QRNForm* object);
  QRNObjectWEAP* GetTemplate() const { return m_template; }
  uint32_t GetTemplateID() const;
  void SetTemplate(QRNObjectWEAP* weapon);
  // The weapon the template names: the resolved one, or before InitItem the
  // one the stored ID names (only looked up). Null for none.
  QRNObjectWEAP* GetNamedTemplate() const;
  // Whether the template chain from this weapon comes back to a weapon it passed.
  bool TemplateChainLoops() const;
  // Whether the template chain from start (start included) reaches target.
  static bool TemplateChainReaches(const QRNObjectWEAP* start, const QRNForm* target);
  uint32_t GetSoundLevel() const { return m_soundLevel; }
  void SetSoundLevel(uint32_t level) { m_soundLevel = level; }

  // Takes the template's components and weapon data (name, enchantment and value stay).
  void TakeTemplateData();
  // The weapon data, scope, impact data set, first-person object, critical
  // data, sounds and sound level of other.
  void CopyWeaponData(QRNObjectWEAP* other);

  // "HandToHandMelee" ... "Staff"; null for any other type.
  static const char* GetAnimationTypeName(int32_t type);
  // The skeleton node a weapon of the animation type is attached at; "" for 9 and above.
  static const QXFixedString& GetWeaponBoneName(uint32_t type);
  // The answer of EnchantmentItem's weapon question: the animation type of a weapon, else 0.
  static uint32_t AnimationTypeOf(const QRNForm* form);

 private:
  template <typename T>
  void SetRanged(T WeaponRangedData::*field, T value) {
    if (m_data.m_ranged == nullptr && value == WeaponRangedData().*field) return;
    m_data.RangedForWrite().*field = value;
  }
  void ReadWeaponData(const uint8_t* data, uint32_t size, bool swapped, bool oldLayout);
  void WriteWeaponData(uint8_t (&out)[kDataSize], bool swapped) const;
  void ReadCriticalData(const uint8_t* data, uint32_t size, bool swapped);
  void WriteCriticalData(uint8_t (&out)[kCriticalSize], bool swapped) const;
  WeaponScopeModel& Scope();
  void ResolveReferences();
  // Every form this weapon references, with the report format of each.
  template <typename F>
  void ForEachReference(F&& visit) const;

  static inline DialogFunctions s_dialogFunctions;

  WeaponData m_data;
  WeaponCriticalData m_critical;
  std::unique_ptr<WeaponScopeModel> m_scope;
  QRNForm* m_sounds[kSoundCount] = {};
  uint32_t m_soundIDs[kSoundCount] = {};  // the file's IDs until InitItem
  QRNForm* m_impactDataSet = nullptr;
  uint32_t m_impactDataSetID = 0;
  QRNForm* m_firstPersonObject = nullptr;
  uint32_t m_firstPersonObjectID = 0;
  QRNObjectWEAP* m_template = nullptr;
  uint32_t m_templateID = 0;
  QXFixedString m_embeddedNode;
  uint32_t m_soundLevel = 1;
};
