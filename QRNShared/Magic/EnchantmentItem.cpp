/*
 * Keeps an enchantment's own data block on top of the shared magic item: it loads, saves, copies
 * and compares the block, and judges which objects may carry the enchantment. The base enchantment
 * and the worn restrictions start as raw IDs taken from the block, become form pointers in
 * InitItem, and turn back into IDs on writing. While a pointer is held, the named form carries a
 * user record for this item, so the setters move that record together with the pointer. Several
 * answers, such as amount and charge time, come from stored fields or from the effects, depending
 * on IsAutoCalc.
 */
#include "QRNShared/Magic/EnchantmentItem.h"

#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Objects/GameFormulas.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXCore/QXString.h"
#include "QXMain/Setting.h"

namespace {

// Shared by all enchantments and null until the setter below runs; IsValidForObject then takes
// animation type 0 for each weapon, so staffs are judged like other weapons.
EnchantmentItem::WeaponAnimationTypeFunction s_weaponAnimationType = nullptr;

constexpr uint8_t kFormTypeArmor = 26;
constexpr uint8_t kFormTypeAmmo = 42;
constexpr uint8_t kFormTypeExplosion = 87;
constexpr uint32_t kEnchantmentENIT = MakeChunkID("ENIT");

// The fallback is returned when there is no collection, no setting of that name, or a setting
// without text. An empty text counts as text and is returned as it is. The result is not the
// caller's to free.
const char* EnchantmentSettingText(const char* name, const char* fallback) {
  GameSettingCollection* settings = GameSettingCollection::GetSingleton();
  const Setting* setting = settings != nullptr ? settings->Find(name) : nullptr;
  return setting != nullptr && setting->GetString() != nullptr ? setting->GetString() : fallback;
}

}  // namespace

// A virtual call inside a constructor runs this class's own InitFormData, never an override in a
// derived class.
EnchantmentItem::EnchantmentItem() : MagicItem(kFormTypeENCH) { InitFormData(); }

// The forms named may be gone already when the enchantment goes: no user records are touched.
EnchantmentItem::~EnchantmentItem() = default;

// Overwrites both form pointers without touching user records, so references still held have to be
// released beforehand.
void EnchantmentItem::InitFormData() {
  m_data = EnchantmentItemData();
  m_baseEnchantmentID = 0;
  m_wornRestrictionsID = 0;
}

void EnchantmentItem::SetWeaponAnimationTypeFunction(WeaponAnimationTypeFunction function) {
  s_weaponAnimationType = function;
}

void EnchantmentItem::SetCastingType(uint32_t castingType) {
  MagicItem::SetCastingType(castingType);
  m_data.m_castingType = castingType;
}

void EnchantmentItem::SetDelivery(uint32_t delivery) {
  MagicItem::SetDelivery(delivery);
  // A delivery that is not allowed leaves the block's old value in place, so GetDelivery may
  // differ from what was just passed in.
  if (IsDeliveryAllowed(delivery)) m_data.m_delivery = delivery;
}

float EnchantmentItem::GetChargeTime() const {
  if (m_data.m_enchantmentType != kEnchantmentTypeStaff) return 0.0f;
  return IsAutoCalc() ? GetLongestCastingTime() : m_data.m_chargeTime;
}

uint32_t EnchantmentItem::GetDataChunkType() const { return kEnchantmentENIT; }

// Clearing the raw ID keeps a stale one from standing in for the form later, above all when the
// slot is set to null. Code that wants to store a raw ID must therefore do so after this call.
void EnchantmentItem::SetBaseEnchantment(QRNForm* enchantment) {
  ObjectFormLinks::Replace(m_data.m_baseEnchantment, enchantment, this);
  m_baseEnchantmentID = 0;
}

void EnchantmentItem::SetWornRestrictions(QRNForm* list) {
  ObjectFormLinks::Replace(m_data.m_wornRestrictions, list, this);
  m_wornRestrictionsID = 0;
}

int32_t EnchantmentItem::GetEnchantmentAmount() const {
  if (!IsAutoCalc()) return m_data.m_amount;
  // The cast drops the fraction: a charge of 99.9 gives 99.
  return int32_t(GetEnchantmentCharge(float(GetCost())));
}

