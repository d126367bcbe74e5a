// A cell's initialisation after all data files are loaded (resolving what
// Load kept as IDs, initialising its references and navmeshes, and the
// consistency checks with their optional repairs), its duplication and the
// emptiness test of the editor's cell lists (see QRNObjectCELL.h).

#include "QRNShared/QRNForms/World/QRNObjectCELL.h"

#include <atomic>

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/World/CellRefLockScope.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/VLTEncounterZone.h"
#include "QRNShared/QRNForms/World/VLTLocation.h"
#include "QRNShared/QRNForms/World/VLTLightingTemplate.h"
#include "QRNShared/Regions/QRNRegion.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/Setting.h"
#include "QXMain/SettingT.h"

namespace QRNCellInitSettings {
SettingT<INISettingCollection> bFindDanglingCellsOnInit(false, "bFindDanglingCellsOnInit:General");
SettingT<INISettingCollection> bFixBadLocRefsOnInit(false, "bFixBadLocRefsOnInit:General");
SettingT<INISettingCollection> bDeleteBadCoordCellOnInit(false, "bDeleteBadCoordCellOnInit:General");
SettingT<INISettingCollection> iCheckCellRegionsOnInit(int32_t(0), "iCheckCellRegionsOnInit:General");
}  // namespace QRNCellInitSettings

namespace {

constexpr uint32_t kMaxCellNameLength = 33;
constexpr int32_t kMaxValidGrid = 100;
// More missing cells than this around an exterior cell make it look dangling.
constexpr int32_t kDanglingMissingCells = 5;

std::atomic<int32_t> g_initializingCells{0};

void LowerNotBelowZero(std::atomic<int32_t>& count) {
  int32_t value = count.load();
  while (!count.compare_exchange_weak(value, value > 0 ? value - 1 : 0)) {
  }
}

// Counts the markers of one kind among the references initialised in one
// call; the second and later ones are reported with the cell's description.
class MarkerCount {
 public:
  MarkerCount(BuiltInForm marker, const char* format) : m_marker(QRNBuiltInForms::Get(marker)), m_format(format) {}
  void Visit(const QRNObjectREFR* reference, const char* cellDescription) {
    if (m_marker == nullptr || reference->GetBaseObject() != m_marker) return;
    if (++m_count > 1) ReportWarning(WarningCategory::MasterFile, m_format, cellDescription);
  }

 private:
  const QRNForm* m_marker;
  const char* m_format;
  uint32_t m_count = 0;
};

// A land holds data when any of its height, colour or texture flags is set.
bool LandHasData(const QRNObjectLAND* land) {
  return land != nullptr && (land->GetLandFlags() & QRNObjectLAND::kContentFlags) != 0;
}

}  // namespace

int32_t QRNObjectCELL::GetInitializingCellCount() { return g_initializingCells.load(); }

void QRNObjectCELL::InitItem() {
  if (!IsInitialized()) {
    InitOnce();
    CheckEarlyReferencesPersistence();
  }
  CheckDanglingCell();
  QXTArray<QRNObjectREFR*> misplaced;
  InitReferences(misplaced);
  // Each navmesh under the array's read lock (GetNavMeshAt takes it per element).
  for (uint32_t index = 0; NavMesh* navMesh = GetNavMeshAt(index); ++index) navMesh->InitItem();
  FixMisplacedReferences(misplaced);
  CheckHandTaggedLocation();
  if (!IsInterior()) {
    CheckGridCoordinates();
    CheckRegions();
  }
}

