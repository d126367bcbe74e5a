// Activation, door, link, location and editor operations of ExtraDataList.

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"

#include "QRNShared/ExtraData/ExtraDataClasses.h"
#include "QRNShared/ExtraData/ExtraDataListInternal.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXMain/MessageHandler.h"

#include <vector>

// Stores optional data of a reference or cell as typed extras in one list, and reads, changes and
// drops them. Getters look an extra up by type and fall back to a default when the list has none,
// so a missing extra stands for the default; many setters therefore remove the extra once its
// content is back to that. The starting-position getters differ: they create what they do not
// find. Linked references are kept on both sides: the linking list holds the links, the target's
// list holds child handles. SetLinkedRef changes the first side, while RegisterAsLinkedRefChild
// and the Unlink methods bring the second into step.
ExtraAction* ExtraDataList::GetOrCreateAction() {
  EXTRA_DATA_MEMORY_CONTEXT();
  ExtraAction* extra = Find<ExtraAction>();
  if (extra == nullptr) extra = static_cast<ExtraAction*>(AddExtra(new ExtraAction()));
  return extra;
}

// A missing extra counts as flags of 1, so with no extra a mask of 1 gives true and a mask of 4
// gives false. When mask has several bits, one match is enough.
bool ExtraDataList::IsActionFlagSet(uint8_t mask) const {
  const ExtraAction* extra = Find<ExtraAction>();
  return (mask & (extra != nullptr ? extra->m_flags : 1)) != 0;
}

// Keeps the rule that flags of exactly 1 need no extra. AddActionFlags and ClearActionFlags go
// through here, so the rule holds for them as well.
void ExtraDataList::SetActionFlags(uint32_t flags) {
  ExtraAction* extra = Find<ExtraAction>();
  if (extra != nullptr) {
    // The extra also carries m_value, so it can go only when that is 0; otherwise the flags are
    // stored as 1 and the extra stays.
    if (flags == 1 && extra->m_value == 0) {
      RemoveExtra(extra, true);
    } else {
      extra->m_flags = static_cast<uint8_t>(flags);
    }
    return;
  }
  // With no extra the flags already read as 1, so creating one would store nothing new.
  if (flags == 1) return;
  GetOrCreateAction()->m_flags = static_cast<uint8_t>(flags);
}

// Starts from the default 1 when there is no extra. With none, a mask of 4 gives 1 | 4 = 5, which
// SetActionFlags stores in a new extra.
void ExtraDataList::AddActionFlags(uint8_t mask) {
  const ExtraAction* extra = Find<ExtraAction>();
  SetActionFlags((extra != nullptr ? extra->m_flags : 1) | mask);
}

// The counterpart of AddActionFlags: flags of 5 with mask 4 cleared give 1, and SetActionFlags
// then drops the extra if its m_value is 0. Clearing bit 1 gives flags without the default bit,
// which do need an extra, so one is created if necessary.
void ExtraDataList::ClearActionFlags(uint8_t mask) {
  const ExtraAction* extra = Find<ExtraAction>();
  // The mask is widened before it is inverted, so the inversion is done in the same 32-bit
  // unsigned type that SetActionFlags takes.
  SetActionFlags((extra != nullptr ? extra->m_flags : 1) & ~uint32_t(mask));
}

QRNForm* ExtraDataList::GetStartingWorldOrCell() const {
  return GetExtraValue<ExtraStartingWorldOrCell>(*this, static_cast<QRNForm*>(nullptr));
}
// The last argument of SetExtraValue tells whether the value is the one that needs no extra. Here
// that is null, which is also what the getter falls back to; other setters below follow the same
// pattern.
void ExtraDataList::SetStartingWorldOrCell(QRNForm* worldOrCell) {
  SetExtraValue<ExtraStartingWorldOrCell>(*this, worldOrCell, worldOrCell == nullptr);
}

// Stores the world space of the reference's parent cell, or the cell itself when it belongs to no
// world space. A null reference or one without a parent cell leaves the stored value as it was.
void ExtraDataList::SetStartingWorldOrCellFromReference(QRNObjectREFR* reference) {
  if (reference == nullptr) return;
  QRNObjectCELL* cell = reference->GetParentCell();
  if (cell == nullptr) {
    ReportWarning(WarningCategory::Forms, "Reference %s %08X has no parent save cell", reference->GetFormEditorID(),
                  reference->GetFormID());
    return;
  }
  QRNForm* worldSpace = cell->GetWorldSpace();
  SetStartingWorldOrCell(worldSpace != nullptr ? worldSpace : cell);
}

// The record belongs to the extra, so the pointer is borrowed: SetLock and RemoveLock can end its
// life. Null means either no extra or an extra without a record.
LockRecord* ExtraDataList::GetLock() const {
  const ExtraLock* extra = Find<ExtraLock>();
  return extra != nullptr ? extra->GetRecord() : nullptr;
}

