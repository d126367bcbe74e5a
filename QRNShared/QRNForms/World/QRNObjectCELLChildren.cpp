// A cell's operations over its children (land, navmeshes, references) under
// version control: the altered and check-out tests, check-out and deletion
// with the children, the removal and check-in tests of the forms the cell
// refers to, the copy into a working copy, and the small operations that
// other tools run over the cell's references and navmeshes (see QRNObjectCELL.h).
//
// Walks over the reference array hold the cell reference lock. They take no
// counted hold of their own: the handle table holds a reference's count, and
// a reference without a handle has none, so a hold released here would
// destroy it.

#include "QRNShared/QRNForms/World/QRNObjectCELL.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Platform/Win32/Win32.h"
#include "QRNShared/DistantTerrain/TerrainVisibilityData.h"
#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QRNShared/QRNForms/World/CellRefLockScope.h"
#include "QRNShared/QRNForms/World/ChildFormVersionControl.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/VLTEncounterZone.h"
#include "QXCore/QXString.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/Setting.h"

namespace {

// The fallback counts only when the collection has no setting of that name; a setting that is
// present wins even when it is false.
bool SettingValue(const char* name, bool fallback) {
  const Setting* setting = INISettingCollection::GetSingleton()->Find(name);
  return setting != nullptr ? setting->GetBool() : fallback;
}

QRNPoint3 UnitLength(const QRNPoint3& vector) {
  const float length = std::sqrt(vector.x * vector.x + vector.y * vector.y + vector.z * vector.z);
  // Written as a negated test so that a NaN length is caught as well as zero. Such a vector comes
  // back unchanged instead of being divided.
  if (!(length > 0.0f)) return vector;
  return QRNPoint3{vector.x / length, vector.y / length, vector.z / length};
}

// Reinterprets the bits and does not convert the number: 0x3F800000 gives 1.0f, not 1065353216.0f.
// memcpy does this without breaking the aliasing rules.
float FloatOfBits(uint32_t bits) {
  float value = 0.0f;
  static_assert(sizeof(value) == sizeof(bits));
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

// A reference the static collections could take over: a static's that is
// not deleted, without linked references either way and without users.
bool IsStaticCollectionCandidate(const QRNObjectREFR& reference) {
  const QRNForm* base = reference.GetBaseObject();
  if (reference.IsDeleted() || base == nullptr || base->GetFormType() != kFormTypeSTAT) return false;
  const ExtraDataList& extra = reference.GetExtraDataList();
  if (extra.HasType(kExtraLinkedRef) || extra.HasType(kExtraLinkedRefChildren)) return false;
  return reference.GetUserCount() == 0;
}

// The inverse of FloatOfBits. FixDistantLODNormals reads with one and writes with the other, so
// the two must stay a matching pair.
uint32_t BitsOfFloat(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  return bits;
}

}  // namespace

// ---- Copy ----------------------------------------------------------------------------------

void QRNObjectCELL::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<QRNObjectCELL*>(source);
  // A source of another kind is ignored, and so is the cell itself, before its extra list is
  // touched.
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  // A changed location: the first one is kept as the master location, so
  // that the story manager still finds the references that were placed under it.
  if (!IsTemporary() && m_extraData.GetLocation() != other->m_extraData.GetLocation()) {
    QRNForm* location = m_extraData.GetLocation();
    // Only an empty master location is filled. A cell moved from A to B and then to C keeps A,
    // where its references were first placed.
    if (m_extraData.GetMasterLocation() == nullptr && location != nullptr) {
      m_extraData.SetMasterLocation(location);
      // A refused check-out of either location only warns; the copy goes on with the new location
      // all the same.
      if (!location->TryCheckOut()) {
        ReportWarning(WarningCategory::MasterFile,
                      "Failed to check out cell's original location '%s' (%08X). Quillen story will still find refs in "
                      "this cell in the original location.",
                      location->GetFormEditorID(), location->GetFormID());
      }
    }
    if (QRNForm* next = other->m_extraData.GetLocation(); next != nullptr && !next->TryCheckOut()) {
      ReportWarning(WarningCategory::MasterFile,
                    "Failed to check out cell's new location '%s' (%08X). Quillen story will not find refs in this "
                    "cell in the new location.",
                    next->GetFormEditorID(), next->GetFormID());
    }
  }
  // The master location survives the copy of the other cell's list.
  QRNForm* masterLocation = IsTemporary() ? nullptr : m_extraData.GetMasterLocation();
  // A temporary copy is no user of the forms it names: the users list would
  // keep pointing at it after it is freed.
  if (!IsTemporary()) m_extraData.RemoveFormUsers(this);
  // The users are taken off while the list still names the old forms and put back once it names
  // the new ones. With the copy outside this pair, the old forms would keep this cell as a user.
  m_extraData.CopyList(&other->m_extraData);
  // The saved master location is restored only when the copied list brought none; one that came
  // from the other cell takes precedence.
  if (masterLocation != nullptr && m_extraData.GetMasterLocation() == nullptr) m_extraData.SetMasterLocation(masterLocation);
  if (!IsTemporary()) m_extraData.AddFormUsers(this);
  // Compared before the flags are copied below. A cell that changes between interior and exterior
  // drops both data blocks here, and the block for its new kind is allocated once the flags are in
  // place.
  if (IsInterior() != other->IsInterior()) {
    m_lighting.reset();
    m_exterior.reset();
  }
  m_cellFlags = other->m_cellFlags;
  m_waterHeight = other->m_waterHeight;
  if (IsInterior() ? m_lighting == nullptr : m_exterior == nullptr) AllocateCellData();
  if (IsInterior()) {
    // The contents are assigned and not the pointer, so each cell keeps a lighting block of its
    // own.
    if (m_lighting != nullptr && other->m_lighting != nullptr) *m_lighting = *other->m_lighting;
  } else if (m_exterior != nullptr && other->m_exterior != nullptr) {
    m_exterior->m_gridX = other->m_exterior->m_gridX;
    m_exterior->m_gridY = other->m_exterior->m_gridY;
    m_exterior->m_maxHeight = other->m_exterior->m_maxHeight;
    m_exterior->m_terrainVisibility = other->m_exterior->m_terrainVisibility;
    m_exterior->m_landHideBits = other->m_exterior->m_landHideBits;
  }
  SetLightingTemplate(other->GetLightingTemplate());
}