void QRNObjectCELL::InitOnce() {
  // The warnings of this part are counted from zero and summarised once.
  const uint32_t savedWarnings = GetWarningCount();
  SetWarningCount(0);
  int32_t count = g_initializingCells.fetch_add(1) + 1;
  if (count < 0) g_initializingCells.store(0);

  m_extraData.InitItem(this);
  // An exterior cell's name is not shown in game: a localized name loses its
  // text and keeps its string ID; a plain name is kept, since clearing it
  // would drop it from the next save of a plugin that is not localized.
  if (!IsInterior() && GetName().IsTagged()) GetName().SetText("");
  SetInitialized(true);
  if (GetName().GetLength() > kMaxCellNameLength) {
    ReportWarning(WarningCategory::Cells,
                  "Cell name %s for cell %s (%08X) is too long. The maximum length allowed is 33 characters.",
                  GetName().GetText(), GetFormEditorID(), GetFormID());
  }

  LowerNotBelowZero(g_initializingCells);
  const uint32_t reported = GetWarningCount();
  SetWarningCount(savedWarnings);
  if (reported > 0) {
    if (IsInterior()) {
      ReportWarning(WarningCategory::Cells,
                    "Errors were encountered during InitItem for interior cell:\n\n有关详细信息，查看警告。");
    } else if (const QRNWorldSpace* worldSpace = GetWorldSpace()) {
      ReportWarning(WarningCategory::Cells,
                    "初始化外部单元过程中出现错误:\n\nCell '%s' (%08X) at (%i, %i) in world %s (%08X)\n\n有关详细信息，查看Warnings。",
                    GetFormEditorID(), GetFormID(), GetGridX(), GetGridY(), worldSpace->GetFormEditorID(),
                    worldSpace->GetFormID());
    } else {
      ReportWarning(WarningCategory::Cells,
                    "初始化外部单元过程中出现错误:\n\n单元 '%s' (%08X) 在 (%i, %i) 里未知世界\n\nCheck Warnings for details.",
                    GetFormEditorID(), GetFormID(), GetGridX(), GetGridY());
    }
  }

  if (m_lightingTemplateID != 0 && m_lightingTemplate == nullptr) {
    uint32_t formID = m_lightingTemplateID;
    ResolveFormIDLoadOrder(formID, GetLastFile());
    QRNForm* found = QRNForm::LookupByID(formID);
    if (auto* lightingTemplate = dynamic_cast<VLTLightingTemplate*>(found)) {
      SetLightingTemplate(lightingTemplate);
    } else if (found == nullptr) {
      // The ID stays, so that a save writes back what was read.
      ReportWarning(WarningCategory::MasterFile, "Unable to find lighting template (%08X) for cell '%s' (%08X).",
                    formID, GetFormEditorID(), GetFormID());
    }
  }
}

void QRNObjectCELL::CheckEarlyReferencesPersistence() const {
  CellRefLockScope lock;
  for (uint32_t index = m_references.GetSize(); index-- > 0;) {
    const QRNObjectREFR* reference = m_references[index];
    if (reference != nullptr && reference->IsInitialized() && reference->GetParentCell() == this) {
      reference->CheckPersistenceLocation();
    }
  }
}

void QRNObjectCELL::CheckDanglingCell() const {
  if (!QRNCellInitSettings::bFindDanglingCellsOnInit.GetBool() || IsInterior() || IsPersistentCell()) return;
  const QRNWorldSpace* worldSpace = GetWorldSpace();
  if (worldSpace == nullptr) return;
  int32_t missing = 0;
  for (int32_t dx = -1; dx <= 1; ++dx) {
    for (int32_t dy = -1; dy <= 1; ++dy) {
      if (worldSpace->GetCellAt(QRNWorldSpace::PackCoordinates(GetGridX() + dx, GetGridY() + dy)) == nullptr) ++missing;
    }
  }
  if (missing > kDanglingMissingCells) {
    ReportWarning(WarningCategory::Cells, "Cell at (%i, %i) in world %s (%08X) may be a dangling cell.", GetGridX(),
                  GetGridY(), worldSpace->GetFormEditorID(), worldSpace->GetFormID());
  }
}

void QRNObjectCELL::InitReferences(QXTArray<QRNObjectREFR*>& misplaced) {
  char description[512];
  GetDescription(description, sizeof(description));
  MarkerCount cocMarkers(BuiltInForm::COCMarkerHeading, "Cell contains more than one COC marker:\r\n%s");
  MarkerCount northMarkers(BuiltInForm::NorthMarker, "Cell contains more than one north marker:\r\n%s");
  MarkerCount waterCurrentMarkers(BuiltInForm::CellWaterCurrentMarker,
                                  "Cell contains more than one water current marker:\r\n%s");
  // The worldspace's persistent cell holds references from all over the world.
  const bool checksPlace = !IsInterior() && !IsPersistentCell();
  CellRefLockScope lock;
  // A reference's InitItem may move references between cells: walk a copy.
  const QXTArray<QRNObjectREFR*> references = m_references;
  for (uint32_t index = references.GetSize(); index-- > 0;) {
    QRNObjectREFR* reference = references[index];
    if (reference == nullptr || reference->IsInitialized()) continue;
    reference->InitItem();
    if (reference->IsDeleted()) continue;
    cocMarkers.Visit(reference, description);
    northMarkers.Visit(reference, description);
    waterCurrentMarkers.Visit(reference, description);
    const QRNPoint3& position = reference->GetPosition();
    if (checksPlace && !IsPointInCell(position.x, position.y)) misplaced.InsertAt(0, reference);
  }
}