// Takes ownership of the record and reuses an existing extra, so the list does not get a second
// lock. A null record does not remove the extra; RemoveLock is the call for that.
QXExtraData* ExtraDataList::SetLock(std::unique_ptr<LockRecord> record) {
  EXTRA_DATA_MEMORY_CONTEXT();
  if (ExtraLock* extra = Find<ExtraLock>()) {
    extra->SetRecord(std::move(record));
    return extra;
  }
  return AddExtra(new ExtraLock(std::move(record)));
}

void ExtraDataList::RemoveLock() { RemoveExtra(kExtraLock); }
QRNForm* ExtraDataList::GetLockList() const { return GetExtraValue<ExtraLockList>(*this, static_cast<QRNForm*>(nullptr)); }
void ExtraDataList::SetLockList(QRNForm* list) { SetExtraValue<ExtraLockList>(*this, list, list == nullptr); }
QRNForm* ExtraDataList::GetTeleportName() const {
  return GetExtraValue<ExtraTeleportName>(*this, static_cast<QRNForm*>(nullptr));
}
void ExtraDataList::SetTeleportName(QRNForm* message) {
  SetExtraValue<ExtraTeleportName>(*this, message, message == nullptr);
}
QRNObjectREFR* ExtraDataList::GetRandomTeleportMarker() const {
  return GetExtraValue<ExtraRandomTeleportMarker>(*this, static_cast<QRNObjectREFR*>(nullptr));
}
void ExtraDataList::SetRandomTeleportMarker(QRNObjectREFR* marker) {
  SetExtraValue<ExtraRandomTeleportMarker>(*this, marker, marker == nullptr);
}
void ExtraDataList::GetSpawnContainer(ExtraRefHandle& out) const {
  out = GetExtraValue<ExtraSpawnContainer>(*this, ExtraRefHandle());
}
void ExtraDataList::SetSpawnContainer(const ExtraRefHandle& handle) {
  SetExtraValue<ExtraSpawnContainer>(*this, handle, handle.IsNull());
}

// A null handle removes the extra and with it the flags. Changing from one parent to another keeps
// the extra, so flags set earlier carry over to the new parent.
void ExtraDataList::SetEnableStateParent(const ExtraRefHandle& handle) {
  EXTRA_DATA_MEMORY_CONTEXT();
  ExtraEnableStateParent* extra = Find<ExtraEnableStateParent>();
  if (handle.IsNull()) {
    if (extra != nullptr) RemoveExtra(extra, true);
    return;
  }
  if (extra == nullptr) extra = static_cast<ExtraEnableStateParent*>(AddExtra(new ExtraEnableStateParent()));
  extra->m_parent = handle;
}

void ExtraDataList::GetEnableStateParent(ExtraRefHandle& out) const {
  const ExtraEnableStateParent* extra = Find<ExtraEnableStateParent>();
  out = extra != nullptr ? extra->m_parent : ExtraRefHandle();
}

// Takes a bit number, not a mask: bit 2 tests the value 4. Numbers from 3 up give false, and the
// range is tested first so that a large number does not reach the shift.
bool ExtraDataList::IsEnableStateParentFlag(uint32_t bit) const {
  const ExtraEnableStateParent* extra = Find<ExtraEnableStateParent>();
  return bit < 3 && extra != nullptr && (extra->m_flags & (1u << bit)) != 0;
}

// Changes one of the bits 0 to 2 and returns the extra, or null if there is none. A number out of
// range returns the extra unchanged. With flags of 5, clearing bit 2 leaves 1.
QXExtraData* ExtraDataList::SetEnableStateParentFlag(uint32_t bit, bool set) {
  ExtraEnableStateParent* extra = Find<ExtraEnableStateParent>();
  if (extra == nullptr || bit >= 3) return extra;
  extra->m_flags = static_cast<uint8_t>(set ? (extra->m_flags | (1u << bit)) : (extra->m_flags & ~(1u << bit)));
  return extra;
}

// Replaces the whole flag byte but does not create the extra. SetEnableStateParent has to come
// first, or the flags are dropped.
void ExtraDataList::SetEnableStateParentFlags(uint8_t flags) {
  if (ExtraEnableStateParent* extra = Find<ExtraEnableStateParent>()) extra->m_flags = flags;
}

void ExtraDataList::SetAttachRef(const ExtraRefHandle& handle) {
  SetExtraValue<ExtraAttachRef>(*this, handle, handle.IsNull());
}

