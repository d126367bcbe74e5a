/*
 * Packs form, alias and item IDs into 64-bit handles and resolves them again by live look-ups.
 * IsHandleOfType is the gate: GetObjectForHandle and IsReferenceHandle go through it, and
 * GetBaseObjectHandle reaches it through GetObjectForHandle. Item handles leave this path early,
 * since they name an inventory entry and no form of their own; FindItemBaseObject searches the
 * container for them. GetHandleForObject does the reverse step, from object to handle.
 */
#include "Mondrel/Script/HandlePolicy.h"

#include <cinttypes>
#include <cstdio>

#include "Mondrel/Script/FindBaseObjVisitor.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTBaseAlias.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/InventoryChanges.h"
#include "QXSystem/QXFixedString.h"

namespace MRScript {

namespace {

// 0xFFFF in bits 32-47 marks a plain form, so no alias can use that ID.
constexpr uint16_t kFormAliasID = 0xFFFF;
constexpr uint64_t kItemFlag = uint64_t(1) << 48;

bool IsAliasType(uint32_t typeID) {
  // Covers 136 to 138; 135 is neither a form type nor an alias type.
  return typeID >= HandlePolicy::kTypeAnyAlias && typeID <= HandlePolicy::kTypeLocAlias;
}

// Whether a form of its own type matches the requested form type: the same
// type, a listed kin of it, or (for references) any placed reference.
bool MatchesFormType(QRNForm* form, uint32_t typeID) {
  const uint8_t type = form->GetFormType();
  if (type == typeID) return true;
  switch (typeID) {
    case kFormTypeKYWD: return type == kFormTypeLCRT;
    case kFormTypeACTI: return type == kFormTypeTACT || type == kFormTypeFLOR || type == kFormTypeFURN;
    case kFormTypeMISC:
      return type == kFormTypeAPPA || type == kFormTypeKEYM || type == kFormTypeCOBJ || type == kFormTypeSLGM;
    case kFormTypeREFR: {
      const QRNObjectREFR* reference = form->AsReference();
      // The pointers must meet: a form counts only when it is itself the reference that
      // AsReference gives.
      return reference != nullptr && static_cast<const QRNForm*>(reference) == form;
    }
    default: return false;
  }
}

// The alias an alias handle names: the quest of its form ID, then the
// quest's alias of its alias ID; null for either missing.
VLTBaseAlias* FindAlias(QXScript::ObjectHandle handle) {
  const uint16_t aliasID = HandlePolicy::GetAliasID(handle);
  if (aliasID == kFormAliasID) return nullptr;
  QRNForm* form = QRNForm::LookupByID(HandlePolicy::GetFormID(handle));
  if (form == nullptr || form->GetFormType() != kFormTypeQUST) return nullptr;
  const QRNQuest* quest = dynamic_cast<const QRNQuest*>(form);
  return quest != nullptr ? quest->GetAliasByID(aliasID) : nullptr;
}

}  // namespace

bool HandlePolicy::IsHandleOfType(uint32_t typeID, QXScript::ObjectHandle handle) const {
  if (handle == kEmptyHandle) return false;
  // Items are forms and references, and nothing else; other high bits make no handle.
  if ((handle >> 48) != 0) return IsItemHandle(handle) && (typeID == kTypeAnyForm || typeID == kFormTypeREFR);
  const uint16_t aliasID = GetAliasID(handle);
  if (IsAliasType(typeID)) {
    // Answered from the bits alone, so an alias that no longer exists still passes here, though
    // not for the two specific alias types, which need the object.
    if (typeID == kTypeAnyAlias) return aliasID != kFormAliasID;
    const VLTBaseAlias* alias = FindAlias(handle);
    if (alias == nullptr) return false;
    return typeID == kTypeLocAlias ? alias->AsLocAlias() != nullptr : alias->AsRefAlias() != nullptr;
  }
  // Any form, without looking it up: a handle of a missing form is still a form handle.
  if (typeID == kTypeAnyForm) return aliasID == kFormAliasID;
  // Form types need the 0xFFFF marker, which keeps an alias handle from passing as its quest.
  if (typeID > kTypeLastForm || aliasID != kFormAliasID) return false;
  QRNForm* form = QRNForm::LookupByID(GetFormID(handle));
  return form != nullptr && MatchesFormType(form, typeID);
}

bool HandlePolicy::IsHandleLoaded(QXScript::ObjectHandle) const { return true; }

QXScript::ObjectHandle HandlePolicy::GetHandleForObject(uint32_t typeID, const void* object) const {
  // The void pointer is cast straight back, so the caller must pass it as a VLTBaseAlias or
  // QRNForm pointer, not as a pointer to a derived class, whose address may differ.
  if (object == nullptr) return kEmptyHandle;
  if (IsAliasType(typeID)) {
    const VLTBaseAlias* alias = static_cast<const VLTBaseAlias*>(object);
    const QRNQuest* quest = alias->GetQuest();
    if (quest == nullptr) return kEmptyHandle;
    // Alias 2 on quest 00012345 gives 0x0000000200012345. The cast to 16 bits keeps the ID out of
    // bit 48 and above.
    return uint64_t(uint16_t(alias->GetAliasID())) << 32 | quest->GetFormID();
  }
  const QRNForm* form = static_cast<const QRNForm*>(object);
  if (const QRNObjectREFR* reference = form->AsReferenceConst()) {
    uint16_t uniqueID = 0;
    uint32_t owner = 0;
    reference->GetExtraDataList().GetUniqueID(uniqueID, owner);
    // Unique ID 3 owned by 00012345 gives 0x0001000300012345. The owner, not the reference's own
    // form ID, goes in the low half; ID 0 means no item, and the form handle is used.
    if (uniqueID != 0) return kItemFlag | uint64_t(uniqueID) << 32 | owner;
  }
  return MakeFormHandle(form->GetFormID());
}

bool HandlePolicy::IsReferenceHandle(QXScript::ObjectHandle handle) const {
  return IsHandleOfType(kFormTypeREFR, handle);
}

QRNForm* HandlePolicy::FindItemBaseObject(QXScript::ObjectHandle handle) {
  QRNForm* form = QRNForm::LookupByID(GetFormID(handle));
  QRNObjectREFR* container = form != nullptr ? form->AsReference() : nullptr;
  if (container == nullptr || container->GetContainerComponent() == nullptr) return nullptr;
  InventoryChanges* changes = InventoryChanges::GetInventoryChanges(container);
  if (changes == nullptr) return nullptr;
  // For an item handle, bits 32-47 as read by GetAliasID are the unique ID to look for.
  FindBaseObjVisitor visitor(GetAliasID(handle));
  changes->VisitAll(visitor);
  return visitor.GetBaseObject();
}

QXScript::ObjectHandle HandlePolicy::GetBaseObjectHandle(QXScript::ObjectHandle handle) const {
  if (IsUnknownHandle(handle)) return kEmptyHandle;
  QRNForm* base = nullptr;
  if (IsItemHandle(handle)) {
    base = FindItemBaseObject(handle);
  } else {
    // Alias handles and the empty handle resolve to null here, so both end in the empty handle.
    QRNForm* form = static_cast<QRNForm*>(GetObjectForHandle(kFormTypeREFR, handle));
    QRNObjectREFR* reference = form != nullptr ? form->AsReference() : nullptr;
    if (reference == nullptr) return kEmptyHandle;
    // The form in this extra wins over the reference's own base object.
    base = reference->GetExtraDataList().GetExtra45Form();
    if (base == nullptr) base = reference->GetBaseObject();
    // An NPC takes its scripts from its templates; the walk ends at a loop.
    if (base != nullptr) base = QRNActorBaseData::GetScriptSourceNPC(base);
  }
  return base != nullptr ? MakeFormHandle(base->GetFormID()) : kEmptyHandle;
}

QXScript::ObjectHandle HandlePolicy::GetSubstituteHandle(QXScript::ObjectHandle) const { return kEmptyHandle; }

void* HandlePolicy::GetObjectForHandle(uint32_t typeID, QXScript::ObjectHandle handle) const {
  // An item handle can pass the type test but has no form of its own to hand out.
  if (!IsHandleOfType(typeID, handle) || (handle >> 48) != 0) return nullptr;
  if (IsAliasType(typeID)) return FindAlias(handle);
  return QRNForm::LookupByID(GetFormID(handle));
}

void HandlePolicy::PersistHandle(QXScript::ObjectHandle) {}

void HandlePolicy::ReleaseHandle(QXScript::ObjectHandle) {}

void HandlePolicy::DescribeHandle(QXScript::ObjectHandle handle, QXFixedString& text) const {
  // Editor IDs and alias names are cut to 79 characters.
  char buffer[260] = {};
  const uint32_t formID = GetFormID(handle);
  const uint16_t aliasID = GetAliasID(handle);
  QRNForm* form = aliasID == kFormAliasID && (handle >> 48) == 0 ? QRNForm::LookupByID(formID) : nullptr;
  // At most one of form and alias is looked up; item and unknown handles leave both null.
  const VLTBaseAlias* alias = aliasID != kFormAliasID && (handle >> 48) == 0 ? FindAlias(handle) : nullptr;
  // The empty handle carries the form marker too, so it has to be tested before the branches for
  // forms, or it could read as a missing form 00000000.
  if (handle == kEmptyHandle) {
    std::snprintf(buffer, sizeof(buffer), "None");
  } else if (IsItemHandle(handle)) {
    if (const QRNForm* container = QRNForm::LookupByID(formID)) {
      std::snprintf(buffer, sizeof(buffer), "Item %d in container %.79s (%08X)", int(aliasID),
                    container->GetFormEditorID(), container->GetFormID());
    } else {
      std::snprintf(buffer, sizeof(buffer), "Item %d in <NULL container> (%08X)", int(aliasID), formID);
    }
  } else if (IsUnknownHandle(handle)) {
    std::snprintf(buffer, sizeof(buffer), "Unknown handle (%016" PRIX64 ")", uint64_t(handle));
  } else if (form != nullptr && form->GetFormType() == kFormTypeINFO) {
    // Topic infos are named through their topic's quest; this branch must precede the general one,
    // which would take any form.
    const QRNTopicInfo* info = dynamic_cast<const QRNTopicInfo*>(form);
    const QRNTopic* topic = info != nullptr ? info->GetTopic() : nullptr;
    const QRNForm* quest = topic != nullptr ? topic->GetQuest() : nullptr;
    if (quest != nullptr) {
      std::snprintf(buffer, sizeof(buffer), "topic info %08X on quest %.79s (%08X)", form->GetFormID(),
                    quest->GetFormEditorID(), quest->GetFormID());
    } else {
      std::snprintf(buffer, sizeof(buffer), "topic info %08X on <NULL quest>", form->GetFormID());
    }
  } else if (form != nullptr) {
    std::snprintf(buffer, sizeof(buffer), "%.79s (%08X)", form->GetFormEditorID(), form->GetFormID());
  } else if (alias != nullptr) {
    const char* name = alias->GetName().c_str() != nullptr ? alias->GetName().c_str() : "";
    if (const QRNQuest* quest = alias->GetQuest()) {
      // The longest text: 6 + 79 + 10 + 79 + 11 = 185 characters, well inside the buffer of 260.
      std::snprintf(buffer, sizeof(buffer), "alias %.79s on quest %.79s (%08X)", name, quest->GetFormEditorID(),
                    quest->GetFormID());
    } else {
      std::snprintf(buffer, sizeof(buffer), "alias %.79s on <NULL quest> (%08X)", name, formID);
    }
  } else if (aliasID == kFormAliasID) {
    // Nothing was found: the marker tells whether a form or an alias was meant, and the IDs are
    // shown so that the broken handle can still be traced.
    std::snprintf(buffer, sizeof(buffer), "<NULL form> (%08X)", formID);
  } else {
    std::snprintf(buffer, sizeof(buffer), "<NULL alias> (%d) on <NULL quest> (%08X)", int(aliasID), formID);
  }
  // The text keeps its letter case whatever was interned before.
  text.AssignCaseSensitive(buffer);
}

}  // namespace MRScript
