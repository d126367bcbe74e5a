#pragma once
// QRNRace: a race (form type 14, record RACE): the body every actor of the
// race gets: skeleton, body textures and behaviour graph per sex, heights
// and weights, starting statistics and skill boosts (RaceData), voice types,
// blood and decapitation data, corpse sounds, the names of the 32 biped
// slots, the equip slots and weapon types it may use, movement types and
// speed overrides, and per sex the head data faces are built from
// (RaceHeadData). Until InitItem every form it names is a raw file ID. The
// phoneme mapping (PHTN target names, one PHWT row of weights per phoneme)
// drives the face's speech targets. UI thread only.
//
// Record, in order: EDID, VMAD, FULL, DESC, SPCT/SPLO, WNAM, BODT, KSIZ/KWDA,
// DATA 128, MNAM ANAM MODT FNAM ANAM MODT (skeletons), MTNM x 5, VTCK, DNAM,
// HCLF, TINL, PNAM, UNAM, ATKR/ATKD/ATKE, NAM1 (MNAM|FNAM INDX MODL MODT),
// GNAM, NAM3 (MNAM|FNAM MODL MODT), NAM4, NAM5, NAM7, ONAM, LNAM, NAME x 32,
// MTYP/SPED, VNAM, QNAM, UNES, PHTN/PHWT, WKMV RNMV SWMV FLMV SNMV SPMV, the
// head data sections, NAM8, RNAM.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiPointer.h"
#include "QRNShared/FormComponents/QRNDescription.h"
#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/FormComponents/QRNSpellList.h"
#include "QRNShared/FormComponents/VLTAttackDataForm.h"
#include "QRNShared/FormComponents/VLTBehaviorGraphModel.h"
#include "QRNShared/FormComponents/VLTBipedObjectForm.h"
#include "QRNShared/FormComponents/VLTKeywordForm.h"
#include "QRNShared/FormComponents/VLTSkinForm.h"
#include "QRNShared/FormComponents/VLTTextureModel.h"
#include "QRNShared/QRNForms/Character/AttackAnimationArrayMap.h"
#include "QRNShared/QRNForms/Character/RaceHeadData.h"
#include "QRNShared/QRNForms/Character/VLTMovementType.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"

struct AnimationClipRecord;

// One skill boost of a race: an actor value index (0xFF none) and its amount.
struct RaceSkillBoost {
  uint8_t m_skill = 0xFF;
  int8_t m_boost = 0;
};

// The race's DATA (128 bytes), field by field; 32-bit fields in the file's
// byte order, the first 16 bytes single bytes.
struct RaceData {
  static constexpr uint32_t kSize = 128;
  static constexpr uint32_t kSkillBoostCount = 7;

  RaceSkillBoost m_skillBoosts[kSkillBoostCount];
  uint8_t m_padding[2] = {0, 0};
  float m_heights[2] = {1.0f, 1.0f};  // male, female
  float m_weights[2] = {1.0f, 1.0f};
  uint32_t m_flags = 0;  // RaceFlags
  float m_startingHealth = 50.0f;
  float m_startingThaumis = 50.0f;
  float m_startingStamina = 50.0f;
  float m_baseCarryWeight = 0.0f;
  float m_mass = 1.0f;
  float m_accelerationRate = 1.0f;  // seconds to full speed
  float m_decelerationRate = 1.0f;
  uint32_t m_size = 1;  // 0 small, 1 medium, 2 large, 3 extra large
  int32_t m_headBipedObject = -1;
  int32_t m_hairBipedObject = -1;
  float m_injuredHealthPercent = 0.0f;
  int32_t m_shieldBipedObject = -1;
  float m_healthRegen = 0.0f;
  float m_thaumisRegen = 0.0f;
  float m_staminaRegen = 0.0f;
  float m_unarmedDamage = 0.0f;
  float m_unarmedReach = 64.0f;
  int32_t m_bodyBipedObject = -1;
  float m_aimAngleTolerance = 0.0f;
  float m_flightRadius = 0.0f;
  float m_angularAccelerationRate = 0.25f;
  float m_angularTolerance = 5.0f;
  uint32_t m_flags2 = 0;  // RaceFlags2: 0x1 advanced avoidance, 0x2 non-hostile

