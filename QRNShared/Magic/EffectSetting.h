#pragma once
// EffectSetting (form type 18, record MGEF): one kind of magical effect:
// its archetype and the actor values or form it works on, how it is cast
// and delivered, its cost, flags, visuals and sounds, the effects it
// counters, a description template and target conditions.
//
// Record, after EDID and VMAD: FULL; MDOB; KSIZ, KWDA; DATA 152 (always);
// one ESCE per counter effect; SNDD (8 bytes per sound pair, when there is
// one); DNAM (always); the conditions. Older DATA blocks convert by the
// record's form version. Every loaded setting is also in the engine-wide
// list below, which the data handler keeps. UI thread.

#include <cstdint>
#include <vector>

#include "QRNShared/FormComponents/AttachedScriptsPanel.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/FormComponents/VLTKeywordForm.h"
#include "QRNShared/FormComponents/VLTMenuDisplayObject.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QRNShared/misc/LocalizedString.h"
#include "QXCore/QXSimpleList.h"

class EffectSetting;

// The 152-byte DATA block in its record layout; form references are
// pointers here and u32 form IDs in the file. -1 actor values mean none.
struct EffectSettingData {
  uint32_t m_flags = 0;                     // 0
  float m_baseCost = 0.0f;                  // 4
  QRNForm* m_associatedForm = nullptr;      // 8: any type, the archetype says which
  int32_t m_magicSkill = -1;                // 12: actor value
  int32_t m_resistValue = -1;               // 16: actor value
  uint16_t m_counterEffectCount = 0;        // 20: the counter list's length
  uint16_t m_unused = 0;                    // 22
  QRNForm* m_castingLight = nullptr;        // 24: light
  float m_taperWeight = 0.0f;               // 28
  QRNForm* m_hitShader = nullptr;           // 32: effect shader
  QRNForm* m_enchantShader = nullptr;       // 36: effect shader
  int32_t m_minimumSkillLevel = 0;          // 40
  int32_t m_spellmakingArea = 0;            // 44
  float m_spellmakingCastingTime = 0.0f;    // 48: seconds
  float m_taperCurve = 0.0f;                // 52
  float m_taperDuration = 0.0f;             // 56: seconds
  float m_secondActorValueWeight = 0.0f;    // 60
  uint32_t m_archetype = 0;                 // 64: index into the archetype table
  int32_t m_actorValue = -1;                // 68: the primary actor value
  QRNForm* m_projectile = nullptr;          // 72: projectile
  QRNForm* m_explosion = nullptr;           // 76: explosion
  uint32_t m_castingType = 3;               // 80
  uint32_t m_delivery = 5;                  // 84
  int32_t m_secondActorValue = -1;          // 88
  QRNForm* m_castingArt = nullptr;          // 92: art object
  QRNForm* m_hitEffectArt = nullptr;        // 96: art object
  QRNForm* m_impactDataSet = nullptr;       // 100
  float m_skillUsageMultiplier = 0.0f;      // 104
  QRNForm* m_dualCastData = nullptr;        // 108
  float m_dualCastScale = 1.0f;             // 112
  QRNForm* m_enchantArt = nullptr;          // 116: art object
  QRNForm* m_hitVisuals = nullptr;          // 120: reference effect
  QRNForm* m_enchantVisuals = nullptr;      // 124: reference effect
  QRNForm* m_equipAbility = nullptr;        // 128: spell
  QRNForm* m_imageSpaceModifier = nullptr;  // 132
  QRNForm* m_perk = nullptr;                // 136
  uint32_t m_castingSoundLevel = 1;         // 140: 0 Loud, 1 Normal, 2 Silent, 3 Very Loud
  float m_scriptAIFrequency = 0.0f;         // 144
  float m_scriptAIDelay = 0.0f;             // 148
};

// One entry of the archetype table.
struct EffectArchetype {
  const char* m_name;
  uint32_t m_flags;           // 0x1 hidden from the dialog's list, 0x2 works on an actor value
  int32_t m_fixedActorValue;  // -1: the effect chooses
  uint8_t m_formType;         // of the associated form; 0 for none
};