// ---- Children under version control -------------------------------------------------------

bool QRNObjectCELL::HasAlteredChildren() const {
  if (m_land != nullptr && m_land->IsAltered()) return true;
  for (uint32_t i = 0; i < GetNavMeshCount(); ++i) {
    const NavMesh* navMesh = GetNavMeshAt(i);
    if (navMesh != nullptr && navMesh->IsAltered()) return true;
  }
  // The lock is taken only when neither the land nor a navmesh has settled the answer, and the
  // early return below releases it.
  CellRefLockScope lock;
  for (uint32_t i = 0; i < m_references.GetSize(); ++i) {
    if (m_references[i] != nullptr && m_references[i]->IsAltered()) return true;
  }
  return false;
}

// Takes the land, navmeshes and references out of the list, and adds none. The result tells
// whether at least one of them was removed.
bool QRNObjectCELL::AddChildFormsToList(QRNFormList* list) {
  if (list == nullptr) return false;
  bool removed = ChildForms::RemoveFromList(*list, m_land);
  // The call stands to the left of the || so that it runs for each navmesh. The other way round,
  // the first removal would short-circuit the rest and leave them in the list. The loop over the
  // references relies on the same order.
  for (uint32_t i = 0; i < GetNavMeshCount(); ++i) removed = ChildForms::RemoveFromList(*list, GetNavMeshAt(i)) || removed;
  CellRefLockScope lock;
  for (uint32_t i = 0; i < m_references.GetSize(); ++i) removed = ChildForms::RemoveFromList(*list, m_references[i]) || removed;
  return removed;
}

