#pragma once
// ActorValueInfo (form type 95, record AVIF): the information form of one
// actor value. The 164 actor values (indices 0 to 163) are fixed in the
// program: ActorValueTable builds one info per index at start-up and again
// before every data load, each with a fixed form ID, the editor ID "AV" +
// its stored name, its kind, flags and derived-value function; the AVIF
// records of the data files then fill in the name, description, icon,
// abbreviation, skill data and a skill's perk tree. Forms made by the
// factory for other AVIF records belong to no index. UI thread, and the
// loader's thread while loading.

#include <cstdint>
#include <vector>

#include "QRNShared/FormComponents/QRNDescription.h"
#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/FormComponents/QRNIcon.h"
#include "QRNShared/QRNForms/QRNFormIDListView.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QXCore/QXTSingleton.h"
#include "QXSystem/QXFixedString.h"

class VLTSkillPerkTreeNode;
class QRNObjectREFR;

namespace ActorValue {
inline constexpr int32_t VALUE_NONE = -1;
// No actor value, in searches and dependency slots.
inline constexpr uint32_t kNoValue = 164;
}  // namespace ActorValue

// The four skill floats of a skill (kind 1).
struct ActorValueSkillData {
  float m_useMultiplier = 1.0f;
  float m_useOffset = 0.0f;
  float m_improveMultiplier = 1.0f;
  float m_improveOffset = 20.0f;
};

class ActorValueInfo : public QRNFormIDListView, public QRNFullName, public QRNDescription, public QRNIcon {
 public:
  static constexpr uint32_t kValueCount = 164;
  static constexpr uint32_t kMaxDependents = 15;
  static constexpr uint32_t kMaxEnumerationTexts = 10;
  static constexpr uint32_t kSkillCategoryCount = 4;
  // Flag bits: 0x2 magic skill, 0x4 at least 1 (with 0x8), 0x8 at most 10,
  // 0x10 0..100, 0x100 has step names, 0x2000 left out of lists and the
  // abbreviation export, 0x40000 and 0x80000 a first and second extra index.
  static constexpr uint32_t kFlagMagicSkill = 0x2;
  static constexpr uint32_t kFlagMinimumOne = 0x4;
  static constexpr uint32_t kFlagClampTen = 0x8;
  static constexpr uint32_t kFlagClampHundred = 0x10;
  static constexpr uint32_t kFlagHasEnumeration = 0x100;
  static constexpr uint32_t kFlagHiddenFromLists = 0x2000;
  static constexpr uint32_t kFlagFirstExtraIndex = 0x40000;
  static constexpr uint32_t kFlagSecondExtraIndex = 0x80000;
  // Dialog controls.
  static constexpr int kListControl = 2064;
  static constexpr int kStoredNameControl = 2475;
  static constexpr int kTypeTextControl = 1029;
  static constexpr int kAbbreviationControl = 1061;
  static constexpr int kFirstSkillFloatControl = 1062;  // 1062-1065
  static constexpr int kSkillCategoryControl = 5599;
  static constexpr int kPerkTreeButton = 3;
  static constexpr uint32_t kAbbreviationLimit = 15;

  using DerivedValueFunction = float (*)(QRNObjectREFR* actor, uint32_t index);

  // The info of index with its stored name (a fixed text that outlives the
  // info): the fixed form ID, the editor ID "AV" + name, all dependents 164.
  ActorValueInfo(uint32_t index, const char* storedName);
  // A form of the factory: no index, no stored name, no skill data.
  ActorValueInfo();
  ~ActorValueInfo() override;
  ActorValueInfo(const ActorValueInfo&) = delete;
  ActorValueInfo& operator=(const ActorValueInfo&) = delete;

  // The perk tree goes.
  void FreeFormData() override;
  // False without reading unless the record is an AVIF.
  bool Load(QRNFile* file) override;
  // EDID, FULL, DESC, ICON, ANAM, CNAM, AVSK (with skill data), the perk tree's nodes.
  void SaveData() override;
  // The root's owner and every node's perk and skill, once until the next load.
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;
  void SetFormDialog(HWND window) override;
  void GetFormDialog(HWND window) override;
  void CloseFormDialog(HWND window) override;
  // Stored name (column 0) and type text (column 1).
  void GetListViewItemText(NMLVDISPINFOA* displayInfo) override;
  // "名称" and "类型", each half the width less the scroll bar, plus 45.
  void SetupListViewColumns(HWND listView) override;
  // The localized full name (the full-name component's).
  const char* GetFullName() const override { return QRNFullName::GetFullName(); }

  using DialogFunctions = QRNTFormDialogFunctions<ActorValueInfo, QRNFormIDListView>;
  static void SetDialogFunctions(const DialogFunctions& functions);

  // The fixed form ID of index (0 for an index above 163).
  static uint32_t FormIDOfIndex(uint32_t index);
  // The index whose fixed form ID formID is; 164 when none.
  static uint32_t IndexOfFormID(uint32_t formID);
  // The index this info stands for: by its fixed form ID, else (a working
  // copy) by its stored name; 164 when none.
  uint32_t GetValueIndex() const;
  // "Skill", "Derived Attribute" or "Actor Value" by the index; "" without one.
  const char* GetTypeText() const;