// Index 0 is the first colour and every other index the second, so no index can run past the pair.
// Without an extra the default of that same side is returned.
uint32_t ExtraDataList::GetLinkColor(uint32_t index) const {
  const ExtraLinkColorPair* extra = Find<ExtraLinkColorPair>();
  const uint32_t side = index != 0 ? 1 : 0;
  return extra != nullptr ? extra->m_colors[side] : ExtraLinkColorPair::kDefaultColors[side];
}

// Creates the extra if needed, even for a default colour, and changes one side only. The pair
// stays until RemoveLinkColorPair is called.
void ExtraDataList::SetLinkColor(uint32_t index, uint32_t color) {
  EXTRA_DATA_MEMORY_CONTEXT();
  ExtraLinkColorPair* extra = Find<ExtraLinkColorPair>();
  if (extra == nullptr) extra = static_cast<ExtraLinkColorPair*>(AddExtra(new ExtraLinkColorPair()));
  extra->m_colors[index != 0 ? 1 : 0] = color;
}

void ExtraDataList::RemoveLinkColorPair() { RemoveExtra(kExtraLinkColorPair); }

QRNForm* ExtraDataList::GetBaseOverride() const {
  return GetExtraValue<ExtraBaseOverride>(*this, static_cast<QRNForm*>(nullptr));
}

void ExtraDataList::SetBaseOverride(QRNForm* form) { SetExtraValue<ExtraBaseOverride>(*this, form, form == nullptr); }

QRNForm* ExtraDataList::GetEncounterZone() const {
  return GetExtraValue<ExtraEncounterZone>(*this, static_cast<QRNForm*>(nullptr));
}

void ExtraDataList::SetEncounterZone(QRNForm* zone) {
  // Held until the method returns, so that finding the extra and changing or removing it happen
  // under one lock.
  ExtraDataLockScope lock("ExtraDataList::SetEncounterZone()");
  SetExtraValue<ExtraEncounterZone>(*this, zone, zone == nullptr);
}

QRNForm* ExtraDataList::GetLocation() const { return GetExtraValue<ExtraLocation>(*this, static_cast<QRNForm*>(nullptr)); }
void ExtraDataList::SetLocation(QRNForm* location) {
  SetExtraValue<ExtraLocation>(*this, location, location == nullptr);
}
QRNForm* ExtraDataList::GetMasterLocation() const {
  return GetExtraValue<ExtraMasterLocation>(*this, static_cast<QRNForm*>(nullptr));
}
void ExtraDataList::SetMasterLocation(QRNForm* location) {
  SetExtraValue<ExtraMasterLocation>(*this, location, location == nullptr);
}
QRNForm* ExtraDataList::GetLocationRefType() const {
  return GetExtraValue<ExtraLocationRefType>(*this, static_cast<QRNForm*>(nullptr));
}
void ExtraDataList::SetLocationRefType(QRNForm* type) {
  SetExtraValue<ExtraLocationRefType>(*this, type, type == nullptr);
}

// Sets or clears the bits in mask and leaves the others. The extra exists only for non-zero flags:
// flags of 6 with mask 2 cleared become 4, and clearing 4 as well gives 0, which removes the
// extra.
void ExtraDataList::SetEditorFlags(uint32_t mask, bool on) {
  EXTRA_DATA_MEMORY_CONTEXT();
  ExtraEditorFlags* extra = Find<ExtraEditorFlags>();
  if (extra == nullptr) {
    // Clearing bits that were never set, or setting an empty mask, would make an extra holding 0,
    // so neither adds one.
    if (on && mask != 0) AddExtra(new ExtraEditorFlags(mask));
    return;
  }
  const uint32_t flags = on ? (extra->GetValue() | mask) : (extra->GetValue() & ~mask);
  if (flags == 0) {
    RemoveExtra(extra, true);
  } else {
    extra->SetValue(flags);
  }
}

// True when at least one bit of mask is set, not when all of them are: with flags of 4, a mask of
// 6 gives true.
bool ExtraDataList::HasEditorFlags(uint32_t mask) const {
  return (GetExtraValue<ExtraEditorFlags>(*this, 0u) & mask) != 0;
}

float ExtraDataList::GetEditorTestRadius() const { return GetExtraValue<ExtraEditorTestRadius>(*this, 0.0f); }
void ExtraDataList::SetEditorTestRadius(float radius) {
  SetExtraValue<ExtraEditorTestRadius>(*this, radius, radius == 0.0f);
}

// A null record removes the extra. Otherwise the data is taken from the caller's record, which
// stays the caller's, and goes into the existing extra or a new one.
void ExtraDataList::SetRadioData(const RadioRecord* record) {
  EXTRA_DATA_MEMORY_CONTEXT();
  ExtraRadioData* extra = Find<ExtraRadioData>();
  if (record == nullptr) {
    if (extra != nullptr) RemoveExtra(extra, true);
    return;
  }
  if (extra == nullptr) extra = static_cast<ExtraRadioData*>(AddExtra(new ExtraRadioData()));
  extra->CopyRecord(*record);
}