// The staff test comes first, so a staff enchantment with casting 1 and delivery 1 is still named
// as a staff. Of the rest, casting 2 with delivery 0 gives the scroll name, while casting 2 with
// delivery 1, or the defaults 3 and 5, match nothing and give INVALID.
const char* EnchantmentItem::GetTypeName() const {
  const uint32_t casting = m_data.m_castingType;
  const uint32_t delivery = m_data.m_delivery;
  if (m_data.m_enchantmentType == kEnchantmentTypeStaff) return EnchantmentSettingText("sMagicEnchantmentTypeStaff", "Staff");
  if (casting == 1 && delivery == 1) return EnchantmentSettingText("sMagicEnchantmentTypeWeapon", "武器");
  if (casting == 0 && delivery == 0) return EnchantmentSettingText("sMagicEnchantmentTypeApparel", "Apparel");
  if ((casting == 1 || casting == 2) && (delivery == 0 || (delivery >= 2 && delivery <= 4))) {
    return EnchantmentSettingText("sMagicEnchantmentTypeScroll", "卷轴");
  }
  return "INVALID";
}

bool EnchantmentItem::AcceptsEffectSetting(EffectSetting* setting, void* enchantment) {
  // The void pointer must have been made from an EnchantmentItem pointer, since the cast back
  // checks nothing.
  const auto* item = static_cast<const EnchantmentItem*>(enchantment);
  if (setting == nullptr || item == nullptr || item->GetEffectCount() == 0) return true;
  const EffectArchetype* archetype = EffectSetting::GetArchetypeEntry(setting->GetArchetype());
  // The flag alone is not enough: the setting's archetype must also take an associated form. An
  // archetype number past the table yields no entry and so is never refused.
  const bool boundWeapon = archetype != nullptr && archetype->m_formType != 0 &&
                           (setting->GetFlags() & EffectSetting::kFlagBoundWeapon) != 0;
  return !boundWeapon || !item->HasEffectWithFlags(EffectSetting::kFlagBoundWeapon);
}

// The cast also yields null for a null enchantment, so having no enchantment is valid on any
// object, even a null one.
bool EnchantmentItem::IsValidEnchantmentFor(const QRNForm* enchantment, const QRNForm* object) {
  const auto* item = dynamic_cast<const EnchantmentItem*>(enchantment);
  return item == nullptr || item->IsValidForObject(object);
}

// A newly made enchantment (casting 3, delivery 5, type 6) fits explosions only, until its fields
// are set.
bool EnchantmentItem::IsValidForObject(const QRNForm* object) const {
  if (object == nullptr) return false;
  switch (object->GetFormTypeByte()) {
    case kFormTypeArmor:
      return m_data.m_castingType == 0 && m_data.m_delivery == 0;
    case kFormTypeWEAP: {
      const uint32_t animation = s_weaponAnimationType != nullptr ? s_weaponAnimationType(object) : 0;
      if (animation == kWeaponAnimationStaff) return m_data.m_enchantmentType == kEnchantmentTypeStaff;
      return IsCastAndDeliveryOne();
    }
    case kFormTypeAmmo:
    case kFormTypeNPC_:
      return IsCastAndDeliveryOne();
    case kFormTypeExplosion:
      return true;
    default:
      return false;
  }
}

// ---- Data block ----

void EnchantmentItem::WriteDataBlock(uint8_t* block, bool swapped) const {
  using B = QRNRecordBuffer;
  // The caller's block must hold 36 bytes, nine fields of four. ReadDataBlock uses the same
  // offsets, so the two change together.
  B::PutUInt32(block + 0, m_data.m_cost, swapped);
  B::PutUInt32(block + 4, m_data.m_flags, swapped);
  B::PutUInt32(block + 8, m_data.m_castingType, swapped);
  B::PutUInt32(block + 12, uint32_t(m_data.m_amount), swapped);
  B::PutUInt32(block + 16, m_data.m_delivery, swapped);
  B::PutUInt32(block + 20, m_data.m_enchantmentType, swapped);
  B::PutUInt32(block + 24, B::FloatBits(m_data.m_chargeTime), swapped);
  B::PutUInt32(block + 28, ObjectFormLinks::IDOf(m_data.m_baseEnchantment, m_baseEnchantmentID), swapped);
  B::PutUInt32(block + 32, ObjectFormLinks::IDOf(m_data.m_wornRestrictions, m_wornRestrictionsID), swapped);
}

