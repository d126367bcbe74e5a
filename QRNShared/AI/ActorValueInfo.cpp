/*
 * Builds the fixed table of actor values and gives the form behind them its loading, saving,
 * copying, comparing and list display. Startup creates the table and Fill registers one form per
 * index, taking name, kind, flags and derived function from the static tables and helpers at the
 * top, so the index ties them together. The free lookup functions go through that table and answer
 * null, false or an unchanged value when an index has no info. A skill's perk tree is held by its
 * root, and freeing, saving and copying it share one depth-first walk. Abbreviation export and
 * import and a table of game settings complete the code.
 */
#include "QRNShared/AI/ActorValueInfo.h"

#include "QRNShared/AI/ActorValueFormFactory.h"

#include "QRNShared/misc/FormTextLineFile.h"

#include <strings.h>

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/Objects/GameFormulas.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QRNShared/misc/TextExportTokens.h"
#include "QRNShared/misc/VLTSkillPerkTreeNode.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/Setting.h"
#include "QXSystem/QXFile.h"

#include "Platform/Win32/Win32.h"

namespace {

// Shared by the forms of this class: the dialog methods below forward to it, so SetDialogFunctions
// changes the behaviour of existing forms too.
ActorValueInfo::DialogFunctions g_actorValueDialogFunctions;

// The position is the actor value index, from which the form ID, kind, flags and derived function
// follow, so an entry can't be moved without changing its identity. GetValueIndex compares the
// pointers stored here, not their text.
const char* const kActorValueStoredNames[ActorValueInfo::kValueCount] = {
    "Aggression", "Confidence", "Energy", "Morality", "Mood", "Assistance", "OneHanded", "TwoHanded", "Marksman",
    "Block", "Smithing", "HeavyArmor", "LightArmor", "Pickpocket", "Lockpicking", "Sneak", "Alchemy", "Oratry",
    "Alteration", "Conjuration", "Destruction", "Illusion", "Restoration", "Enchanting", "生命值", "Thaumis",
    "Stamina", "HealRate", "ThaumisRate", "StaminaRate", "SpeedMult", "InventoryWeight", "CarryWeight",
    "CritChance", "MeleeDamage", "UnarmedDamage", "Mass", "VoicePoints", "VoiceRate", "DamageResist",
    "PoisonResist", "FireResist", "ElectricResist", "FrostResist", "MagicResist", "DiseaseResist",
    "PerceptionCondition", "EnduranceCondition", "LeftAttackCondition", "RightAttackCondition",
    "LeftMobilityCondition", "RightMobilityCondition", "BrainCondition", "Paralysis", "Invisibility", "NightEye",
    "DetectLifeRange", "WaterBreathing", "WaterWalking", "IgnoreCrippledLimbs", "Fame", "Infamy", "JumpingBonus",
    "WardPower", "RightItemCharge", "ArmorPerks", "ShieldPerks", "WardDeflection", "Variable01", "Variable02",
    "Variable03", "Variable04", "Variable05", "Variable06", "Variable07", "Variable08", "Variable09", "Variable10",
    "BowSpeedBonus", "FavorActive", "FavorsPerDay", "FavorsPerDayTimer", "LeftItemCharge", "AbsorbChance",
    "Blindness", "WeaponSpeedMult", "ShoutRecoveryMult", "BowStaggerBonus", "Telekinesis", "FavorPointsBonus",
    "LastBribedIntimidated", "LastFlattered", "MovementNoiseMult", "BypassVendorStolenCheck",
    "BypassVendorKeywordCheck", "WaitingForPlayer", "OneHandedMod", "TwoHandedMod", "MarksmanMod", "BlockMod",
    "SmithingMod", "HeavyArmorMod", "LightArmorMod", "PickPocketMod", "LockpickingMod", "SneakMod", "AlchemyMod",
    "OratryMod", "AlterationMod", "ConjurationMod", "DestructionMod", "IllusionMod", "RestorationMod",
    "EnchantingMod", "OneHandedSkillAdvance", "TwoHandedSkillAdvance", "MarksmanSkillAdvance",
    "BlockSkillAdvance", "SmithingSkillAdvance", "HeavyArmorSkillAdvance", "LightArmorSkillAdvance",
    "PickPocketSkillAdvance", "LockpickingSkillAdvance", "SneakSkillAdvance", "AlchemySkillAdvance",
    "OratrySkillAdvance", "AlterationSkillAdvance", "ConjurationSkillAdvance", "DestructionSkillAdvance",
    "IllusionSkillAdvance", "RestorationSkillAdvance", "EnchantingSkillAdvance", "LeftWeaponSpeedMult",
    "DragonSouls", "CombatHealthRegenMult", "OneHandedPowerMod", "TwoHandedPowerMod", "MarksmanPowerMod",
    "BlockPowerMod", "SmithingPowerMod", "HeavyArmorPowerMod", "LightArmorPowerMod", "PickPocketPowerMod",
    "LockpickingPowerMod", "SneakPowerMod", "AlchemyPowerMod", "OratryPowerMod", "AlterationPowerMod",
    "ConjurationPowerMod", "DestructionPowerMod", "IllusionPowerMod", "RestorationPowerMod", "EnchantingPowerMod",
    "DragonRend", "AttackDamageMult", "HealRateMult", "ThaumisRateMult", "StaminaRateMult", "DEPRECATED01",
    "DEPRECATED02", "DEPRECATED03", "DEPRECATED04", "DEPRECATED05", "ReflectDamage"};

// The flags given at registration, as index ranges.
struct ActorValueFlagRange {
  uint32_t m_first;
  // Inclusive; a range for a single index has the same number in both fields.
  uint32_t m_last;
  uint32_t m_flags;
};
// Grouped by flag value, not by index. The ranges don't overlap, so their order has no effect on
// the result; a new range must keep that, because the lookup stops at the first match.
const ActorValueFlagRange kActorValueFlagRanges[] = {
    {33, 36, 0x800}, {39, 39, 0x800}, {78, 78, 0x800}, {158, 162, 0x2000}, {1, 1, 0x4100}, {4, 4, 0x4100},
    {40, 45, 0x8000}, {55, 58, 0x8000}, {60, 62, 0x8000}, {65, 66, 0x8000}, {79, 81, 0x8000}, {84, 84, 0x8000},
    {88, 91, 0x8000}, {93, 131, 0x8000}, {133, 133, 0x8000}, {135, 153, 0x8000}, {163, 163, 0x8000},
    {59, 59, 0xA000}, {86, 86, 0x10200}, {92, 92, 0x10200}, {46, 52, 0x22820}, {27, 30, 0x40800},
    {32, 32, 0x40800}, {38, 38, 0x40800}, {0, 0, 0x44100}, {3, 3, 0x44100}, {5, 5, 0x44100},
    {53, 54, 0x48000}, {63, 63, 0x48000}, {67, 67, 0x48000}, {83, 83, 0x48000}, {85, 85, 0x48000},
    {132, 132, 0x48000}, {154, 154, 0x50000}, {155, 157, 0x60000}, {87, 87, 0x88000}, {24, 24, 0xC0000},
    {37, 37, 0xC0000}, {6, 17, 0xC0010}, {23, 23, 0xC0010}, {18, 22, 0xC0012}, {26, 26, 0xC0020},
    {64, 64, 0x140000}, {82, 82, 0x140000}, {25, 25, 0x1C0020}, {134, 134, 0x248000}};

// Scans the ranges for the one that holds the index: 60 falls in 60 to 62 and gives 0x8000, while
// 59 has a range of its own and gives 0xA000.
uint32_t ActorValueRegistrationFlags(uint32_t index) {
  for (const ActorValueFlagRange& range : kActorValueFlagRanges) {
    if (index >= range.m_first && index <= range.m_last) return range.m_flags;
  }
  return 0;  // 2, 31, 68-77
}

// The registration kind of an index (0 to 6).
int32_t ActorValueKind(uint32_t index) {
  // The tests run upward, so each needs just its upper bound: 23 fails the first and passes the
  // second (kind 1, a skill), 24 goes on to kind 0. The first three bounds must agree with those
  // in FormIDOfIndex.
  if (index <= 5) return 2;
  if (index <= 23) return 1;
  if (index <= 38) return 0;
  if (index <= 45) return 3;
  if (index <= 52) return 4;
  if (index <= 58) return 5;
  return 6;
}

float DerivedValueZero(QRNObjectREFR*, uint32_t) { return 0.0f; }
float DerivedVoiceRate(QRNObjectREFR*, uint32_t) { return GetDefaultVoiceRate(); }
float DerivedBowSpeedBonus(QRNObjectREFR*, uint32_t) { return GetDefaultBowSpeedBonus(); }

// Gives the function that Register stores in the info. Null means that the value isn't derived,
// which GetDerivedActorValue reports as false; DerivedValueZero differs from that, since it makes
// the call succeed with 0.
ActorValueInfo::DerivedValueFunction ActorValueDerivedFunction(uint32_t index) {
  switch (index) {
    case 27: case 28: case 29: case 35: return &DerivedValueZero;  // HealRate, ThaumisRate, StaminaRate, UnarmedDamage
    case 38: return &DerivedVoiceRate;
    case 78: return &DerivedBowSpeedBonus;
    default: return nullptr;
  }
}

// The step texts below are handed to SetEnumerationTexts, which keeps the pointers, so they need
// static storage. Their lengths are repeated in Fill and must be changed there with the array.
const char* const kAggressionSteps[] = {"Unaggressive", "Aggressive", "Very Aggressive", "Frenzied"};
const char* const kConfidenceSteps[] = {"Cowardly", "Cautious", "Average", "Brave", "Foolhardy"};
const char* const kMoralitySteps[] = {"Any Crime", "Violence Against Enemies", "Property Crime Only", "No Crime"};
const char* const kMoodSteps[] = {"Neutral", "Angry", "Fear", "Happy", "Sad", "Surprised", "Puzzled", "Disgusted",
                                  "UNDEFINED"};
const char* const kAssistanceSteps[] = {"Helps Nobody", "Helps Allies", "Helps Friends and Allies"};

// The length 5 is written out in GetSkillUsageName and FindSkillUsage, where it is also the "not
// found" result.
const char* const kSkillUsageNames[] = {"Normal Usage", "蓄力攻击", "Bash", "Lockpick Success", "Lockpick Broken"};
const char* const kSkillCategoryNames[] = {"None", "Combat", "魔法", "Stealth"};

// Walks the tree depth first from root, children in order, each node once.
void CollectPerkTreeNodes(VLTSkillPerkTreeNode* node, std::vector<VLTSkillPerkTreeNode*>& out) {
  // The search of the nodes already listed stops a node with two parents from being listed twice,
  // and ends the recursion if links form a loop. DeletePerkTree relies on this to delete a node
  // once.
  if (node == nullptr || std::find(out.begin(), out.end(), node) != out.end()) return;
  // Listed before its children, so the root comes first; Load and CopyForm take the first node as
  // the root.
  out.push_back(node);
  for (VLTSkillPerkTreeNode* child : node->GetChildren()) CollectPerkTreeNodes(child, out);
}

}  // namespace

