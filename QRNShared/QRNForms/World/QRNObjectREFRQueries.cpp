// The reference pickers' filters, the category of a picked reference and
// small queries over the base object (charge, weight, container, refresh
// flag), the cell, the decal group, emittance and the primitive's extents.

#include <unordered_set>

#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiProperty.h"
#include "QRNShared/ExtraData/ExtraActivateRef.h"
#include "QRNShared/ExtraData/ExtraActorCause.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/MultiBoundMarkerData.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/FormComponents/QRNEnchantableForm.h"
#include "QRNShared/FormComponents/QRNWeightForm.h"
#include "QRNShared/FormComponents/QRNBipedModelForm.h"
#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/QRNForms/Character/QRNActorBase.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/FormComponentCast.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QRNShared/QRNForms/Objects/QRNObjectCONT.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/VLTLocation.h"
#include "QRNShared/misc/VLTPrimitive.h"
#include "QXMain/MessageHandler.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXShaderProperty.h"

namespace {

constexpr uint32_t kFlag80000 = 0x80000;
constexpr uint8_t kActivatorFlagTemporaryWater = 0x4;

// A reference without a base gives 0, which lets callers compare or switch on the type without a
// null check of their own.
uint8_t BaseType(const QRNObjectREFR* reference) {
  const QRNForm* base = reference->GetBaseObject();
  return base != nullptr ? base->GetFormType() : 0;
}

bool HasWaterActivatorBase(const QRNObjectREFR* reference) {
  const QRNForm* base = reference->GetBaseObject();
  return base != nullptr && base->GetFormType() == kFormTypeACTI && base->HasWaterType();
}

bool IsBoundMarker(const QRNObjectREFR* reference) {
  return reference->IsBaseBuiltIn(BuiltInForm::MultiBoundMarker) ||
         reference->IsBaseBuiltIn(BuiltInForm::RoomMarker);
}

// Takes NiObjectNET because HasAnimatedTree asks the same question of nodes and of their
// properties.
bool HasTimeController(const NiObjectNET* object) { return object != nullptr && object->GetControllers() != nullptr; }

}  // namespace

// The null test comes first so that a missing base never matches a built-in form that is itself
// null.
bool QRNObjectREFR::IsBaseBuiltIn(BuiltInForm form) const {
  const QRNForm* base = GetBaseObject();
  return base != nullptr && base == QRNBuiltInForms::Get(form);
}

// Walks upwards from one reference through its activate parents. The start is not compared with
// target, so passing the same reference twice gives true only when a chain of parents leads back
// to it.
bool QRNObjectREFR::ActivateParentsReach(const QRNObjectREFR* from, const QRNObjectREFR* target) {
  // Breadth first; a reference seen twice is walked once.
  std::unordered_set<const QRNObjectREFR*> seen;
  QXTArray<const QRNObjectREFR*> pending;
  pending.Add(from);
  // The array grows while it is walked, so the size is read again on each pass and entries are
  // reached by index.
  for (uint32_t next = 0; next < pending.GetSize(); ++next) {
    const QXSimpleList<ActivateParentEntry*>* parents = pending[next]->GetExtraDataList().GetActivateParents();
    if (parents == nullptr) continue;
    for (const ActivateParentEntry* entry : *parents) {
      if (entry == nullptr) continue;
      const QXPointerHandle<QRNObjectREFR> handle(entry->m_parent);
      const QRNObjectREFR* parent = MakeReferencePointerFromConstHandle(handle).Get();
      if (parent == nullptr) continue;
      if (parent == target) return true;
      // The insert reports whether the parent is new; without that test a loop of parents would
      // keep the queue growing for ever.
      if (seen.insert(parent).second) pending.Add(parent);
    }
  }
  return false;
}

// The shared first gate of most filters here. It accepts null, so the filters can call it before
// they touch the reference.
bool QRNObjectREFR::IsValidForFilter(const QRNObjectREFR* reference) {
  return reference != nullptr && !reference->IsDeleted() && !reference->IsTemporary();
}

