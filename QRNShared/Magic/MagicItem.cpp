/*
 * Keeps a magic item's list of effects and takes it through loading, resolving, saving, copying,
 * comparing, costing and description, while virtual methods of the derived type supply the data
 * block and extra sub-records. Load reads the record and may leave effects with a pending setting
 * ID; InitItem later turns the IDs into pointers and drops effects whose setting can't be found.
 * AddEffect, RemoveEffect and ClearEffects keep m_hostileCount in step with m_effects, and code
 * that erases from the list directly is followed by a recount. Searches and descriptions are
 * functors run by Traverse, which goes on as long as a visit returns 1.
 */
#include "QRNShared/Magic/MagicItem.h"

#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormThreadMarks.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/Setting.h"

namespace {

constexpr uint32_t kMagicEFID = MakeChunkID("EFID");
constexpr uint32_t kMagicEFIT = MakeChunkID("EFIT");
constexpr uint32_t kMagicCTDA = MakeChunkID("CTDA");

// The position is the spell type number, so the order is fixed: type 8, which IngredientItem
// returns, picks sMagicTypeWortcraft.
constexpr const char* kSpellTypeSettings[] = {
    "sMagicTypeSpell",   "sMagicTypeDisease",    "sMagicTypePower",     "sMagicTypeLesserPower",
    "sMagicTypeAbility", "sMagicTypePoison",     "sMagicTypeEnchantment", "sMagicTypePotion",
    "sMagicTypeWortcraft", "sMagicTypeLevelled", "sMagicTypeAddiction", "sMagicTypeVoicePower",
    "sMagicTypeStaffEnchantment", "sMagicTypeScroll"};
constexpr const char* kCastingTypeSettings[] = {"sMagicConstantEffect", "sMagicFireAndForget", "sMagicConcentration"};
constexpr const char* kDeliverySettings[] = {"sMagicDeliverySelf", "sMagicDeliveryTouch", "sMagicDeliveryAimed",
                                             "sMagicDeliveryTargetActor", "sMagicDeliveryTargetLocation"};

// Gives null when the collection or the setting is missing, so callers must be ready for a name
// without text.
const char* MagicSettingText(const char* name) {
  GameSettingCollection* settings = GameSettingCollection::GetSingleton();
  const Setting* setting = settings != nullptr ? settings->Find(name) : nullptr;
  return setting != nullptr ? setting->GetString() : nullptr;
}

// An effect without a setting counts as left out, and that test comes first because the flags are
// read through the setting. GetCost and the costliest-effect search share this rule.
bool IsLeftOutOfCost(const EffectItem& effect) {
  return effect.GetEffectSetting() == nullptr || (effect.GetEffectSetting()->GetFlags() & EffectItem::kFlagNoCost) != 0;
}

}  // namespace

// ---- Functors ----

uint32_t MagicItemFindFunctor::Visit(EffectItem* effect) {
  // The count goes up on a miss, so at a match it equals the effect's index: after two misses the
  // third effect records 2. Returning 0 ends the traversal there. RemoveEffect uses the index
  // directly on m_effects.
  if (Matches(effect)) {
    m_foundIndex = int32_t(m_visitedCount);
    return 0;
  }
  ++m_visitedCount;
  return 1;
}

bool MagicItemFindKeywordFunctor::Matches(EffectItem* effect) {
  return effect != nullptr && effect->GetEffectSetting() != nullptr && effect->GetEffectSetting()->HasKeyword(m_keyword);
}

uint32_t GetCostliestEffectFunctor::Visit(EffectItem* effect) {
  if (effect == nullptr || IsLeftOutOfCost(*effect)) return 1;
  const int32_t cost = effect->GetCost();
  // A tie keeps the earlier effect: once 25 is the best cost, a later effect of 25 is passed over.
  // The visit returns 1 in all cases, since the whole list must be seen to find the maximum.
  if (cost <= m_bestCost) return 1;
  if (m_requireArea && effect->GetArea() <= 0) return 1;
  // kDeliveryNone works as a wildcard that accepts effects of any delivery.
  if (m_delivery != MagicItem::kDeliveryNone && effect->GetEffectSetting()->GetDelivery() != m_delivery) return 1;
  m_bestEffect = effect;
  m_bestCost = cost;
  return 1;
}

