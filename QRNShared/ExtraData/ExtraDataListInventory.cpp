// Inventory, ownership and actor-state operations of ExtraDataList.

#include "QRNShared/ExtraData/ExtraDataList.h"

#include "QRNShared/ExtraData/ExtraDataClasses.h"
#include "QRNShared/ExtraData/ExtraDataListInternal.h"
#include "QRNShared/QRNForms/QRNForm.h"

// Stores item and actor state as optional extras, where a missing extra stands for a default
// value. Getters fall back to that default, and many setters remove the extra when handed the same
// value, so the sentinel in a getter and its setter must change together. Simple values go through
// GetExtraValue and SetExtraValue, and flags through SetExtraMarker, which tests or changes mere
// presence. Extras with several fields are found, created or edited by hand, under a memory
// context opened before the allocation.
QRNForm* ExtraDataList::GetOwner() const { return GetExtraValue<ExtraOwnership>(*this, static_cast<QRNForm*>(nullptr)); }
void ExtraDataList::SetOwner(QRNForm* owner) { SetExtraValue<ExtraOwnership>(*this, owner, owner == nullptr); }
QRNForm* ExtraDataList::GetGlobal() const { return GetExtraValue<ExtraGlobal>(*this, static_cast<QRNForm*>(nullptr)); }
void ExtraDataList::SetGlobal(QRNForm* global) { SetExtraValue<ExtraGlobal>(*this, global, global == nullptr); }
int32_t ExtraDataList::GetRank() const { return GetExtraValue<ExtraRank>(*this, int32_t(-1)); }
// Rank 0 is a real value and gets stored; only -1 removes the extra, matching what GetRank returns
// without one.
void ExtraDataList::SetRank(int32_t rank) { SetExtraValue<ExtraRank>(*this, rank, rank == -1); }
int16_t ExtraDataList::GetCount() const { return GetExtraValue<ExtraCount>(*this, int16_t(1)); }
// Only the low 16 bits are kept, so 65541 (0x10005) stores 5. A low half of 0 or 1 removes the
// extra, and GetCount then reports 1 in both cases; a count of zero can't be represented here.
void ExtraDataList::SetCount(int32_t count) {
  const int16_t low = static_cast<int16_t>(count & 0xFFFF);
  SetExtraValue<ExtraCount>(*this, low, low == 0 || low == 1);
}
float ExtraDataList::GetHealth() const { return GetExtraValue<ExtraHealth>(*this, -1.0f); }
// The comparison is exact: -1.0f removes the extra, while 0.0f is stored as a real health value.
void ExtraDataList::SetHealth(float health) { SetExtraValue<ExtraHealth>(*this, health, health == -1.0f); }
float ExtraDataList::GetHealthPerc() const { return GetExtraValue<ExtraHealthPerc>(*this, 1.0f); }
void ExtraDataList::SetHealthPerc(float fraction) { SetExtraValue<ExtraHealthPerc>(*this, fraction, fraction == 1.0f); }
float ExtraDataList::GetCharge() const { return GetExtraValue<ExtraCharge>(*this, -1.0f); }
// Never removes the extra, even for -1.0f. GetCharge therefore returns -1.0f both for a stored
// -1.0f and for no extra at all.
void ExtraDataList::SetCharge(float charge) { SetExtraValue<ExtraCharge>(*this, charge, false); }
void ExtraDataList::SetTimeLeft(float timeLeft) { SetExtraValue<ExtraTimeLeft>(*this, timeLeft, false); }
float ExtraDataList::GetScale() const { return GetExtraValue<ExtraScale>(*this, 1.0f); }
void ExtraDataList::SetScale(float scale) { SetExtraValue<ExtraScale>(*this, scale, scale == 1.0f); }
void ExtraDataList::RemoveScale() { RemoveExtra(kExtraScale); }
// 0xFF is the one seed that can't be stored, since it means removal; 0 is an ordinary seed.
void ExtraDataList::SetSeed(uint8_t seed) { SetExtraValue<ExtraSeed>(*this, seed, seed == 0xFF); }

