#pragma once
// QRNActorBaseData: an actor's base statistics, flags, faction memberships,
// death item, voice type and template. It saves "ACBS", "SNAM", "INAM",
// "VTCK" and "TPLT", resolves them after loading and answers the template
// questions on which the NPC code builds the final actor. UI thread only.

#include "QRNShared/FormComponents/BaseFormComponent.h"
#include "QRNShared/FormComponents/QRNTComponentDialogFunctions.h"

#include <cstdint>
#include <vector>

class QRNActorBaseData;
class QRNFile;
class QRNForm;

// One faction membership.
struct FactionRank {
  QRNForm* m_faction = nullptr;  // the raw form ID until InitItem
  int8_t m_rank = 0;
};

// The component's dialog slots and those of the NPC pages' level, stat and
// trait controls; an empty one does nothing.
struct QRNActorBaseDataDialogFunctions : QRNTComponentDialogFunctions<QRNActorBaseData> {
  void (*m_setupLevelControls)(QRNActorBaseData* component, HWND dialog) = nullptr;
  void (*m_readStatControls)(QRNActorBaseData* component, HWND dialog) = nullptr;
  void (*m_readTraitControls)(QRNActorBaseData* component, HWND dialog) = nullptr;
};

class QRNActorBaseData : public BaseFormComponent {
 public:
  // Actor flags.
  static constexpr uint32_t kFemale = 0x1;
  static constexpr uint32_t kEssential = 0x2;
  static constexpr uint32_t kRespawns = 0x8;
  static constexpr uint32_t kUnique = 0x20;
  static constexpr uint32_t kStealthMeter = 0x40;
  static constexpr uint32_t kPCLevelMult = 0x80;
  static constexpr uint32_t kProtected = 0x800;
  static constexpr uint32_t kFlag2000 = 0x2000;
  static constexpr uint32_t kSummonable = 0x4000;
  static constexpr uint32_t kBleedoutOverride = 0x40000;
  static constexpr uint32_t kSimpleActor = 0x100000;
  static constexpr uint32_t kGhost = 0x20000000;
  static constexpr uint32_t kInvulnerable = 0x80000000u;
  // Template flag bits.
  static constexpr uint32_t kUseTraits = 0;
  static constexpr uint32_t kUseStats = 1;
  static constexpr uint32_t kUseScript = 9;
  static constexpr uint32_t kPlayerFormID = 0x7;
  static constexpr uint32_t kACBSSize = 24;
  static constexpr int32_t kNoRank = -2;  // GetFactionRank of a faction the actor is not in

  QRNActorBaseData() = default;
  ~QRNActorBaseData() override = default;