void QRNObjectCELL::FixMisplacedReferences(const QXTArray<QRNObjectREFR*>& misplaced) {
  char description[512];
  GetDescription(description, sizeof(description));
  QRNWorldSpace* worldSpace = GetWorldSpace();
  for (QRNObjectREFR* reference : misplaced) {
    ReportWarning(WarningCategory::MasterFile, "Reference attached to wrong cell for its location:\n%s", description);
    if (!QRNCellInitSettings::bFixBadLocRefsOnInit.GetBool()) continue;
    QRNObjectCELL* target = nullptr;
    if (reference->IsNotCheckedOutByOther() && worldSpace != nullptr) {
      target = worldSpace->GetCellAtPosition(reference->GetPosition());
      if (target == nullptr) {
        ReportWarning(WarningCategory::MasterFile, "Bad cell value. Attempting to force ref to (0, 0)");
        target = worldSpace->GetCellAtPosition(QRNPoint3{});
      }
    }
    // Forced back into this very cell, the reference would stay where it is.
    if (target != nullptr && target != this && reference->TryCheckOut()) {
      worldSpace->SetAltered(true);
      target->SetAltered(true);
      target->AddReference(reference);
    } else {
      ReportWarning(WarningCategory::MasterFile, "-Unable to fix reference.");
    }
  }
}

void QRNObjectCELL::CheckGridCoordinates() {
  if (!QRNCellInitSettings::bDeleteBadCoordCellOnInit.GetBool()) return;
  const int32_t x = GetGridX();
  const int32_t y = GetGridY();
  if (x >= -kMaxValidGrid && x <= kMaxValidGrid && y >= -kMaxValidGrid && y <= kMaxValidGrid) return;
  if (TryCheckOut()) {
    // The flag alone: the deletion's questions and child bookkeeping do not apply while loading.
    SetFlags(GetFlags() | kFlagDeleted);
  } else if (const QRNWorldSpace* worldSpace = GetWorldSpace()) {
    ReportWarning(WarningCategory::Cells, "Unable to delete invalid coord cell (%i, %i) (%08X) in world '%s' (%08X).", x,
                  y, GetFormID(), worldSpace->GetFormEditorID(), worldSpace->GetFormID());
  } else {
    ReportWarning(WarningCategory::Cells, "Unable to delete invalid coord cell (%i, %i) (%08X) in UNKNOWN worldspace.", x,
                  y, GetFormID());
  }
}

void QRNObjectCELL::CheckRegions() {
  const int32_t mode = QRNCellInitSettings::iCheckCellRegionsOnInit.GetInt();
  QRNRegionList* regions = GetRegionList(false);
  if ((mode != 1 && mode != 2) || regions == nullptr) return;
  const float x0 = float(GetGridX()) * QRNWorldSpace::kCellSize;
  const float y0 = float(GetGridY()) * QRNWorldSpace::kCellSize;
  const float x1 = x0 + QRNWorldSpace::kCellSize;
  const float y1 = y0 + QRNWorldSpace::kCellSize;
  const QRNWorldSpace* worldSpace = GetWorldSpace();
  // Last to first, so that a removal leaves the entries still to visit in place.
  for (uint32_t index = regions->GetCount(); index-- > 0;) {
    QRNForm* form = regions->GetAt(index);
    const auto* region = dynamic_cast<const QRNRegion*>(form);
    if (region == nullptr) continue;
    bool touches = false;
    for (uint32_t area = 0; area < region->GetAreaCount() && !touches; ++area) {
      touches = region->GetArea(area)->OverlapsRect({x0, y0}, {x1, y1});
    }
    if (touches) continue;
    if (worldSpace != nullptr) {
      ReportWarning(WarningCategory::MasterFile, "Cell (%i, %i) in worldspace '%s' has invalid region '%s' (%08X).",
                    GetGridX(), GetGridY(), worldSpace->GetFormEditorID(), region->GetFormEditorID(),
                    region->GetFormID());
    } else {
      ReportWarning(WarningCategory::MasterFile, "Cell (%i, %i) in worldspace UNKNOWN has invalid region '%s' (%08X).",
                    GetGridX(), GetGridY(), region->GetFormEditorID(), region->GetFormID());
    }
    if (mode != 2) continue;
    if (TryCheckOut()) {
      regions->Remove(form);
    } else {
      ReportWarning(WarningCategory::MasterFile, "Could not fix because cell was checked out.");
    }
  }
}