void ExtraDataList::SetPoison(QRNForm* poison, uint32_t count) {
  EXTRA_DATA_MEMORY_CONTEXT();
  // Zero is raised to one, so an extra written here holds a count of at least 1.
  if (count == 0) count = 1;
  if (ExtraPoison* extra = Find<ExtraPoison>()) {
    extra->SetPoison(poison);
    extra->m_count = count;
  } else {
    AddExtra(new ExtraPoison(poison, count));
  }
}

void ExtraDataList::SetEnchantment(QRNForm* enchantment, uint16_t charge, uint8_t flag) {
  EXTRA_DATA_MEMORY_CONTEXT();
  ExtraEnchantment* extra = Find<ExtraEnchantment>();
  // A null enchantment means removal, and charge and flag are then ignored.
  if (enchantment == nullptr) {
    if (extra != nullptr) RemoveExtra(extra, true);
    return;
  }
  if (extra == nullptr) {
    AddExtra(new ExtraEnchantment(enchantment, charge, flag));
    return;
  }
  extra->m_enchantment = enchantment;
  extra->m_charge = charge;
  extra->m_flag = flag;
}

QRNForm* ExtraDataList::GetEnchantment() const {
  const ExtraEnchantment* extra = Find<ExtraEnchantment>();
  return extra != nullptr ? extra->m_enchantment : nullptr;
}

// Zero can mean either no enchantment extra or one whose charge is 0; GetEnchantment tells them
// apart.
uint16_t ExtraDataList::GetEnchantmentCharge() const {
  const ExtraEnchantment* extra = Find<ExtraEnchantment>();
  return extra != nullptr ? extra->m_charge : 0;
}

ExtraAmmo* ExtraDataList::GetAmmo() const { return Find<ExtraAmmo>(); }

void ExtraDataList::SetAmmo(QRNForm* ammo, uint32_t count) {
  EXTRA_DATA_MEMORY_CONTEXT();
  ExtraAmmo* extra = Find<ExtraAmmo>();
  // Either a null form or a zero count clears the ammo, so this method never leaves an extra with
  // only half of the pair set.
  if (ammo == nullptr || count == 0) {
    if (extra != nullptr) RemoveExtra(extra, true);
    return;
  }
  if (extra == nullptr) {
    AddExtra(new ExtraAmmo(ammo, count));
    return;
  }
  extra->m_ammo = ammo;
  extra->m_count = count;
}

// eitherHand takes precedence and makes leftOnly irrelevant. With both false only kExtraWorn is
// tested, so an item marked solely with kExtraWornLeft reports false.
bool ExtraDataList::IsWorn(bool eitherHand, bool leftOnly) const {
  if (eitherHand) return HasType(kExtraWornLeft) || HasType(kExtraWorn);
  return HasType(leftOnly ? kExtraWornLeft : kExtraWorn);
}

// The two markers are independent: setting or clearing one leaves the other as it was, so moving
// an item between them takes two calls.
void ExtraDataList::SetWorn(bool worn, bool left) {
  if (left) {
    SetExtraMarker<ExtraWornLeft>(*this, worn);
  } else {
    SetExtraMarker<ExtraWorn>(*this, worn);
  }
}

void ExtraDataList::RemoveWorn(bool left) { RemoveExtra(left ? kExtraWornLeft : kExtraWorn); }
void ExtraDataList::SetShouldWear(bool shouldWear) { SetExtraMarker<ExtraShouldWear>(*this, shouldWear); }
bool ExtraDataList::HasCannotWear() const { return HasType(kExtraCannotWear); }
void ExtraDataList::SetCannotWear(bool cannotWear) { SetExtraMarker<ExtraCannotWear>(*this, cannotWear); }
void ExtraDataList::RemoveBiped() { RemoveExtra(kExtraBiped); }
bool ExtraDataList::IsLeveledItem() const { return HasType(kExtraLeveledItem); }
ExtraLeveledItem* ExtraDataList::GetLeveledItemExtra() const { return Find<ExtraLeveledItem>(); }

