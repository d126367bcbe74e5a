// ExtraDataList::InitItem: the form IDs stored by LoadChunk become forms and
// reference handles after all files are loaded; extras whose forms are
// missing or of the wrong kind are reported (MASTERFILE) and removed.
// AddFormUsers and RemoveFormUsers walk the forms the extras name.

#include "QRNShared/ExtraData/ExtraDataList.h"

#include "QRNShared/ExtraData/ExtraDataClasses.h"
#include "QRNShared/ExtraData/ExtraDataListInternal.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/FormComponents/QRNLeveledList.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXCurrent.h"
#include "QXMain/QXOcclusionPlane.h"

#include <vector>

namespace {

// Passed where a slot may name a form of any type; LookupStored then skips its type test.
constexpr uint8_t kAnyFormType = 0;

// Before resolution a pointer slot holds a form ID in place of an address, and this reads it back:
// a slot loaded with 0x00012345 gives 0x00012345. It has to be called before the slot is resolved,
// because afterwards it would yield part of an address.
uint32_t PointerID(const void* slot) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(slot)); }

// The form a stored ID names after the load-order rewrite, when it is of the
// required type (kAnyFormType: any); null otherwise.
QRNForm* LookupStored(uint32_t formID, QRNForm* owner, uint8_t formType) {
  // The rewrite works on this function's own copy of the ID. Callers keep the ID as stored and
  // print that one in their warnings. The owner must not be null, since its last file supplies the
  // load order.
  ResolveFormIDLoadOrder(formID, owner->GetLastFile());
  QRNForm* form = QRNForm::LookupByID(formID);
  if (form == nullptr || (formType != kAnyFormType && form->GetFormType() != formType)) return nullptr;
  return form;
}

// The generic step: an ID of 0 or no owner is kept and succeeds; a found form
// records owner as its user.
template <class Form>
bool ResolveSlot(Form*& slot, QRNForm* owner, uint8_t formType) {
  // The ID is taken first because the slot is overwritten further down.
  const uint32_t formID = PointerID(slot);
  // With no owner there is no file to resolve against, so the slot keeps its raw ID. Callers that
  // go on to use the slot must not follow it in that case.
  if (formID == 0 || owner == nullptr) return true;
  QRNForm* form = LookupStored(formID, owner, formType);
  Form* typed = nullptr;
  if constexpr (std::is_same_v<Form, QRNObjectREFR>) {
    // AsReference does the type test for reference slots, so callers can pass kAnyFormType and
    // still never receive a form that is not a reference.
    typed = form != nullptr ? form->AsReference() : nullptr;
  } else if constexpr (std::is_same_v<Form, QRNObjectCELL>) {
    // A cell slot is checked by form type before the cast, again independent of the formType
    // argument.
    typed = form != nullptr && form->GetFormType() == kFormTypeCELL ? static_cast<QRNObjectCELL*>(form) : nullptr;
  } else {
    // For plain form slots the formType argument is the only type test.
    typed = form;
  }
  // The slot is written on failure too. Otherwise the raw ID would stay behind and later be
  // followed as a pointer.
  slot = typed;
  if (typed == nullptr) return false;
  // The user is recorded only after success, so a failed slot leaves nothing to undo.
  form->AddFormUser(owner);
  return true;
}

// A reference held by handle: the handle receives the reference's handle.
bool ResolveHandle(ExtraRefHandle& handle, QRNForm* owner, QRNObjectREFR** found = nullptr) {
  // The handle's value doubles as storage for the form ID until this step replaces it.
  const uint32_t formID = handle.GetValue();
  if (formID == 0 || owner == nullptr) return true;
  QRNForm* form = LookupStored(formID, owner, kAnyFormType);
  QRNObjectREFR* reference = form != nullptr ? form->AsReference() : nullptr;
  // Cleared before the failure return, so that a form ID that was not found cannot be mistaken for
  // a handle.
  handle.SetValue(0);
  if (reference == nullptr) return false;
  reference->GetHandle(handle);
  reference->AddFormUser(owner);
  // The output is written only here. With an ID of 0 the function returns true and leaves it
  // alone, so callers start it at null and read null after success as "no reference was named".
  if (found != nullptr) *found = reference;
  return true;
}

// The base object type of an owner that is a reference; kFormTypeNONE otherwise.
uint8_t BaseObjectType(QRNForm* owner) {
  // A null owner, an owner that is not a reference and a reference without a base object all end
  // up as kFormTypeNONE, which fails every check for a specific base type.
  QRNObjectREFR* reference = owner != nullptr ? owner->AsReference() : nullptr;
  QRNForm* base = reference != nullptr ? reference->GetBaseObject() : nullptr;
  return base != nullptr ? base->GetFormType() : uint8_t(kFormTypeNONE);
}

// Wraps ResolveSlot for extras whose single value is reached through GetValue. On failure it
// reports the ID and returns false, which makes InitItem remove the extra. The message must
// contain one conversion for a 32-bit ID.
template <class Extra>
bool ResolveValue(QXExtraData* extra, QRNForm* owner, uint8_t formType, const char* message) {
  // The value is bound by reference because ResolveSlot has to write the found form into the extra
  // itself.
  auto& value = static_cast<Extra*>(extra)->GetValue();
  // Saved now for the warning: by the time that is printed, the slot has been set to null.
  const uint32_t formID = PointerID(value);
  if (ResolveSlot(value, owner, formType)) return true;
  ReportWarning(WarningCategory::MasterFile, message, formID);
  return false;
}

// The counterpart of ResolveValue for extras that hold a reference by handle, with the same rule
// for the message.
template <class Extra>
bool ResolveHandleValue(QXExtraData* extra, QRNForm* owner, const char* message) {
  ExtraRefHandle& handle = static_cast<Extra*>(extra)->GetValue();
  // Saved for the warning, since ResolveHandle clears the handle on failure.
  const uint32_t formID = handle.GetValue();
  if (ResolveHandle(handle, owner)) return true;
  ReportWarning(WarningCategory::MasterFile, message, formID);
  return false;
}