// ---- The form ----------------------------------------------------------------------------

ActorValueInfo::ActorValueInfo() {
  SetFormType(kFormTypeAVIF);
  // Unused dependent slots hold kNoValue, a rule that CopyForm also keeps.
  std::fill(std::begin(m_dependents), std::end(m_dependents), ActorValue::kNoValue);
}

// Makes the form of a table entry. The editor ID is "AV" and the stored name, so index 0 becomes
// "AVAggression" with form ID 1200. The name pointer is kept as given and must outlive the form.
ActorValueInfo::ActorValueInfo(uint32_t index, const char* storedName) : ActorValueInfo() {
  m_storedName = storedName;
  SetFormID(FormIDOfIndex(index), true);
  std::string editorID = "AV";
  editorID += storedName != nullptr ? storedName : "";
  SetEditorID(editorID.c_str());
}

ActorValueInfo::~ActorValueInfo() {
  DeletePerkTree();
  delete m_skillData;
}

void ActorValueInfo::SetDialogFunctions(const DialogFunctions& functions) { g_actorValueDialogFunctions = functions; }

// Maps an index to its fixed form ID, or to 0 when out of range. Indices 0 to 5 give 1200 to 1205,
// 6 to 23 give 1100 to 1117, 24 to 38 give 1000 to 1014, and the rest count from 1500 at index 53.
uint32_t ActorValueInfo::FormIDOfIndex(uint32_t index) {
  if (index >= kValueCount) return 0;
  // The group for indices from 39 up. Its base lies inside the range, so 39 to 52 get negative
  // offsets: index 39 gives -14 and form ID 1486.
  int32_t group = 5;
  int32_t base = 53;
  if (index <= 5) {
    group = 2;
    base = 0;
  } else if (index <= 23) {
    group = 1;
    base = 6;
  } else if (index <= 38) {
    group = 0;
    base = 24;
  }
  // The offset in the group is a signed 8-bit number.
  const int32_t offset = int8_t(uint8_t(int32_t(index) - base));
  // The largest offset is 110, for index 163, which fits the signed byte and gives 1610, the upper
  // limit tested in IndexOfFormID. An offset above 127 would wrap to a negative one.
  return uint32_t(1000 + 100 * group + offset);
}