bool QRNObjectREFR::IsPrisonMarkerRef(QRNObjectREFR* reference, QRNObjectREFR*) {
  return IsValidForFilter(reference) && reference->IsBaseBuiltIn(BuiltInForm::PrisonMarker);
}

bool QRNObjectREFR::IsContainerRef(QRNObjectREFR* reference, QRNObjectREFR*) {
  return IsValidForFilter(reference) && BaseType(reference) == kFormTypeCONT;
}

bool QRNObjectREFR::HasInventory(QRNObjectREFR* reference, QRNObjectREFR*) {
  if (!IsValidForFilter(reference)) return false;
  const uint8_t type = BaseType(reference);
  return type == kFormTypeCONT || type == kFormTypeNPC_;
}

bool QRNObjectREFR::CanSpeak(QRNObjectREFR* reference, QRNObjectREFR*) {
  if (!IsValidForFilter(reference)) return false;
  const uint8_t type = BaseType(reference);
  return type == kFormTypeTACT || type == kFormTypeNPC_;
}

// Unlike the filters built on IsValidForFilter, this one lets temporary references through. A null
// cell matches references that have no parent cell.
bool QRNObjectREFR::IsInCellAndNotWater(QRNObjectREFR* reference, QRNObjectCELL* cell) {
  return reference != nullptr && !reference->IsDeleted() && reference->GetParentCell() == cell &&
         !HasWaterActivatorBase(reference);
}

// Any non-null other skips the rules by base type, so a tree is refused with null and accepted
// with another reference. Callers that want those rules to hold must pass null.
bool QRNObjectREFR::IsPickable(QRNObjectREFR* reference, QRNObjectREFR* other) {
  if (!IsValidForFilter(reference)) return false;
  if (other != nullptr) return true;
  switch (BaseType(reference)) {
    case kFormTypeSTAT:
      // A plain static can be picked only when it has an editor ID; marker statics need none.
      return IsMarkerBaseObject(reference->GetBaseObject()) || reference->GetEditorID().c_str()[0] != '\0';
    case kFormTypeTREE:
    case kFormTypeFLOR:
      return false;
    default:
      return true;
  }
}

// An interior cell, or no cell at all, counts as no world space. Passing null therefore selects
// the references outside every world space.
bool QRNObjectREFR::IsInWorldSpace(QRNObjectREFR* reference, QRNWorldSpace* worldSpace) {
  if (!IsValidForFilter(reference)) return false;
  const QRNObjectCELL* cell = reference->GetChildCell();
  const QRNWorldSpace* own = cell != nullptr && !cell->IsInterior() ? cell->GetWorldSpace() : nullptr;
  return own == worldSpace;
}

// Refuses a parent that would close a loop. If target already has A as a parent and A has B, then
// B may be added to target, but target may not be added to B, since the walk from target reaches B
// through A.
bool QRNObjectREFR::CanBeActivateParent(QRNObjectREFR* reference, QRNObjectREFR* target) {
  if (!IsPickable(reference, nullptr) || target == nullptr || reference->GetFormID() == target->GetFormID()) {
    return false;
  }
  // A parent that is already in the list stays valid, so this answer must come before the loop
  // test.
  if (target->GetExtraDataList().FindActivateParentEntry(reference) != nullptr) return true;
  // With reference added to target's parents, a loop through target exists when
  // target already loops or target can be reached from reference; answered
  // without touching target's parents.
  return !target->CheckActivateParentLoop() && !ActivateParentsReach(reference, target);
}

// Passes other on, so a non-null other waives the rules for statics, trees and flora, but
// containers stay refused either way.
bool QRNObjectREFR::IsPickableNonContainer(QRNObjectREFR* reference, QRNObjectREFR* other) {
  if (!IsValidForFilter(reference) || BaseType(reference) == kFormTypeCONT) return false;
  return IsPickable(reference, other);
}

// Passes null on purpose of the base type rules: they hold here whatever the second argument is.
bool QRNObjectREFR::IsPickableNonBoundMarker(QRNObjectREFR* reference, QRNObjectREFR*) {
  return IsPickable(reference, nullptr) && !IsBoundMarker(reference);
}