// True when following enable parents from parent reaches owner again.
bool EnableParentLoops(QRNForm* owner, QRNObjectREFR* parent) {
  QRNForm* current = parent;
  // The step limit ends walks that circle without passing through owner. With owner A and parent
  // B, the chain B, C, A is found on the third test; a chain B, C, B, C never meets A and runs
  // into the limit.
  for (uint32_t steps = 0; current != nullptr && steps < 100000; ++steps) {
    if (current == owner) return true;
    const ExtraDataList* list = ExtraDataList::GetFormList(current);
    if (list == nullptr) return false;
    ExtraRefHandle next;
    list->GetEnableStateParent(next);
    QXHandleRefPointer<QRNObjectREFR> pointer;
    // The chain ends at the first handle that leads to no reference, and a chain that ends is no
    // loop.
    if (!QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(next, pointer)) return false;
    current = pointer.Get();
  }
  // A non-null reference here means the limit was hit, which is treated as a loop as well.
  return current != nullptr;
}

// Works in two passes. The first resolves each pair and drops the bad ones; the second registers
// the owner as a linked child at every reference that remains. False means no link survived and
// the extra is to be removed.
bool ResolveLinkedRefs(ExtraLinkedRef& extra, QRNForm* owner) {
  if (owner == nullptr) return true;
  std::vector<LinkedRefPair>& links = extra.GetLinks();
  // The index moves on only for a kept pair. After an erase the next pair slides into the same
  // position: with three pairs and the second one bad, the third is examined at index 1 as well.
  for (size_t index = 0; index < links.size();) {
    LinkedRefPair& pair = links[index];
    // Both IDs are read before either slot is resolved, because the warnings below need them after
    // the slots have been overwritten.
    const uint32_t referenceID = PointerID(pair.m_reference);
    const uint32_t keywordID = PointerID(pair.m_keyword);
    // The null test is not redundant: an ID of 0 counts as success for ResolveSlot, but a link
    // without a reference is useless and is dropped here.
    bool kept = ResolveSlot(pair.m_reference, owner, kAnyFormType) && pair.m_reference != nullptr;
    if (!kept) {
      ReportWarning(WarningCategory::MasterFile,
                    "Unable to find linked reference %08X for reference %s (%08X). Linked reference data will be "
                    "removed.",
                    referenceID, owner->GetFormEditorID(), owner->GetFormID());
    }
    // A keyword ID of 0 succeeds and the link is kept without a keyword. The check also runs when
    // the reference has already failed, so one bad pair can produce both warnings.
    if (!ResolveSlot(pair.m_keyword, owner, kFormTypeKYWD)) {
      ReportWarning(WarningCategory::MasterFile,
                    "Unable to find keyword %08X for linked reference on reference %s (%08X). Linked reference data "
                    "will be removed.",
                    keywordID, owner->GetFormEditorID(), owner->GetFormID());
      kept = false;
    }
    if (kept) {
      ++index;
    } else {
      links.erase(links.begin() + static_cast<std::ptrdiff_t>(index));
    }
  }
  if (links.empty()) return false;
  QRNObjectREFR* self = owner->AsReference();
  // An owner that is not a reference has no handle to register, so its links are kept and the
  // second pass is skipped.
  if (self == nullptr) return true;
  ExtraRefHandle ownHandle;
  self->GetHandle(ownHandle);
  for (const LinkedRefPair& pair : links) {
    // This is the list of the linked reference, not of the owner: the link is mirrored there so
    // that it can be followed from the other end.
    ExtraDataList* targetList = ExtraDataList::GetFormList(pair.m_reference);
    if (targetList == nullptr) continue;
    auto* children = targetList->Find<ExtraLinkedRefChildren>();
    if (children == nullptr) {
      children = static_cast<ExtraLinkedRefChildren*>(targetList->AddExtra(new ExtraLinkedRefChildren()));
    }
    // The child is stored as a handle value together with the keyword of the link, which may be
    // null.
    children->AddChild(pair.m_keyword, ownHandle.GetValue());
  }
  return true;
}

bool ResolveActivateParents(ExtraActivateRef& extra, QRNForm* owner) {
  if (owner == nullptr) return true;
  std::vector<ActivateParentEntry*> entries;
  // The entries are gathered first because RemoveParent below changes the list that would
  // otherwise be walked.
  for (ActivateParentEntry* entry : extra.GetParents()) entries.push_back(entry);
  for (ActivateParentEntry* entry : entries) {
    // m_parent is a plain number that holds a form ID now and a handle value later. The local
    // handle carries it through ResolveHandle, and the result is written back once the parent is
    // known.
    ExtraRefHandle handle(entry->m_parent);
    const uint32_t formID = entry->m_parent;
    QRNObjectREFR* parent = nullptr;
    // Unlike the generic step, an ID of 0 counts as a failure here, since an entry without a
    // parent has no purpose.
    if (formID == 0 || !ResolveHandle(handle, owner, &parent) || parent == nullptr) {
      ReportWarning(WarningCategory::MasterFile, "Unable to find activate reference %08X.", formID);
      extra.RemoveParent(entry);
      continue;
    }
    entry->m_parent = handle.GetValue();
    // The parent's own list learns about the owner, so the activation link can be followed from
    // both sides.
    if (ExtraDataList* parentList = ExtraDataList::GetFormList(parent)) {
      parentList->AddActivateRefChild(owner->AsReference());
    }
  }
  // An extra without parents stays as long as its flags are set, since they carry information of
  // their own.
  if (extra.GetParents().IsEmpty() && extra.m_flags == 0) {
    ReportWarning(WarningCategory::MasterFile, "Removing empty activate parent extra.");
    return false;
  }
  return true;
}