// Inverts FormIDOfIndex by trying the indices in turn, so the mapping is written down in one
// place. IDs within the limits but between groups, such as 1050, match nothing and give kNoValue.
uint32_t ActorValueInfo::IndexOfFormID(uint32_t formID) {
  if (formID < 1000 || formID > 1610) return ActorValue::kNoValue;
  for (uint32_t index = 0; index < kValueCount; ++index) {
    if (FormIDOfIndex(index) == formID) return index;
  }
  return ActorValue::kNoValue;
}

// The form ID decides first. A form with another ID, such as one filled by CopyForm, is still
// recognised by its stored name, as the copy shares the pointer into kActorValueStoredNames.
uint32_t ActorValueInfo::GetValueIndex() const {
  const uint32_t byID = IndexOfFormID(GetFormID());
  if (byID != ActorValue::kNoValue || m_storedName == nullptr) return byID;
  for (uint32_t index = 0; index < kValueCount; ++index) {
    // Compares addresses, so a name with equal text from elsewhere isn't found.
    if (kActorValueStoredNames[index] == m_storedName) return index;
  }
  return ActorValue::kNoValue;
}

// Works from the index, not from m_kind, and gives an empty text for a form that stands for no
// actor value. Smithing (10) is a "Skill", Stamina (26) a "Derived Attribute" and Aggression (0)
// an "Actor Value".
const char* ActorValueInfo::GetTypeText() const {
  const uint32_t index = GetValueIndex();
  if (index >= kValueCount) return "";
  switch (ActorValueKind(index)) {
    case 1: return "Skill";
    case 0: return "Derived Attribute";
    default: return "Actor Value";
  }
}

// Replaces the present texts and drops those beyond kMaxEnumerationTexts. Null texts or a zero
// count leave the list empty. Just the pointers are stored, so the caller's texts must stay alive.
void ActorValueInfo::SetEnumerationTexts(const char* const* texts, uint32_t count) {
  m_enumerationCount = 0;
  for (uint32_t i = 0; texts != nullptr && i < count && i < kMaxEnumerationTexts; ++i) {
    m_enumerationTexts[m_enumerationCount++] = texts[i];
  }
}

const char* ActorValueInfo::GetEnumerationText(uint32_t index) const {
  return index < uint32_t(m_enumerationCount) ? m_enumerationTexts[index] : nullptr;
}

// The nodes in depth-first order with the root first, or an empty list without a tree. The list is
// a snapshot, which lets callers delete nodes while going through it.
std::vector<VLTSkillPerkTreeNode*> ActorValueInfo::GetPerkTreeNodes() const {
  std::vector<VLTSkillPerkTreeNode*> nodes;
  CollectPerkTreeNodes(m_perkTreeRoot, nodes);
  return nodes;
}

// Gives a form without a tree a root node of index 0; an existing tree is left as it is.
void ActorValueInfo::EnsurePerkTree() {
  if (m_perkTreeRoot == nullptr) m_perkTreeRoot = new VLTSkillPerkTreeNode(0, this);
}

void ActorValueInfo::DeletePerkTree() {
  // The whole list is gathered before the first delete, so no child list of a freed node is read.
  // Pointers to nodes held elsewhere are invalid after this.
  for (VLTSkillPerkTreeNode* node : GetPerkTreeNodes()) delete node;
  m_perkTreeRoot = nullptr;
}

// Drops the tree but keeps the skill data, which the destructor frees.
void ActorValueInfo::FreeFormData() { DeletePerkTree(); }