uint32_t GetMagicItemDescriptionFunctor::Visit(EffectItem* effect) {
  if (effect == nullptr) return 1;
  std::string text;
  effect->BuildDescription(text, m_prefix, m_suffix);
  if (text.empty()) return 1;
  // The separator depends on what this functor wrote and not on m_out being empty, so text the
  // caller had already put there gets no space after it. Effects with an empty description leave
  // no double space.
  if (m_wroteAnything) m_out += ' ';
  m_out += text;
  m_wroteAnything = true;
  return 1;
}

// Appends to out without clearing it; a null item adds nothing.
void BuildMagicItemDescription(std::string& out, const MagicItem* item, const char* prefix, const char* suffix) {
  if (item == nullptr) return;
  GetMagicItemDescriptionFunctor functor(out, prefix, suffix);
  item->Traverse(functor);
}

// ---- Construction ----

MagicItem::MagicItem(uint8_t formType) : QRNBoundObject(formType) {
  QRNFullName::InitComponent();
}

MagicItem::~MagicItem() = default;

// The filter is built on first use and copies the casting type and delivery of that moment. The
// item keeps ownership, so callers get a borrowed pointer.
EffectSetting* MagicItem::GetEffectFilter() {
  if (m_effectFilter == nullptr) {
    // The filter takes no form ID and joins no list.
    FormThreadMarks& marks = FormThreadMarks::Get();
    // The earlier value is saved and put back, not simply set to false, so a call made while a
    // record is being constructed leaves the thread's mark as it found it.
    const bool constructing = marks.m_constructingFromRecord;
    marks.m_constructingFromRecord = true;
    m_effectFilter = std::make_unique<EffectSetting>();
    marks.m_constructingFromRecord = constructing;
    m_effectFilter->QRNForm::SetFlags(m_effectFilter->QRNForm::GetFlags() | kFlagTemporary);
    m_effectFilter->SetCastingType(GetCastingType());
    m_effectFilter->SetDelivery(GetDelivery());
  }
  return m_effectFilter.get();
}

// Without a filter there is nothing to update here: GetEffectFilter reads the current type when it
// builds one. SetDelivery works the same way.
void MagicItem::SetCastingType(uint32_t castingType) {
  if (m_effectFilter != nullptr) m_effectFilter->SetCastingType(castingType);
}

void MagicItem::SetDelivery(uint32_t delivery) {
  if (m_effectFilter != nullptr) m_effectFilter->SetDelivery(delivery);
}

void MagicItem::SetAutoCalc(bool autoCalc) {
  // The stored flag has the opposite sense: set means the cost is entered by hand. An ingredient
  // with flags 0x2 goes to 0x3 when automatic costs are turned off. The effects hold their own
  // setting, so they must be told as well.
  SetDataFlags(autoCalc ? GetDataFlags() & ~kDataFlagHandCost : GetDataFlags() | kDataFlagHandCost);
  for (auto& effect : m_effects) effect->SetAutoCalc(autoCalc);
}

const char* MagicItem::ItemNameForMessages() const {
  const char* name = GetFullName();
  return name != nullptr && name[0] != '\0' ? name : "{unknown}";
}

// ---- Effects ----

bool MagicItem::AddEffect(std::unique_ptr<EffectItem> effect) {
  if (effect == nullptr) return false;
  // The effect was passed by value, so a refused one is destroyed on return. Callers must not use
  // a raw pointer to it unless the result is true.
  if (m_effects.size() >= kMaxEffects) {
    const EffectSetting* setting = effect->GetEffectSetting();
    ReportWarning(WarningCategory::Magic, "Attempt to add %s to %s failed.  Maximum size reached.",
                  setting != nullptr ? setting->GetFormEditorID() : "", GetFormEditorID());
    return false;
  }
  // Hostility and the condition owner are dealt with before the move, after which the local
  // pointer is empty.
  if (effect->IsHostile()) ++m_hostileCount;
  effect->GetConditions().SetOwner(this);
  m_effects.push_back(std::move(effect));
  return true;
}