bool QRNObjectCELL::CanDelete() {
  // Land that uses its parent's data is not the cell's own to delete, so another user's hold on it
  // does not count. CheckOutWithChildren and SetChildFormsDeleted pass over such land too.
  if (m_land != nullptr && !m_land->UsesParentLandData() && !m_land->IsNotCheckedOutByOther()) {
    return ChildForms::RefuseForChild("Land", *m_land);
  }
  for (uint32_t i = 0; i < GetNavMeshCount(); ++i) {
    const NavMesh* navMesh = GetNavMeshAt(i);
    if (navMesh != nullptr && !navMesh->IsNotCheckedOutByOther()) return ChildForms::RefuseForChild("NavMesh", *navMesh);
  }
  // The search under the lock only remembers the first reference that another user holds. The
  // refusal is reported after the scope has ended, so the report does not run with the lock held.
  QRNObjectREFR* held = nullptr;
  {
    CellRefLockScope lock;
    for (uint32_t i = 0; i < m_references.GetSize() && held == nullptr; ++i) {
      if (m_references[i] != nullptr && !m_references[i]->IsNotCheckedOutByOther()) held = m_references[i];
    }
  }
  return held == nullptr || ChildForms::RefuseForChild("Reference", *held);
}

bool QRNObjectCELL::CheckOutWithChildren(QRNBitArrayFile* checkOutArray, QRNBitArrayFile* versionArray) {
  bool all = true;
  {
    // The inner block ends the life of the side files, and of the reference lock, before the data
    // files are closed at the bottom.
    ChildForms::SideFiles arrays(*this, checkOutArray, versionArray);
    // Each check-out stands to the left of the &&, so it is tried even after an earlier one
    // failed. The result is true only when the cell and all the children tried succeeded.
    all = CheckOut(arrays.CheckOut(), arrays.Version()) && all;
    if (m_land != nullptr && !m_land->UsesParentLandData()) all = m_land->CheckOut(arrays.CheckOut(), arrays.Version()) && all;
    for (uint32_t i = 0; i < GetNavMeshCount(); ++i) {
      if (NavMesh* navMesh = GetNavMeshAt(i)) all = navMesh->CheckOut(arrays.CheckOut(), arrays.Version()) && all;
    }
    CellRefLockScope lock;
    for (uint32_t i = 0; i < m_references.GetSize(); ++i) {
      if (QRNObjectREFR* reference = m_references[i]) all = reference->CheckOut(arrays.CheckOut(), arrays.Version()) && all;
    }
  }
  ChildForms::CloseDataFiles();
  return all;
}

bool QRNObjectCELL::SetChildFormsDeleted(bool deleted, QRNBitArrayFile* checkOutArray, QRNBitArrayFile* versionArray) {
  // References are marked in two passes, first checked out and collected under the lock, then
  // marked once the lock and the side files have been let go.
  QXTArray<QRNObjectREFR*> checkedOut;
  {
    ChildForms::SideFiles arrays(*this, checkOutArray, versionArray);
    if (m_land != nullptr && !m_land->IsDeleted() && !m_land->UsesParentLandData()) {
      if (!m_land->CheckOut(arrays.CheckOut(), arrays.Version())) return false;
      m_land->SetDeleted(deleted);
    }
    for (uint32_t i = 0; i < GetNavMeshCount(); ++i) {
      NavMesh* navMesh = GetNavMeshAt(i);
      if (navMesh == nullptr || navMesh->IsDeleted()) continue;
      if (!navMesh->CheckOut(arrays.CheckOut(), arrays.Version())) return false;
      navMesh->SetDeleted(deleted);
    }
    CellRefLockScope lock;
    for (uint32_t i = 0; i < m_references.GetSize(); ++i) {
      QRNObjectREFR* reference = m_references[i];
      if (reference == nullptr || reference->IsDeleted() || reference->IsTemporary()) continue;
      // A refusal here returns before the second pass, so no reference has been marked yet. The
      // land and navmeshes, which are marked as they are checked out, keep their new state.
      if (!reference->CheckOut(arrays.CheckOut(), arrays.Version())) return false;
      checkedOut.Add(reference);
    }
  }
  for (QRNObjectREFR* reference : checkedOut) reference->SetDeleted(deleted);
  ChildForms::CloseDataFiles();
  return true;
}

