// Data-wide maintenance of world data: the duplicate-reference check, the
// export of exterior cell positions and the minimisation of reference
// persistence in the first master.

#include <cerrno>
#include <cmath>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "Platform/Win32/Win32Window.h"
#include "QRNShared/FileIO/DataHandlerEditorHooks.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormIDMapWalk.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/VLTLargeRefData.h"
#include "QRNShared/Regions/QRNRegion.h"
#include "QRNShared/misc/CheckInPassServices.h"
#include "QRNShared/FileIO/QRN.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/SettingT.h"
#include "QXSystem/QXFile.h"

namespace {

SettingT<INISettingCollection> bDisableDuplicateReferenceCheck(true, "bDisableDuplicateReferenceCheck:General");
SettingT<INISettingCollection> bMinimizeRefPersistence(true, "bMinimizeRefPersistence:General");

constexpr uint32_t kWriteBuffer = 10240;
constexpr int kStatusPart = 2;
constexpr char kPositionFile[] = "COCInfo.dat";

// The cells of interest to the persistence rules: the parent cell of a
// reference (its persistent cell for a worldspace's persistent reference).
bool InSameCell(const QRNObjectREFR* a, const QRNObjectREFR* b) { return a->GetParentCell() == b->GetParentCell(); }

// A user reference needs nothing from the reference it uses when it is an
// ordinary temporary reference of the same cell: not persistent, not an
// actor, without a location reference type and not a large reference.
bool UserIsPlainNeighbour(const QRNObjectREFR* user, const QRNObjectREFR* reference) {
  return !user->IsPersistent() && !user->HasNPCBase() && user->GetLocationRefType() == nullptr &&
         !VLTLargeRefData::IsLargeReference(user) && InSameCell(user, reference);
}

// Writes text to file; false when the file took fewer bytes.
bool WriteText(QXFile& file, const char* text) {
  const uint32_t length = uint32_t(std::strlen(text));
  return file.Write(text, length) == length;
}

void ReportFileFailure(const char* action, const char* path, int error) {
  ReportWarning(WarningCategory::Default, "Unable to %s file \"%s\": %s.", action, path,
                error != 0 ? std::strerror(error) : "write error");
}

}  // namespace

uint32_t QRNDataHandler::RemoveDuplicateReferences() {
  if (bDisableDuplicateReferenceCheck.GetBool()) return 0;
  const int answer = ShowMessageBox(
      "Run duplicate reference check for all references in all cells? (This may take some time)\r\n"
      "To no longer see this message set bDisableDuplicateReferenceCheck=1 in your VardelEditorCustom.ini.",
      "Confirm", MB_YESNO | MB_TASKMODAL | MB_TOPMOST);
  if (answer != IDYES) return 0;
  uint32_t deleted = 0;
  for (QRNObjectCELL* cell : m_interiorCells) {
    if (cell != nullptr) deleted += cell->DeleteAllDuplicates();
  }
  for (QRNForm* form : m_formsByType[kFormTypeWRLD]) {
    if (auto* worldSpace = dynamic_cast<QRNWorldSpace*>(form)) deleted += worldSpace->DeleteAllDuplicates();
  }
  if (deleted != 0) ReportWarning(WarningCategory::Cells, "%d duplicate references were removed.\r\n", int(deleted));
  return deleted;
}

bool QRNDataHandler::ExportExteriorCellPositions() {
  errno = 0;
  QXFile file(kPositionFile, QXFile::kWrite, kWriteBuffer, false);
  if (!file.IsGood()) {
    ReportFileFailure("create", kPositionFile, errno);
    return false;
  }
  bool written = true;
  ForEachFormInFormIDMap([&](QRNForm* form) {
    if (!written || form->GetFormType() != kFormTypeCELL) return;
    auto* cell = static_cast<QRNObjectCELL*>(form);
    if (cell->GetEditorID().c_str()[0] == '\0' || cell->IsInterior() || cell->IsPersistentCell()) return;
    QRNWorldSpace* worldSpace = cell->GetWorldSpace();
    // A persistent cell made in the editor carries no flag yet: its worldspace knows it.
    if (worldSpace == nullptr || worldSpace->GetPersistentCell() == cell) return;
    char line[1024];
    std::snprintf(line, sizeof line, "%s\t%s\t%i\t%i\n", cell->GetEditorID().c_str(), worldSpace->GetFormEditorID(),
                  cell->GetGridX(), cell->GetGridY());
    written = WriteText(file, line);
  });
  errno = 0;
  file.Close();
  if (!written) {
    ReportFileFailure("write", kPositionFile, errno);
    return false;
  }
  DataHandlerEditorHooks::SetStatusBarText(kStatusPart, "完成.");
  return true;
}