  // ---- component slots ----
  void InitComponent() override;
  void ResetComponent() override;
  void CopyComponent(BaseFormComponent* source) override;
  bool CompareComponent(BaseFormComponent* other) override;
  void RemoveComponentReferences(QRNForm* deletedForm) override;
  bool CheckComponentReferences(const QRNFormList* list) override;
  void ReportComponentReferences(const QRNFormList* list, QXString& message) override;
  bool HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                    INT_PTR* result) override;
  // The first missing control of 1063, 5305, 5304, 1013, 1066 is reported.
  bool ValidateComponentDialog(HWND window) override;
  void LoadDialog(HWND window) override;
  void GetComponentDialog(HWND window) override;
  void CloseComponentDialog(HWND) override {}
  void CollectAssetPaths(QXTArray<QXFixedString>& paths) override;

  // The editor's dialog code of the calls above and of the page controls
  // below, installed once at start-up.
  using DialogFunctions = QRNActorBaseDataDialogFunctions;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  // ---- slots 14-18 ----
  virtual void TemplateDataChanged() {}
  virtual bool IsGhost() const { return (m_flags & kGhost) != 0; }
  virtual bool IsInvulnerable() const { return (m_flags & kInvulnerable) != 0; }
  virtual bool Slot17() const { return true; }
  virtual QRNForm* GetVoiceType() const { return m_voiceType; }
  // Slot 19: the level edit's range and label, and the controls that depend on flags 0x80 and 0x40000.
  virtual void SetupLevelControls(HWND dialog);

  // ---- dialog pages (each control only when the dialog has it) ----
  // The numeric fields and flags 0x80 and 0x40000 back from the controls;
  // values are kept to the ranges of their edits, calc max at least calc min.
  void ReadStatControls(HWND dialog);
  // Base disposition, death item (combo 1085) and voice type (combo 2545) back from the controls.
  void ReadTraitControls(HWND dialog);

  // ---- records ----
  // Reads "ACBS" (form version above 28), "SNAM", "INAM", "VTCK" or "TPLT"
  // when the file stands on one (true); false otherwise.
  bool LoadChunk(QRNFile* file);
  void Save() const;
  // Resolves the loaded references for owner and clamps the level multiplier.
  void InitItem(QRNForm* owner);

  // ---- template ----
  // True when the template flag bit is set, or for bits above 15.
  bool UsesTemplateData(uint32_t bit) const { return bit > 15 || (m_templateFlags & (1u << bit)) != 0; }
  // Follows npc's template chain through NPCs, ANDing their template flags
  // into flags (from 0xFFFF); the first form that is not an NPC, or null.
  static QRNForm* GetNonNPCTemplate(QRNForm* npc, uint16_t* flags);
  // The NPC that supplies npc's scripts: follows the template chain while the
  // template flags take the scripts from the template (bit 9) and the template
  // is an NPC; the last NPC reached (npc itself when it takes none), null for null.
  static QRNForm* GetScriptSourceNPC(QRNForm* npc);
  bool HasLeveledTemplate();
  static bool IsInTemplateChain(const QRNForm* form, QRNForm* npc);
  bool IsTemplateLeveled() const;
  bool IsFemale() const;
  bool IsMale() const { return !IsFemale(); }
  // The level; with the player-level multiplier computed from the player's level and bounded.
  uint16_t GetLevel() const;

  // ---- fields ----
  uint32_t GetFlags() const { return m_flags; }
  void SetFlag(uint32_t mask, bool on) { m_flags = on ? (m_flags | mask) : (m_flags & ~mask); }
  uint16_t GetLevelField() const { return m_level; }
  void SetLevel(uint16_t value) { m_level = value; }
  uint16_t GetCalcMinLevel() const { return m_calcMinLevel; }
  void SetCalcMinLevel(uint16_t value) { m_calcMinLevel = value; }
  uint16_t GetCalcMaxLevel() const { return m_calcMaxLevel; }
  void SetCalcMaxLevel(uint16_t value) { m_calcMaxLevel = value; }
  uint16_t GetBaseDisposition() const { return m_baseDisposition; }
  void SetBaseDisposition(uint16_t value) { m_baseDisposition = value; }
  int16_t GetThaumisOffset() const { return m_thaumisOffset; }
  void SetThaumisOffset(int16_t value) { m_thaumisOffset = value; }
  int16_t GetStaminaOffset() const { return m_staminaOffset; }
  void SetStaminaOffset(int16_t value) { m_staminaOffset = value; }
  int16_t GetHealthOffset() const { return m_healthOffset; }
  void SetHealthOffset(int16_t value) { m_healthOffset = value; }
  uint16_t GetSpeedMultiplier() const { return m_speedMultiplier; }
  void SetSpeedMultiplier(uint16_t value) { m_speedMultiplier = value; }
  uint16_t GetTemplateFlags() const { return m_templateFlags; }
  void SetTemplateFlags(uint16_t flags) { m_templateFlags = flags; }
  uint16_t GetBleedoutOverride() const { return m_bleedoutOverride; }
  void SetBleedoutOverride(uint16_t value) { m_bleedoutOverride = value; }
  QRNForm* GetDeathItem() const { return m_deathItem; }
  void SetDeathItem(QRNForm* form) { m_deathItem = form; }
  void SetVoiceType(QRNForm* form) { m_voiceType = form; }
  // The form the template names: the resolved one, or before InitItem the
  // one the stored ID names (only looked up, nothing resolved), so a walk
  // along a chain of templates may pass NPCs not yet initialised.
  QRNForm* GetTemplate() const;
  void SetTemplate(QRNForm* form) {
    m_template = form;
    m_templateResolved = true;
  }

  // ---- factions ----
  const std::vector<FactionRank>& GetFactions() const { return m_factions; }
  // -2 when absent; with skipFlagged a faction whose own flag 0x4 is set counts as absent.
  int32_t GetFactionRank(const QRNForm* faction, bool skipFlagged) const;
  // Rank -2 removes the membership; otherwise sets or appends it.
  void SetFactionRank(QRNForm* faction, int8_t rank);
  // 1 rank ascending, -1 descending, 2 editor ID ascending (case-insensitive), -2 descending.
  void SortFactions(int32_t key);

  // The six columns of the form export: factions, then level, health,
  // thaumis and stamina offsets and speed multiplier under the header's
  // names; six empty columns for a form without the component.
  static void WriteExportColumn(QXString& out, const QRNActorBaseData* component, bool header);

 private:
  friend class QRNActorBaseDataDialog;

  static inline DialogFunctions s_dialogFunctions;

  QRNForm* GetOwner();
  void ForEachReference(void (*action)(QRNForm* form, QRNForm* owner), QRNForm* owner) const;

  // The 24 bytes of "ACBS".
  uint32_t m_flags = 0;
  int16_t m_thaumisOffset = 0;
  int16_t m_staminaOffset = 0;
  uint16_t m_level = 1;
  uint16_t m_calcMinLevel = 0;
  uint16_t m_calcMaxLevel = 0;
  uint16_t m_speedMultiplier = 100;
  uint16_t m_baseDisposition = 35;
  uint16_t m_templateFlags = 0;
  int16_t m_healthOffset = 0;
  uint16_t m_bleedoutOverride = 0;
  // References (raw form IDs until InitItem).
  QRNForm* m_deathItem = nullptr;
  QRNForm* m_voiceType = nullptr;
  QRNForm* m_template = nullptr;
  bool m_templateResolved = true;  // false while m_template holds the read form ID
  std::vector<FactionRank> m_factions;
};