// Hands ownership to the caller, or returns null when the effect is null or not in this list. Form
// uses are not touched here.
std::unique_ptr<EffectItem> MagicItem::RemoveEffect(EffectItem* effect) {
  FindEqualsFunctor find(effect);
  Traverse(find);
  if (effect == nullptr || find.m_foundIndex < 0) return nullptr;
  // Moved out first, so that the erase drops an empty slot and the effect itself survives.
  std::unique_ptr<EffectItem> removed = std::move(m_effects[size_t(find.m_foundIndex)]);
  m_effects.erase(m_effects.begin() + find.m_foundIndex);
  // Hostility is asked anew at removal and may differ from when the effect was counted; the test
  // against 0 keeps the count from going below zero.
  if (removed->IsHostile() && m_hostileCount > 0) --m_hostileCount;
  return removed;
}

void MagicItem::ClearEffects() {
  m_effects.clear();
  m_hostileCount = 0;
}

// Needed after effects are erased from the list directly or have their settings changed, as
// RemoveFormReferences does.
void MagicItem::RecountHostile() {
  m_hostileCount = 0;
  for (const auto& effect : m_effects) {
    if (effect->IsHostile()) ++m_hostileCount;
  }
}

// Returns 1 when the list is empty or was walked to its end, otherwise the value that stopped it.
// A functor must not add or remove effects, as that would invalidate the loop's iterators.
uint32_t MagicItem::Traverse(MagicItemTraversalFunctor& functor) const {
  uint32_t result = 1;
  for (const auto& effect : m_effects) {
    result = functor.Visit(effect.get());
    if (result != 1) break;
  }
  return result;
}

bool MagicItem::HasKeyword(const QRNForm* keyword) const {
  // The item's own keywords are tried first; failing that, a keyword on the setting of one of its
  // effects is enough.
  if (VLTKeywordForm::HasKeyword(keyword)) return true;
  MagicItemFindKeywordFunctor find(keyword);
  Traverse(find);
  return find.m_foundIndex >= 0;
}

// ---- Costs ----

int32_t MagicItem::GetCost(void* context) const {
  const uint32_t type = GetSpellType();
  // Types 2 and 3, Power and Lesser Power in the name table, are costed without a context. The
  // context matters for hand-entered costs; the automatic sum doesn't use it.
  if (type == 2 || type == 3) context = nullptr;
  int32_t cost = 0;
  if (!IsAutoCalc()) {
    // The unsigned field turns signed here: the ingredient default 0xFFFFFFFF becomes -1, and if
    // AdjustCost leaves it negative the method returns 0.
    cost = AdjustCost(int32_t(GetDataCost()), context);
  } else {
    for (const auto& effect : m_effects) {
      if (!IsLeftOutOfCost(*effect)) cost += effect->GetCost();
    }
  }
  return cost < 1 ? 0 : cost;
}

EffectItem* MagicItem::GetCostliestEffect(uint32_t delivery, bool requireArea) const {
  GetCostliestEffectFunctor functor(delivery, requireArea);
  Traverse(functor);
  return functor.m_bestEffect;
}

// One matching bit of flags is enough. Effects marked kFlagNoCost are passed over, so asking for
// that flag alone gives false.
bool MagicItem::HasEffectWithFlags(uint32_t flags) const {
  for (const auto& effect : m_effects) {
    const EffectSetting* setting = effect->GetEffectSetting();
    if (setting != nullptr && (setting->GetFlags() & flags) != 0 && (setting->GetFlags() & EffectItem::kFlagNoCost) == 0) {
      return true;
    }
  }
  return false;
}