int32_t ExtraDataList::GetLeveledItemValue() const {
  const ExtraLeveledItem* extra = Find<ExtraLeveledItem>();
  return extra != nullptr ? extra->m_value : -1;
}

void ExtraDataList::SetLeveledItem(int32_t value) {
  EXTRA_DATA_MEMORY_CONTEXT();
  ExtraLeveledItem* extra = Find<ExtraLeveledItem>();
  if (extra == nullptr) extra = static_cast<ExtraLeveledItem*>(AddExtra(new ExtraLeveledItem(value)));
  // Runs for new and existing extras alike. The flag is reset each time, so SetLeveledItemFlag has
  // to be called after this method, not before.
  extra->m_value = value;
  extra->m_flag = 0;
}

// Never creates the extra; without one the flag is dropped and null is returned, which lets the
// caller detect it.
ExtraLeveledItem* ExtraDataList::SetLeveledItemFlag(uint8_t flag) {
  ExtraLeveledItem* extra = Find<ExtraLeveledItem>();
  if (extra != nullptr) extra->m_flag = flag;
  return extra;
}

void ExtraDataList::RemoveLeveledItem() {
  if (QXExtraData* extra = GetExtraData(kExtraLeveledItem)) RemoveExtra(extra, true);
}

QRNForm* ExtraDataList::GetLeveledItemBase() const {
  return GetExtraValue<ExtraLeveledItemBase>(*this, static_cast<QRNForm*>(nullptr));
}
void ExtraDataList::SetLeveledItemBase(QRNForm* list) { SetExtraValue<ExtraLeveledItemBase>(*this, list, list == nullptr); }
ExtraOutfitItem* ExtraDataList::GetOutfitItemExtra() const { return Find<ExtraOutfitItem>(); }
// Keeps the form ID rather than the pointer. A null outfit is stored as ID 0 and the extra stays
// on the list.
void ExtraDataList::SetOutfitItem(QRNForm* outfit) {
  SetExtraValue<ExtraOutfitItem>(*this, outfit != nullptr ? outfit->GetFormID() : 0u, false);
}
int32_t ExtraDataList::GetLevCreaModifier() const { return GetExtraValue<ExtraLevCreaModifier>(*this, int32_t(4)); }
void ExtraDataList::SetLevCreaModifier(int32_t modifier) {
  // 4 is the default that GetLevCreaModifier reports without an extra, so storing it would be
  // redundant; 0 is kept as a real modifier.
  SetExtraValue<ExtraLevCreaModifier>(*this, modifier, modifier == 4);
}
void ExtraDataList::GetReferenceHandle(ExtraRefHandle& out) const {
  out = GetExtraValue<ExtraReferenceHandle>(*this, ExtraRefHandle());
}
// A null handle is stored like any other, unlike in SetHorse; dropping the extra takes
// RemoveReferenceHandle.
void ExtraDataList::SetReferenceHandle(const ExtraRefHandle& handle) {
  SetExtraValue<ExtraReferenceHandle>(*this, handle, false);
}
void ExtraDataList::RemoveReferenceHandle() {
  if (QXExtraData* extra = GetExtraData(kExtraReferenceHandle)) RemoveExtra(extra, true);
}
void ExtraDataList::SetOriginalReference(QRNObjectREFR* reference) {
  SetExtraValue<ExtraOriginalReference>(*this, reference, false);
}

