/*
 * Keeps a spell's data block as typed fields and carries it through loading, saving, copying and
 * comparison, beside its equip slot, menu object and description. Loading leaves the perk as a
 * file ID, and InitItem later turns it into a form and fills an empty equip slot with the default.
 * Several getters derive their answer from the spell type, casting type or flags instead of
 * returning a stored field. They ask the virtual getters, so a subclass with fixed answers changes
 * the result. The free functions at the end classify forms for filters.
 */
#include "QRNShared/Magic/SpellItem.h"

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Character/VLTEquipSlot.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QXCore/QXString.h"

namespace {

constexpr uint32_t kSpellSPIT = MakeChunkID("SPIT");
constexpr uint32_t kSpellETYP = MakeChunkID("ETYP");

// "EitherHand Equip"; the manager is not made for it (a spell made before
// any data exists has no slot to take).
QRNForm* DefaultEquipSlot() {
  if (!VLTDefaultObjectManager::HasSingleton()) return nullptr;
  return VLTDefaultObjectManager::GetSingleton()->GetDefaultObject(SpellItem::kEitherHandEquipIndex);
}

}  // namespace

SpellItem::SpellItem() : SpellItem(kFormTypeSPEL) {}

SpellItem::SpellItem(uint8_t formType) : MagicItem(formType) {
  VLTEquipType::InitComponent();
  VLTMenuDisplayObject::InitComponent();
  // Inside a constructor this call runs SpellItem's own version, even while a subclass object is
  // being built.
  InitFormData();
}

SpellItem::~SpellItem() = default;

void SpellItem::InitFormData() {
  m_data = SpellItemData();
  m_perkID = 0;
  SetEquipSlot(DefaultEquipSlot());
}

void SpellItem::SetCastingType(uint32_t castingType) {
  MagicItem::SetCastingType(castingType);
  m_data.m_castingType = castingType;
}

void SpellItem::SetDelivery(uint32_t delivery) {
  MagicItem::SetDelivery(delivery);
  // A refused delivery leaves the stored value as it was, though the effect filter has already
  // received it.
  if (IsDeliveryAllowed(delivery)) m_data.m_delivery = delivery;
}

float SpellItem::GetCastDuration() const {
  // The stored duration survives a change of casting type but counts only for concentration. A
  // scroll reports casting type 1, so it gets 0 whatever its block holds.
  return GetCastingType() == kCastingConcentration ? m_data.m_castDuration : 0.0f;
}

bool SpellItem::AreaIgnoresLineOfSight() const {
  const uint32_t type = GetSpellType();
  // The flag counts only for types 0, 11 and 13; a type 2 spell with 0x80000 set still answers
  // false.
  return (type == 0 || type == kSpellTypeVoicePower || type == kSpellTypeScroll) &&
         (m_data.m_flags & kFlagAreaIgnoresLineOfSight) != 0;
}

// With flag 0x1 clear the time comes from the effects and the stored one is ignored; with it set,
// the stored time is returned.
float SpellItem::GetChargeTime() const { return IsAutoCalc() ? GetLongestCastingTime() : m_data.m_chargeTime; }

int32_t SpellItem::GetAssociatedSkill() const {
  const uint32_t type = GetSpellType();
  if (type == 2 || type == 3 || type == kSpellTypeVoicePower || type == kSpellTypeScroll) return -1;
  // Delivery none accepts effects of any delivery. Without a winner, as with an empty list, the
  // skill is -1.
  const EffectItem* costliest = GetCostliestEffect(kDeliveryNone, false);
  return costliest != nullptr ? costliest->GetEffectSetting()->GetMagicSkill() : -1;
}

bool SpellItem::UsesAllParentSlots() const {
  // The cast gives null for an empty slot or a form of another class, and both answer false.
  const auto* slot = dynamic_cast<const VLTEquipSlot*>(GetEquipSlot());
  return slot != nullptr && (slot->GetSlotFlags() & VLTEquipSlot::kFlagUseAllParents) != 0;
}

uint32_t SpellItem::GetDataChunkType() const { return kSpellSPIT; }

void SpellItem::GetModelPath(QXString& path) const {
  const char* name = GetSpellTypeName(GetSpellType());
  // A type without a name leaves just the backslash.
  path = name != nullptr ? name : "";
  path.Append("\\");
}