class EffectSetting : public QRNForm,
                      public QRNFullName,
                      public VLTMenuDisplayObject,
                      public VLTKeywordForm,
                      public AttachedScriptsPanel {
 public:
  // The form references of DATA, in the order InitItem resolves them.
  enum Reference : uint32_t {
    kAssociatedForm = 0,
    kCastingLight,
    kHitShader,
    kEnchantShader,
    kProjectile,
    kExplosion,
    kCastingArt,
    kHitEffectArt,
    kEnchantArt,
    kImpactDataSet,
    kDualCastData,
    kHitVisuals,
    kEnchantVisuals,
    kEquipAbility,
    kPerk,
    kImageSpaceModifier,
    kReferenceCount
  };
  // Sound kinds.
  enum SoundKind : uint32_t { kSoundDraw = 0, kSoundCharge, kSoundReady, kSoundRelease, kSoundCastLoop, kSoundHit, kSoundKindCount };
  struct SoundPair {
    uint32_t m_kind = 0;
    QRNForm* m_descriptor = nullptr;  // a sound descriptor
    uint32_t m_descriptorID = 0;      // the file's ID until InitItem
  };
  // What a magic item's effect filter asks of an effect besides the filter's fields.
  using FilterCallback = bool (*)(EffectSetting* setting, void* userData);

  static constexpr uint32_t kFlagHostile = 0x1;
  static constexpr uint32_t kFlagRecover = 0x2;
  static constexpr uint32_t kFlagDetrimental = 0x4;
  static constexpr uint32_t kFlagNoDuration = 0x200;
  static constexpr uint32_t kFlagNoMagnitude = 0x400;
  static constexpr uint32_t kFlagBoundWeapon = 0x40000;
  static constexpr uint32_t kFlagBarrierProjectile = 0x2000000;
  // Archetype flag: the effect works on an actor value.
  static constexpr uint32_t kArchetypeUsesActorValue = 0x2;
  static constexpr uint32_t kArchetypeDualValueModifier = 5;
  static constexpr uint32_t kArchetypeBoundWeapon = 17;
  static constexpr uint32_t kArchetypeCount = 45;
  static constexpr uint32_t kDataSize = 152;
  static constexpr uint32_t kMaxCounterEffects = 0x7FFF;
  // An actor value past the last index (163) is replaced by this one (health).
  static constexpr int32_t kFallbackActorValue = 24;

  EffectSetting();
  ~EffectSetting() override;

  // The archetype table's entry; null for a number past the table.
  static const EffectArchetype* GetArchetypeEntry(uint32_t archetype);
  // The flags of the archetype table's entry; 0 for a number past the table.
  static uint32_t GetArchetypeFlags(uint32_t archetype);
  // A projectile whose type is Barrier.
  static bool IsBarrierProjectile(const QRNForm* form);

  void InitFormData() override;
  // Empties the sound pairs, the counter effects and the conditions.
  void FreeFormData() override;
  // Fails for a record of another type.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;
  // The archetype's name.
  const char* GetObjectTypeName() const override;
  const char* GetFullName() const override { return QRNFullName::GetFullName(); }
  // The own keywords, or the associated form when the archetype's form is a keyword.
  bool HasKeyword(const QRNForm* keyword) const override;

  // The dialog (163) is the editor's code, installed at start-up.
  using DialogFunctions = QRNTFormDialogFunctions<EffectSetting, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }
  void CloseFormDialog(HWND window) override { s_dialogFunctions.CloseFormDialog(this, window); }

  // ---- The data block ----
  const EffectSettingData& GetData() const { return m_data; }
  // Effect flags (not the form's record flags).
  uint32_t GetFlags() const { return m_data.m_flags; }
  void SetFlags(uint32_t flags) { m_data.m_flags = flags; }
  uint32_t GetArchetype() const { return m_data.m_archetype; }
  void SetArchetype(uint32_t archetype) { m_data.m_archetype = archetype; }
  int32_t GetPrimaryActorValue() const { return m_data.m_actorValue; }
  void SetPrimaryActorValue(int32_t value) { m_data.m_actorValue = value; }
  int32_t GetSecondActorValue() const { return m_data.m_secondActorValue; }
  void SetSecondActorValue(int32_t value) { m_data.m_secondActorValue = value; }
  // Effective: 0 while there is no second actor value.
  float GetSecondActorValueWeight() const;
  void SetSecondActorValueWeight(float weight) { m_data.m_secondActorValueWeight = weight; }
  int32_t GetMagicSkill() const { return m_data.m_magicSkill; }
  void SetMagicSkill(int32_t skill) { m_data.m_magicSkill = skill; }
  int32_t GetResistValue() const { return m_data.m_resistValue; }
  void SetResistValue(int32_t value) { m_data.m_resistValue = value; }
  uint32_t GetCastingType() const { return m_data.m_castingType; }
  void SetCastingType(uint32_t type) { m_data.m_castingType = type; }
  uint32_t GetDelivery() const { return m_data.m_delivery; }
  void SetDelivery(uint32_t delivery) { m_data.m_delivery = delivery; }
  float GetBaseCost() const { return m_data.m_baseCost; }
  void SetBaseCost(float cost) { m_data.m_baseCost = cost; }
  float GetSkillUsageMultiplier() const { return m_data.m_skillUsageMultiplier; }
  float GetDualCastScale() const { return m_data.m_dualCastScale; }
  void SetSkillUsageMultiplier(float value) { m_data.m_skillUsageMultiplier = value; }
  void SetDualCastScale(float scale) { m_data.m_dualCastScale = scale; }
  // The stored tapers, whatever the flags say.
  void SetTaperWeight(float value) { m_data.m_taperWeight = value; }
  void SetTaperCurve(float value) { m_data.m_taperCurve = value; }
  void SetTaperDuration(float value) { m_data.m_taperDuration = value; }
  void SetMinimumSkillLevel(int32_t level) { m_data.m_minimumSkillLevel = level; }
  void SetSpellmakingArea(int32_t area) { m_data.m_spellmakingArea = area; }
  void SetSpellmakingCastingTime(float seconds) { m_data.m_spellmakingCastingTime = seconds; }
  void SetCastingSoundLevel(uint32_t level) { m_data.m_castingSoundLevel = level; }
  void SetScriptAIFrequency(float value) { m_data.m_scriptAIFrequency = value; }
  void SetScriptAIDelay(float value) { m_data.m_scriptAIDelay = value; }
  // Effective tapers: 0 with no duration or no magnitude.
  float GetTaperWeight() const;
  float GetTaperCurve() const;
  float GetTaperDuration() const;
  // Effective visuals: the reference effect's when hit or enchant visuals are set.
  QRNForm* GetHitShader() const;
  QRNForm* GetHitArt() const;
  QRNForm* GetEnchantShader() const;
  QRNForm* GetEnchantArt() const;

  QRNForm* GetReference(Reference which) const;
  // The form ID written for a reference: the form's, or the raw ID until InitItem.
  uint32_t GetReferenceID(Reference which) const;
  // Points the reference at form (null: none), moving the user record.
  void SetReference(Reference which, QRNForm* form);
  // Stores the projectile and sets flag 0x2000000 exactly for a Barrier projectile.
  void SetProjectile(QRNForm* projectile);

  // ---- Sounds and counter effects ----
  const std::vector<SoundPair>& GetSounds() const { return m_sounds; }
  // The descriptor of the first pair of kind, or null.
  QRNForm* GetSound(uint32_t kind) const;
  // Replaces the descriptor of kind's pair (null removes the pair); appends a pair when there is none.
  void SetSound(uint32_t kind, QRNForm* descriptor);
  const QXSimpleList<EffectSetting*>& GetCounterEffects() const { return m_counterEffects; }
  uint16_t GetCounterEffectCount() const { return m_data.m_counterEffectCount; }
  // Empties the list, then puts each entry at the front in turn (the list ends reversed).
  void SetCounterEffects(const QXSimpleList<EffectSetting*>& effects);

  const VLTLocalizedString& GetDescription() const { return m_description; }
  void SetDescription(const char* text) { m_description.SetText(text); }
  QRNCondition& GetConditions() { return m_conditions; }

  // ---- Filters ----
  // Used only when this setting serves as a magic item's effect filter.
  void SetFilterCallback(FilterCallback callback, void* userData) {
    m_filterCallback = callback;
    m_filterUserData = userData;
  }
  // Whether this setting passes filter (null: always): the filter's callback,
  // its flags (any or all of them), excludedFlags (not all of them), the
  // magic skill (-1 any) and equal casting type and delivery.
  bool MatchesFilter(const EffectSetting* filter, bool anyFlag, uint32_t excludedFlags) const;

 private:
  void ReadData(QRNFile* file);
  void WriteData(uint8_t (&block)[kDataSize], bool swapped) const;
  void ReadSounds(QRNFile* file);
  void AddCounterEffectID(QRNFile* file);
  void ResolveReference(Reference which);
  void ResolveSounds();
  void ResolveCounterEffects();
  void ValidateActorValues();
  void ClearCounterEffects();
  QRNForm*& Slot(Reference which);
  QRNForm* const& Slot(Reference which) const;

  static inline DialogFunctions s_dialogFunctions;
  FilterCallback m_filterCallback = nullptr;
  void* m_filterUserData = nullptr;
  EffectSettingData m_data;
  uint32_t m_referenceIDs[kReferenceCount] = {};  // the file's IDs until InitItem
  QXSimpleList<EffectSetting*> m_counterEffects;
  std::vector<uint32_t> m_counterEffectIDs;  // load-order IDs read until InitItem, in record order
  std::vector<SoundPair> m_sounds;
  VLTLocalizedString m_description;
  QRNCondition m_conditions;
};

// ---- The engine-wide list of every loaded effect setting (UI thread) ----
// Puts setting at the front; null is ignored, a listed setting is not added twice.
void AddEffectSettingToList(EffectSetting* setting);
void RemoveEffectSettingFromList(EffectSetting* setting);
// Deletes every listed setting once and empties the list.
void DeleteAllEffectSettings();
// InitItem of every listed setting.
void InitAllEffectSettings();
// The listed settings, front first.
const QXSimpleList<EffectSetting*>& GetEffectSettingList();
// The listed settings passing filter (MatchesFilter); unsorted each kept one
// goes to the front, sorted each goes before the first whose full name is
// not smaller (bytes compared unsigned), so equal names come reversed.
std::vector<EffectSetting*> ListEffectSettings(const EffectSetting* filter, bool anyFlag, uint32_t excludedFlags,
                                               bool sorted);
// Every listed setting not in except, built the same way.
std::vector<EffectSetting*> ListEffectSettingsExcept(const std::vector<EffectSetting*>& except, bool sorted);