void ExtraDataList::SetUniqueID(uint16_t id, uint32_t value) {
  EXTRA_DATA_MEMORY_CONTEXT();
  ExtraUniqueID* extra = Find<ExtraUniqueID>();
  // Both parts must be zero to remove the extra: id 0 with value 5 is still stored. GetUniqueID
  // reports absence as the same 0 and 0 pair.
  if (id == 0 && value == 0) {
    if (extra != nullptr) RemoveExtra(extra, true);
    return;
  }
  if (extra == nullptr) extra = static_cast<ExtraUniqueID*>(AddExtra(new ExtraUniqueID()));
  extra->m_id = id;
  extra->m_value = value;
}

void ExtraDataList::GetUniqueID(uint16_t& id, uint32_t& value) const {
  const ExtraUniqueID* extra = Find<ExtraUniqueID>();
  id = extra != nullptr ? extra->m_id : 0;
  value = extra != nullptr ? extra->m_value : 0;
}

QRNForm* ExtraDataList::GetExtra45Form() const { return nullptr; }

// first wins over second when it isn't null. An existing extra gets a new location and position,
// while value is used only when the extra is created.
void ExtraDataList::SetPackageStartLocation(QRNForm* first, QRNForm* second, const QRNPoint3& position,
                                            uint32_t value) {
  EXTRA_DATA_MEMORY_CONTEXT();
  if (ExtraPackageStartLocation* extra = Find<ExtraPackageStartLocation>()) {
    extra->m_location = first != nullptr ? first : second;
    extra->m_position = position;
    return;
  }
  AddExtra(new ExtraPackageStartLocation(first, second, position, value));
}

void ExtraDataList::GetHorse(ExtraRefHandle& out) const { out = GetExtraValue<ExtraHorse>(*this, ExtraRefHandle()); }
// A null handle removes the extra, and GetHorse then hands back a default-constructed handle.
void ExtraDataList::SetHorse(const ExtraRefHandle& handle) { SetExtraValue<ExtraHorse>(*this, handle, handle.IsNull()); }
void ExtraDataList::SetForcedLandingMarker(const ExtraRefHandle& handle) {
  SetExtraValue<ExtraForcedLandingMarker>(*this, handle, handle.IsNull());
}
void ExtraDataList::SetForcedTarget(const ExtraRefHandle& handle) {
  SetExtraValue<ExtraForcedTarget>(*this, handle, handle.IsNull());
}
void ExtraDataList::SetSceneData(QRNForm* scene) { SetExtraValue<ExtraSceneData>(*this, scene, scene == nullptr); }
float ExtraDataList::GetHeadTrackingWeight() const { return GetExtraValue<ExtraHeadTrackingWeight>(*this, 1.0f); }
void ExtraDataList::SetHeadTrackingWeight(float weight) {
  // Only exactly 1.0f removes the extra; a weight of 0.99f or 0.0f is stored.
  SetExtraValue<ExtraHeadTrackingWeight>(*this, weight, weight == 1.0f);
}
float ExtraDataList::GetFavorCost() const { return GetExtraValue<ExtraFavorCost>(*this, 0.0f); }
void ExtraDataList::SetFavorCost(float cost) { SetExtraValue<ExtraFavorCost>(*this, cost, cost == 0.0f); }
bool ExtraDataList::IsIgnoredBySandbox() const { return GetExtraData(kExtraIgnoredBySandbox) != nullptr; }
void ExtraDataList::SetIgnoredBySandbox(bool ignored) { SetExtraMarker<ExtraIgnoredBySandbox>(*this, ignored); }

void ExtraDataList::SetRunOncePack(QRNForm* key, uint8_t value) {
  EXTRA_DATA_MEMORY_CONTEXT();
  ExtraRunOncePacks* extra = Find<ExtraRunOncePacks>();
  // Creates the extra on first use, so later calls add their key and value through the same
  // object.
  if (extra == nullptr) extra = static_cast<ExtraRunOncePacks*>(AddExtra(new ExtraRunOncePacks()));
  extra->SetPack(key, value);
}
