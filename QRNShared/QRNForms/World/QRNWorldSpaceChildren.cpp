// A worldspace's operations over its cells under version control: the group
// order of the writer, the children check, check-out and deletion with the
// cells, the removal of the cells from a form list, the check-in test of the
// forms the worldspace refers to, and the deletion of a base object's
// references in every cell.

#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

#include <cstdio>

#include "QRNShared/FileIO/DataHandlerEditorHooks.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNRecordHeader.h"
#include "QRNShared/QRNForms/World/ChildFormVersionControl.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QXCore/QXString.h"

namespace {

// The cells of the map in map order, then the persistent cell: the order
// every walk over a worldspace's children takes.
QXTArray<QRNObjectCELL*> WorldChildCells(const QRNWorldSpace& world) {
  // The pointers are copied out first, so callers check out, flag or edit the cells after the walk
  // over the map has ended. The array owns nothing, and a worldspace without a persistent cell
  // yields one entry fewer.
  QXTArray<QRNObjectCELL*> cells;
  world.GetCellMap().ForEach([&](QRNObjectCELL* cell) { cells.Add(cell); });
  if (world.GetPersistentCell() != nullptr) cells.Add(world.GetPersistentCell());
  return cells;
}

// The forms a worldspace refers to for check-in, in the order they are
// tested and reported, each with its label in the report.
struct WorldReferencedForm {
  const char* label;
  QRNForm* form;
};
// The reference-to-array parameter below ties both callers to this count at compile time. Their
// arrays start uninitialised, so a ninth form needs this number raised and its slot filled
// together, or the loops would read an indeterminate pointer.
constexpr int kWorldReferencedFormCount = 8;

void CollectWorldReferencedForms(const QRNWorldSpace& world,
                                 WorldReferencedForm (&forms)[kWorldReferencedFormCount]) {
  forms[0] = {"Encounter Zone", world.GetEncounterZone()};
  forms[1] = {"Lighting Template", world.GetLightingTemplate()};
  forms[2] = {"Location", world.GetOwnLocation()};
  forms[3] = {"Music Type", world.GetMusic()};
  forms[4] = {"Climate", world.GetClimate()};
  forms[5] = {"Water Type", world.GetWater()};
  forms[6] = {"LOD Water Type", world.GetLODWater()};
  forms[7] = {"Parent World", world.GetParent()};
}

}  // namespace

bool QRNWorldSpace::PrecedesGroup(const QRNRecordHeader* groupHeader) const {
  if (groupHeader == nullptr || !groupHeader->IsGroup()) return false;
  const uint32_t label = groupHeader->GetGroupLabel();
  switch (groupHeader->GetGroupType()) {
    case QRNObjectCELL::kGroupTop: return QRNFormIDListView::PrecedesGroup(groupHeader);
    // For the two children groups the label is read as a form ID. The cast also rejects an ID that
    // finds nothing or a form of another type, and the answer is then false; otherwise
    // FormTypeBelow decides against the form found.
    case QRNObjectCELL::kGroupWorldChildren: {
      const QRNForm* world = dynamic_cast<QRNWorldSpace*>(QRNForm::LookupByID(label));
      return world != nullptr && FormTypeBelow(world);
    }
    case QRNObjectCELL::kGroupCellChildren: {
      const QRNForm* cell = dynamic_cast<QRNObjectCELL*>(QRNForm::LookupByID(label));
      return cell != nullptr && FormTypeBelow(cell);
    }
    case 7: return true;
    default: return false;
  }
}

// Works by removal: each cell leaves the list, then the cell's method of the same name deals with
// its own children. The result is true when at least one of these calls reported a removal; a null
// list gives false.
bool QRNWorldSpace::AddChildFormsToList(QRNFormList* list) {
  if (list == nullptr) return false;
  bool removed = false;
  for (QRNObjectCELL* cell : WorldChildCells(*this)) {
    // The call stands left of the || so that it runs even once removed is true; the other way
    // round, everything after the first removal would be skipped.
    removed = ChildForms::RemoveFromList(*list, cell) || removed;
    removed = cell->AddChildFormsToList(list) || removed;
  }
  return removed;
}

bool QRNWorldSpace::CanDelete() {
  for (QRNObjectCELL* cell : WorldChildCells(*this)) {
    if (!cell->IsNotCheckedOutByOther()) return ChildForms::RefuseForChild("Cell", *cell);
    if (!cell->CanDelete()) return false;
  }
  return true;
}