// Fills all three outputs in either case. With no extra the first two are 0, while the third has a
// default of its own.
void ExtraDataList::GetDistantData(uint32_t& first, uint32_t& second, float& third) const {
  const ExtraDistantData* extra = Find<ExtraDistantData>();
  first = extra != nullptr ? extra->m_first : 0;
  second = extra != nullptr ? extra->m_second : 0;
  third = extra != nullptr ? extra->m_third : ExtraDistantData::kDefaultThird;
}

// Stores the three values as one set. Values equal to the defaults are stored as well, and the
// extra is kept for them.
void ExtraDataList::SetDistantData(uint32_t first, uint32_t second, float third) {
  EXTRA_DATA_MEMORY_CONTEXT();
  ExtraDistantData* extra = Find<ExtraDistantData>();
  if (extra == nullptr) extra = static_cast<ExtraDistantData*>(AddExtra(new ExtraDistantData()));
  extra->m_first = first;
  extra->m_second = second;
  extra->m_third = third;
}

float ExtraDataList::GetLightValue(uint32_t index) const {
  // Four values are held, with indices 0 to 3. This test also guards the defaults table read below
  // when there is no extra.
  if (index > 3) return 0.0f;
  const ExtraLightData* extra = Find<ExtraLightData>();
  return extra != nullptr ? extra->m_values[index] : ExtraLightData::kDefaults[index];
}

// Keeps the extra only while one of the four values differs from its default. If index 2 is the
// only changed value, setting it back to kDefaults[2] stores it, finds all four at default and
// removes the extra. An index above 3 is ignored.
void ExtraDataList::SetLightValue(uint32_t index, float value) {
  if (index > 3) return;
  EXTRA_DATA_MEMORY_CONTEXT();
  ExtraLightData* extra = Find<ExtraLightData>();
  // An exact comparison: a value that is merely close to the default counts as changed and keeps
  // the extra.
  const bool isDefault = value == ExtraLightData::kDefaults[index];
  if (extra == nullptr) {
    if (isDefault) return;
    extra = static_cast<ExtraLightData*>(AddExtra(new ExtraLightData()));
  }
  // The value has to be stored before IsDefault is asked, since that test looks at the extra as it
  // now stands.
  extra->m_values[index] = value;
  if (isDefault && extra->IsDefault()) RemoveExtra(extra, true);
}

float ExtraDataList::GetRadius() const { return GetExtraValue<ExtraRadius>(*this, 0.0f); }
void ExtraDataList::SetRadius(float radius) { SetExtraValue<ExtraRadius>(*this, radius, radius == 0.0f); }
// The enabled argument, not the value, decides whether the extra is wanted. An enabled value of
// 0.0 is thus still a value, unlike in SetRadius, where 0.0 means none.
void ExtraDataList::SetRefractionProperty(bool enabled, float value) {
  SetExtraValue<ExtraRefractionProperty>(*this, value, !enabled);
}
QRNForm* ExtraDataList::GetEmittanceSource() const {
  return GetExtraValue<ExtraEmittanceSource>(*this, static_cast<QRNForm*>(nullptr));
}
void ExtraDataList::SetEmittanceSource(QRNForm* source) {
  SetExtraValue<ExtraEmittanceSource>(*this, source, source == nullptr);
}

void ExtraDataList::SetAlphaCutoff(uint8_t first, uint8_t second) {
  EXTRA_DATA_MEMORY_CONTEXT();
  ExtraAlphaCutoff* extra = Find<ExtraAlphaCutoff>();
  if (extra == nullptr) extra = static_cast<ExtraAlphaCutoff*>(AddExtra(new ExtraAlphaCutoff()));
  extra->m_first = first;
  extra->m_second = second;
}

// Gives the first of the two bytes only; the second is read when the extra is saved.
uint8_t ExtraDataList::GetAlphaCutoff() const {
  const ExtraAlphaCutoff* extra = Find<ExtraAlphaCutoff>();
  return extra != nullptr ? extra->m_first : 0;
}

CollisionRecord* ExtraDataList::GetCollisionData() const {
  const ExtraCollisionData* extra = Find<ExtraCollisionData>();
  return extra != nullptr ? extra->GetRecord() : nullptr;
}

// Takes ownership of the record. The old extra goes first, so the list holds at most the new one,
// and a null record ends there as a plain removal.
void ExtraDataList::SetCollisionData(std::unique_ptr<CollisionRecord> record) {
  EXTRA_DATA_MEMORY_CONTEXT();
  RemoveExtra(kExtraCollisionData);
  if (record != nullptr) AddExtra(new ExtraCollisionData(std::move(record)));
}