const char* SpellItem::GetObjectTypeName() const {
  const char* name = GetSpellTypeName(GetSpellType());
  return name != nullptr ? name : QRNForm::GetObjectTypeName();
}

uint32_t SpellItem::GetPerkID() const { return ObjectFormLinks::IDOf(m_data.m_perk, m_perkID); }

void SpellItem::SetPerk(QRNForm* perk) {
  m_data.m_perk = perk;
  // The form given here, null included, now decides the perk, so the ID still pending from the
  // file is dropped.
  m_perkID = 0;
}

// ---- Data block ----

void SpellItem::WriteDataBlock(uint8_t* block, bool swapped) const {
  using B = QRNRecordBuffer;
  // Nine four-byte fields fill offsets 0 to 35, which is kDataBlockSize; ReadDataBlock must keep
  // the same offsets. Floats go through their bit patterns so that they can be swapped like
  // integers.
  B::PutUInt32(block + 0, m_data.m_cost, swapped);
  B::PutUInt32(block + 4, m_data.m_flags, swapped);
  B::PutUInt32(block + 8, m_data.m_spellType, swapped);
  B::PutUInt32(block + 12, B::FloatBits(m_data.m_chargeTime), swapped);
  B::PutUInt32(block + 16, m_data.m_castingType, swapped);
  B::PutUInt32(block + 20, m_data.m_delivery, swapped);
  B::PutUInt32(block + 24, B::FloatBits(m_data.m_castDuration), swapped);
  B::PutUInt32(block + 28, B::FloatBits(m_data.m_range), swapped);
  B::PutUInt32(block + 32, GetPerkID(), swapped);
}

void SpellItem::ReadDataBlock(const uint8_t* block, bool swapped) {
  using B = QRNRecordBuffer;
  m_data.m_cost = B::GetUInt32(block + 0, swapped);
  m_data.m_flags = B::GetUInt32(block + 4, swapped);
  m_data.m_spellType = B::GetUInt32(block + 8, swapped);
  m_data.m_chargeTime = B::BitsFloat(B::GetUInt32(block + 12, swapped));
  m_data.m_castingType = B::GetUInt32(block + 16, swapped);
  m_data.m_delivery = B::GetUInt32(block + 20, swapped);
  m_data.m_castDuration = B::BitsFloat(B::GetUInt32(block + 24, swapped));
  m_data.m_range = B::BitsFloat(B::GetUInt32(block + 28, swapped));
  const uint32_t perk = B::GetUInt32(block + 32, swapped);
  // Rereading a block with the same perk ID leaves a resolved perk alone. A different ID clears
  // the pointer and waits in m_perkID for InitItem.
  if (perk != GetPerkID()) {
    ObjectFormLinks::Replace(m_data.m_perk, nullptr, this);
    m_perkID = perk;
  }
}

void SpellItem::PostLoadData(QRNFile* file) {
  // SetPerk also clears the pending ID, so InitItem has nothing to resolve: version 33 loses its
  // perk, version 34 keeps it.
  if (file->GetFormVersion() < kPerkVersion) SetPerk(nullptr);
}

void SpellItem::LoadChunk(QRNFile* file, uint32_t code) {
  if (code == kMDOB) {
    VLTMenuDisplayObject::LoadChunk(file);
  } else if (code == kDESC) {
    QRNDescription::LoadChunk(file);
  } else if (code == kSpellETYP) {
    VLTEquipType::LoadChunk(file);
  }
}

void SpellItem::SaveComponentChunks() {
  VLTMenuDisplayObject::SaveChunk();
  VLTEquipType::SaveChunk();
  QRNDescription::SaveChunk();
}

void SpellItem::SaveDataChunk() {
  uint8_t block[kDataBlockSize];
  WriteDataBlock(block, IsByteSwappedSave());
  AddChunk(kSpellSPIT, block, kDataBlockSize);
}

bool SpellItem::Load(QRNFile* file) {
  // Tested before the slots are emptied, so a null file or a record of another type leaves the
  // spell unchanged.
  if (file == nullptr || file->GetFormType() != GetFormType()) return false;
  SetEquipSlot(nullptr);
  SetMenuDisplayObject(nullptr);
  return MagicItem::Load(file);
}

// ---- InitItem ----