// Reads a record over the present form. Sub-records may be missing, and what they would have set
// then keeps its value. Perk nodes are gathered in a list during the loop and joined into a tree
// after it, since a link can name a node that comes later.
bool ActorValueInfo::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeAVIF) return false;
  ReadRecordHeader(file);
  // Lets InitItem run again, so that it resolves the nodes read here.
  SetInitialized(false);
  std::vector<VLTSkillPerkTreeNode*> nodes;
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint32_t size = file->GetChunkSize();
    switch (code) {
      case kEDID: LoadEditorIDChunk(file); break;
      case kFULL: LoadFullName(file); break;
      case kDESC: QRNDescription::LoadChunk(file); break;
      case kICON: QRNTexture::LoadChunk(this, file); break;
      case kVMAD: LoadScriptData(file); break;
      case kOBND: LoadObjectBounds(file); break;
      case kANAM: {
        const char* data = reinterpret_cast<const char*>(file->GetChunkPointer());
        // The text is bounded by the chunk size, as the data may lack a terminating zero.
        m_abbreviation = data != nullptr ? std::string(data, strnlen(data, size)).c_str() : "";
        break;
      }
      case kCNAM: {
        uint32_t category = 0;
        file->GetChunkDataUInt32(&category);
        m_skillCategory = category;
        break;
      }
      case kAVSK: {
        // Skill data exists for values registered as kind 1, or copied from such a form; for
        // others the sub-record is passed over.
        if (m_skillData == nullptr || size == 0) break;
        // Four floats over the defaults; a shorter sub-record keeps the rest.
        ActorValueSkillData values;
        float* slots[4] = {&values.m_useMultiplier, &values.m_useOffset, &values.m_improveMultiplier,
                           &values.m_improveOffset};
        const uint8_t* data = file->GetChunkPointer();
        // Counts whole floats, four at most: a size of 8 sets the first two and leaves the improve
        // values at their defaults, and a size of 10 does the same.
        const uint32_t words = std::min<uint32_t>(size, 16) / 4;
        for (uint32_t i = 0; data != nullptr && i < words; ++i) {
          *slots[i] = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(data + 4 * i, file->NeedsByteSwap()));
        }
        *m_skillData = values;
        break;
      }
      case kPNAM: {
        auto* node = new VLTSkillPerkTreeNode(0, this);
        if (node->Load(file)) {
          // The list owns the node until the tree is linked below.
          nodes.push_back(node);
        } else {
          // A node that fails to load is dropped with a warning, and loading goes on with the next
          // sub-record.
          delete node;
          ReportWarning(WarningCategory::MasterFile,
                        "MASTERFILE: Could not load perk tree node for skill '%s' (%08X) during import.",
                        GetFormEditorID(), GetFormID());
        }
        break;
      }
      default: break;
    }
  }
  // The old tree is replaced when at least one node was read; a record without nodes keeps the
  // tree it had.
  if (!nodes.empty()) {
    DeletePerkTree();
    // The first node in the record becomes the root, which SaveData ensures by writing in tree
    // order.
    m_perkTreeRoot = nodes.front();
    for (VLTSkillPerkTreeNode* node : nodes) node->LinkChildren(nodes);
    // Nodes that no link reaches from the root are not part of the tree.
    const std::vector<VLTSkillPerkTreeNode*> reached = GetPerkTreeNodes();
    // Such a node would otherwise leak, since DeletePerkTree finds nodes by walking from the root.
    // The reached list is made before the deletes, and no reached node links to one that is freed
    // here.
    for (VLTSkillPerkTreeNode* node : nodes) {
      if (std::find(reached.begin(), reached.end(), node) == reached.end()) delete node;
    }
  }
  return true;
}

// Writes the sub-records that Load reads, between BeginRecord and EndRecord. The skill floats go
// out as their bit patterns, in the same order as the slots in Load, and are left out for a value
// without skill data.
void ActorValueInfo::SaveData() {
  BeginRecord();
  SaveFullName();
  QRNDescription::SaveChunk();
  QRNTexture::SaveChunk(this, kICON);
  AddStringChunk(kANAM, GetAbbreviation(), true, false);
  AddUInt32Chunk(kCNAM, m_skillCategory, false);
  if (m_skillData != nullptr) {
    uint32_t words[4] = {QRNRecordBuffer::FloatBits(m_skillData->m_useMultiplier),
                         QRNRecordBuffer::FloatBits(m_skillData->m_useOffset),
                         QRNRecordBuffer::FloatBits(m_skillData->m_improveMultiplier),
                         QRNRecordBuffer::FloatBits(m_skillData->m_improveOffset)};
    AddFourWordChunk(kAVSK, words, false);
  }
  // Depth first from the root, so that the root is the first node in the record and becomes the
  // root again on loading.
  for (const VLTSkillPerkTreeNode* node : GetPerkTreeNodes()) node->Save();
  EndRecord();
}

void ActorValueInfo::InitItem() {
  // Keeps a second call from resolving the nodes twice; Load clears the mark.
  if (IsInitialized()) return;
  for (VLTSkillPerkTreeNode* node : GetPerkTreeNodes()) node->Resolve(this);
  SetInitialized(true);
}

// Makes this form a copy of another actor value info. The stored name and the enumeration texts
// stay shared as pointers, while skill data and perk nodes are cloned, as each form frees its own.
// Copying a form onto itself does nothing, which matters because the tree is deleted before the
// source is read.
void ActorValueInfo::CopyForm(QRNForm* source) {
  if (source == this) return;
  DeletePerkTree();
  auto* other = dynamic_cast<ActorValueInfo*>(source);
  if (other == nullptr) return;
  m_kind = other->m_kind;
  m_storedName = other->m_storedName;
  m_abbreviation = other->GetAbbreviation();
  m_flags = other->m_flags;
  m_derivedValue = other->m_derivedValue;
  // The count is held to the array size, and the slots past it are reset so that no dependents of
  // the earlier content remain.
  m_dependentCount = std::min<int32_t>(other->m_dependentCount, int32_t(kMaxDependents));
  for (uint32_t i = 0; i < kMaxDependents; ++i) {
    m_dependents[i] = int32_t(i) < m_dependentCount ? other->m_dependents[i] : ActorValue::kNoValue;
  }
  m_enumerationCount = other->m_enumerationCount;
  // Copies the full array; entries past the count are ignored by GetEnumerationText.
  std::copy(std::begin(other->m_enumerationTexts), std::end(other->m_enumerationTexts), m_enumerationTexts);
  delete m_skillData;
  m_skillData = nullptr;
  if (other->m_skillData != nullptr) {
    m_skillData = new ActorValueSkillData(*other->m_skillData);
    m_skillCategory = other->m_skillCategory;
  }
  // In tree order, so the clones line up with the originals and the first clone is the root.
  const std::vector<VLTSkillPerkTreeNode*> theirs = other->GetPerkTreeNodes();
  if (!theirs.empty()) {
    // A working copy's nodes keep the shown form as their owner.
    QRNForm* owner = IsTemporary() ? static_cast<QRNForm*>(other) : this;
    std::vector<VLTSkillPerkTreeNode*> clones;
    for (const VLTSkillPerkTreeNode* node : theirs) {
      auto* clone = new VLTSkillPerkTreeNode(node->GetIndex(), owner);
      clone->CopyFrom(node);
      // A node made on the copied form (a working copy) names that form as its skill: the clone names its owner.
      if (clone->GetSkill() == other) clone->SetSkill(owner);
      clones.push_back(clone);
    }
    // Links are made in a second pass, once the clones exist. With a root R and children A and B,
    // the list holds three clones before the first LinkChildren looks for its children among them,
    // so no clone is linked to a node of the source.
    m_perkTreeRoot = clones.front();
    for (VLTSkillPerkTreeNode* clone : clones) {
      clone->LinkChildren(clones);
      // The perk is told that this form uses it, even where the node's owner is the shown form.
      if (clone->GetPerk() != nullptr) clone->GetPerk()->AddFormUser(this);
    }
  }
  CopyComponents(other);
}