bool QRNObjectCELL::TryCheckOutNavMeshes(bool showMessage) {
  for (uint32_t i = 0; i < GetNavMeshCount(); ++i) {
    NavMesh* navMesh = GetNavMeshAt(i);
    if (navMesh == nullptr) continue;
    // Stops at the first refusal. Navmeshes checked out before it stay so, and the later ones are
    // not tried.
    if (!navMesh->CheckOutNavMesh(showMessage)) return false;
  }
  return true;
}

// ---- Forms the cell refers to -------------------------------------------------------------

void QRNObjectCELL::RemoveFormReferences(QRNForm* deletedForm) {
  if (deletedForm == nullptr) return;
  QRNForm::RemoveFormReferences(deletedForm);
  if (IsInterior() && m_extraData.GetCellSkyRegion() == deletedForm) m_extraData.SetCellSkyRegion(nullptr);
  // Cleared before the owner is looked up below, so a zone that is itself being deleted is no
  // longer asked for its owner.
  if (m_extraData.GetEncounterZone() == deletedForm) m_extraData.SetEncounterZone(nullptr);
  if (m_extraData.GetCellImageSpace() == deletedForm) m_extraData.SetCellImageSpace(nullptr);
  // Compared against the extra data but cleared through the cell's own setter, unlike the
  // neighbouring fields.
  if (m_extraData.GetCellWaterType() == deletedForm) SetWaterType(nullptr);
  QRNForm* owner = m_extraData.GetOwner();
  // The same fallback as in CollectReferencedForms: the cell's own owner first, then the zone's.
  if (owner == nullptr) {
    if (auto* zone = dynamic_cast<VLTEncounterZone*>(m_extraData.GetEncounterZone())) owner = zone->GetOwner();
  }
  // deletedForm is not null here, so a cell without an owner cannot match by accident.
  if (owner == deletedForm) {
    // Only the cell's own ownership can go; a zone's owner stays the zone's.
    m_extraData.SetOwner(nullptr);
    // Rank and global only qualify an owner, so they go with it; -1 stands for no rank.
    m_extraData.SetRank(-1);
    m_extraData.SetGlobal(nullptr);
  }
  // Tested on its own because the global can be deleted while the owner stays.
  if (m_extraData.GetGlobal() == deletedForm) m_extraData.SetGlobal(nullptr);
  if (m_extraData.GetCellMusicType() == deletedForm) m_extraData.SetCellMusicType(nullptr);
}