QRNForm* QRNObjectCELL::CreateDuplicate(bool makeEditorID, QRNDuplicateMap* map) {
  if (IsInterior()) return nullptr;
  QRNForm* form = QRNForm::CreateDuplicate(makeEditorID, map);
  auto* copy = dynamic_cast<QRNObjectCELL*>(form);
  if (copy == nullptr) return form;
  // The copy of a worldspace's persistent cell is one too, so that its
  // references stay persistent (the copy is not their parent cell).
  if (IsPersistentCell()) copy->SetFlags(copy->GetFlags() | kFlagPersistent);

  // The land: a new land of the copy (the copy is its parent) with this land's data.
  if (m_land != nullptr) {
    QRNObjectLAND* land = copy->EnsureLand();
    land->CopyForm(m_land);
    land->SetParentCell(copy);  // the copy takes this land's cell along with its data
    land->SetAltered(true);
  }
  // The navmeshes that are not deleted, each with the copy as its parent.
  for (uint32_t index = 0; NavMesh* navMesh = GetNavMeshAt(index); ++index) {
    if (navMesh->IsDeleted()) continue;
    QXTSmartPointer<NavMesh> duplicate(dynamic_cast<NavMesh*>(navMesh->CreateDuplicate(false, map)));
    if (!duplicate) continue;
    duplicate->SetPathingCellFromCell(copy);
    copy->AddNavMesh(duplicate);
  }
  // The references: not working copies; persistent ones only from a persistent cell.
  QXTArray<QRNObjectREFR*> references;
  {
    CellRefLockScope lock;
    for (uint32_t index = m_references.GetSize(); index-- > 0;) {
      QRNObjectREFR* reference = m_references[index];
      if (reference == nullptr || reference->IsTemporary()) continue;
      if (!reference->IsPersistent() || IsPersistentCell()) references.Add(reference);
    }
  }
  for (QRNObjectREFR* reference : references) {
    QRNForm* duplicateForm = reference->CreateDuplicate(false, map);
    QRNObjectREFR* duplicate = duplicateForm != nullptr ? duplicateForm->AsReference() : nullptr;
    if (duplicate == nullptr) continue;
    duplicate->SetPersistent(copy->IsPersistentCell());
    copy->AddReference(duplicate);
    duplicate->SetAltered(true);
  }
  return copy;
}

bool QRNObjectCELL::CannotFastTravel() const {
  const bool bit = (m_cellFlags & kCellFlagFastTravel) != 0;
  if (IsInterior()) return !bit;
  if (bit) return true;
  const QRNWorldSpace* worldSpace = GetWorldSpace();
  return worldSpace != nullptr && (worldSpace->GetDataFlags() & QRNWorldSpace::kDataNoFastTravel) != 0;
}

void QRNObjectCELL::SetCannotFastTravel(bool cannot) { SetCellFlag(kCellFlagFastTravel, IsInterior() ? !cannot : cannot); }

void QRNObjectCELL::SetOffLimits(bool offLimits) {
  SetFlags(offLimits ? GetFlags() | kFlagOffLimits : GetFlags() & ~kFlagOffLimits);
}

void QRNObjectCELL::SetCannotWait(bool cannot) {
  if (IsInterior()) SetFlags(cannot ? GetFlags() | kFlagCannotWait : GetFlags() & ~kFlagCannotWait);
}

bool QRNObjectCELL::CannotWaitHere() const {
  if (IsInterior()) return (GetFlags() & kFlagCannotWait) != 0;
  const QRNWorldSpace* worldSpace = GetWorldSpace();
  return worldSpace != nullptr && worldSpace->IsFlagBit19Set();
}

bool QRNObjectCELL::IsEmptyCell() const {
  if (GetReferenceCount() > 0) return false;
  if (LandHasData(m_land)) return false;
  if (CannotFastTravel()) return false;
  const QRNWorldSpace* worldSpace = IsInterior() ? nullptr : GetWorldSpace();
  if (worldSpace != nullptr && (worldSpace->GetDataFlags() & QRNWorldSpace::kDataNoFastTravel) != 0) return false;
  if (IsInterior() ? (GetFlags() & kFlagCannotWait) != 0 : worldSpace != nullptr && worldSpace->IsFlagBit19Set()) {
    return false;
  }
  if (IsInterior() && (m_cellFlags & kCellFlagHasWater) != 0) return false;
  if (!GetName().IsEmpty()) return false;
  for (uint8_t type : {kExtraCellSkyRegion, kExtraCellImageSpace, kExtraCellWaterType, kExtraCellMusicType}) {
    if (m_extraData.HasType(type)) return false;
  }
  if (m_waterHeight < 2147483648.0f) return false;
  return GetEditorID().c_str()[0] == '\0';
}

void QRNObjectCELL::CheckHandTaggedLocation() const {
  // The encounter zone's location wins in game over a location tagged on the cell by hand.
  auto* zone = dynamic_cast<VLTEncounterZone*>(GetEncounterZone());
  if (zone == nullptr || zone->GetFormID() == VLTEncounterZone::kNoZoneZoneID) return;
  const QRNForm* handTagged = m_extraData.GetLocation();
  if (handTagged == nullptr) return;
  if (zone->IsInitialized()) {
    const QRNForm* applied = zone->GetLocation();
    if (applied == nullptr || applied == handTagged) return;
  } else if (zone->GetLocationID() == 0 || zone->GetLocationID() == handTagged->GetFormID()) {
    return;  // not initialised yet: the zone's location is still a form ID
  }
  ReportWarning(WarningCategory::MasterFile,
                "Cell '%s' (%08X) has a hand tagged location and an encounter zone applied location. Hand tagged "
                "location will be ignored in game.",
                GetFormEditorID(), GetFormID());
}