// The current of a water reference's or cell's ExtraWaterData, or null.
const QXCurrent* CurrentOf(QRNForm* form) {
  // The form, its list, the extra and the current may each be absent; callers see one null for all
  // four.
  const ExtraDataList* list = form != nullptr ? ExtraDataList::GetFormList(form) : nullptr;
  const ExtraWaterData* data = list != nullptr ? list->Find<ExtraWaterData>() : nullptr;
  return data != nullptr ? data->GetCurrent() : nullptr;
}

// The action at position number among the current's actions (the number the
// zone's sub-records store). A number beyond the current's units is reported.
QXCurrentAction* CurrentActionAt(const QXCurrent* current, uint32_t number) {
  if (current == nullptr) return nullptr;
  // The capacity is an upper bound and not the number of actions. With a capacity of 4 and two
  // actions, number 4 is reported here, while number 3 passes this test, runs off the end of the
  // walk and gives null without a report.
  if (number >= current->GetCapacity()) {
    QX_REPORT("Index out of range");
    return nullptr;
  }
  uint32_t index = 0;
  for (QXCurrentAction* action = current->GetFirstAction(); action != nullptr;
       action = current->GetNextAction(action), ++index) {
    if (index == number) return action;
  }
  return nullptr;
}

// The zone's map holds {water form ID -> action number} as loaded and gets
// {water handle -> action}; the affected cell holds its ID and number plus 1.
// Entries that cannot be resolved are reported and dropped; the zone stays.
void ResolveCurrentZone(ExtraWaterCurrentZoneData& zone, QRNForm* owner) {
  // Without an owner nothing can be resolved, so the zone keeps its loaded IDs and numbers.
  if (owner == nullptr) return;
  CurrentZoneMap& map = zone.GetMap();
  // The keys change from form IDs to handle values, so the entries are copied out and the map is
  // emptied before anything is inserted. Loaded and resolved keys never share the map.
  std::vector<std::pair<uint32_t, uint32_t>> entries;
  for (auto entry = map.Begin(); !entry.IsEnd(); entry.Next()) {
    // The value slot has a pointer type but still holds the action number, so it is read as a
    // number and not followed.
    entries.push_back({*entry.GetKey(), PointerID(*entry.GetValue())});
  }
  map.Clear();
  for (const auto& [formID, number] : entries) {
    // The slot holds the ID until the generic step puts the reference (or null) there.
    QRNObjectREFR* water = reinterpret_cast<QRNObjectREFR*>(static_cast<uintptr_t>(formID));
    ResolveSlot(water, owner, kAnyFormType);
    // The result of ResolveSlot is not needed: water is null both for an ID that was not found and
    // for an ID of 0.
    if (water == nullptr) {
      ReportWarning(WarningCategory::MasterFile, "Unable to find affected water ref %08X. Current data will be removed.",
                    formID);
      continue;
    }
    // The number counts positions in the current of that water reference, so its extra data must
    // already hold the current when this runs.
    QXCurrentAction* action = CurrentActionAt(CurrentOf(water), number);
    if (action == nullptr) {
      ReportWarning(WarningCategory::MasterFile,
                    "Unable to find affected water ref %08X's action %08X. Current data will be removed.", formID,
                    number);
      continue;
    }
    ExtraRefHandle handle;
    water->GetHandle(handle);
    map.Insert(handle.GetValue(), action);
  }
  const uint32_t storedAction = PointerID(zone.m_cellAction);
  // The stored value is the position plus 1, which leaves 0 free to mean "no action": 3 stands for
  // position 2. A stored 0 wraps round to 0xFFFFFFFF, which is not used for a lookup but shows up
  // in the warning.
  const uint32_t cellNumber = storedAction - 1;
  QRNObjectCELL* cell = zone.m_cell;
  const uint32_t cellID = PointerID(cell);
  // Both members are cleared up front and set again together at the end. Every early return thus
  // leaves them both null, and no loaded ID remains to be followed as a pointer.
  zone.m_cell = nullptr;
  zone.m_cellAction = nullptr;
  if (cellID == 0 || !ResolveSlot(cell, owner, kAnyFormType) || cell == nullptr) return;
  QXCurrentAction* action = storedAction != 0 ? CurrentActionAt(CurrentOf(cell), cellNumber) : nullptr;
  if (action == nullptr) {
    ReportWarning(WarningCategory::MasterFile,
                  "Unable to find affected cell %08X's action %08X. Current data will be removed.", cellID, cellNumber);
    return;
  }
  zone.m_cell = cell;
  zone.m_cellAction = action;
}