namespace {

// The forms a cell refers to for check-in, in the order they are tested and
// reported, each with its label in the report.
struct CellReferencedForm {
  const char* label;
  QRNForm* form;
};
// Must equal the number of slots CollectReferencedForms fills. The callers declare the array
// without initializers and read every slot, so a slot left unfilled would hold an indeterminate
// pointer.
constexpr int kReferencedFormCount = 8;

// A form that does not apply is stored as null and its slot kept, so the order stays fixed and
// both callers skip it. Worldspace and sky region exclude each other: an interior fills only the
// second, an exterior only the first.
void CollectReferencedForms(const QRNObjectCELL& cell, CellReferencedForm (&forms)[kReferencedFormCount]) {
  const ExtraDataList& extra = cell.GetExtraDataList();
  auto* zone = dynamic_cast<VLTEncounterZone*>(extra.GetEncounterZone());
  QRNForm* owner = extra.GetOwner();
  if (owner == nullptr && zone != nullptr) owner = zone->GetOwner();
  const bool interior = cell.IsInterior();
  forms[0] = {"WorldSpace", interior ? nullptr : cell.GetWorldSpace()};
  forms[1] = {"Sky Region", interior ? extra.GetCellSkyRegion() : nullptr};
  forms[2] = {"Encounter Zone", zone};
  forms[3] = {"Image Space", extra.GetCellImageSpace()};
  forms[4] = {"Water Type", cell.GetWaterType()};
  forms[5] = {"Owner form", owner};
  forms[6] = {"Ownership global variable", extra.GetGlobal()};
  forms[7] = {"Music Type", extra.GetCellMusicType()};
}

}  // namespace

bool QRNObjectCELL::CheckFormReferences(const QRNFormList* list) {
  if (!QRNForm::CheckFormReferences(list)) return false;
  CellReferencedForm forms[kReferencedFormCount];
  CollectReferencedForms(*this, forms);
  for (const CellReferencedForm& entry : forms) {
    // One form that cannot be checked in decides the result; empty slots pass.
    if (entry.form != nullptr && !CanCheckInReference(entry.form, this, list)) return false;
  }
  return true;
}

void QRNObjectCELL::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  CellReferencedForm forms[kReferencedFormCount];
  CollectReferencedForms(*this, forms);
  for (const CellReferencedForm& entry : forms) {
    // The same test over the same forms as CheckFormReferences, so the message names the forms
    // that made it fail. A change to one of the two belongs in the other.
    if (entry.form == nullptr || CanCheckInReference(entry.form, this, list)) continue;
    char text[260];
    // A long editor ID is cut to fit the buffer, still terminated; the cut then also takes the
    // closing quote and the separator.
    std::snprintf(text, sizeof(text), "%s (%08X) '%s', ", entry.label, entry.form->GetFormID(),
                  entry.form->GetFormEditorID());
    message.Append(text);
  }
}

void QRNObjectCELL::ClearFileList() {
  QRNForm::ClearFileList();
  // Beyond clearing the list, this changes state shared by the load code: the cell's worldspace
  // becomes the current one.
  QRNLoadContext::s_currentWorldSpace = GetWorldSpace();
}

void QRNObjectCELL::SetUseSkyLighting(bool use) { SetCellFlag(kCellFlagUseSkyLighting, use); }

// ---- Operations over the references -------------------------------------------------------

void QRNObjectCELL::AddReferenceToArray(QRNObjectREFR* reference) {
  if (reference != nullptr) AppendReference(reference);
}

void QRNObjectCELL::DeleteReferencesOfBaseObject(QRNForm* base, bool clearBase) {
  if (base == nullptr) return;
  // Matches are gathered under the lock and changed after it is released, so the calls below
  // neither hold it nor disturb a walk over the array.
  QXTArray<QRNObjectREFR*> matches;
  {
    CellRefLockScope lock;
    for (uint32_t i = 0; i < m_references.GetSize(); ++i) {
      if (m_references[i] != nullptr && m_references[i]->GetBaseObject() == base) matches.Add(m_references[i]);
    }
  }
  for (QRNObjectREFR* reference : matches) {
    reference->SetDeleted(true);
    reference->Set3D(nullptr, true);
    // The door at the other end loses its 3D as well, but it is not marked deleted and keeps its
    // base object.
    if (QRNObjectREFR* partner = reference->GetDestinationDoor()) partner->Set3D(nullptr, true);
    if (clearBase) reference->SetBaseObject(nullptr);
  }
}

void QRNObjectCELL::SetReferencesPhysicsKeyframed(bool keyframed) {
  CellRefLockScope lock;
  for (uint32_t i = 0; i < m_references.GetSize(); ++i) {
    if (m_references[i] != nullptr) m_references[i]->SetPhysicsKeyframed(keyframed);
  }
}