bool QRNWorldSpace::CheckOutWithChildren(QRNBitArrayFile* checkOutArray, QRNBitArrayFile* versionArray) {
  bool all = true;
  {
    ChildForms::SideFiles arrays(*this, checkOutArray, versionArray);
    // A failure does not stop the pass: with the call on the left of &&, the remaining cells are
    // still tried. If the second of three cells fails, the third is tried all the same and the
    // result is false.
    all = CheckOut(arrays.CheckOut(), arrays.Version()) && all;
    for (QRNObjectCELL* cell : WorldChildCells(*this)) {
      all = cell->CheckOut(arrays.CheckOut(), arrays.Version()) && all;
      all = cell->CheckOutWithChildren(arrays.CheckOut(), arrays.Version()) && all;
    }
  }
  ChildForms::CloseDataFiles();
  return all;
}

bool QRNWorldSpace::SetChildFormsDeleted(bool deleted, QRNBitArrayFile* checkOutArray, QRNBitArrayFile* versionArray) {
  bool done = true;
  {
    ChildForms::SideFiles arrays(*this, checkOutArray, versionArray);
    for (QRNObjectCELL* cell : WorldChildCells(*this)) {
      if (cell->IsDeleted()) continue;
      char status[512];
      if (cell == m_persistentCell) {
        std::snprintf(status, sizeof status, "Deleting Persistent Cell - (%08X)", cell->GetFormID());
      } else {
        std::snprintf(status, sizeof status, "Deleting Cell - (%08X) %s", cell->GetFormID(), cell->GetFormEditorID());
      }
      DataHandlerEditorHooks::SetStatusBarText(kProgressStatusPart, status);
      // Order matters: the cell is checked out before its children are touched, and a refusal
      // short-circuits the second call. Unlike CheckOutWithChildren, the first failure ends the
      // walk; cells handled earlier keep their new flag, since nothing is rolled back here.
      // Leaving by break keeps CloseDataFiles on the failure path too.
      if (!cell->CheckOut(arrays.CheckOut(), arrays.Version()) ||
          !cell->SetChildFormsDeleted(deleted, arrays.CheckOut(), arrays.Version())) {
        done = false;
        break;
      }
      // Only the flag: the cell's children were handled just above.
      const uint32_t flags = cell->GetFlags();
      cell->SetFlags(deleted ? (flags | kFlagDeleted) : (flags & ~kFlagDeleted));
    }
  }
  ChildForms::CloseDataFiles();
  return done;
}

bool QRNWorldSpace::CheckFormReferences(const QRNFormList* list) {
  if (!QRNFormIDListView::CheckFormReferences(list)) return false;
  WorldReferencedForm forms[kWorldReferencedFormCount];
  CollectWorldReferencedForms(*this, forms);
  for (const WorldReferencedForm& entry : forms) {
    // An empty slot passes. The first form that cannot be checked in settles the answer;
    // ReportFormReferences runs the same test over all of them to name each one.
    if (entry.form != nullptr && !CanCheckInReference(entry.form, this, list)) return false;
  }
  return true;
}

void QRNWorldSpace::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNFormIDListView::ReportFormReferences(list, message);
  WorldReferencedForm forms[kWorldReferencedFormCount];
  CollectWorldReferencedForms(*this, forms);
  for (const WorldReferencedForm& entry : forms) {
    if (entry.form == nullptr || CanCheckInReference(entry.form, this, list)) continue;
    char text[260];
    // One piece per failing form is added after the base class's text, as in "Climate (0001A2B3)
    // 'Name', "; the comma and space stay after the last one. A piece longer than 259 characters
    // is cut.
    std::snprintf(text, sizeof(text), "%s (%08X) '%s', ", entry.label, entry.form->GetFormID(),
                  entry.form->GetFormEditorID());
    message.Append(text);
  }
}

void QRNWorldSpace::DeleteReferencesOfBaseObject(QRNForm* base, bool clearBase) {
  if (base == nullptr) return;
  for (QRNObjectCELL* cell : WorldChildCells(*this)) cell->DeleteReferencesOfBaseObject(base, clearBase);
}

void QRNWorldSpace::FixDistantLODNormals() {
  // Just the cells of the map, without the persistent cell that WorldChildCells would add.
  QXTArray<QRNObjectCELL*> cells;
  GetCellMap().ForEach([&](QRNObjectCELL* cell) { cells.Add(cell); });
  for (QRNObjectCELL* cell : cells) {
    if (cell != nullptr) cell->FixDistantLODNormals();
  }
}

void QRNWorldSpace::UpdateDistantRefDataForAll() {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return;
  handler->ForEachFormOfType(kFormTypeWRLD, [](QRNForm* form) -> uint32_t {
    if (auto* worldSpace = dynamic_cast<QRNWorldSpace*>(form)) worldSpace->FixDistantLODNormals();
    return 1;
  });
}