// Enable-state parents form a single chain, so a plain walk is enough where activate parents need
// a queue. If R has parent P and P has parent T, the walk from R meets T, and R is refused as T's
// parent.
bool QRNObjectREFR::CanBeEnableParent(QRNObjectREFR* reference, QRNObjectREFR* target) {
  if (!IsPickable(reference, nullptr)) return false;
  if (target == nullptr) return true;
  // As target's parent, reference closes a loop when target is reference or one of its enable-state ancestors.
  std::unordered_set<const QRNObjectREFR*> visited;
  // The visited set ends the walk when the chain already loops without passing through target.
  for (const QRNObjectREFR* at = reference; at != nullptr && visited.insert(at).second; at = at->GetEnableStateParent()) {
    if (at == target) return false;
  }
  return true;
}

bool QRNObjectREFR::IsWaterActivatorRef(QRNObjectREFR* reference, QRNObjectREFR* other) {
  return reference != nullptr && !reference->IsDeleted() && IsPickable(reference, other) &&
         HasWaterActivatorBase(reference);
}

// Passing the reference being edited as other keeps it from being offered as its own partner.
bool QRNObjectREFR::IsMultiBoundOrRoomRef(QRNObjectREFR* reference, QRNObjectREFR* other) {
  return IsValidForFilter(reference) && IsBoundMarker(reference) && reference != other;
}

// Climbs from the node towards the root and stops at the first fade node that has an owner. Fade
// nodes without one are passed over, and null means that no ancestor belongs to a reference.
QRNObjectREFR* QRNObjectREFR::FindForNode(NiAVObject* node) {
  for (NiAVObject* at = node; at != nullptr; at = at->GetParent()) {
    if (const QXFadeNode* fade = NiDynamicCast<QXFadeNode>(at); fade != nullptr && fade->GetOwner() != nullptr) {
      // Ammunition stuck in something answers for what it is stuck in.
      if (BaseType(fade->GetOwner()) == kFormTypeAMMO) {
        // The search starts again above the ammunition's own node. If nothing up there has an
        // owner, the ammunition itself is the answer.
        if (QRNObjectREFR* outer = FindForNode(at->GetParent())) return outer;
      }
      return fade->GetOwner();
    }
  }
  return nullptr;
}

QRNObjectREFR* QRNObjectREFR::FindReferenceForCollidable(phxCollisionObject* collidable) {
  if (collidable == nullptr) return nullptr;
  // The scene object is held while its reference is looked up.
  NiPointer<NiAVObject> node = collidable->GetSceneObject();
  return node != nullptr ? FindForNode(node) : nullptr;
}

// Only the water form of the base object decides; the reference's position plays no part.
bool QRNObjectREFR::IsInWaterVolume() const {
  const auto* base = dynamic_cast<const QRNObject*>(m_baseObject);
  return base != nullptr && base->GetWaterForm() != nullptr;
}

// 0 is kept for nodes that belong to no reference. A reference whose base is missing has type 0
// and so falls to the default, 6.
uint32_t QRNObjectREFR::GetPickCategory(NiAVObject* node) {
  const QRNObjectREFR* reference = FindForNode(node);
  if (reference == nullptr) return 0;
  switch (BaseType(reference)) {
    case kFormTypeACTI:
    case kFormTypeDOOR:
    case kFormTypeSTAT:
    case kFormTypeSCOL:
      return 1;
    case kFormTypeCONT:
    case kFormTypeFURN:
      return 2;
    case kFormTypeNPC_:
      return 3;
    case 26:
    case 41:
    case 42:
      return 4;
    case 30:
    case kFormTypeMISC:
    case 33:
    case 45:
    case 49:
      return 5;
    default:
      return 6;
  }
}