void EnchantmentItem::ReadDataBlock(const uint8_t* block, bool swapped) {
  using B = QRNRecordBuffer;
  m_data.m_cost = B::GetUInt32(block + 0, swapped);
  m_data.m_flags = B::GetUInt32(block + 4, swapped);
  m_data.m_castingType = B::GetUInt32(block + 8, swapped);
  m_data.m_amount = int32_t(B::GetUInt32(block + 12, swapped));
  m_data.m_delivery = B::GetUInt32(block + 16, swapped);
  m_data.m_enchantmentType = B::GetUInt32(block + 20, swapped);
  m_data.m_chargeTime = B::BitsFloat(B::GetUInt32(block + 24, swapped));
  const uint32_t base = B::GetUInt32(block + 28, swapped);
  // An unchanged ID keeps the pointer already resolved. A different one first releases the old
  // form, then stores the new ID; the other way round, the setter would wipe it.
  if (base != ObjectFormLinks::IDOf(m_data.m_baseEnchantment, m_baseEnchantmentID)) {
    SetBaseEnchantment(nullptr);
    m_baseEnchantmentID = base;
  }
  const uint32_t worn = B::GetUInt32(block + 32, swapped);
  if (worn != ObjectFormLinks::IDOf(m_data.m_wornRestrictions, m_wornRestrictionsID)) {
    SetWornRestrictions(nullptr);
    m_wornRestrictionsID = worn;
  }
}

void EnchantmentItem::SaveDataChunk() {
  uint8_t block[kDataBlockSize];
  WriteDataBlock(block, IsByteSwappedSave());
  AddChunk(kEnchantmentENIT, block, kDataBlockSize);
}

// ---- InitItem ----

void EnchantmentItem::InitItem() {
  // Leaves an initialized form alone, so its slots are not resolved again.
  if (IsInitialized()) return;
  InitMagicItem();
  ObjectFormLinks::ResolveSlot(this, m_data.m_baseEnchantment, m_baseEnchantmentID, kFormTypeENCH,
                               "Could not find base enchantment (%08X) for Enchantment '%s' (%08X).");
  ObjectFormLinks::ResolveSlot(this, m_data.m_wornRestrictions, m_wornRestrictionsID, kFormTypeFLST,
                               "Could not find form list (%08X) for Enchantment '%s' (%08X).");
}

// ---- Copy and compare ----

void EnchantmentItem::CopyData(const MagicItem* source) {
  const auto* other = dynamic_cast<const EnchantmentItem*>(source);
  if (other == nullptr) return;
  QRNForm* base = other->m_data.m_baseEnchantment;
  QRNForm* worn = other->m_data.m_wornRestrictions;
  const EnchantmentItemData data = other->m_data;
  SetBaseEnchantment(base);
  SetWornRestrictions(worn);
  // Copied field by field because assigning the whole struct would replace the two pointers behind
  // the setters' back and leave the user records wrong.
  m_data.m_cost = data.m_cost;
  m_data.m_flags = data.m_flags;
  m_data.m_castingType = data.m_castingType;
  m_data.m_amount = data.m_amount;
  m_data.m_delivery = data.m_delivery;
  m_data.m_enchantmentType = data.m_enchantmentType;
  m_data.m_chargeTime = data.m_chargeTime;
  // Must follow the setters, which zero these IDs; this lets a source not yet resolved pass on its
  // references.
  m_baseEnchantmentID = other->m_baseEnchantmentID;
  m_wornRestrictionsID = other->m_wornRestrictionsID;
}