  // The defaults, the statistics from their game settings.
  void SetDefaults();
  // Reads the fields that lie wholly within size bytes; the others keep their values.
  void Read(const uint8_t* data, uint32_t size, bool swapped);
  void Write(uint8_t (&out)[kSize], bool swapped) const;
  bool operator==(const RaceData& other) const;
};

// A speed override of a race for one movement type (MTYP + SPED).
struct RaceMovementOverride {
  RaceFormSlot m_movementType;
  MovementTypeSpeeds m_speeds;
};

class FxPhonemeMap;
class QRNNPC;
class NiNode;

class QRNRace : public QRNForm,
                public QRNFullName,
                public QRNDescription,
                public QRNSpellList,
                public VLTSkinForm,
                public VLTBipedObjectForm,
                public VLTKeywordForm,
                public VLTAttackDataForm {
 public:
  // RaceFlags.
  static constexpr uint32_t kFlagPlayable = 0x1;
  static constexpr uint32_t kFlagFaceGenHead = 0x2;
  static constexpr uint32_t kFlagSwims = 0x40;
  static constexpr uint32_t kFlagNoCombatInWater = 0x800;
  // Race flag: the race speaks with the 16 standard phoneme targets when it names none.
  static constexpr uint32_t kFlagStandardPhonemes = kFlagFaceGenHead;
  static constexpr uint32_t kStandardPhonemeTargetCount = 16;
  static constexpr uint32_t kBipedObjectNameCount = 32;
  static constexpr uint32_t kBaseMovementTypeCount = 6;  // walk, run, swim, fly, sneak, sprint
  static constexpr uint32_t kEquipTypeCount = 12;
  // The built-in default body part data.
  static constexpr uint32_t kDefaultBodyPartDataID = 0x1D;
  // Default object "Keyword: Vampire".
  static constexpr uint32_t kVampireKeywordIndex = 228;

  QRNRace();
  ~QRNRace() override;

  void InitFormData() override;
  void FreeFormData() override;
  // False, reading nothing, for a record of another type.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // Resolves the stored IDs (MASTERFILE warnings), the head data and components.
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  // Every field and list entry naming deletedForm forgets it.
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;
  // Races have no bounds: an OBND is skipped, none is written.
  void SaveObjectBounds() override {}
  void LoadObjectBounds(QRNFile*) override {}
  const char* GetFullName() const override { return QRNFullName::GetFullName(); }

  // ---- body and data ----
  RaceData& GetRaceData() { return m_data; }
  const RaceData& GetRaceData() const { return m_data; }
  uint32_t GetRaceFlags() const { return m_data.m_flags; }
  void SetRaceFlags(uint32_t flags) { m_data.m_flags = flags; }
  // The height of sex 0 (male) or 1 (female); 0 for any other sex.
  float GetHeight(uint32_t sex) const { return sex < 2 ? m_data.m_heights[sex] : 0.0f; }
  void SetHeight(uint32_t sex, float height) {
    if (sex < 2) m_data.m_heights[sex] = height;
  }
  // True when race is a race with any of race flags 0x02 to 0x40 set.
  static bool HasAnyFlagOf0x7E(const QRNForm* race);
  bool CanCombatInWater() const {
    return (m_data.m_flags & kFlagSwims) != 0 && (m_data.m_flags & kFlagNoCombatInWater) == 0;
  }
  float GetPNAMValue() const { return m_pnamValue; }
  void SetPNAMValue(float value) { m_pnamValue = value; }
  float GetUNAMValue() const { return m_unamValue; }
  void SetUNAMValue(float value) { m_unamValue = value; }

  QRNModel& GetSkeletonModel(uint32_t sex) { return m_skeletons[sex != 0]; }
  // The sex's skeleton path, or the male one when it is empty.
  const char* GetSkeletonModelPath(uint32_t sex) const;
  VLTTextureModel& GetBodyTextureModel(uint32_t sex) { return m_bodyTextures[sex != 0]; }
  // Nothing for a sex above 1.
  void SetBodyTextureModelPath(uint32_t sex, const char* path);
  VLTBehaviorGraphModel& GetBehaviorGraphModel(uint32_t sex) { return m_behaviorGraphs[sex != 0]; }
  // The sex's behaviour project: its graph file's name without folder and extension (set by InitItem).
  const std::string& GetBehaviorProjectName(uint32_t sex) const { return m_behaviorProjectNames[sex != 0]; }
  // ANIMATION warning when the attacks' arcs (strike angle x fCombatAttackStrikeAngleMult
  // around each attack angle) leave part of the aim angle tolerance uncovered.
  void CheckAimAngleTolerance() const;
  // The sex's attack animations by hand pair: the project's shared map, or
  // a new one asked of the animation set data for every allowed pair.
  void BuildAttackAnimationMap(uint32_t sex);
  // ANIMATION warnings for attack animations whose hit-frame events are
  // missing or out of order.
  void CheckAttackAnimations() const;
  static void CheckAttackAnimation(const char* name, const AnimationClipRecord& clip, const char* race);
  const AttackAnimationArrayMap* GetAttackAnimationMap(uint32_t sex) const { return m_attackAnimationMaps[sex != 0].Get(); }

  // ---- forms it names (null before InitItem or when none) ----
  QRNForm* GetVoiceType(uint32_t sex) const { return m_voiceTypes[sex != 0].m_form; }
  // The field itself: the raw file ID before InitItem.
  const RaceFormSlot& GetVoiceTypeSlot(uint32_t sex) const { return m_voiceTypes[sex != 0]; }
  const RaceFormSlot& GetDecapitationArmorSlot(uint32_t sex) const { return m_decapitationArmors[sex != 0]; }
  // Null stores the sex's built-in default voice type.
  void SetVoiceType(uint32_t sex, QRNForm* voiceType);
  QRNForm* GetDecapitationArmor(uint32_t sex) const { return m_decapitationArmors[sex != 0].m_form; }
  void SetDecapitationArmor(uint32_t sex, QRNForm* armor);
  // Its own, else the built-in "DefaultBodyPartData" (0x1D).
  QRNForm* GetBodyPartData() const;
  void SetBodyPartData(QRNForm* bodyPartData);
  const RaceFormSlot& GetBloodMaterial() const { return m_bloodMaterial; }
  const RaceFormSlot& GetBloodImpactDataSet() const { return m_bloodImpactDataSet; }
  const RaceFormSlot& GetDecapitationBloodArt() const { return m_decapitationBloodArt; }
  const RaceFormSlot& GetCorpseOpenSound() const { return m_corpseOpenSound; }
  const RaceFormSlot& GetCorpseCloseSound() const { return m_corpseCloseSound; }
  // Each setter makes the race a user of the new form (null clears the field).
  void SetBloodMaterial(QRNForm* material);
  void SetBloodImpactDataSet(QRNForm* impactDataSet);
  void SetDecapitationBloodArt(QRNForm* art);
  void SetCorpseOpenSound(QRNForm* sound);
  void SetCorpseCloseSound(QRNForm* sound);
  const RaceFormSlot& GetMorphRace() const { return m_morphRace; }
  const RaceFormSlot& GetArmorParentRace() const { return m_armorParentRace; }
  void SetMorphRace(QRNForm* race);
  // The race whose armour this race wears.
  void SetArmorParentRace(QRNForm* race);
  const RaceFormSlot& GetBaseMovementType(uint32_t i) const { return m_baseMovementTypes[i < kBaseMovementTypeCount ? i : 0]; }
  void SetBaseMovementType(uint32_t i, QRNForm* movementType);

  // ---- biped object names ----
  uint32_t CountBipedObjectNames() const;
  const char* GetBipedObjectName(uint32_t slot) const;
  void SetBipedObjectName(uint32_t slot, const char* name);
  // The name of slot in race (the biped slot lists' hook); null for a form that is not a race.
  static const char* GetBipedObjectName(QRNForm* race, uint32_t slot);

  // ---- equipping ----
  uint32_t GetEquipTypeFlags() const { return m_equipTypeFlags; }
  bool IsEquipTypeAllowed(uint32_t type) const { return type < 32 && (m_equipTypeFlags >> type & 1u) != 0; }
  void SetEquipTypeAllowed(uint32_t type, bool on);
  // Any of equip types 1 to 6.
  bool CanUseMeleeWeapons() const { return (m_equipTypeFlags & 0x7E) != 0; }
  const std::vector<RaceFormSlot>& GetEquipSlots() const { return m_equipSlots; }
  // Appends unless present; the race joins the slot's users.
  bool AddEquipSlot(QRNForm* slot);
  void RemoveEquipSlot(QRNForm* slot);
  QRNForm* GetUnarmedEquipSlot() const { return m_unarmedEquipSlot.m_form; }
  void SetUnarmedEquipSlot(QRNForm* slot);
  bool HasVampireKeyword() const;

  // ---- movement ----
  uint32_t GetMovementOverrideCount() const { return uint32_t(m_movementOverrides.size()); }
  const RaceMovementOverride& GetMovementOverride(uint32_t i) const { return m_movementOverrides[i]; }
  // Copies the speeds of the override for movementType; false when there is none.
  bool FindMovementOverride(const QRNForm* movementType, MovementTypeSpeeds* speeds) const;
  // Overwrites or appends; null speeds remove the override.
  void SetMovementOverride(QRNForm* movementType, const MovementTypeSpeeds* speeds);

  // ---- phoneme mapping (QRNRacePhonemes.cpp) ----
  static constexpr uint32_t kPhonemeCount = 43;
  const std::vector<std::string>& GetPhonemeTargetNames() const { return m_phonemeTargets; }
  void SetPhonemeTargetNames(std::vector<std::string> names) { m_phonemeTargets = std::move(names); }
  // Its own count of phoneme targets, else 16 with the FaceGenHead flag, else 0.
  uint32_t GetPhonemeTargetCount() const {
    if (!m_phonemeTargets.empty()) return uint32_t(m_phonemeTargets.size());
    return (m_data.m_flags & kFlagStandardPhonemes) != 0 ? kStandardPhonemeTargetCount : 0;
  }
  // Whether the 16 default targets (and their weights where a row is empty)
  // apply: a FaceGenHead race without names; a working copy only when it
  // holds exactly the 16 default names.
  bool UsesDefaultPhonemeTargets() const;
  // The row's value; an empty row of a race on the default targets gives the
  // default table's; else 0.
  float GetPhonemeWeight(uint32_t phoneme, uint32_t target) const;
  // Stores into the row when the target lies within it.
  void SetPhonemeWeight(uint32_t phoneme, uint32_t target, float value);
  // Rebuilds all 43 rows: zeros for each target, the default table's values
  // for a FaceGenHead race on the default targets.
  void SetDefaultPhonemeWeights();
  bool HasDefaultPhonemeWeights() const;
  bool IsPhonemeDataDifferent(const QRNRace& other) const;
  // base ("new" when empty), else base0, base1, ... : the first that no target has.
  void MakeUniqueTargetName(const char* base, std::string& name) const;
  // Adds a target named by MakeUniqueTargetName(base) with weight 0 in every row.
  void AddPhonemeTarget(const char* base);
  // Removes the target and its weight from every row.
  void RemovePhonemeTarget(uint32_t target);
  // The targets and every phoneme's weight for each, into the lip-sync kit's map.
  void ExportPhonemeMap(FxPhonemeMap& map) const;
  const std::vector<float>& GetPhonemeWeightRow(uint32_t phoneme) const { return m_phonemeWeights[phoneme % kPhonemeCount]; }

  // ---- head data ----
  RaceHeadData* GetHeadData(uint32_t sex) const { return m_headData[sex != 0].get(); }
  // Builds npc's FaceGen head into holder (a new QXFaceGenNiNode named
  // "QXFaceGenNiNodeSkinned" holding the NPC's head parts, morphed; with
  // textures also textured and tinted). False for a race without the
  // FaceGen head flag or without an NPC. UI thread.
  bool BuildFaceGenHead(NiPointer<NiNode>& holder, QRNNPC* npc, bool textures, bool attachFlag);
  uint16_t GetTintIndexCounter() const { return m_tintIndexCounter; }
  void SetTintIndexCounter(uint16_t counter) { m_tintIndexCounter = counter; }
  // Each adder ignores null and creates the head data it needs.
  bool AddHeadPart(uint32_t sex, QRNForm* part);
  // A part of a base type first replaces the sex's part of that type.
  bool ReplaceHeadPart(uint32_t sex, QRNForm* part);
  bool RemoveHeadPart(uint32_t sex, QRNForm* part);
  bool HasHeadPart(uint32_t sex, const QRNForm* part) const;
  QRNForm* FindBaseHeadPart(uint32_t sex, uint32_t type) const;
  // The model of the head part at index; null past the end.
  QRNModel* GetHeadPartModel(uint32_t sex, uint32_t index) const;
  void AddRacePreset(uint32_t sex, QRNForm* npc);
  void AddHairColor(uint32_t sex, QRNForm* color);
  void AddFaceTextureSet(uint32_t sex, QRNForm* textureSet);
  // Null clears the field of existing head data and creates none.
  void SetDefaultHairColor(uint32_t sex, QRNForm* color);
  void SetDefaultFaceTextureSet(uint32_t sex, QRNForm* textureSet);
  RaceTintMask* AddTintMask(uint32_t sex, std::unique_ptr<RaceTintMask> mask);
  // Searched in the male head data, then the female.
  RaceTintMask* FindTintMask(uint16_t index) const;
  void SetMorphPresetBit(uint32_t sex, uint32_t group, uint32_t preset, bool on);

  // The editor's dialog code (dialog 159), installed once at start-up.
  using DialogFunctions = QRNTFormDialogFunctions<QRNRace, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }
  void CloseFormDialog(HWND window) override { s_dialogFunctions.CloseFormDialog(this, window); }

 private:
  static inline DialogFunctions s_dialogFunctions;
  struct LoadState;
  RaceHeadData& EnsureHeadData(uint32_t sex);
  bool LoadHeadDataChunk(QRNFile* file, uint32_t code, LoadState& state);
  void LoadModelChunk(QRNFile* file, uint32_t code, LoadState& state);
  void SaveModelSections() const;
  // The race's user records of every field it names (not its components, not its head data).
  void AddFieldUses();
  void RemoveFieldUses();
  uint32_t GetBodyPartDataID() const;
  void ReportFieldReferences(const QRNFormList* list, QXString* message, bool& ok);

  RaceData m_data;
  QRNModel m_skeletons[2];
  float m_pnamValue = 0.0f;
  float m_unamValue = 0.0f;
  VLTTextureModel m_bodyTextures[2];
  VLTBehaviorGraphModel m_behaviorGraphs[2];
  std::string m_behaviorProjectNames[2];
  AttackAnimationArrayMapPtr m_attackAnimationMaps[2];
  RaceFormSlot m_voiceTypes[2];
  RaceFormSlot m_bodyPartData;
  RaceFormSlot m_decapitationArmors[2];
  RaceFormSlot m_bloodMaterial;
  RaceFormSlot m_bloodImpactDataSet;
  RaceFormSlot m_decapitationBloodArt;
  RaceFormSlot m_corpseOpenSound;
  RaceFormSlot m_corpseCloseSound;
  std::string m_bipedObjectNames[kBipedObjectNameCount];
  std::vector<RaceFormSlot> m_equipSlots;
  uint32_t m_equipTypeFlags = 0xFFFFFFFFu;
  RaceFormSlot m_unarmedEquipSlot;
  RaceFormSlot m_morphRace;
  RaceFormSlot m_armorParentRace;
  std::vector<RaceMovementOverride> m_movementOverrides;
  uint16_t m_tintIndexCounter = 0;
  std::vector<std::string> m_phonemeTargets;
  std::vector<float> m_phonemeWeights[kPhonemeCount];
  void CopyPhonemeData(const QRNRace& source);
  void LoadPhonemeWeights(QRNFile* file, uint32_t& nextRow, bool& warned);
  void SavePhonemeData() const;
  RaceFormSlot m_baseMovementTypes[kBaseMovementTypeCount];
  std::unique_ptr<RaceHeadData> m_headData[2];
};