// Resolves one extra; false when it is to be removed.
bool ResolveExtra(ExtraDataList& list, QXExtraData* extra, QRNForm* owner) {
  // The casts below rely on GetType naming the actual class of the extra, so each case label must
  // match the class it casts to. Several cases return true after a failed lookup, because the rest
  // of their data is still of use.
  switch (extra->GetType()) {
    case kExtraCellWaterType:
      return ResolveValue<ExtraCellWaterType>(extra, owner, kFormTypeWATR,
                                              "Unable to find cell water type %08X. Water data will be removed.");
    case kExtraCellMusicType:
      return ResolveValue<ExtraCellMusicType>(extra, owner, kFormTypeMUSC,
                                              "Unable to find cell music type %08X. Music data will be removed.");
    case kExtraCellSkyRegion:
      return ResolveValue<ExtraCellSkyRegion>(
          extra, owner, kFormTypeREGN, "Unable to find cell sky region %08X. Sky region data will be removed.");
    // The location is a named member without a GetValue accessor, so the steps of ResolveValue are
    // written out. The poison and ammo cases do the same.
    case kExtraPackageStartLocation: {
      auto* data = static_cast<ExtraPackageStartLocation*>(extra);
      const uint32_t formID = PointerID(data->m_location);
      if (ResolveSlot(data->m_location, owner, kAnyFormType)) return true;
      ReportWarning(WarningCategory::MasterFile,
                    "Unable to find package start location cell %08X. Package start location extra data will be "
                    "removed.",
                    formID);
      return false;
    }
    case kExtraOwnership:
      return ResolveValue<ExtraOwnership>(extra, owner, kAnyFormType,
                                          "Unable to find ownership owner form %08X. Ownership will be removed.");
    case kExtraGlobal:
      return ResolveValue<ExtraGlobal>(extra, owner, kFormTypeGLOB,
                                       "Unable to find ownership condition global %08X. Ownership will be removed.");
    case kExtraLock: {
      // Locks are accepted only on references to doors and containers. The type is NONE for any
      // owner that is not a reference, so a lock on such an owner is removed too.
      const uint8_t baseType = BaseObjectType(owner);
      if (baseType != kFormTypeDOOR && baseType != kFormTypeCONT) {
        ReportWarning(WarningCategory::MasterFile, "Invalid LOCK extra found in extra data list.");
        return false;
      }
      LockRecord* record = static_cast<ExtraLock*>(extra)->GetRecord();
      if (record == nullptr) return true;
      const uint32_t formID = PointerID(record->m_key);
      // A lock that names no key has an ID of 0 here and is kept.
      if (ResolveSlot(record->m_key, owner, kFormTypeKEYM)) return true;
      ReportWarning(WarningCategory::MasterFile, "Unable to find key %08X for lock data. Lock will be removed.", formID);
      return false;
    }
    case kExtraEnableStateParent: {
      auto* data = static_cast<ExtraEnableStateParent*>(extra);
      const uint32_t formID = data->m_parent.GetValue();
      if (formID == 0 || owner == nullptr) return true;
      // The steps of ResolveHandle are spelled out because that function records the owner as a
      // user at once. Here this has to wait until the loop test has passed.
      QRNForm* form = LookupStored(formID, owner, kAnyFormType);
      QRNObjectREFR* parent = form != nullptr ? form->AsReference() : nullptr;
      if (parent == nullptr) {
        data->m_parent.SetValue(0);
        ReportWarning(WarningCategory::MasterFile,
                      "Unable to find enable state parent %08X. Enable state parent data will be removed.", formID);
        return false;
      }
      parent->GetHandle(data->m_parent);
      // The walk starts at the parent itself, so a reference that names itself as its parent is
      // caught on the first step. An owner that is not a reference is turned away by the same
      // branch.
      if (owner->AsReference() == nullptr || EnableParentLoops(owner, parent)) {
        ReportWarning(WarningCategory::MasterFile, "Enable state parent loop detected. Parent removed.");
        return false;
      }
      parent->AddFormUser(owner);
      // The link is entered at the parent as well, so that it can find the references whose state
      // depends on it.
      if (ExtraDataList* parentList = ExtraDataList::GetFormList(parent)) parentList->AddEnableStateChild(owner->AsReference());
      return true;
    }
    case kExtraRandomTeleportMarker:
      return ResolveValue<ExtraRandomTeleportMarker>(
          extra, owner, kAnyFormType,
          "Unable to find random door teleport marker %08X. Random door teleport marker data will be removed.");
    case kExtraPoison: {
      auto* data = static_cast<ExtraPoison*>(extra);
      const uint32_t formID = PointerID(data->m_poison);
      if (ResolveSlot(data->m_poison, owner, kFormTypeALCH)) return true;
      ReportWarning(WarningCategory::MasterFile, "Unable to find poison %08X. Poison data will be removed.", formID);
      return false;
    }
    case kExtraSpawnContainer:
      return ResolveHandleValue<ExtraSpawnContainer>(
          extra, owner, "Unable to find Spawn Container %08X. Spawn Container data will be removed.");
    case kExtraCellImageSpace:
      return ResolveValue<ExtraCellImageSpace>(extra, owner, kFormTypeIMGS,
                                               "Unable to find cell imagespace %08X. ImageSpace data will be removed.");
    case kExtraNavMeshPortal: {
      auto* data = static_cast<ExtraNavMeshPortal*>(extra);
      // The navmesh stays an ID. The lookup only proves that a form of the right type exists, and
      // m_navMeshID keeps its stored value.
      if (owner == nullptr || data->m_navMeshID == 0) return true;
      if (LookupStored(data->m_navMeshID, owner, kFormTypeNAVM) != nullptr) return true;
      QRNObjectREFR* reference = owner->AsReference();
      QRNObjectCELL* cell = reference != nullptr ? reference->GetParentCell() : nullptr;
      // The cell is needed only for the text of the warning. Without one the extra is removed
      // silently.
      if (cell != nullptr) {
        ReportWarning(WarningCategory::Forms,
                      "DOOR: Reference %s %08X has portal to navmesh %08X which is not found.  Please finalize navmesh "
                      "in cell %s %08X to resolve this.",
                      owner->GetFormEditorID(), owner->GetFormID(), data->m_navMeshID, cell->GetFormEditorID(),
                      cell->GetFormID());
      }
      return false;
    }
    case kExtraMultiBoundRef: {
      QRNObjectREFR*& value = static_cast<ExtraMultiBoundRef*>(extra)->GetValue();
      const uint32_t formID = PointerID(value);
      // Besides a missing reference, one that names its own owner is rejected. The null test lets
      // an extra through that names nothing.
      if (ResolveSlot(value, owner, kAnyFormType) && (value == nullptr || value != owner)) return true;
      // In the self-reference case the slot holds a valid pointer at this point, so it has to be
      // cleared explicitly.
      value = nullptr;
      ReportWarning(WarningCategory::MasterFile,
                    "Unable to find multibound ref %08X used by reference %08X. Multibound ref data will be removed.",
                    formID, owner != nullptr ? owner->GetFormID() : 0);
      return false;
    }
    // Two form types are allowed, a light or a region, while ResolveSlot can test for only one.
    // That is why the lookup is done by hand.
    case kExtraEmittanceSource: {
      QRNForm*& value = static_cast<ExtraEmittanceSource*>(extra)->GetValue();
      const uint32_t formID = PointerID(value);
      if (formID == 0 || owner == nullptr) return true;
      QRNForm* form = LookupStored(formID, owner, kAnyFormType);
      if (form != nullptr && (form->GetFormType() == kFormTypeLIGH || form->GetFormType() == kFormTypeREGN)) {
        value = form;
        form->AddFormUser(owner);
        return true;
      }
      value = nullptr;
      ReportWarning(WarningCategory::MasterFile,
                    "Unable to find emittance source %08X. Emittance source data will be removed.", formID);
      return false;
    }
    case kExtraRadioData: {
      QRNObjectREFR*& position = static_cast<ExtraRadioData*>(extra)->m_record.m_positionReference;
      const uint32_t formID = PointerID(position);
      if (formID == 0 || owner == nullptr) return true;
      QRNForm* form = LookupStored(formID, owner, kAnyFormType);
      position = form != nullptr ? form->AsReference() : nullptr;
      // A missing position reference leaves the slot null but does not cost the extra, whose
      // record holds the radio data as well.
      if (position == nullptr) {
        ReportWarning(WarningCategory::MasterFile, "Could not find radio range position ref (%08X).", formID);
        return true;
      }
      QRNObjectCELL* cell = position->GetParentCell();
      if (cell == nullptr || cell->IsInterior()) {
        ReportWarning(WarningCategory::MasterFile, "Invalid radio range position ref (%08X). Exteriors only.", formID);
        return true;
      }
      position->AddFormUser(owner);
      return true;
    }
    case kExtraAmmo: {
      auto* data = static_cast<ExtraAmmo*>(extra);
      const uint32_t formID = PointerID(data->m_ammo);
      if (ResolveSlot(data->m_ammo, owner, kFormTypeAMMO)) return true;
      ReportWarning(WarningCategory::MasterFile, "Unable to find ammo %08X. Ammo data will be removed.", formID);
      return false;
    }
    case kExtraEncounterZone:
      return ResolveValue<ExtraEncounterZone>(
          extra, owner, kFormTypeECZN, "Unable to find encounter zone %08X. Encounter zone data will be removed.");
    case kExtraOcclusionPlaneRefData: {
      OcclusionPlaneRecord* record = static_cast<ExtraOcclusionPlaneRefData*>(extra)->GetRecord();
      if (record == nullptr) return true;
      // The owner's own shape is looked up in the same list. It must have been attached before
      // this runs, or the neighbours are resolved without being joined.
      QXOcclusionShape* shape = list.GetOcclusionShape();
      // An occlusion shape need not be a plane, so IsPlane has to be asked before the cast. The
      // neighbour's shape is treated the same way below.
      auto* plane = shape != nullptr && shape->IsPlane() ? static_cast<QXOcclusionPlane*>(shape) : nullptr;
      for (uint32_t index = 0; index < 4; ++index) {
        ExtraRefHandle& neighbour = record->m_neighbours[index];
        const uint32_t formID = neighbour.GetValue();
        QRNObjectREFR* found = nullptr;
        // One neighbour that cannot be found is enough to remove the whole extra, while an empty
        // slot passes and is skipped below.
        if (!ResolveHandle(neighbour, owner, &found)) {
          ReportWarning(WarningCategory::MasterFile,
                        "Unable to find occlusion plane reference %08X. Occlusion plane reference data will be "
                        "removed.",
                        formID);
          return false;
        }
        if (found == nullptr) continue;
        // The plane shape learns its neighbour's plane, so that the occluders join up.
        if (plane == nullptr) {
          ReportWarning(WarningCategory::MasterFile, "No occlusion plane for occlusion plane ref extra.");
          continue;
        }
        const ExtraDataList* neighbourList = ExtraDataList::GetFormList(found);
        QXOcclusionShape* neighbourShape = neighbourList != nullptr ? neighbourList->GetOcclusionShape() : nullptr;
        // A neighbour that has no plane shape sets the link to null, so an older link at this
        // index does not remain.
        plane->SetLinkedShape(index, neighbourShape != nullptr && neighbourShape->IsPlane()
                                      ? static_cast<QXOcclusionPlane*>(neighbourShape)
                                      : nullptr);
      }
      return true;
    }
    case kExtraPortalRefData: {
      PortalSidesRecord* record = static_cast<ExtraPortalRefData*>(extra)->GetRecord();
      if (record == nullptr) {
        ReportWarning(WarningCategory::MasterFile, "Loaded portal extra with no linked refs. Extra will be removed.");
        return false;
      }
      // An entry stays null when its side names no room; the checks below use that to tell an open
      // side from a resolved one.
      QRNObjectREFR* rooms[2] = {nullptr, nullptr};
      for (uint32_t side = 0; side < 2; ++side) {
        const uint32_t formID = record->m_sides[side].GetValue();
        if (!ResolveHandle(record->m_sides[side], owner, &rooms[side])) {
          ReportWarning(WarningCategory::MasterFile,
                        "Unable to find portal linked reference %08X. Portal linked reference data will be removed.",
                        formID);
          return false;
        }
      }
      // Equal sides can mean two things: both name the same room, or both are null. The inner test
      // separates them, and the second case is only reported.
      if (record->m_sides[0] == record->m_sides[1]) {
        if (!record->m_sides[0].IsNull()) {
          ReportWarning(WarningCategory::MasterFile, "Both of portal %08X's linked rooms are the same (%08X). Attempting to fix.",
                        owner != nullptr ? owner->GetFormID() : 0, rooms[0] != nullptr ? rooms[0]->GetFormID() : 0);
          // ResolveHandle ran for both sides and called AddFormUser on the same room twice. One of
          // the two is taken back here, matching the single side that still names the room.
          ExtraDataList::RemoveFormUser(rooms[0], owner);
          record->m_sides[1].SetValue(0);
        } else {
          ReportWarning(WarningCategory::MasterFile, "Both of portal %08X's linked rooms are NULL.",
                        owner != nullptr ? owner->GetFormID() : 0);
        }
      }
      QRNObjectREFR* self = owner != nullptr ? owner->AsReference() : nullptr;
      QRNObjectCELL* ownCell = self != nullptr ? self->GetParentCell() : nullptr;
      // The cell test needs a portal that is a reference in a cell; without one the loop does not
      // run and both sides stay as resolved.
      for (uint32_t side = 0; side < 2 && ownCell != nullptr; ++side) {
        // The handle has to be tested along with the pointer: after the correction above, side 1
        // is null although rooms[1] still points to the room.
        if (record->m_sides[side].IsNull() || rooms[side] == nullptr) continue;
        QRNObjectCELL* roomCell = rooms[side]->GetParentCell();
        if (roomCell == nullptr || roomCell == ownCell) continue;
        // Portal and room may lie in different cells only if both are exterior cells of the same
        // worldspace. A portal in one exterior cell and a room in the next are fine; if either
        // cell is an interior, that side is cleared.
        const bool sameWorld = !ownCell->IsInterior() && !roomCell->IsInterior() &&
                               ownCell->GetWorldSpace() == roomCell->GetWorldSpace();
        if (sameWorld) continue;
        ReportWarning(WarningCategory::MasterFile,
                      "Portal %08X's linked room %08X is in a different worldspace or interior cell.", owner->GetFormID(),
                      rooms[side]->GetFormID());
        // Clearing a side also withdraws the user recorded for it, so the room does not keep an
        // owner that no longer refers to it. The other side and the extra itself remain.
        ExtraDataList::RemoveFormUser(rooms[side], owner);
        record->m_sides[side].SetValue(0);
      }
      return true;
    }
    case kExtraRoomRefData: {
      RoomRecord* record = static_cast<ExtraRoomRefData*>(extra)->GetRecord();
      if (record == nullptr) return true;
      std::vector<uint32_t> rooms;
      for (const auto* node = record->m_linkedRooms.GetHead(); node != nullptr; node = node->m_next) {
        // An item of 0 stands for the empty head of the list and names no room.
        if (node->m_item != 0) rooms.push_back(node->m_item);
      }
      // The list is emptied and rebuilt, so form IDs and handle values are never mixed in it.
      record->m_linkedRooms.RemoveAll();
      // Pushed back in reverse so the resolved list keeps the loaded order.
      for (auto room = rooms.rbegin(); room != rooms.rend(); ++room) {
        ExtraRefHandle handle(*room);
        if (!ResolveHandle(handle, owner)) {
          ReportWarning(WarningCategory::MasterFile,
                        "Unable to find room linked reference %08X. Room linked reference data will be removed.", *room);
          // Only this room is dropped. The record stays even if no room is left, because it also
          // holds the flag, the template and the image space.
          continue;
        }
        // For loaded rooms 1, 2, 3 the pushes come as 3, 2, 1, and the list reads 1, 2, 3 again.
        record->m_linkedRooms.PushFront(handle.GetValue());
      }
      const uint32_t templateID = PointerID(record->m_lightingTemplate);
      // A failure leaves the slot null and costs a warning only, as for the image space below.
      // Neither removes the room data.
      if (!ResolveSlot(record->m_lightingTemplate, owner, kFormTypeLGTM)) {
        ReportWarning(WarningCategory::MasterFile, "Unable to find lighting template %08X.", templateID);
      }
      const uint32_t imageSpaceID = PointerID(record->m_imageSpace);
      if (!ResolveSlot(record->m_imageSpace, owner, kFormTypeIMGS)) {
        ReportWarning(WarningCategory::MasterFile, "Unable to find image space %08X.", imageSpaceID);
      }
      return true;
    }
    case kExtraHorse:
      return ResolveHandleValue<ExtraHorse>(extra, owner, "Unable to find horse %08X. Horse data will be removed.");
    case kExtraCellAcousticSpace:
      return ResolveValue<ExtraCellAcousticSpace>(
          extra, owner, kFormTypeASPC, "Unable to find cell acoustic space %08X. AcousticSpace data will be removed.");
    case kExtraLocation:
      return ResolveValue<ExtraLocation>(extra, owner, kFormTypeLCTN,
                                         "Unable to find location %08X. Location data will be removed.");
    case kExtraMasterLocation:
      return ResolveValue<ExtraMasterLocation>(
          extra, owner, kFormTypeLCTN, "Unable to find master file location %08X. Master location data will be removed.");
    case kExtraLocationRefType:
      return ResolveValue<ExtraLocationRefType>(
          extra, owner, kFormTypeLCRT, "Unable to find location ref type %08X. Ref type data will be removed.");
    case kExtraLeveledItemBase: {
      if (!ResolveValue<ExtraLeveledItemBase>(extra, owner, kFormTypeLVLI,
                                              "Unable to find leveled item base %08X. Ref leveled item data will be "
                                              "removed.")) {
        return false;
      }
      // A reference whose object the list could never yield is reported; the link stays.
      QRNForm* leveled = static_cast<ExtraLeveledItemBase*>(extra)->GetValue();
      // With a null owner the slot still holds a raw ID, but base is then null too, so the test
      // below keeps leveled from being followed.
      QRNObjectREFR* reference = owner != nullptr ? owner->AsReference() : nullptr;
      QRNForm* base = reference != nullptr ? reference->GetBaseObject() : nullptr;
      if (leveled != nullptr && base != nullptr) {
        const QRNLeveledList* entries = GetLeveledListOf(leveled);
        // If the form yields no leveled list, the base object is judged by the general test for
        // inventory item types.
        const bool valid = entries != nullptr ? entries->IsValidEntryType(base->GetFormType())
                                              : IsInventoryItemType(base->GetFormType());
        if (!valid) {
          ReportWarning(WarningCategory::MasterFile, "leveled item '%s' (%08X) contains objects of invalid type",
                        leveled->GetFormEditorID(), leveled->GetFormID());
        }
      }
      return true;
    }
    case kExtraRagDollData: {
      // Ragdoll data belongs to dead actors only.
      QRNObjectREFR* reference = owner != nullptr ? owner->AsReference() : nullptr;
      // The data is removed only if all three conditions hold. An owner that is not a reference,
      // or whose base is not of type NPC_, keeps it.
      if (reference != nullptr && BaseObjectType(owner) == kFormTypeNPC_ && (owner->GetFlags() & 0x200) == 0) {
        ReportWarning(WarningCategory::MasterFile, "Ragdoll data found on alive actor %08X. Ragdoll data will be removed.",
                      owner->GetFormID());
        return false;
      }
      return true;
    }
    case kExtraPatrolRefData:
      // The record resolves its own contents. The extra is kept whatever comes of that, including
      // when it has no record.
      if (PatrolPointData* record = static_cast<ExtraPatrolRefData*>(extra)->GetRecord()) record->InitItem(owner);
      return true;
    case kExtraLockList: {
      QRNForm*& value = static_cast<ExtraLockList*>(extra)->GetValue();
      const uint32_t formID = PointerID(value);
      if (ResolveSlot(value, owner, kAnyFormType)) return true;
      // The owner can be used without a test here, because ResolveSlot does not fail when it is
      // null.
      ReportWarning(WarningCategory::MasterFile,
                    "Unable to find lock list form %08X for cell '%s' (%08X). Lock List will be removed.", formID,
                    owner->GetFormEditorID(), owner->GetFormID());
      return false;
    }
    case kExtraTeleportName:
      return ResolveValue<ExtraTeleportName>(extra, owner, kFormTypeMESG,
                                             "Unable to find teleport name (%08X). Data will be removed.");
    case kExtraAttachRef: {
      ExtraRefHandle& handle = static_cast<ExtraAttachRef*>(extra)->GetValue();
      const uint32_t formID = handle.GetValue();
      // Remains null when the extra names no reference.
      QRNObjectREFR* attachedTo = nullptr;
      if (!ResolveHandle(handle, owner, &attachedTo)) {
        ReportWarning(WarningCategory::MasterFile, "Unable to find attach ref %08X. Attach ref data will be removed.",
                      formID);
        return false;
      }
      QRNObjectREFR* self = owner != nullptr ? owner->AsReference() : nullptr;
      ExtraDataList* targetList = ExtraDataList::GetFormList(attachedTo);
      if (self != nullptr && targetList != nullptr) {
        ExtraRefHandle ownHandle;
        self->GetHandle(ownHandle);
        // The target stores the owner's handle, which mirrors the attachment so that it can be
        // followed from the other side.
        targetList->AddAttachRefChild(ownHandle.GetValue());
      }
      return true;
    }
    case kExtraLinkedRef: return ResolveLinkedRefs(*static_cast<ExtraLinkedRef*>(extra), owner);
    case kExtraReflectorRefs: {
      auto* reflectors = static_cast<ExtraReflectorRefs*>(extra);
      // The extra resolves its own handles first. Only then does the test for emptiness say
      // whether any of them is left; the lit water case below follows the same order.
      reflectors->InitItem(owner);
      if (!reflectors->IsEmpty()) return true;
      ReportWarning(WarningCategory::MasterFile, "Removing empty reflector water extra.");
      return false;
    }
    case kExtraWaterCurrentZoneData:
      ResolveCurrentZone(*static_cast<ExtraWaterCurrentZoneData*>(extra), owner);
      return true;
    case kExtraActivateRef: return ResolveActivateParents(*static_cast<ExtraActivateRef*>(extra), owner);
    case kExtraLitWaterRefs: {
      auto* lit = static_cast<ExtraLitWaterRefs*>(extra);
      lit->ResolveReferences(owner);
      if (!lit->GetReferences().IsEmpty()) return true;
      ReportWarning(WarningCategory::MasterFile, "Removing empty lit water extra.");
      return false;
    }
    case kExtraTeleport: {
      // Teleport data is accepted only on references whose base object is a door, so any other
      // owner loses it, a null owner included.
      if (BaseObjectType(owner) != kFormTypeDOOR) {
        ReportWarning(WarningCategory::MasterFile, "Invalid TELEPORT extra found in extra data list.");
        return false;
      }
      TeleportData* data = static_cast<ExtraTeleport*>(extra)->GetData();
      // The data's own InitItem decides whether the extra stays. An extra without data is removed.
      return data != nullptr && data->InitItem(owner != nullptr ? owner->AsReference() : nullptr);
    }
    case kExtraMapMarker: {
      // Fast travel needs a visible marker.
      if (MapMarkerData* data = static_cast<ExtraMapMarker*>(extra)->GetData(); data != nullptr && !data->IsVisible()) {
        // This only withdraws fast travel and never grants it: for a visible marker the flag keeps
        // its loaded value.
        data->SetCanTravelTo(false);
      }
      return true;
    }
    default:
      (void)list;
      // Types without a case of their own are kept unchanged.
      return true;
  }
}

}  // namespace