void SpellItem::InitItem() {
  if (IsInitialized()) return;
  // Sets the initialised flag that the test above reads.
  InitMagicItem();
  VLTMenuDisplayObject::InitItem(this);
  VLTEquipType::InitItem(this);
  // Must follow the resolving of ETYP: Load emptied the slot, so a record without ETYP arrives
  // here with none and takes the default.
  if (GetEquipSlot() == nullptr) {
    SetEquipSlot(DefaultEquipSlot());
  }
  ObjectFormLinks::ResolveSlot(this, m_data.m_perk, m_perkID, kFormTypePERK,
                               "Could not find Perk (%08X) for Spell '%s' (%08X).");
}

// ---- Copy and compare ----

void SpellItem::CopyData(const MagicItem* source) {
  const auto* other = dynamic_cast<const SpellItem*>(source);
  // A scroll is a SpellItem too, so the cast alone would let its block into an ordinary spell; the
  // form type must also match.
  if (other == nullptr || other->GetFormType() != GetFormType()) return;
  // Copies the perk pointer without moving user records, which is the work of RemoveEffectFormUses
  // and AddEffectFormUses.
  m_data = other->m_data;
  m_perkID = other->m_perkID;
}

bool SpellItem::IsDataDifferent(const MagicItem* other) const {
  const auto* spell = dynamic_cast<const SpellItem*>(other);
  if (spell == nullptr || spell->GetFormType() != GetFormType()) return true;
  const SpellItemData& a = m_data;
  const SpellItemData& b = spell->m_data;
  // Perks are compared by ID, the other fields by exact value. A source of another form type has
  // already counted as different.
  return a.m_cost != b.m_cost || a.m_flags != b.m_flags || a.m_spellType != b.m_spellType ||
         a.m_chargeTime != b.m_chargeTime || a.m_castingType != b.m_castingType || a.m_delivery != b.m_delivery ||
         a.m_castDuration != b.m_castDuration || a.m_range != b.m_range || GetPerkID() != spell->GetPerkID();
}

void SpellItem::AddEffectFormUses() {
  MagicItem::AddEffectFormUses();
  if (m_data.m_perk != nullptr) m_data.m_perk->AddFormUser(this);
}

void SpellItem::RemoveEffectFormUses() {
  MagicItem::RemoveEffectFormUses();
  if (m_data.m_perk != nullptr) m_data.m_perk->RemoveFormUser(this);
}

// ---- References ----

void SpellItem::RemoveFormReferences(QRNForm* deletedForm) {
  MagicItem::RemoveFormReferences(deletedForm);
  if (deletedForm != nullptr && m_data.m_perk == deletedForm) m_data.m_perk = nullptr;
}

bool SpellItem::CheckFormReferences(const QRNFormList* list) {
  // A failure in the shared part ends the check before the perk is looked at.
  if (!MagicItem::CheckFormReferences(list)) return false;
  return m_data.m_perk == nullptr || CanCheckInReference(m_data.m_perk, this, list);
}

void SpellItem::ReportFormReferences(const QRNFormList* list, QXString& message) {
  MagicItem::ReportFormReferences(list, message);
  ObjectFormLinks::AppendFailing(m_data.m_perk, this, list, "Perk (%08X) '%s', ", message);
}

// ---- Filters ----

bool IsSelfDeliveredSpell(const QRNForm* form) {
  const auto* spell = dynamic_cast<const SpellItem*>(form);
  // Null and forms that are not spells fail the cast and answer false; scrolls pass it.
  return spell != nullptr && spell->GetDelivery() == MagicItem::kDeliverySelf;
}

bool IsSpellOfType(const QRNForm* form, uint32_t spellType) {
  const auto* spell = dynamic_cast<const SpellItem*>(form);
  // Asks the virtual getter, so a scroll matches 13 whatever type its block stores.
  return spell != nullptr && spell->GetSpellType() == spellType;
}

bool IsCloakSpell(const QRNForm* form) {
  const auto* spell = dynamic_cast<const SpellItem*>(form);
  // Delivery none (5) also counts as not self, so casting type 2 with delivery 5 passes. Scrolls
  // always fail, as they report casting type 1.
  return spell != nullptr && spell->GetCastingType() == MagicItem::kCastingConcentration &&
         spell->GetDelivery() != MagicItem::kDeliverySelf;
}