bool QRNDataHandler::ReferenceUsersRequirePersistence(QRNObjectREFR* reference, bool* hasReferenceUsers) {
  bool hasReferences = false;
  bool required = false;
  if (const QRNFormList* users = reference != nullptr ? reference->GetUserList(false) : nullptr) {
    for (QRNForm* user : *users) {
      QRNObjectREFR* userReference = user != nullptr ? user->AsReference() : nullptr;
      if (userReference != nullptr) hasReferences = true;
      if (userReference == nullptr || !UserIsPlainNeighbour(userReference, reference)) {
        required = true;
        break;
      }
    }
  }
  if (hasReferenceUsers != nullptr) *hasReferenceUsers = hasReferences;
  return required;
}

uint32_t QRNDataHandler::MinimizeRefPersistence() {
  if (!bMinimizeRefPersistence.GetBool()) return 0;
  // The pass opens first: references changed without one would end up in
  // the active plugin instead of the master.
  CheckInPassServices* pass = CheckInPassServices::Get();
  QRNVersionControlServices* services = QRNVersionControlServices::Get();
  QRNFile* master = GetLoadedFile(0);
  QRNVersionControl* control =
      pass != nullptr && services != nullptr && master != nullptr ? pass->BeginPass(master) : nullptr;
  if (control == nullptr) {
    ReportWarning(WarningCategory::Default,
                  "Could not start a version-control pass on %s; reference persistence was not changed.",
                  master != nullptr ? master->GetFileName() : "the first master");
    return 0;
  }
  // A reference outside every cell (the player's, which the editor makes) has
  // no cell record to be rewritten in: written into the master it would land
  // in a group of its own and attach to whichever cell the next load read last.
  std::vector<QRNObjectREFR*> references;
  ForEachFormInFormIDMap([&references](QRNForm* form) {
    QRNObjectREFR* reference = form->AsReference();
    if (reference != nullptr && reference->GetParentCell() != nullptr) references.push_back(reference);
  });
  std::vector<QRNObjectREFR*> candidates;
  candidates.reserve(1024);
  std::unordered_set<QRNObjectREFR*> wasPersistent(1024);
  // Pass 1: the rules without the users.
  for (QRNObjectREFR* reference : references) {
    if (reference->RequiresPersistence(false)) {
      reference->SetPersistent(true);
    } else if (reference->IsPersistent()) {
      candidates.push_back(reference);
      wasPersistent.insert(reference);
      reference->SetPersistent(false);
    }
  }
  // Pass 2: users, until a walk changes nothing.
  for (bool changed = true; changed;) {
    changed = false;
    std::vector<QRNObjectREFR*> kept;
    for (QRNObjectREFR* reference : candidates) {
      bool hasReferenceUsers = false;
      if (ReferenceUsersRequirePersistence(reference, &hasReferenceUsers)) {
        reference->SetPersistent(true);
        changed = true;
      } else if (hasReferenceUsers) {
        kept.push_back(reference);
      }
    }
    candidates.swap(kept);
  }
  // Pass 3: the references whose persistence changed go into the master.
  uint32_t rewritten = 0;
  for (QRNObjectREFR* reference : references) {
    const bool rewrite = reference->RequiresPersistence(true) ? !reference->IsPersistent()
                                                              : wasPersistent.count(reference) != 0;
    if (!rewrite) continue;
    ++rewritten;
    reference->SaveData();
    services->WriteFormToMaster(control, reference);
  }
  for (QRNForm* form : m_formsByType[kFormTypeWRLD]) {
    auto* worldSpace = dynamic_cast<QRNWorldSpace*>(form);
    if (worldSpace == nullptr || pass->UpdateWorldSpaceOffsets(control, worldSpace)) continue;
    ReportWarning(WarningCategory::Cells, "Failed to update offset array for worldspace '%s' (%08X).",
                  worldSpace->GetFormEditorID(), worldSpace->GetFormID());
  }
  pass->EndPass(control);
  ReportWarning(WarningCategory::Default, "Cleared persistence on %i refs", int(rewritten));
  return rewritten;
}