  const char* GetStoredName() const { return m_storedName; }
  uint32_t GetFlags() const { return m_flags; }
  bool HasFlags(uint32_t bits) const { return (m_flags & bits) != 0; }
  int32_t GetKind() const { return m_kind; }
  DerivedValueFunction GetDerivedValueFunction() const { return m_derivedValue; }
  int32_t GetDependentCount() const { return m_dependentCount; }
  uint32_t GetDependent(uint32_t slot) const { return slot < kMaxDependents ? m_dependents[slot] : ActorValue::kNoValue; }
  const char* GetAbbreviation() const { return m_abbreviation.c_str() != nullptr ? m_abbreviation.c_str() : ""; }
  void SetAbbreviation(const char* text) { m_abbreviation = text != nullptr ? text : ""; }
  // Null without skill data (every value but the skills).
  ActorValueSkillData* GetSkillData() const { return m_skillData; }
  uint32_t GetSkillCategory() const { return m_skillCategory; }
  void SetSkillCategory(uint32_t category) { m_skillCategory = category; }
  int32_t GetFirstExtraIndex() const { return m_firstExtraIndex; }
  int32_t GetSecondExtraIndex() const { return m_secondExtraIndex; }
  // Sets the step names (at most 10 are kept; the texts must outlive the info).
  void SetEnumerationTexts(const char* const* texts, uint32_t count);
  uint32_t GetEnumerationCount() const { return uint32_t(m_enumerationCount); }
  // The step name at index, null past the count.
  const char* GetEnumerationText(uint32_t index) const;
  VLTSkillPerkTreeNode* GetPerkTreeRoot() const { return m_perkTreeRoot; }
  // Every node of the perk tree once, depth first from the root, children in order.
  std::vector<VLTSkillPerkTreeNode*> GetPerkTreeNodes() const;
  // An empty root node (index 0) when the value has no tree; the perk tree window calls it.
  void EnsurePerkTree();

 private:
  friend class ActorValueTable;
  void DeletePerkTree();

  const char* m_storedName = nullptr;
  QXFixedString m_abbreviation;
  uint32_t m_flags = 0;
  int32_t m_kind = 0;
  DerivedValueFunction m_derivedValue = nullptr;
  int32_t m_dependentCount = 0;
  uint32_t m_dependents[kMaxDependents];
  int32_t m_enumerationCount = 0;
  const char* m_enumerationTexts[kMaxEnumerationTexts] = {};
  ActorValueSkillData* m_skillData = nullptr;
  int32_t m_firstExtraIndex = -1;
  int32_t m_secondExtraIndex = -1;
  VLTSkillPerkTreeNode* m_perkTreeRoot = nullptr;
  uint32_t m_skillCategory = 0;
};

// The table of the 164 actor values. Created at start-up (it fills itself),
// cleared with all data and filled again by the data handler before any
// data file is read, so that each AVIF record loads into its registered form.
class ActorValueTable : public QXTSingletonSDM<ActorValueTable> {
 public:
  // Creates the table and fills it; the editor's start-up and the tests call it.
  static void Startup();
  // Registers the 164 values in their fixed order, once until Clear.
  void Fill();
  // Deletes the infos; the counters and the built flag start again.
  void Clear();
  bool IsBuilt() const { return m_built; }
  ActorValueInfo* Get(uint32_t index) const { return index < ActorValueInfo::kValueCount ? m_infos[index] : nullptr; }

 private:
  friend struct QXTSingletonSDMOpStaticBuffer<ActorValueTable>;
  ActorValueTable() = default;
  ~ActorValueTable();
  // Registers index unless it has an info.
  void Register(uint32_t index, int32_t kind, uint32_t flags, ActorValueInfo::DerivedValueFunction function);

  ActorValueInfo* m_infos[ActorValueInfo::kValueCount] = {};
  int32_t m_firstExtraCounter = 0;
  int32_t m_secondExtraCounter = 0;
  bool m_built = false;
};

// The info of index; null above 163 or when the table has none.
ActorValueInfo* GetActorValueInfo(uint32_t index);
// The localized full name when it is not empty, else the stored name; null
// above 163 or without an info.
const char* GetActorValueName(uint32_t index);
// The stored name; null above 163 or without an info.
const char* GetActorValueStoredName(uint32_t index);
// The first index whose stored name equals text ignoring case; 164 when none.
uint32_t FindActorValueByName(const char* text);
// Whether any of bits is set in the value's flags (false without an info).
bool HasActorValueFlag(uint32_t index, uint32_t bits);
// The value's derived-value function's result; false (value 0) above 163,
// without an info or without a function.
bool GetDerivedActorValue(QRNObjectREFR* actor, uint32_t index, float* value);
// The value clamped by the flag rules (0x10: 0..100; 0x08: at most 10 and
// at least 1 with 0x04, else 0).
float ClampActorValue(uint32_t index, float value);
// The same rule for a flag word.
float ClampActorValueByFlags(uint32_t flags, float value);
// The step name at index of the actor value's info; null past its steps,
// above 163 or without an info.
const char* GetActorValueEnumerationText(uint32_t actorValue, uint32_t index);
// "Normal Usage" ... "Lockpick Broken" for 0-4, null past them.
const char* GetSkillUsageName(uint32_t index);
// 0-4 by a case-insensitive match, 5 when none.
uint32_t FindSkillUsage(const char* text);
// "None", "Combat", "魔法", "Stealth" for 0-3, null past them.
const char* GetSkillCategoryName(uint32_t category);
// The abbreviation export: one line "FormID: %08X\t<editor ID>\t<abbreviation>"
// per value without flag 0x2000. False when the file cannot be written.
bool ExportActorValueAbbreviationsToFile(const char* path);
// Reads such a file back: a changed abbreviation is stored after a check-out
// (the form is marked altered); unknown forms and failed check-outs are
// reported and skipped. False when the file cannot be read.
bool ImportActorValueAbbreviationsFromFile(const char* path);
// Registers the factory of form type 95 (made on the first call, from start-up).
void RegisterActorValueInfoFactory();