void QRNObjectCELL::SetReferences3DCulled(bool culled) {
  CellRefLockScope lock;
  for (uint32_t i = 0; i < m_references.GetSize(); ++i) {
    QRNObjectREFR* reference = m_references[i];
    NiAVObject* node = reference != nullptr ? reference->Get3D() : nullptr;
    // References without 3D have nothing to cull. Those that a static collection could take over
    // keep their culling state, whichever way the flag is set.
    if (node == nullptr || IsStaticCollectionCandidate(*reference)) continue;
    node->SetAppCulled(culled);
  }
}

// Appends to markers without clearing it, so a caller can gather from several cells into one
// array. The entries are plain pointers with no hold on the references.
void QRNObjectCELL::CollectDoorMarkers(QXTArray<QRNObjectREFR*>& markers) const {
  const QRNForm* doorMarker = QRNBuiltInForms::Get(BuiltInForm::DoorMarker);
  if (doorMarker == nullptr) return;
  CellRefLockScope lock;
  for (uint32_t i = 0; i < m_references.GetSize(); ++i) {
    QRNObjectREFR* reference = m_references[i];
    if (reference != nullptr && !reference->IsDeleted() && reference->GetBaseObject() == doorMarker) markers.Add(reference);
  }
}

void QRNObjectCELL::SetLODVisibilityData(std::unique_ptr<TerrainVisibilityData> data) {
  // The interior test comes first so that an interior cell is not checked out for nothing. On
  // either early return the data is freed with the parameter.
  if (IsInterior() || !TryCheckOut()) return;
  if (m_exterior == nullptr) AllocateCellData();
  m_exterior->m_terrainVisibility = std::move(data);
}

// Builds the copy in order: the cell itself, its navmeshes, then its references. The one formMap
// goes through all the duplications. An exterior cell gives null.
QRNObjectCELL* QRNObjectCELL::DuplicateInteriorCell(QRNDuplicateMap* formMap, ReferenceHandleMap* referenceMap) {
  if (!IsInterior()) return nullptr;
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  auto* copy = dynamic_cast<QRNObjectCELL*>(QRNForm::CreateDuplicate(true, formMap));
  if (copy == nullptr) return nullptr;
  if (handler != nullptr) handler->AddForm(copy);
  for (uint32_t i = 0; i < GetNavMeshCount(); ++i) {
    NavMesh* navMesh = GetNavMeshAt(i);
    if (navMesh == nullptr || navMesh->IsDeleted()) continue;
    QXTSmartPointer<NavMesh> duplicate(dynamic_cast<NavMesh*>(navMesh->CreateDuplicate(false, formMap)));
    if (!duplicate) continue;
    // The navmesh is tied to the new cell before it is added there; the copy was made from one
    // that belongs to this cell.
    duplicate->SetPathingCellFromCell(copy);
    copy->AddNavMesh(duplicate);
  }
  // The references are listed under the lock and duplicated outside it. Temporary and deleted ones
  // are left out.
  QXTArray<QRNObjectREFR*> sources;
  {
    CellRefLockScope lock;
    for (uint32_t i = 0; i < m_references.GetSize(); ++i) {
      QRNObjectREFR* reference = m_references[i];
      if (reference != nullptr && !reference->IsTemporary() && !reference->IsDeleted()) sources.Add(reference);
    }
  }
  for (QRNObjectREFR* reference : sources) {
    QRNForm* form = reference->CreateDuplicate(false, formMap);
    QRNObjectREFR* duplicate = form != nullptr ? form->AsReference() : nullptr;
    if (duplicate == nullptr) continue;
    copy->AddReference(duplicate);
    // The duplicate becomes persistent if the source was, or if it needs to be for reasons of its
    // own.
    if (reference->IsPersistent() || duplicate->RequiresPersistence(true)) duplicate->SetPersistent(true);
    if (referenceMap != nullptr) {
      QXPointerHandle<QRNObjectREFR> from;
      QXPointerHandle<QRNObjectREFR> to;
      reference->GetHandle(from);
      duplicate->GetHandle(to);
      // Records each pair as source first, duplicate second, so a caller can translate handles
      // from the old cell to the new one.
      referenceMap->emplace_back(from, to);
    }
  }
  return copy;
}