// Searches depth first: the node's own controllers, then those of its properties, then its
// children. One controller anywhere below is enough, and the search stops there.
bool QRNObjectREFR::HasAnimatedTree(NiAVObject* node) {
  if (node == nullptr) return false;
  if (HasTimeController(node)) return true;
  for (uint32_t i = 0; i < node->GetPropertyCount(); ++i) {
    if (HasTimeController(node->GetPropertyAt(i))) return true;
  }
  if (const NiNode* parent = NiDynamicCast<NiNode>(node)) {
    for (uint32_t i = 0; i < parent->GetChildCount(); ++i) {
      if (HasAnimatedTree(parent->GetAt(i))) return true;
    }
  }
  return false;
}

// A missing base gives an empty string, not null, so the result of that case can be printed
// directly.
const char* QRNObjectREFR::GetBaseFullName() const {
  return m_baseObject != nullptr ? m_baseObject->GetFullName() : "";
}

// Without a bound object the radius is 1, so callers that scale or divide by it do not meet zero
// from this fallback.
float QRNObjectREFR::GetBaseBoundRadius() const {
  const QRNBoundObject* bound = GetBoundBaseObject();
  return bound != nullptr ? bound->GetBoundRadius() : 1.0f;
}

// The parent cell decides when there is one. Otherwise the child cell is asked, and having no cell
// or no world space counts as interior.
bool QRNObjectREFR::IsInInterior() const {
  if (m_parentCell != nullptr) return m_parentCell->IsInterior();
  const QRNObjectCELL* cell = GetChildCell();
  return cell == nullptr || cell->GetWorldSpace() == nullptr;
}

bool QRNObjectREFR::IsWaterActivatorReference() const { return HasWaterActivatorBase(this); }

bool QRNObjectREFR::IsSkyStatic() const {
  if (m_baseObject == nullptr || m_baseObject->GetFormType() != kFormTypeSTAT) return false;
  const auto* object = dynamic_cast<const QRNObjectSTAT*>(m_baseObject);
  return object != nullptr && object->IsSkyStatic();
}

// The activator flags are read only after the base has proved to be an activator with a water
// type, so the flag on a dry activator gives false.
bool QRNObjectREFR::HasWaterFlag4() const {
  if (!HasWaterActivatorBase(this)) return false;
  const auto* activator = dynamic_cast<const QRNObjectACTI*>(m_baseObject);
  return activator != nullptr && (activator->GetActivatorFlags() & kActivatorFlagTemporaryWater) != 0;
}

// Rewrites the whole flag word with one bit changed, so the other flags keep their values.
void QRNObjectREFR::SetFlag80000(bool set) { SetFlags(set ? GetFlags() | kFlag80000 : GetFlags() & ~kFlag80000); }

DecalGroupRecord* QRNObjectREFR::GetDecalGroup() const { return m_extraData->GetDecalGroup(); }

void QRNObjectREFR::ClearDecalGroup() {
  // Deleting the extra releases and frees its group.
  if (GetDecalGroup() != nullptr) m_extraData->RemoveExtra(kExtraDecalGroup);
}

// The singleton is tested before it is used, so before the default objects exist the answer is
// false.
bool QRNObjectREFR::IsPersistentEverywhere() const {
  if (!IsPersistent() || !VLTDefaultObjectManager::HasSingleton()) return false;
  const QRNForm* location = m_extraData->GetLocation();
  return location != nullptr &&
         location == VLTDefaultObjectManager::GetSingleton()->GetDefaultObject(VLTLocation::kPersistAllLocationIndex);
}

// Null stands for two cases, a reference that is not persistent and one that is persistent
// everywhere; IsPersistent and IsPersistentEverywhere tell them apart.
QRNForm* QRNObjectREFR::GetPersistentLocation() const {
  if (!IsPersistent() || IsPersistentEverywhere()) return nullptr;
  return m_extraData->GetLocation();
}

// ---- base object, charge, emittance and primitive queries ----

namespace {

constexpr uint32_t kFormFlagNoRefresh = 0x40000000;
constexpr uint32_t kActorBaseFlagRefresh = 0x8;
// This number goes to GetFlag as it is, while the two constants above are masks for a bitwise
// test.
constexpr uint32_t kShaderFlagExternalEmittance = 29;

}  // namespace