// The reference matters only when the extra is created. Once it exists, later calls return it as
// it is, whatever reference they pass.
ExtraStartingPosition* ExtraDataList::GetOrCreateStartingPosition(const QRNObjectREFR* reference) {
  EXTRA_DATA_MEMORY_CONTEXT();
  ExtraDataLockScope lock("ExtraDataList::GetOrCreateStartingPosition()");
  ExtraStartingPosition* extra = Find<ExtraStartingPosition>();
  if (extra == nullptr) extra = static_cast<ExtraStartingPosition*>(AddExtra(new ExtraStartingPosition(reference)));
  return extra;
}

// Not const, because asking for the position creates the extra if there is none. The stored
// position is returned, so it does not follow a reference that moves later.
void ExtraDataList::GetStartingPosition(const QRNObjectREFR* reference, QRNPoint3& position) {
  position = GetOrCreateStartingPosition(reference)->m_position;
}

void ExtraDataList::GetStartingRotation(const QRNObjectREFR* reference, QRNPoint3& rotation) {
  rotation = GetOrCreateStartingPosition(reference)->m_rotation;
}

// Overwrites all three fields, so what the constructor took from the reference does not last when
// the extra is new.
void ExtraDataList::SetStartingPosition(const QRNObjectREFR* reference, const QRNPoint3& position,
                                        const QRNPoint3& rotation, uint32_t value) {
  ExtraStartingPosition* extra = GetOrCreateStartingPosition(reference);
  extra->m_position = position;
  extra->m_rotation = rotation;
  extra->m_value = value;
}

namespace {

// Turns a reference into the number kept in the child lists. 0 stands for no reference, which is
// why the callers that add children test for 0 before they create an extra.
uint32_t HandleValueOf(QRNObjectREFR* reference) {
  if (reference == nullptr) return 0;
  ExtraRefHandle handle;
  reference->GetHandle(handle);
  return handle.GetValue();
}

}  // namespace

ExtraEnableStateChildren* ExtraDataList::GetEnableStateChildren() const { return Find<ExtraEnableStateChildren>(); }

// AddUnique keeps a child from being listed twice when the call is repeated. The handle is tested
// first, so a null child leaves no empty extra behind.
void ExtraDataList::AddEnableStateChild(QRNObjectREFR* child) {
  const uint32_t handle = HandleValueOf(child);
  if (handle == 0) return;
  EXTRA_DATA_MEMORY_CONTEXT();
  ExtraEnableStateChildren* extra = Find<ExtraEnableStateChildren>();
  if (extra == nullptr) extra = static_cast<ExtraEnableStateChildren*>(AddExtra(new ExtraEnableStateChildren()));
  extra->AddUnique(handle);
}

void ExtraDataList::RemoveEnableStateChild(QRNObjectREFR* child) {
  ExtraEnableStateChildren* extra = Find<ExtraEnableStateChildren>();
  if (child == nullptr || extra == nullptr) return;
  extra->Remove(HandleValueOf(child));
  // The extra lasts only as long as it lists a child, so GetEnableStateChildren gives null once
  // the last one is removed here.
  if (extra->IsEmpty()) RemoveExtra(extra, true);
}

// Keywords are compared by pointer, and null is a key like any other: it finds the link that was
// set without a keyword. A matching pair with a null reference is passed over and the search goes
// on.
QRNObjectREFR* ExtraDataList::GetLinkedRef(const QRNForm* keyword) const {
  const ExtraLinkedRef* extra = Find<ExtraLinkedRef>();
  if (extra == nullptr) return nullptr;
  for (const LinkedRefPair& pair : extra->GetLinks()) {
    if (pair.m_keyword == keyword && pair.m_reference != nullptr) return pair.m_reference;
  }
  return nullptr;
}

// Gives the keyword of the first link to the reference. The result has to be tested, since a link
// without a keyword also gives null in *keyword; on false *keyword is left untouched. A caller
// that needs only yes or no can pass null for keyword.
bool ExtraDataList::FindLinkedRefKeyword(const QRNObjectREFR* reference, QRNForm** keyword) const {
  const ExtraLinkedRef* extra = Find<ExtraLinkedRef>();
  if (extra == nullptr) return false;
  for (const LinkedRefPair& pair : extra->GetLinks()) {
    if (pair.m_reference != reference) continue;
    if (keyword != nullptr) *keyword = pair.m_keyword;
    return true;
  }
  return false;
}