// Meant to run once for a loaded list. Afterwards the slots hold pointers and handle values, which
// a second pass would read as form IDs. The lock is held over the whole walk, including the
// changes made to the lists of other forms.
void ExtraDataList::InitItem(QRNForm* owner) {
  ExtraDataLockScope lock("ExtraDataList::InitItem()");
  QXExtraData* extra = m_head;
  while (extra != nullptr) {
    // The next extra is fetched before the current one is resolved, because a failed one is
    // removed from the list and its own link cannot be used after that.
    QXExtraData* next = extra->GetNext();
    if (!ResolveExtra(*this, extra, owner)) RemoveExtra(extra, true);
    extra = next;
  }
}

namespace {

// Adding and removing share one walk, so that a new extra type is entered in one place for both
// directions. It expects a resolved list: pointer slots are followed as real forms.
void VisitForms(const ExtraDataList& list, QRNForm* owner, bool add) {
  auto visit = [owner, add](QRNForm* form) {
    // Empty slots are filtered here, so the cases below can pass their values without a test.
    if (form == nullptr) return;
    if (add) {
      form->AddFormUser(owner);
    } else {
      ExtraDataList::RemoveFormUser(form, owner);
    }
  };
  // A handle whose reference no longer exists is skipped. The smart pointer holds on to the
  // reference while it is visited.
  auto visitHandle = [&visit](const ExtraRefHandle& handle) {
    QXHandleRefPointer<QRNObjectREFR> reference;
    if (QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(handle, reference)) visit(reference.Get());
  };
  for (const QXExtraData* extra = list.GetHead(); extra != nullptr; extra = extra->GetNext()) {
    switch (extra->GetType()) {
      case kExtraCellWaterType: visit(static_cast<const ExtraCellWaterType*>(extra)->GetValue()); break;
      case kExtraCellSkyRegion: visit(static_cast<const ExtraCellSkyRegion*>(extra)->GetValue()); break;
      case kExtraPackageStartLocation: visit(static_cast<const ExtraPackageStartLocation*>(extra)->m_location); break;
      case kExtraOwnership: visit(static_cast<const ExtraOwnership*>(extra)->GetValue()); break;
      case kExtraGlobal: visit(static_cast<const ExtraGlobal*>(extra)->GetValue()); break;
      case kExtraRandomTeleportMarker: visit(static_cast<const ExtraRandomTeleportMarker*>(extra)->GetValue()); break;
      case kExtraCellImageSpace: visit(static_cast<const ExtraCellImageSpace*>(extra)->GetValue()); break;
      case kExtraCellAcousticSpace:
        if (add) visit(static_cast<const ExtraCellAcousticSpace*>(extra)->GetValue());
        break;
      case kExtraLocation: visit(static_cast<const ExtraLocation*>(extra)->GetValue()); break;
      case kExtraLocationRefType: visit(static_cast<const ExtraLocationRefType*>(extra)->GetValue()); break;
      case kExtraLeveledItemBase: visit(static_cast<const ExtraLeveledItemBase*>(extra)->GetValue()); break;
      case kExtraLockList: visit(static_cast<const ExtraLockList*>(extra)->GetValue()); break;
      case kExtraTeleportName: visit(static_cast<const ExtraTeleportName*>(extra)->GetValue()); break;
      case kExtraLock:
        // The key sits inside a record that may be absent, so the record is tested here; a lock
        // without a key is handled by visit.
        if (const LockRecord* record = static_cast<const ExtraLock*>(extra)->GetRecord()) visit(record->m_key);
        break;
      case kExtraRadioData: visit(static_cast<const ExtraRadioData*>(extra)->m_record.m_positionReference); break;
      case kExtraEnableStateParent: visitHandle(static_cast<const ExtraEnableStateParent*>(extra)->m_parent); break;
      case kExtraSpawnContainer: visitHandle(static_cast<const ExtraSpawnContainer*>(extra)->GetValue()); break;
      case kExtraHorse: visitHandle(static_cast<const ExtraHorse*>(extra)->GetValue()); break;
      case kExtraAttachRef: visitHandle(static_cast<const ExtraAttachRef*>(extra)->GetValue()); break;
      case kExtraTeleport:
        // The form to visit is the door at the other end, reached through the teleport data.
        if (const TeleportData* data = static_cast<const ExtraTeleport*>(extra)->GetData()) visit(data->GetLinkedDoor());
        break;
      case kExtraActivateRef:
        for (const ActivateParentEntry* entry : static_cast<const ExtraActivateRef*>(extra)->GetParents()) {
          // The entry stores the handle as a plain number, so it is wrapped before the lookup.
          // After InitItem this number is a handle value and no longer a form ID.
          visitHandle(ExtraRefHandle(entry->m_parent));
        }
        break;
      case kExtraLinkedRef:
        for (const LinkedRefPair& pair : static_cast<const ExtraLinkedRef*>(extra)->GetLinks()) {
          // The keyword may be null for a link without one; visit ignores it then.
          visit(pair.m_keyword);
          visit(pair.m_reference);
        }
        break;
      case kExtraReflectedRefs:
        for (uint32_t handle : static_cast<const ExtraReflectedRefs*>(extra)->GetHandles()) {
          visitHandle(ExtraRefHandle(handle));
        }
        break;
      case kExtraReflectorRefs:
        for (uint32_t handle : static_cast<const ExtraReflectorRefs*>(extra)->GetHandles()) {
          visitHandle(ExtraRefHandle(handle));
        }
        break;
      default: break;
    }
  }
}

}  // namespace

// The list itself does not change, since the users are recorded on the forms it names. It must not
// be called before InitItem has run, as the slots would still hold form IDs in place of pointers.
void ExtraDataList::AddFormUsers(QRNForm* owner) const {
  if (owner != nullptr) VisitForms(*this, owner, true);
}

// The reverse of AddFormUsers, to be called while the extras are still in the list, since the walk
// finds the forms through them. A null owner does nothing.
void ExtraDataList::RemoveFormUsers(QRNForm* owner) const {
  if (owner != nullptr) VisitForms(*this, owner, false);
}