int32_t MagicItem::GetCostOf(QRNForm* form) {
  // The cast gives null for a null form and for a form that is no magic item, and both cost 0.
  const auto* item = dynamic_cast<const MagicItem*>(form);
  return item != nullptr ? item->GetCost() : 0;
}

int32_t MagicItem::GetSpellCostOf(const QRNForm* form) {
  const auto* item = dynamic_cast<const MagicItem*>(form);
  return item != nullptr ? item->GetCost() : 0;
}

// Gives 0 when no effect qualifies, and skips the same effects as the cost sum does.
float MagicItem::GetLongestCastingTime() const {
  float longest = 0.0f;
  for (const auto& effect : m_effects) {
    const EffectSetting* setting = effect->GetEffectSetting();
    if (setting == nullptr || (setting->GetFlags() & EffectItem::kFlagNoCost) != 0) continue;
    longest = std::max(longest, setting->GetData().m_spellmakingCastingTime);
  }
  return longest;
}

// ---- Texts ----

const char* MagicItem::GetSpellTypeName(uint32_t type) {
  // Null stands both for a type beyond the table and for a setting without text; GetEffectsSummary
  // replaces it before printing.
  return type < std::size(kSpellTypeSettings) ? MagicSettingText(kSpellTypeSettings[type]) : nullptr;
}

const char* MagicItem::GetCastingTypeName(uint32_t type) {
  return type < std::size(kCastingTypeSettings) ? MagicSettingText(kCastingTypeSettings[type]) : nullptr;
}

const char* MagicItem::GetDeliveryName(uint32_t delivery) {
  return delivery < std::size(kDeliverySettings) ? MagicSettingText(kDeliverySettings[delivery]) : nullptr;
}

const char* MagicItem::GetCastingSourceName(uint32_t index) {
  static const char* const kNames[] = {"Left", "Right", "Voice", "Instant"};
  return index < 4 ? kNames[index] : "unknown";
}

const char* MagicItem::GetAbsorbStateName(uint32_t index) {
  static const char* const kNames[] = {"None", "Absorb", "Break"};
  return index < 3 ? kNames[index] : "unknown";
}

void MagicItem::GetEffectsSummary(std::string& out) const {
  out.clear();
  if (m_effects.empty()) {
    out = "---";
    return;
  }
  for (const auto& effect : m_effects) {
    const EffectSetting* setting = effect->GetEffectSetting();
    std::string name = setting != nullptr && setting->GetFullName() != nullptr ? setting->GetFullName() : "";
    const char* delivery = nullptr;
    const char* school = nullptr;
    if (setting != nullptr) {
      const uint32_t archetype = setting->GetArchetype();
      // Negative actor values mean none. Null names become empty text because a std::string can't
      // be built from a null pointer.
      const auto valueName = [](int32_t value) {
        const char* text = value >= 0 ? GetActorValueName(uint32_t(value)) : nullptr;
        return std::string(text != nullptr ? text : "");
      };
      // Dual archetypes show both values, as in "Name (A/B)"; others show the primary one if their
      // archetype uses an actor value.
      if (archetype == EffectSetting::kArchetypeDualValueModifier) {
        name += " (" + valueName(setting->GetPrimaryActorValue()) + "/" + valueName(setting->GetSecondActorValue()) + ")";
      } else if ((EffectSetting::GetArchetypeFlags(archetype) & EffectSetting::kArchetypeUsesActorValue) != 0) {
        name += " (" + valueName(setting->GetPrimaryActorValue()) + ")";
      }
      delivery = GetDeliveryName(setting->GetDelivery());
      school = setting->GetMagicSkill() >= 0 ? GetActorValueName(uint32_t(setting->GetMagicSkill())) : nullptr;
    }
    char entry[1024];
    // snprintf cuts an entry at 1023 characters plus the terminator, so a very long name shortens
    // the line and can't overrun the buffer. The duration is rounded to the nearest whole number
    // with halves going up: 2.5 prints as 3.
    std::snprintf(entry, sizeof entry, "**%s: Mag=%.2f Area=%d Dur=%d Range=%s Cost=%d School=%s", name.c_str(),
                  double(effect->GetMagnitude()), int(effect->GetArea()),
                  int(std::floor(double(effect->GetTotalDuration()) + 0.5)), delivery != nullptr ? delivery : "",
                  int(effect->GetCost()), school != nullptr ? school : "NULL");
    if (!out.empty()) out += ' ';
    out += entry;
  }
}