// Compares from the general parts to the tree and stops at the first difference. A form of another
// type counts as different.
bool ActorValueInfo::IsDifferentForm(QRNForm* other) {
  auto* theirs = dynamic_cast<ActorValueInfo*>(other);
  if (theirs == nullptr || CompareComponents(theirs)) return true;
  if (std::strcmp(GetAbbreviation(), theirs->GetAbbreviation()) != 0) return true;
  if (m_skillData != nullptr) {
    if (theirs->m_skillData == nullptr) return true;
    // A comparison of bytes, not of numbers: 0.0 and -0.0 count as different.
    if (std::memcmp(m_skillData, theirs->m_skillData, sizeof(ActorValueSkillData)) != 0) return true;
  }
  // Settles the case of one missing tree first, so that IsDifferent is called with two existing
  // roots.
  if ((m_perkTreeRoot == nullptr) != (theirs->m_perkTreeRoot == nullptr)) return true;
  if (m_perkTreeRoot != nullptr && m_perkTreeRoot->IsDifferent(theirs->m_perkTreeRoot)) return true;
  return m_skillCategory != theirs->m_skillCategory;
}

// Stops at the first node that fails its check, whereas ReportFormReferences visits the whole tree
// to gather its messages.
bool ActorValueInfo::CheckFormReferences(const QRNFormList* list) {
  if (!QRNForm::CheckFormReferences(list)) return false;
  for (const VLTSkillPerkTreeNode* node : GetPerkTreeNodes()) {
    if (!node->CheckPerkReference(this, list)) return false;
  }
  return true;
}

void ActorValueInfo::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  for (const VLTSkillPerkTreeNode* node : GetPerkTreeNodes()) node->ReportPerkReference(this, list, message);
}

bool ActorValueInfo::HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                         INT_PTR* result) {
  return g_actorValueDialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
}

void ActorValueInfo::SetFormDialog(HWND window) { g_actorValueDialogFunctions.SetFormDialog(this, window); }

void ActorValueInfo::GetFormDialog(HWND window) { g_actorValueDialogFunctions.GetFormDialog(this, window); }

void ActorValueInfo::CloseFormDialog(HWND window) { g_actorValueDialogFunctions.CloseFormDialog(this, window); }

void ActorValueInfo::GetListViewItemText(NMLVDISPINFOA* displayInfo) {
  // Windows supplies the buffer, and there is nothing to fill when text isn't asked for.
  // LPSTR_TEXTCALLBACKA is a marker value rather than a buffer, so writing to it would crash.
  if (displayInfo == nullptr || (displayInfo->item.mask & LVIF_TEXT) == 0 || displayInfo->item.pszText == nullptr ||
      displayInfo->item.pszText == LPSTR_TEXTCALLBACKA || displayInfo->item.cchTextMax <= 0) {
    return;
  }
  const char* text = "";
  if (displayInfo->item.iSubItem == 0) {
    text = m_storedName != nullptr ? m_storedName : "";
  } else if (displayInfo->item.iSubItem == 1) {
    text = GetTypeText();
  }
  // Cuts a long text to the buffer size and still ends it with a zero. Columns other than 0 and 1
  // get an empty text.
  std::snprintf(displayInfo->item.pszText, size_t(displayInfo->item.cchTextMax), "%s", text);
}