void QRNObjectCELL::FixDistantLODNormals() {
  if (m_land == nullptr) return;
  // Remembered so that the land is unloaded at the end only if it was loaded here; data that was
  // already in use stays.
  const bool loadedHere = !m_land->IsDataLoaded();
  if (loadedHere) m_land->LoadData(false, false);
  const bool onlyActiveFile = SettingValue("bOnlyActiveFileForRefFix:General", true);
  const bool forceCheckOut = SettingValue("bForceCheckOutOnRefFix:General", false);
  QXTArray<QRNObjectREFR*> references;
  {
    CellRefLockScope lock;
    for (uint32_t i = 0; i < m_references.GetSize(); ++i) {
      if (m_references[i] != nullptr && m_references[i]->HasDistantLOD()) references.Add(m_references[i]);
    }
  }
  for (QRNObjectREFR* reference : references) {
    uint32_t first = 0;
    uint32_t second = 0;
    float third = 0.0f;
    reference->GetExtraDataList().GetDistantData(first, second, third);
    // The stored normal has its x and y as raw float bits in two integers and its z as a plain
    // float. Both normals are brought to unit length, so only their direction is compared.
    const QRNPoint3 stored = UnitLength(QRNPoint3{FloatOfBits(first), FloatOfBits(second), third});
    QRNPoint3 smooth;
    QRNPoint3 face;
    m_land->GetNormalsAt(reference->GetPosition(), smooth, face);
    const QRNPoint3 land = UnitLength(smooth);
    // The comparison is exact, so even a difference in the last bit counts as changed.
    if (stored.x == land.x && stored.y == land.y && stored.z == land.z) continue;
    bool allowed = false;
    bool warn = false;
    // In this mode nothing is checked out. A reference whose last file lacks the flag is skipped
    // without a warning, since warn stays false.
    if (onlyActiveFile) {
      const QRNFile* last = reference->GetLastFile();
      allowed = last != nullptr && last->GetStateFlag3();
    } else if (reference->IsNotCheckedOutByOther() && reference->TryCheckOut()) {
      allowed = true;
    } else if (forceCheckOut) {
      // The other user's check-out is undone against the side file of the reference's first master.
      QRNVersionControlServices* services = QRNVersionControlServices::Get();
      QRNFile* firstFile = reference->GetFile(0);
      bool opened = false;
      QRNBitArrayFile* userArray =
          services != nullptr && firstFile != nullptr ? services->OpenSideFile(firstFile, QRNSideFile::kCheckOut, &opened) : nullptr;
      reference->UndoCheckOut(userArray);
      // Closed only if this call opened it; a side file that was already open is left to whoever
      // opened it.
      if (opened && userArray != nullptr) services->CloseSideFile(userArray);
      allowed = reference->TryCheckOut();
      // The second attempt decides: after the undo the reference is either checked out and
      // corrected below, or reported.
      warn = !allowed;
    } else {
      warn = true;
    }
    if (allowed) {
      // Written in the layout it was read in, x and y as bits and z as a float, so the next run
      // reads back the same normal.
      reference->GetExtraDataList().SetDistantData(BitsOfFloat(land.x), BitsOfFloat(land.y), land.z);
    } else if (warn) {
      char description[512];
      reference->GetDescription(description, sizeof(description));
      ReportWarning(WarningCategory::Default, "Could not check out : %s", description);
    }
  }
  if (loadedHere) m_land->UnloadData();
}