// Removes every entry with this handle, whatever its keyword, because one child may link here
// under several keywords.
void ExtraDataList::RemoveLinkedRefChild(uint32_t childHandle) {
  ExtraLinkedRefChildren* extra = Find<ExtraLinkedRefChildren>();
  if (childHandle == 0 || extra == nullptr) return;
  std::vector<LinkedRefChild>& children = extra->GetChildren();
  // The index moves on only when nothing was erased, as erase shifts the next entry into the same
  // place. With handles 5, 5, 7 and 5 removed, index 0 erases twice and then 7 is kept.
  for (size_t index = 0; index < children.size();) {
    if (children[index].m_child == childHandle) {
      children.erase(children.begin() + static_cast<std::ptrdiff_t>(index));
    } else {
      ++index;
    }
  }
  if (children.empty()) RemoveExtra(extra, true);
}

// Null when there is no extra. Otherwise the list is the extra's own and is not to be held across
// calls that may remove the extra, such as RemoveActivateParent.
const QXSimpleList<ActivateParentEntry*>* ExtraDataList::GetActivateParents() const {
  const ExtraActivateRef* extra = Find<ExtraActivateRef>();
  return extra != nullptr ? &extra->GetParents() : nullptr;
}

bool ExtraDataList::IsActivateParentFlagSet() const {
  const ExtraActivateRef* extra = Find<ExtraActivateRef>();
  return extra != nullptr && (extra->m_flags & 1) != 0;
}

// Bit 0 of the flags holds the answer. Clearing it needs no extra, so only setting it creates one;
// the other bits are kept.
void ExtraDataList::SetActivateParentFlag(bool set) {
  EXTRA_DATA_MEMORY_CONTEXT();
  ExtraActivateRef* extra = Find<ExtraActivateRef>();
  if (extra == nullptr) {
    if (!set) return;
    extra = static_cast<ExtraActivateRef*>(AddExtra(new ExtraActivateRef()));
  }
  extra->m_flags = static_cast<uint8_t>(set ? (extra->m_flags | 1) : (extra->m_flags & ~1));
}

ActivateParentEntry* ExtraDataList::FindActivateParentEntry(QRNObjectREFR* reference) const {
  const ExtraActivateRef* extra = Find<ExtraActivateRef>();
  return extra != nullptr ? extra->FindParent(reference) : nullptr;
}

// Adds the reference with a delay of 0 if it is not a parent yet. The delay of an existing entry
// is left alone; SetActivateParent is the one that overwrites it.
void ExtraDataList::AddActivateParent(QRNObjectREFR* reference) {
  if (reference == nullptr) return;
  EXTRA_DATA_MEMORY_CONTEXT();
  ExtraActivateRef* extra = Find<ExtraActivateRef>();
  if (extra == nullptr) extra = static_cast<ExtraActivateRef*>(AddExtra(new ExtraActivateRef()));
  if (extra->FindParent(reference) == nullptr) extra->PushParent(HandleValueOf(reference), 0.0f);
}

// Updates the delay in place when the reference is already a parent, so each parent keeps one
// entry. Otherwise it appends a new entry with the delay.
void ExtraDataList::SetActivateParent(QRNObjectREFR* reference, float delay) {
  if (reference == nullptr) return;
  EXTRA_DATA_MEMORY_CONTEXT();
  ExtraActivateRef* extra = Find<ExtraActivateRef>();
  if (extra == nullptr) extra = static_cast<ExtraActivateRef*>(AddExtra(new ExtraActivateRef()));
  if (ActivateParentEntry* entry = extra->FindParent(reference)) {
    entry->m_delay = delay;
  } else {
    extra->PushParent(HandleValueOf(reference), delay);
  }
}

ExtraActivateRefChildren* ExtraDataList::GetActivateRefChildren() const { return Find<ExtraActivateRefChildren>(); }

void ExtraDataList::AddActivateRefChild(QRNObjectREFR* reference) {
  const uint32_t handle = HandleValueOf(reference);
  if (handle == 0) return;
  EXTRA_DATA_MEMORY_CONTEXT();
  ExtraActivateRefChildren* extra = Find<ExtraActivateRefChildren>();
  if (extra == nullptr) extra = static_cast<ExtraActivateRefChildren*>(AddExtra(new ExtraActivateRefChildren()));
  extra->AddChild(handle);
}

void ExtraDataList::AddAttachRefChild(uint32_t childHandle) {
  if (childHandle == 0) return;
  EXTRA_DATA_MEMORY_CONTEXT();
  ExtraAttachRefChildren* extra = Find<ExtraAttachRefChildren>();
  if (extra == nullptr) extra = static_cast<ExtraAttachRefChildren*>(AddExtra(new ExtraAttachRefChildren()));
  extra->AddUnique(childHandle);
}