void ActorValueInfo::SetupListViewColumns(HWND listView) {
  if (listView == nullptr) return;
  const DWORD extended = LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES;
  // The first argument is the mask and the second the new bits, so other extended styles of the
  // list stay as they are.
  SendMessageA(listView, LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
  // Deletes column 0 until the message fails for want of columns, so a repeated setup doesn't add
  // the columns twice.
  while (SendMessageA(listView, LVM_DELETECOLUMN, 0, 0) != 0) {
  }
  RECT client = {};
  GetClientRect(listView, &client);
  // Half the width left beside a scroll bar, plus 45. A client width of 400 with a scroll bar of
  // 17 gives 383 / 2 + 45 = 236 for each column.
  const int width = (int(client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL)) / 2 + 45;
  const char* titles[2] = {"名称", "类型"};
  for (int column = 0; column < 2; ++column) {
    LVCOLUMNA entry = {};
    entry.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    entry.pszText = const_cast<char*>(titles[column]);
    entry.cx = width;
    entry.iSubItem = column;
    SendMessageA(listView, LVM_INSERTCOLUMNA, WPARAM(column), reinterpret_cast<LPARAM>(&entry));
  }
}

// ---- The table ---------------------------------------------------------------------------

ActorValueTable::~ActorValueTable() { Clear(); }

// Create has to come first, because Fill works on the singleton, and the lookups find no infos
// until this has run.
void ActorValueTable::Startup() {
  Create();
  GetSingleton()->Fill();
}

void ActorValueTable::Register(uint32_t index, int32_t kind, uint32_t flags,
                               ActorValueInfo::DerivedValueFunction function) {
  // A filled slot is left alone, so registering an index twice neither leaks an info nor uses up
  // an extra index.
  if (index >= ActorValueInfo::kValueCount || m_infos[index] != nullptr) return;
  auto* info = new ActorValueInfo(index, kActorValueStoredNames[index]);
  info->m_kind = kind;
  info->m_flags = flags;
  info->m_derivedValue = function;
  info->m_dependentCount = 0;
  // Skills start with default multipliers and offsets; having this object is also what makes Load
  // accept the skill sub-record.
  if (kind == 1) info->m_skillData = new ActorValueSkillData();
  // The two counters run separately, and a value takes the next number as it is registered. An
  // info whose flag is absent uses up no number.
  if ((flags & ActorValueInfo::kFlagFirstExtraIndex) != 0) info->m_firstExtraIndex = m_firstExtraCounter++;
  if ((flags & ActorValueInfo::kFlagSecondExtraIndex) != 0) info->m_secondExtraIndex = m_secondExtraCounter++;
  m_infos[index] = info;
}

// Registers the actor values, then attaches the step texts. A second call does nothing until Clear
// has reset m_built.
void ActorValueTable::Fill() {
  if (m_built) return;
  // The registration order, as index runs; it decides the extra indices.
  static const uint32_t kRuns[][2] = {{0, 5},    {24, 38},   {39, 45},   {46, 52},  {6, 23},   {53, 58},
                                      {59, 59},  {88, 88},   {60, 63},   {67, 67},  {64, 64},  {82, 82},
                                      {65, 66},  {78, 78},   {87, 87},   {79, 81},  {83, 85},  {132, 132},
                                      {86, 86},  {89, 95},   {68, 77},   {96, 131}, {133, 134}, {153, 153},
                                      {135, 152}, {154, 163}};
  // Both ends of a run are included. The runs cover 0 to 163 without a gap or a repeat; 24 is
  // registered before 6, so with the same extra-index flag 24 would get the lower number.
  for (const auto& run : kRuns) {
    for (uint32_t index = run[0]; index <= run[1]; ++index) {
      Register(index, ActorValueKind(index), ActorValueRegistrationFlags(index), ActorValueDerivedFunction(index));
    }
  }
  struct Steps {
    uint32_t m_index;
    const char* const* m_texts;
    uint32_t m_count;
  };
  const Steps steps[] = {{0, kAggressionSteps, 4}, {1, kConfidenceSteps, 5}, {3, kMoralitySteps, 4},
                         {4, kMoodSteps, 9},       {5, kAssistanceSteps, 3}};
  // Needs the infos registered above. Index 2 has no step texts, so its enumeration text is null.
  for (const Steps& step : steps) {
    if (m_infos[step.m_index] != nullptr) m_infos[step.m_index]->SetEnumerationTexts(step.m_texts, step.m_count);
  }
  m_built = true;
}

// Frees the infos and brings the table back to its empty state. The slots must be null and the
// counters zero for a later Fill to make new infos with the same extra indices. Pointers obtained
// from the lookups are invalid afterwards.
void ActorValueTable::Clear() {
  for (ActorValueInfo*& info : m_infos) {
    delete info;
    info = nullptr;
  }
  m_firstExtraCounter = 0;
  m_secondExtraCounter = 0;
  m_built = false;
}

// ---- Lookups -----------------------------------------------------------------------------

ActorValueInfo* GetActorValueInfo(uint32_t index) {
  // The table may not exist, before Startup for example; the callers below treat the null as "no
  // such value".
  const ActorValueTable* table = ActorValueTable::GetSingleton();
  return table != nullptr ? table->Get(index) : nullptr;
}

// Prefers the form's full name, which Load can set, and falls back to the fixed stored name when
// that is null or empty.
const char* GetActorValueName(uint32_t index) {
  const ActorValueInfo* info = GetActorValueInfo(index);
  if (info == nullptr) return nullptr;
  const char* fullName = info->GetFullName();
  if (fullName != nullptr && fullName[0] != '\0') return fullName;
  return info->GetStoredName();
}

const char* GetActorValueStoredName(uint32_t index) {
  const ActorValueInfo* info = GetActorValueInfo(index);
  return info != nullptr ? info->GetStoredName() : nullptr;
}

// Searches the stored names, not the full names, without regard to case: "aggression" gives 0.
// Null or unknown text gives kNoValue, as does any text while the table has no infos.
uint32_t FindActorValueByName(const char* text) {
  if (text == nullptr) return ActorValue::kNoValue;
  for (uint32_t index = 0; index < ActorValueInfo::kValueCount; ++index) {
    const char* name = GetActorValueStoredName(index);
    if (name != nullptr && strcasecmp(name, text) == 0) return index;
  }
  return ActorValue::kNoValue;
}

bool HasActorValueFlag(uint32_t index, uint32_t bits) {
  const ActorValueInfo* info = GetActorValueInfo(index);
  return info != nullptr && info->HasFlags(bits);
}

// Calls the function registered for the index. The return value tells "not derived" apart from a
// derived value that happens to be 0; the output is set to 0 on failure and may be null if just
// the answer matters.
bool GetDerivedActorValue(QRNObjectREFR* actor, uint32_t index, float* value) {
  if (value != nullptr) *value = 0.0f;
  const ActorValueInfo* info = GetActorValueInfo(index);
  if (info == nullptr || info->GetDerivedValueFunction() == nullptr) return false;
  const float result = info->GetDerivedValueFunction()(actor, index);
  if (value != nullptr) *value = result;
  return true;
}

// The limit of 100 takes precedence when both limits are set, and the minimum of one applies just
// with the limit of 10. With those two flags 0.5 becomes 1 and 12 becomes 10; with the limit of
// 100, -5 becomes 0. Without a limit flag the value passes unchanged.
float ClampActorValueByFlags(uint32_t flags, float value) {
  if ((flags & ActorValueInfo::kFlagClampHundred) != 0) {
    if (value >= 100.0f) return 100.0f;
    return value < 0.0f ? 0.0f : value;
  }
  if ((flags & ActorValueInfo::kFlagClampTen) != 0) {
    if (value >= 10.0f) value = 10.0f;
    const float minimum = (flags & ActorValueInfo::kFlagMinimumOne) != 0 ? 1.0f : 0.0f;
    return value < minimum ? minimum : value;
  }
  return value;
}

float ClampActorValue(uint32_t index, float value) {
  const ActorValueInfo* info = GetActorValueInfo(index);
  return info != nullptr ? ClampActorValueByFlags(info->GetFlags(), value) : value;
}

const char* GetActorValueEnumerationText(uint32_t actorValue, uint32_t index) {
  const ActorValueInfo* info = GetActorValueInfo(actorValue);
  return info != nullptr ? info->GetEnumerationText(index) : nullptr;
}

const char* GetSkillUsageName(uint32_t index) { return index < 5 ? kSkillUsageNames[index] : nullptr; }

// Ignores case and gives 5 for null or unknown text, an index for which GetSkillUsageName returns
// null.
uint32_t FindSkillUsage(const char* text) {
  for (uint32_t index = 0; text != nullptr && index < 5; ++index) {
    if (strcasecmp(kSkillUsageNames[index], text) == 0) return index;
  }
  return 5;
}

const char* GetSkillCategoryName(uint32_t category) {
  return category < ActorValueInfo::kSkillCategoryCount ? kSkillCategoryNames[category] : nullptr;
}

// ---- Abbreviation export and import -----------------------------------------------------

bool ExportActorValueAbbreviationsToFile(const char* path) {
  QXFile file(path, QXFile::kWrite, 10240, false);
  // A null path or a file that can't be opened fails before anything is written.
  if (path == nullptr || !file.Open(0, false)) return false;
  for (uint32_t index = 0; index < ActorValueInfo::kValueCount; ++index) {
    ActorValueInfo* info = GetActorValueInfo(index);
    // Goes by index order and leaves out values hidden from lists.
    if (info == nullptr || info->HasFlags(ActorValueInfo::kFlagHiddenFromLists)) continue;
    const QXString line(FormTextLineFile::FormatLine(info->GetFormID(), info->GetFormEditorID(),
                                                     info->GetAbbreviation()).c_str());
    file.WriteString(line, false);
  }
  return true;
}

namespace {

// The longest line the import reads; the rest of a longer line is dropped.
constexpr size_t kAbbreviationImportLineLimit = 520;

// Handles one line: a hexadecimal form ID, a tab, then the abbreviation up to the next tab or the
// end. A line that names no actor value gives a warning and changes nothing.
void ImportActorValueAbbreviationLine(std::string line) {
  if (line.size() > kAbbreviationImportLineLimit) line.resize(kAbbreviationImportLineLimit);
  if (line.empty() || line[0] == '\t') return;
  // A line beginning with "Fo" has its first eight characters skipped before the ID. The minimum
  // keeps the start inside a shorter line, where substr would throw.
  size_t start = line.compare(0, 2, "Fo") == 0 ? std::min<size_t>(8, line.size()) : 0;
  const size_t firstTab = line.find('\t', start);
  const std::string idText = line.substr(start, firstTab == std::string::npos ? std::string::npos : firstTab - start);
  // Used when the line has no tab; with a tab and nothing after it, the abbreviation is empty
  // instead.
  std::string abbreviation = " ";
  if (firstTab != std::string::npos) {
    const size_t secondTab = line.find('\t', firstTab + 1);
    abbreviation = line.substr(firstTab + 1, secondTab == std::string::npos ? std::string::npos : secondTab - firstTab - 1);
  }
  // Base 16: "000004B0" gives 1200, the form ID of Aggression. Text that isn't a number gives 0.
  const uint32_t formID = uint32_t(std::strtoul(idText.c_str(), nullptr, 16));
  auto* info = dynamic_cast<ActorValueInfo*>(QRNForm::LookupByID(formID));
  if (info == nullptr) {
    ReportWarning(WarningCategory::MasterFile, "Could not find actor value %08X during abbreviation import.", formID);
    return;
  }
  // The decoded buffer must go back through FreeTextExportBuffer, so the paths from here on run to
  // the end of the function; the return above comes before it is made.
  char* decoded = DecodeTextExportTokens(abbreviation.c_str());
  const char* current = info->GetAbbreviation();
  // A form whose abbreviation is already the same isn't checked out or marked as altered, unless
  // that abbreviation is empty.
  if (current[0] == '\0' || std::strcmp(current, decoded) != 0) {
    // The check-out comes before any change, so a refused one leaves the form as it was.
    if (info->TryCheckOut()) {
      info->SetAltered(true);
      info->SetAbbreviation(decoded);
    } else {
      ReportWarning(WarningCategory::Forms, "Could not check out actor value %08X during abbreviation import.", formID);
    }
  }
  FreeTextExportBuffer(decoded);
}

}  // namespace

bool ImportActorValueAbbreviationsFromFile(const char* path) {
  QXFile file(path, QXFile::kRead, 64 * 1024, false);
  if (path == nullptr || !file.Exists() || !file.Open(0, false)) return false;
  std::string contents;
  char chunk[16 * 1024];
  // The file is gathered whole before it is split, so a line that crosses two reads stays in one
  // piece.
  for (uint32_t read = file.Read(chunk, sizeof chunk); read != 0; read = file.Read(chunk, sizeof chunk)) {
    contents.append(chunk, read);
  }
  size_t start = 0;
  while (start < contents.size()) {
    size_t end = contents.find('\n', start);
    // The last line may lack a line break; the start then moves past the end and the loop stops.
    if (end == std::string::npos) end = contents.size();
    std::string line = contents.substr(start, end - start);
    // Accepts Windows line ends, whose carriage return would otherwise become part of the
    // abbreviation.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ImportActorValueAbbreviationLine(line);
    start = end + 1;
  }
  // True means that the file was read; lines that were skipped or refused show up in the warnings
  // alone.
  return true;
}

void RegisterActorValueInfoFactory() {
  // Made on the first call (from start-up), not by static initialisation.
  static ActorValueFormFactory factory;
}

namespace {

// Action points of the actor's actions and the experience levels and rewards
// by difficulty, in the order the game reads them.
constexpr GameSettingTableEntry kActorValueGameSettings[] = {
    FloatGameSetting("fActionPointsAttackUnarmed", 1.0f),
    FloatGameSetting("fActionPointsAttackOneHandMelee", 1.0f),
    FloatGameSetting("fActionPointsAttackTwoHandMelee", 1.0f),
    FloatGameSetting("fActionPointsAttackMagic", 1.0f),
    FloatGameSetting("fActionPointsAttackRanged", 1.0f),
    FloatGameSetting("fActionPointsReload", 1.0f),
    FloatGameSetting("fActionPointsCrouch", 1.0f),
    FloatGameSetting("fActionPointsStand", 1.0f),
    FloatGameSetting("fActionPointsSwitchWeapon", 1.0f),
    FloatGameSetting("fActionPointsToggleWeaponDrawn", 1.0f),
    FloatGameSetting("fActionPointsHeal", 1.0f),
    TextGameSetting("sActionPointsPunch", "Punch"),
    TextGameSetting("sActionPointsAttack", "Attack"),
    TextGameSetting("sActionPointsReload", "Reload"),
    TextGameSetting("sActionPointsCrouch", "Crouch"),
    TextGameSetting("sActionPointsStand", "Stand"),
    TextGameSetting("sActionPointsSwitchWeapon", "Switch Weapon"),
    TextGameSetting("sActionPointsToggleWeaponDrawn", "Toggle Weapon Drawn"),
    TextGameSetting("sActionPointsHeal", "Heal"),
    FloatGameSetting("fActionPointsFOVMult", 1.0f),
    FloatGameSetting("fActionPointsFOVBase", 0.0f),
    FloatGameSetting("fActionPointsAimAdjustment", 2.0f),
    FloatGameSetting("fActionPointsPowerAttackMult", 1.5f),
    FloatGameSetting("fActionPointsRunAndGunMult", 0.5f),
    FloatGameSetting("fActionPointsZELTMeleeMult", 5.0f),
    FloatGameSetting("fActionPointsRestoreRate", 1.0f),
    IntGameSetting("iXPLevelKillCreatureVeryEasy", 2),
    IntGameSetting("iXPLevelKillCreatureEasy", 5),
    IntGameSetting("iXPLevelKillCreatureAverage", 10),
    IntGameSetting("iXPLevelKillCreatureHard", 12),
    IntGameSetting("iXPLevelKillCreatureVeryHard", 15),
    IntGameSetting("iXPLevelKillNPCVeryEasy", 2),
    IntGameSetting("iXPLevelKillNPCEasy", 5),
    IntGameSetting("iXPLevelKillNPCAverage", 10),
    IntGameSetting("iXPLevelKillNPCHard", 12),
    IntGameSetting("iXPLevelKillNPCVeryHard", 15),
    IntGameSetting("iXPRewardKillOpponentVeryEasy", 0),
    IntGameSetting("iXPRewardKillOpponentEasy", 10),
    IntGameSetting("iXPRewardKillOpponentAverage", 20),
    IntGameSetting("iXPRewardKillOpponentHard", 30),
    IntGameSetting("iXPRewardKillOpponentVeryHard", 50),
    IntGameSetting("iXPRewardKillNPCVeryEasy", 0),
    IntGameSetting("iXPRewardKillNPCEasy", 10),
    IntGameSetting("iXPRewardKillNPCAverage", 20),
    IntGameSetting("iXPRewardKillNPCHard", 30),
    IntGameSetting("iXPRewardKillNPCVeryHard", 50),
    IntGameSetting("iXPLevelHackComputerVeryEasy", 0),
    IntGameSetting("iXPLevelHackComputerEasy", 1),
    IntGameSetting("iXPLevelHackComputerAverage", 2),
    IntGameSetting("iXPLevelHackComputerHard", 3),
    IntGameSetting("iXPLevelHackComputerVeryHard", 4),
    IntGameSetting("iXPRewardHackComputerVeryEasy", 5),
    IntGameSetting("iXPRewardHackComputerEasy", 10),
    IntGameSetting("iXPRewardHackComputerAverage", 20),
    IntGameSetting("iXPRewardHackComputerHard", 30),
    IntGameSetting("iXPRewardHackComputerVeryHard", 50),
    IntGameSetting("iXPLevelPickLockVeryEasy", 0),
    IntGameSetting("iXPLevelPickLockEasy", 1),
    IntGameSetting("iXPLevelPickLockAverage", 2),
    IntGameSetting("iXPLevelPickLockHard", 3),
    IntGameSetting("iXPLevelPickLockVeryHard", 4),
    IntGameSetting("iXPRewardPickLockVeryEasy", 0),
    IntGameSetting("iXPRewardPickLockEasy", 10),
    IntGameSetting("iXPRewardPickLockAverage", 20),
    IntGameSetting("iXPRewardPickLockHard", 30),
    IntGameSetting("iXPRewardPickLockVeryHard", 50),
    IntGameSetting("iXPLevelSpeechChallengeVeryEasy", 0),
    IntGameSetting("iXPLevelSpeechChallengeEasy", 1),
    IntGameSetting("iXPLevelSpeechChallengeAverage", 2),
    IntGameSetting("iXPLevelSpeechChallengeHard", 3),
    IntGameSetting("iXPLevelSpeechChallengeVeryHard", 4),
    IntGameSetting("iXPRewardSpeechChallengeVeryEasy", 0),
    IntGameSetting("iXPRewardSpeechChallengeEasy", 10),
    IntGameSetting("iXPRewardSpeechChallengeAverage", 20),
    IntGameSetting("iXPRewardSpeechChallengeHard", 30),
    IntGameSetting("iXPRewardSpeechChallengeVeryHard", 50),
    IntGameSetting("iXPDeathRewardHealthThreshold", 75),
};
// Checked while compiling, so a table that fails the test stops the build.
static_assert(IsGameSettingTableSound(kActorValueGameSettings));
// Has to be changed along with the table whenever an entry is added or removed.
static_assert(std::size(kActorValueGameSettings) == 77);

}  // namespace

// The span refers to the static table, so it stays valid and needs no freeing.
std::span<const GameSettingTableEntry> ActorValueGameSettings() { return kActorValueGameSettings; }