// Does nothing for a base that is not a light. The stored value changes even without 3D; only the
// refresh needs a loaded node.
void QRNObjectREFR::ScaleFOV(float factor) {
  if (BaseType(this) != kFormTypeLIGH) return;
  SetFOV(GetFOV() * factor);
  if (Get3D() != nullptr) RefreshLight();
}

// Not const, because reading can repair: when the two sources differ, the multibound's
// half-extents are written to the primitive. With no primitive the multibound's values are
// returned, and with neither the result is zero.
NiPoint3 QRNObjectREFR::GetPrimitiveExtents() {
  const NiPoint3* multiBound = GetMultiBoundHalfExtents();
  VLTPrimitive* primitive = m_extraData->GetPrimitive();
  if (primitive == nullptr) return multiBound != nullptr ? *multiBound : NiPoint3::ZERO;
  if (multiBound != nullptr && !(primitive->GetBounds() == *multiBound)) {
    ReportWarning(WarningCategory::Forms, "Primitive reference '%s' (%08X) has half-extents that differ from its multibound data.",
                  GetFormEditorID(), GetFormID());
    // If the check-out is refused the primitive stays as it was, so its own extents are returned
    // and the next call warns again.
    if (TryCheckOut()) primitive->SetBounds(*multiBound);
  }
  return primitive->GetBounds();
}

// One geometry with the flag is enough for the whole tree. Geometry whose shader property is of
// another class counts as not supporting it.
bool QRNObjectREFR::SupportsExternalEmittance(NiAVObject* node) {
  if (node == nullptr) return false;
  if (auto* geometry = NiDynamicCast<NiGeometry>(node)) {
    auto* shader = NiDynamicCast<QXShaderProperty>(geometry->GetShaderProperty());
    if (shader != nullptr && shader->GetFlag(kShaderFlagExternalEmittance)) return true;
  }
  if (NiNode* parent = node->IsNode()) {
    for (uint32_t i = 0; i < parent->GetArrayCount(); ++i) {
      if (SupportsExternalEmittance(parent->GetAt(i))) return true;
    }
  }
  return false;
}

// A light with a source needs no support from its 3D, so that case is settled before the tree is
// searched. For other bases the 3D decides, and a source alone only earns a warning.
bool QRNObjectREFR::UsesEmittance() const {
  const bool hasSource = GetEmittanceSource() != nullptr;
  if (hasSource && BaseType(this) == kFormTypeLIGH) return true;
  if (SupportsExternalEmittance(Get3D())) return true;
  if (hasSource) {
    ReportWarning(WarningCategory::Models,
                  "3D for Ref '%s' (%08X) does not support external emittance but ref has explicit emittance data",
                  GetFormEditorID(), GetFormID());
  }
  return false;
}

// -1 has two uses: returned, it means that the base cannot be enchanted; read from the extra data,
// it means that the reference has no charge of its own and the base's amount applies.
float QRNObjectREFR::GetCharge() const {
  const auto* enchantable = FormComponentCast<QRNEnchantableForm>(m_baseObject);
  if (enchantable == nullptr) return -1.0f;
  const float charge = m_extraData->GetCharge();
  return charge != -1.0f ? charge : float(enchantable->GetAmount());
}

void QRNObjectREFR::SetCharge(float value) {
  const auto* enchantable = FormComponentCast<QRNEnchantableForm>(m_baseObject);
  if (enchantable == nullptr) return;
  // A charge equal to the base's amount is not stored. With an amount of 500, setting 500 removes
  // the extra, and the reference then follows the base if its amount changes; setting 200 stores
  // 200.
  if (value == float(enchantable->GetAmount())) {
    m_extraData->RemoveExtra(kExtraCharge);
  } else {
    m_extraData->SetCharge(value);
  }
}