// ---- Load and save ----

void MagicItem::LoadEffect(QRNFile* file, const char* itemName, EffectItem*& current) {
  // Cleared before anything can fail, so conditions that follow a rejected effect are reported by
  // Load and not attached to the effect before it.
  current = nullptr;
  uint32_t id = 0;
  if (!file->GetChunkDataUInt32(&id) && file->GetChunkSize() < 4) return;
  // The ID is stored relative to the file and has to be mapped to the load order before the lookup
  // or before it is kept as pending.
  ResolveFormIDLoadOrder(id, file);
  auto effect = std::make_unique<EffectItem>();
  // A magic effect of a later group is not loaded yet: its ID waits for InitItem.
  if (auto* setting = dynamic_cast<EffectSetting*>(QRNForm::LookupByID(id)); setting != nullptr && setting->GetFormType() == kFormTypeMGEF) {
    effect->SetEffectSetting(setting);
  } else {
    effect->SetPendingSettingID(id);
  }
  // The group's own sub-records follow; anything else stays for the record's loader.
  const uint32_t next = file->PeekNextChunkType();
  // Peeking leaves the position alone. Load's loop moves to the next sub-record itself, so one
  // consumed here by mistake would be lost to it.
  if (next != kMagicEFIT && next != kMagicCTDA) {
    ReportWarning(WarningCategory::MasterFile, "Unable to load EffectItem '%s' in spell '%s'",
                  effect->GetSettingName() != nullptr ? effect->GetSettingName() : "", itemName);
    return;
  }
  file->NextChunk();
  if (!effect->Load(file, itemName)) {
    ReportWarning(WarningCategory::MasterFile, "Unable to load EffectItem '%s' in spell '%s'",
                  effect->GetSettingName() != nullptr ? effect->GetSettingName() : "", itemName);
    return;
  }
  // The raw pointer is taken before ownership moves and is published after AddEffect accepts,
  // since a full list destroys the effect.
  EffectItem* added = effect.get();
  if (AddEffect(std::move(effect))) current = added;
}

bool MagicItem::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != GetFormType()) return false;
  // A record read again (an override, a revert) starts from an empty list.
  ClearEffects();
  ReadRecordHeader(file);
  // Reset so that InitItem does its work again for the newly read data.
  SetInitialized(false);
  EffectItem* current = nullptr;
  const bool swapped = file->NeedsByteSwap();
  // A code of 0 ends the record. The step sits in the loop header so that the continue statements
  // also advance to the next sub-record.
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    if (code == kMagicEFID) {
      LoadEffect(file, ItemNameForMessages(), current);
      continue;
    }
    if (code == kMagicCTDA) {
      // A condition belongs to the effect read last, so the order of sub-records matters.
      if (current != nullptr) {
        current->GetConditions().LoadItem(file);
      } else {
        ReportWarning(WarningCategory::MasterFile, "Trying to load condition data with no effect item in spell '%s'.",
                      ItemNameForMessages());
      }
      continue;
    }
    if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (code == kFULL) {
      LoadFullName(file);
    } else if (code == kKSIZ) {
      LoadKeywordsReportingWarnings(file);
    }
    // Runs for the shared codes above as well; EFID and CTDA are the ones that don't reach the
    // derived type.
    LoadChunk(file, code);
    if (code == GetDataChunkType()) {
      // Over the current values: a short block replaces only its leading bytes.
      uint8_t block[kDataBlockSize];
      // The current values are written in the file's byte order so that raw file bytes can be laid
      // over them. A 4-byte ENIT on an ingredient replaces the cost, and the flags come back as
      // they were.
      WriteDataBlock(block, swapped);
      if (const uint8_t* data = file->GetChunkPointer()) {
        // A longer sub-record is cut to GetDataSize, which must not exceed kDataBlockSize.
        std::memcpy(block, data, std::min<uint32_t>(file->GetChunkSize(), GetDataSize()));
      }
      ReadDataBlock(block, swapped);
      PostLoadData(file);
    }
  }
  // Done after the loop because effects can follow the data block, and the flag is known once that
  // block has been read.
  for (auto& effect : m_effects) effect->SetAutoCalc(IsAutoCalc());
  return true;
}