namespace {

// The reference a handle names now, or null (the handle is left as it is).
QXHandleRefPointer<QRNObjectREFR> ResolveReference(uint32_t handle) {
  QXHandleRefPointer<QRNObjectREFR> reference;
  if (handle != 0) QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(ExtraRefHandle(handle), reference);
  return reference;
}

// Form flag of a reference that another one heads for.
constexpr uint32_t kHeadingTargetFlag = 0x40000;

}  // namespace

// A non-null reference sets the link for this keyword; null removes that link, and the extra with
// the last one. The target's child list is not touched here: RegisterAsLinkedRefChild adds to it,
// UnlinkLinkedRefs takes away.
void ExtraDataList::SetLinkedRef(QRNObjectREFR* reference, QRNForm* keyword) {
  EXTRA_DATA_MEMORY_CONTEXT();
  ExtraLinkedRef* extra = Find<ExtraLinkedRef>();
  if (reference != nullptr) {
    if (extra == nullptr) extra = static_cast<ExtraLinkedRef*>(AddExtra(new ExtraLinkedRef()));
    extra->SetLink(keyword, reference);
    return;
  }
  if (extra == nullptr) return;
  extra->RemoveLink(keyword);
  if (extra->GetLinks().empty()) RemoveExtra(extra, true);
}

// Drops this side only. UnlinkLinkedRefs finds the targets through these links, so it has to run
// before this call if their child lists are to be corrected.
void ExtraDataList::RemoveAllLinkedRefs() {
  ExtraLinkedRef* extra = Find<ExtraLinkedRef>();
  if (extra == nullptr) return;
  extra->GetLinks().clear();
  RemoveExtra(extra, true);
}

// Ignores a handle that names no reference now, so that a dead child is not recorded. A handle of
// 0 ends the same way.
void ExtraDataList::AddLinkedRefChild(uint32_t childHandle, QRNForm* keyword) {
  if (ResolveReference(childHandle).Get() == nullptr) return;
  EXTRA_DATA_MEMORY_CONTEXT();
  ExtraLinkedRefChildren* extra = Find<ExtraLinkedRefChildren>();
  if (extra == nullptr) extra = static_cast<ExtraLinkedRefChildren*>(AddExtra(new ExtraLinkedRefChildren()));
  extra->AddChild(keyword, childHandle);
}

// Enters owner in the child list of each reference it links to, under the link's keyword. Owner
// has to be the reference this list belongs to, since its handle is what the targets store.
void ExtraDataList::RegisterAsLinkedRefChild(QRNObjectREFR* owner) {
  const ExtraLinkedRef* extra = Find<ExtraLinkedRef>();
  const uint32_t ownHandle = HandleValueOf(owner);
  if (extra == nullptr || ownHandle == 0) return;
  // A copy: a link to owner itself changes this list while it is walked.
  const std::vector<LinkedRefPair> links = extra->GetLinks();
  for (const LinkedRefPair& pair : links) {
    if (pair.m_reference == nullptr) continue;
    if (ExtraDataList* target = GetFormList(pair.m_reference)) target->AddLinkedRefChild(ownHandle, pair.m_keyword);
  }
}

// Takes owner out of the child lists of the references it links to. The links themselves stay in
// this list. With alsoChildren, the children's links to owner are cut too.
void ExtraDataList::UnlinkLinkedRefs(QRNObjectREFR* owner, bool alsoChildren) {
  const uint32_t ownHandle = HandleValueOf(owner);
  if (const ExtraLinkedRef* extra = Find<ExtraLinkedRef>(); extra != nullptr && ownHandle != 0) {
    const std::vector<LinkedRefPair> links = extra->GetLinks();
    for (const LinkedRefPair& pair : links) {
      if (pair.m_reference == nullptr) continue;
      if (ExtraDataList* target = GetFormList(pair.m_reference)) target->RemoveLinkedRefChild(ownHandle);
    }
  }
  if (alsoChildren) UnlinkLinkedRefChildren(owner);
}

// Works from the other side: each child recorded here loses its link to owner. The child list is
// then removed as a whole, including entries whose child no longer resolves.
void ExtraDataList::UnlinkLinkedRefChildren(QRNObjectREFR* owner) {
  ExtraLinkedRefChildren* children = Find<ExtraLinkedRefChildren>();
  if (children == nullptr) return;
  // A copy, because a reference linked to itself is its own child, and SetLinkedRef then changes
  // the very list being worked on.
  const std::vector<LinkedRefChild> entries = children->GetChildren();
  for (const LinkedRefChild& entry : entries) {
    QXHandleRefPointer<QRNObjectREFR> child = ResolveReference(entry.m_child);
    ExtraDataList* childList = child.Get() != nullptr ? GetFormList(child.Get()) : nullptr;
    // Only a link that still names owner is erased: a stale back-link must
    // not cost the child a link it has made to another reference since.
    if (childList != nullptr && owner != nullptr && childList->GetLinkedRef(entry.m_keyword) == owner) {
      childList->SetLinkedRef(nullptr, entry.m_keyword);
    }
  }
  // No child links here any more.
  if (ExtraLinkedRefChildren* left = Find<ExtraLinkedRefChildren>()) RemoveExtra(left, true);
}