// A handle that is null, leads to no reference or leads to something other than a container is
// stored as a null handle, which replaces any earlier link. Bases that are not inventory items are
// left untouched.
void QRNObjectREFR::SetSpawnContainer(const QXPointerHandle<QRNObjectREFR>& handle) {
  if (!IsInventoryItem(m_baseObject)) return;
  const QRNObjectREFR* container = handle.IsNull() ? nullptr : MakeReferencePointerFromConstHandle(handle).Get();
  const bool isContainer = container != nullptr && BaseType(container) == kFormTypeCONT;
  m_extraData->SetSpawnContainer(isContainer ? handle : QXPointerHandle<QRNObjectREFR>());
}

// The leveled list is found through the template: the base is an ordinary NPC whose template is of
// type LVLN.
bool QRNObjectREFR::IsLeveledNPC() const {
  const auto* actor = HasNPCBase() ? dynamic_cast<const QRNActorBase*>(m_baseObject) : nullptr;
  const QRNForm* pattern = actor != nullptr ? actor->GetTemplate() : nullptr;
  return pattern != nullptr && pattern->GetFormType() == kFormTypeLVLN;
}

void QRNObjectREFR::SetActorCause(ActorCauseRecord* cause) { m_extraData->SetActorCause(cause); }

ActorCauseRecord* QRNObjectREFR::GetActorCause() const {
  const ExtraActorCause* extra = m_extraData->GetActorCauseExtra();
  return extra != nullptr ? extra->GetCause() : nullptr;
}

// -1 marks a base that has no weight at all, which keeps it apart from one that weighs 0.
float QRNObjectREFR::GetBaseWeight() const {
  const auto* weight = FormComponentCast<QRNWeightForm>(m_baseObject);
  return weight != nullptr ? weight->GetWeight() : -1.0f;
}

// The type is checked before the cast, so other forms give null even if they have a container
// component.
QRNContainer* QRNObjectREFR::GetContainerComponent() const {
  const uint8_t type = BaseType(this);
  if (type != kFormTypeCONT && type != kFormTypeNPC_) return nullptr;
  return FormComponentCast<QRNContainer>(m_baseObject);
}

// Tries the sources in order: the race's skeleton for an NPC, the base's own model, then the biped
// model for the sex. An NPC without a race falls through to the later sources.
QRNModel* QRNObjectREFR::GetModel() const {
  if (m_baseObject == nullptr) return nullptr;
  const bool female = IsFemaleActorBase(m_baseObject);
  if (auto* npc = HasNPCBase() ? dynamic_cast<QRNNPC*>(m_baseObject) : nullptr) {
    if (auto* race = dynamic_cast<QRNRace*>(npc->GetRace())) {
      QRNModel& skeleton = race->GetSkeletonModel(female ? 1 : 0);
      // A race with no female skeleton path uses skeleton 0, the one that males get.
      return skeleton.GetModelPath()[0] != '\0' ? &skeleton : &race->GetSkeletonModel(0);
    }
  }
  if (QRNModel* model = FormComponentCast<QRNModel>(m_baseObject)) return model;
  if (QRNBipedModelForm* biped = FormComponentCast<QRNBipedModelForm>(m_baseObject)) {
    return female ? &biped->GetFemaleModel() : &biped->GetMaleModel();
  }
  return nullptr;
}

const char* QRNObjectREFR::GetModelPath() const {
  const QRNModel* model = GetModel();
  return model != nullptr ? model->GetModelPath() : nullptr;
}

// Containers and NPCs take the answer from their base, so all references to one base agree. The
// rest read their own flags.
bool QRNObjectREFR::GetRefreshFlag() const {
  switch (BaseType(this)) {
    case kFormTypeCONT: {
      const auto* container = dynamic_cast<const QRNObjectCONT*>(m_baseObject);
      return container != nullptr && (container->GetContainerFlags() & QRNObjectCONT::kFlagRespawns) != 0;
    }
    case kFormTypeNPC_: {
      const auto* actor = dynamic_cast<const QRNActorBase*>(m_baseObject);
      return actor != nullptr && (actor->GetActorBaseFlags() & kActorBaseFlagRefresh) != 0;
    }
    default:
      // The flag has the opposite sense here: a set bit means no refresh, so a reference with no
      // flags gives true.
      return (GetFlags() & kFormFlagNoRefresh) == 0;
  }
}