// References are compared by ID, so a resolved slot and an unresolved one naming the same form
// count as equal. An item of another class is always different.
bool EnchantmentItem::IsDataDifferent(const MagicItem* other) const {
  const auto* item = dynamic_cast<const EnchantmentItem*>(other);
  if (item == nullptr) return true;
  const EnchantmentItemData& a = m_data;
  const EnchantmentItemData& b = item->m_data;
  return a.m_cost != b.m_cost || a.m_flags != b.m_flags || a.m_castingType != b.m_castingType ||
         a.m_amount != b.m_amount || a.m_delivery != b.m_delivery || a.m_enchantmentType != b.m_enchantmentType ||
         a.m_chargeTime != b.m_chargeTime ||
         ObjectFormLinks::IDOf(a.m_baseEnchantment, m_baseEnchantmentID) !=
             ObjectFormLinks::IDOf(b.m_baseEnchantment, item->m_baseEnchantmentID) ||
         ObjectFormLinks::IDOf(a.m_wornRestrictions, m_wornRestrictionsID) !=
             ObjectFormLinks::IDOf(b.m_wornRestrictions, item->m_wornRestrictionsID);
}

void EnchantmentItem::AddEffectFormUses() {
  MagicItem::AddEffectFormUses();
  if (m_data.m_baseEnchantment != nullptr) m_data.m_baseEnchantment->AddFormUser(this);
  if (m_data.m_wornRestrictions != nullptr) m_data.m_wornRestrictions->AddFormUser(this);
}

// Mirrors AddEffectFormUses; a slot handled in only one of them would leave the user records
// unbalanced.
void EnchantmentItem::RemoveEffectFormUses() {
  MagicItem::RemoveEffectFormUses();
  if (m_data.m_baseEnchantment != nullptr) m_data.m_baseEnchantment->RemoveFormUser(this);
  if (m_data.m_wornRestrictions != nullptr) m_data.m_wornRestrictions->RemoveFormUser(this);
}

// ---- References ----

void EnchantmentItem::RemoveFormReferences(QRNForm* deletedForm) {
  MagicItem::RemoveFormReferences(deletedForm);
  if (deletedForm == nullptr) return;
  // Cleared directly, not through the setter, so no user record is removed from the form being
  // deleted.
  if (m_data.m_baseEnchantment == deletedForm) m_data.m_baseEnchantment = nullptr;
  if (m_data.m_wornRestrictions == deletedForm) m_data.m_wornRestrictions = nullptr;
}

bool EnchantmentItem::CheckFormReferences(const QRNFormList* list) {
  if (!MagicItem::CheckFormReferences(list)) return false;
  for (QRNForm* form : {m_data.m_baseEnchantment, m_data.m_wornRestrictions}) {
    if (form != nullptr && !CanCheckInReference(form, this, list)) return false;
  }
  return true;
}

// Unlike CheckFormReferences, which stops at the first failure, this goes on through both slots.
void EnchantmentItem::ReportFormReferences(const QRNFormList* list, QXString& message) {
  MagicItem::ReportFormReferences(list, message);
  ObjectFormLinks::AppendFailing(m_data.m_baseEnchantment, this, list, "Enchantment (%08X) '%s', ", message);
  ObjectFormLinks::AppendFailing(m_data.m_wornRestrictions, this, list, "Enchantment (%08X) '%s', ", message);
}

namespace {

// The enchantment types' names.
constexpr GameSettingTableEntry kEnchantmentGameSettings[] = {
    TextGameSetting("sMagicEnchantmentTypeApparel", "Apparel"),
    TextGameSetting("sMagicEnchantmentTypeScroll", "卷轴"),
    TextGameSetting("sMagicEnchantmentTypeStaff", "Staff"),
    TextGameSetting("sMagicEnchantmentTypeWeapon", "武器"),
};
// Checked while compiling, so a table that fails the test stops the build. The texts repeat the
// fallbacks in GetTypeName and should be changed along with them.
static_assert(IsGameSettingTableSound(kEnchantmentGameSettings));

}  // namespace

// The span views a static array and stays valid for the whole run.
std::span<const GameSettingTableEntry> EnchantmentGameSettings() { return kEnchantmentGameSettings; }