// The derived type fills the middle through SaveComponentChunks and SaveDataChunk. Effects go last
// in list order, which Load restores by appending.
void MagicItem::SaveData() {
  BeginRecord();
  SaveFullName();
  SaveKeywords();
  SaveComponentChunks();
  SaveDataChunk();
  for (const auto& effect : m_effects) effect->Save();
  EndRecord();
}

// ---- InitItem ----

void MagicItem::ResolvePendingEffects() {
  // The loop header has no increment because an erase brings the next effect to the same index.
  for (size_t i = 0; i < m_effects.size();) {
    EffectItem& effect = *m_effects[i];
    const uint32_t id = effect.GetPendingSettingID();
    // Effects already resolved are left alone, as are those with no ID to look up.
    if (effect.GetEffectSetting() != nullptr || id == 0) {
      ++i;
      continue;
    }
    auto* setting = dynamic_cast<EffectSetting*>(QRNForm::LookupByID(id));
    if (setting != nullptr && setting->GetFormType() == kFormTypeMGEF) {
      effect.SetEffectSetting(setting);
      ++i;
      continue;
    }
    // The lookup that Load could not finish is final here: the effect is reported and then
    // destroyed. The hostile count is not adjusted, as InitMagicItem counts afresh after the scan.
    ReportWarning(WarningCategory::MasterFile, "Unable to find EffectSetting %d in spell '%s'.", int(id),
                  ItemNameForMessages());
    m_effects.erase(m_effects.begin() + long(i));  // the scan goes on at the same index
  }
}

void MagicItem::InitMagicItem() {
  // 1. The keywords' users.
  VLTKeywordForm::AddFormUses(this);
  // 2. The effects: settings named by later groups resolved, users recorded, hostile ones counted.
  ResolvePendingEffects();
  // Load counted effects whose setting could still be pending, so the earlier total can't be kept.
  m_hostileCount = 0;
  uint32_t withProjectile = 0;
  for (auto& effect : m_effects) {
    effect->InitItem(this);
    effect->SetAutoCalc(IsAutoCalc());
    if (effect->IsHostile()) ++m_hostileCount;
    if (effect->GetEffectSetting() != nullptr && effect->GetEffectSetting()->GetReference(EffectSetting::kProjectile) != nullptr) {
      ++withProjectile;
    }
  }
  // 3. The two warnings.
  if (m_effects.empty()) {
    ReportWarning(WarningCategory::Magic, "Magic Item (%08X) '%s' has no effects defined.", GetFormID(),
                  GetFormEditorID());
  } else if (GetDelivery() == kDeliveryAimed && withProjectile == 0) {
    // One effect with a projectile is enough to avoid this. Both warnings leave the item usable:
    // it is marked initialized all the same.
    ReportWarning(WarningCategory::Magic,
                  "Magic Item (%08X) '%s' is AIMED but has no Magic Effects with Projectiles assigned.", GetFormID(),
                  GetFormEditorID());
  }
  // 4.
  SetInitialized(true);
}

// Derived types with components override this and call InitMagicItem themselves, behind the same
// guard, as IngredientItem does.
void MagicItem::InitItem() {
  if (IsInitialized()) return;
  InitMagicItem();
}