namespace {
QRNWorldSpace* (*g_regionEditorWorldSpace)() = nullptr;
}  // namespace

void QRNDataHandler::SetRegionEditorWorldSpaceSource(QRNWorldSpace* (*source)()) { g_regionEditorWorldSpace = source; }

bool QRNDataHandler::AddRegionToCells(QRNRegion* region, QRNRegionPointList* area) {
  if (region == nullptr) return false;
  // The region editor's worldspace while it is open, else the world manager's.
  QRNWorldSpace* editorWorldSpace = g_regionEditorWorldSpace != nullptr ? g_regionEditorWorldSpace() : nullptr;
  if (editorWorldSpace != nullptr) {
    region->SetWorldSpace(editorWorldSpace);
  } else if (QRN* world = QRN::GetSingletonOrNull(); world != nullptr && world->GetWorldSpace() != nullptr) {
    region->SetWorldSpace(world->GetWorldSpace());
  }
  QRNWorldSpace* worldSpace = region->GetWorldSpace();
  std::vector<QRNRegionPointList*> areas;
  if (area != nullptr) {
    areas.push_back(area);
  } else {
    for (uint32_t i = 0; i < region->GetAreaCount(); ++i) areas.push_back(region->GetArea(i));
  }
  float lastCorner[3] = {0.0f, 0.0f, 0.0f};  // the corner of the last cell looked at
  for (QRNRegionPointList* current : areas) {
    if (current == nullptr || current->GetPointCount() < 3 || !current->IsValid() || worldSpace == nullptr) continue;
    const int32_t minX = int32_t(std::trunc(current->GetMinX())) >> 12;
    const int32_t maxX = int32_t(std::trunc(current->GetMaxX())) >> 12;
    const int32_t minY = int32_t(std::trunc(current->GetMinY())) >> 12;
    const int32_t maxY = int32_t(std::trunc(current->GetMaxY())) >> 12;
    for (int32_t y = minY; y <= maxY; ++y) {
      for (int32_t x = minX; x <= maxX; ++x) {
        const float left = float(x) * 4096.0f;
        const float bottom = float(y) * 4096.0f;
        lastCorner[0] = left;
        lastCorner[1] = bottom;
        if (!current->OverlapsRect({left, bottom}, {left + 4096.0f, bottom + 4096.0f})) continue;
        bool created = false;
        QRNObjectCELL* cell = GetOrCreateCellAt(left, bottom, 0.0f, &created, worldSpace);
        if (cell == nullptr) continue;
        if (cell->TryCheckOut()) {
          QRNRegionList* regions = cell->GetRegionList(true);
          if (!regions->Contains(region)) regions->AddFront(region);
          cell->SetAltered(true);
        } else {
          char holder[260] = "";
          cell->GetCheckOutUserName(holder, sizeof holder);
          ReportWarning(WarningCategory::Cells,
                        "Region \"%s\" (%08X) could not be added to cell \"%s\" (%d, %d) (%08X) (checked out by \"%s\").",
                        region->GetFormEditorID(), region->GetFormID(), cell->GetFormEditorID(), cell->GetGridX(),
                        cell->GetGridY(), cell->GetFormID(), holder);
        }
      }
    }
  }
  DataHandlerEditorHooks::RefreshCellView(lastCorner);
  return false;
}

void DetachRegionFromWorldSpace(QRNRegion* region) {
  if (region == nullptr || region->GetWorldSpace() == nullptr) return;
  if (region->GetWorldSpace()->RemoveRegionFromCells(region)) region->SetWorldSpace(nullptr);
}