// Visits the children that still resolve, in stored order. The visitor returns 1 to go on and any
// other value to stop; children that are gone are skipped without a call.
void ExtraDataList::ForEachLinkedRefChild(LinkedRefChildVisitor& visitor) const {
  const ExtraLinkedRefChildren* extra = Find<ExtraLinkedRefChildren>();
  if (extra == nullptr) return;
  // A copy: the visitor may change links.
  const std::vector<LinkedRefChild> entries = extra->GetChildren();
  for (const LinkedRefChild& entry : entries) {
    // The smart pointer stays in scope through the visit, so the raw pointer passed on is backed
    // by it for that long.
    QXHandleRefPointer<QRNObjectREFR> child = ResolveReference(entry.m_child);
    if (child.Get() == nullptr) continue;
    if (visitor.Visit(entry.m_keyword, child.Get()) != 1) return;
  }
}

void ExtraDataList::RemoveActivateParent(QRNObjectREFR* reference) {
  ExtraActivateRef* extra = Find<ExtraActivateRef>();
  ActivateParentEntry* entry = extra != nullptr ? extra->FindParent(reference) : nullptr;
  if (entry == nullptr) return;
  extra->RemoveParent(entry);
  // The flags are tested as well as the list: SetActivateParentFlag may have set bit 0, and that
  // would be lost with the extra.
  if (extra->GetParents().IsEmpty() && extra->m_flags == 0) RemoveExtra(extra, true);
}

void ExtraDataList::RemoveActivateRefChild(QRNObjectREFR* reference) {
  ExtraActivateRefChildren* extra = Find<ExtraActivateRefChildren>();
  const uint32_t handle = HandleValueOf(reference);
  if (extra == nullptr || handle == 0 || !extra->RemoveChild(handle)) return;
  if (extra->IsEmpty()) RemoveExtra(extra, true);
}

// Stores the handle only if it names a reference now; otherwise a former target is removed. The
// target also gets the heading flag, added to the flags it already has.
void ExtraDataList::SetHeadingTarget(const ExtraRefHandle& handle) {
  QXHandleRefPointer<QRNObjectREFR> target = ResolveReference(handle.GetValue());
  if (target.Get() == nullptr) {
    RemoveExtra(kExtraHeadingTarget);
    return;
  }
  SetExtraValue<ExtraHeadingTarget>(*this, handle, false);
  target.Get()->SetFlags(target.Get()->GetFlags() | kHeadingTargetFlag);
}

// A handle that does not resolve counts as none, so it takes away a stored one instead of being
// kept.
void ExtraDataList::SetOpenCloseActivateRef(const ExtraRefHandle& handle) {
  const bool resolves = ResolveReference(handle.GetValue()).Get() != nullptr;
  SetExtraValue<ExtraOpenCloseActivateRef>(*this, handle, !resolves);
}

void ExtraDataList::GetOpenCloseActivateRef(ExtraRefHandle& out) const {
  out = GetExtraValue<ExtraOpenCloseActivateRef>(*this, ExtraRefHandle());
}

void ExtraDataList::GetAttachRef(QXHandleRefPointer<QRNObjectREFR>& out) {
  // Cleared before the search, so the early return for a missing extra hands back null and not the
  // caller's old pointer.
  out = static_cast<QRNObjectREFR*>(nullptr);
  const ExtraAttachRef* extra = Find<ExtraAttachRef>();
  if (extra == nullptr) return;
  // A handle that no longer resolves would be replaced by the reference
  // named in an extra of type 181; no such extra is ever made here, so the
  // answer is then null.
  QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(extra->GetValue(), out);
}

namespace {

// Attached arrows and reference movement.
constexpr GameSettingTableEntry kReferenceExtraGameSettings[] = {
    IntGameSetting("iMaxAttachedArrows", 3),
    FloatGameSetting("fAttachedArrowAgeMax", 30.0f),
    FloatGameSetting("fRefTranslationAlmostDonePercent", 0.9f),
};
// Checks the table while compiling, so an entry that breaks the table's rules stops the build and
// not the running game.
static_assert(IsGameSettingTableSound(kReferenceExtraGameSettings));

}  // namespace

// The span refers to a constant array that lasts as long as the program, so callers may keep it.
std::span<const GameSettingTableEntry> ReferenceExtraGameSettings() { return kReferenceExtraGameSettings; }