// ---- Copy and compare ----

void MagicItem::AddEffectFormUses() {
  for (auto& effect : m_effects) effect->AddFormUses(this);
}

void MagicItem::RemoveEffectFormUses() {
  for (auto& effect : m_effects) effect->RemoveFormUses(this);
}

void MagicItem::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<MagicItem*>(source);
  // Copying onto itself has to stop here, since ClearEffects below would empty the source list
  // too.
  if (other == nullptr || other == this) return;
  // Uses are removed while the old effects still exist to name their forms, and added again after
  // the new list is complete.
  RemoveEffectFormUses();
  CopyComponents(other);
  CopyData(other);
  ClearEffects();
  for (const auto& effect : other->m_effects) {
    auto copy = std::make_unique<EffectItem>();
    copy->CopyFrom(*effect, this);
    // Going through AddEffect sets the condition owner and rebuilds the hostile count for the
    // copies.
    AddEffect(std::move(copy));
  }
  AddEffectFormUses();
}

bool MagicItem::IsDifferentForm(QRNForm* other) {
  auto* item = dynamic_cast<MagicItem*>(other);
  if (item == nullptr || CompareComponents(item) || IsDataDifferent(item)) return true;
  // Equal sizes make the shared index below valid for both lists. Effects are compared by
  // position, so the same two unlike effects in swapped order count as a difference.
  if (m_effects.size() != item->m_effects.size()) return true;
  for (size_t i = 0; i < m_effects.size(); ++i) {
    if (m_effects[i]->IsDifferent(*item->m_effects[i])) return true;
  }
  return false;
}

// ---- References ----

void MagicItem::RemoveFormReferences(QRNForm* deletedForm) {
  QRNForm::RemoveFormReferences(deletedForm);
  if (deletedForm == nullptr) return;
  for (size_t i = 0; i < m_effects.size();) {
    EffectItem& effect = *m_effects[i];
    effect.RemoveReferencesTo(deletedForm);
    // An effect that has lost its setting is dropped, unless it still waits for a pending ID that
    // InitItem can resolve.
    if (effect.GetEffectSetting() == nullptr && effect.GetPendingSettingID() == 0) {
      m_effects.erase(m_effects.begin() + long(i));
    } else {
      ++i;
    }
  }
  // Erasing above bypasses RemoveEffect, so the count is rebuilt from what is left.
  RecountHostile();
}

bool MagicItem::CheckFormReferences(const QRNFormList* list) {
  if (!QRNForm::CheckFormReferences(list)) return false;
  for (const auto& effect : m_effects) {
    // Stops at the first effect that fails, whereas ReportFormReferences goes through them all to
    // collect the full message.
    if (!effect->CheckReferences(this, list)) return false;
  }
  return true;
}

void MagicItem::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  for (const auto& effect : m_effects) effect->ReportReferences(this, list, message);
}

namespace {

// The casting, delivery and spell types' names, the schools, the projectile
// kinds with their distances, the wortcraft limits by skill level and the
// casting messages.
constexpr GameSettingTableEntry kMagicItemGameSettings[] = {
    TextGameSetting("sMagicConcentration", "Concentration"),
    TextGameSetting("sMagicConstantEffect", "Constant Effect"),
    TextGameSetting("sMagicDeliveryAimed", "Aimed"),
    TextGameSetting("sMagicDeliverySelf", "Self"),
    TextGameSetting("sMagicDeliveryTargetActor", "Target Actor"),
    TextGameSetting("sMagicDeliveryTargetLocation", "Target Location"),
    TextGameSetting("sMagicDeliveryTouch", "Contact"),
    TextGameSetting("sMagicFireAndForget", "Fire and Forget"),
    TextGameSetting("sMagicTypeAbility", "Ability"),
    TextGameSetting("sMagicTypeAddiction", "Addiction"),
    TextGameSetting("sMagicTypeDisease", "Disease"),
    TextGameSetting("sMagicTypeEnchantment", "附魔"),
    TextGameSetting("sMagicTypeLesserPower", "Lesser Power"),
    TextGameSetting("sMagicTypeLevelled", "Levelled Spell"),
    TextGameSetting("sMagicTypePoison", "Poison"),
    TextGameSetting("sMagicTypePotion", "药水"),
    TextGameSetting("sMagicTypePower", "Power"),
    TextGameSetting("sMagicTypeScroll", "卷轴"),
    TextGameSetting("sMagicTypeSpell", "咒术"),
    TextGameSetting("sMagicTypeStaffEnchantment", "Staff Enchantment"),
    TextGameSetting("sMagicTypeVoicePower", "Voice Power"),
    TextGameSetting("sMagicTypeWortcraft", "Wortcraft"),
    TextGameSetting("sMagicSchoolAlteration", "Alteration"),
    TextGameSetting("sMagicSchoolConjuration", "Conjuration"),
    TextGameSetting("sMagicSchoolDestruction", "Destruction"),
    TextGameSetting("sMagicSchoolIllusion", "Illusion"),
    TextGameSetting("sMagicSchoolRestoration", "Restoration"),
    TextGameSetting("sMagicProjectileTypeBall", "Ball"),
    FloatGameSetting("fMagicBallOptimalDistance", 1000.0f),
    FloatGameSetting("fMagicBallMaximumDistance", 2000.0f),
    TextGameSetting("sMagicProjectileTypeBolt", "Bolt"),
    FloatGameSetting("fMagicBoltOptimalDistance", 1000.0f),
    FloatGameSetting("fMagicBoltMaximumDistance", 2000.0f),
    TextGameSetting("sMagicProjectileTypeSpray", "Spray"),
    FloatGameSetting("fMagicSprayOptimalDistance", 500.0f),
    FloatGameSetting("fMagicSprayMaximumDistance", 1000.0f),
    TextGameSetting("sMagicProjectileTypeFog", "Fog"),
    FloatGameSetting("fMagicFogOptimalDistance", 300.0f),
    FloatGameSetting("fMagicFogMaximumDistance", 500.0f),
    IntGameSetting("iWortcraftMaxEffectsNovice", 1),
    IntGameSetting("iWortcraftMaxEffectsApprentice", 2),
    IntGameSetting("iWortcraftMaxEffectsJourneyman", 3),
    IntGameSetting("iWortcraftMaxEffectsExpert", 4),
    IntGameSetting("iWortcraftMaxEffectsMaster", 5),
    FloatGameSetting("fInvisibilityMaxRefraction", 1.0f),
    FloatGameSetting("fInvisibilityMinRefraction", 0.01f),
    FloatGameSetting("fMagicCasterTargetUpdateInterval", 0.25f),
    FloatGameSetting("fMagicDefaultCEBarterFactor", 1.0f),
    TextGameSetting("sMagicCastOKText", ""),
    TextGameSetting("sMagicCastInsufficientThaumis", "You don't have enough Thaumis"),
    TextGameSetting("sMagicCastPowerUsed", "You can only cast Powers once per day"),
    TextGameSetting("sMagicCastRangedUnderwater", "You cannot cast ranged spells underwater"),
    TextGameSetting("sMagicCastMultiCast", "You cannot cast this spell while casting another"),
    TextGameSetting("sMagicCastShoutWhileCasting", "You cannot shout while casting a spell"),
    TextGameSetting("sMagicCastCastWhileShouting", "You cannot cast a spell while shouting"),
    TextGameSetting("sMagicCastInsufficientItemCharge", "Your item has insufficient charge"),
};
// Checks the table at compile time, so an entry that breaks its rules stops the build.
static_assert(IsGameSettingTableSound(kMagicItemGameSettings));

}  // namespace

// The table has static lifetime, so the returned view stays valid for the whole run.
std::span<const GameSettingTableEntry> MagicItemGameSettings() { return kMagicItemGameSettings; }
