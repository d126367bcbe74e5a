// Moving an exterior cell to other grid coordinates or into another
// worldspace, either inside its master under version control (every changed
// form is checked in) or in memory for the active plugin (every changed
// form is marked altered). What stays behind goes to a hold cell at the old
// coordinates.

#include "QRNShared/QRNForms/World/QRNObjectCELL.h"

#include <cstdio>
#include <functional>
#include <vector>

#include "Platform/Win32/Win32.h"
#include "QRNShared/FileIO/DataHandlerEditorHooks.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QRNShared/QRNForms/World/CellMoveRequest.h"
#include "QRNShared/QRNForms/World/CellRefLockScope.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXMain/MessageHandler.h"

namespace {

// The master's three side files for one move; those this move opened are closed with it.
class CellMoveSideFiles {
 public:
  CellMoveSideFiles(QRNVersionControlServices* services, QRNFile* master) : m_services(services) {
    if (services == nullptr || master == nullptr) return;
    for (uint32_t i = 0; i < kCount; ++i) {
      m_files[i] = services->OpenSideFile(master, static_cast<QRNSideFile>(i), &m_opened[i]);
    }
  }
  ~CellMoveSideFiles() {
    for (uint32_t i = 0; i < kCount; ++i) {
      if (m_opened[i] && m_files[i] != nullptr) m_services->CloseSideFile(m_files[i]);
    }
  }
  CellMoveSideFiles(const CellMoveSideFiles&) = delete;
  CellMoveSideFiles& operator=(const CellMoveSideFiles&) = delete;

  bool IsOpen() const { return m_files[0] != nullptr && m_files[1] != nullptr && m_files[2] != nullptr; }
  QRNBitArrayFile* CheckOut() const { return m_files[static_cast<uint32_t>(QRNSideFile::kCheckOut)]; }
  QRNBitArrayFile* Version() const { return m_files[static_cast<uint32_t>(QRNSideFile::kVersion)]; }
  QRNBitArrayFile* ID() const { return m_files[static_cast<uint32_t>(QRNSideFile::kID)]; }

 private:
  static constexpr uint32_t kCount = 3;
  QRNVersionControlServices* m_services;
  QRNBitArrayFile* m_files[kCount] = {};
  bool m_opened[kCount] = {};
};

// "Moving Cell (x, y)..." followed by the step's text (a format with at most one form ID).
void ShowCellMoveStatus(int32_t x, int32_t y, const char* step, uint32_t formID) {
  char stepText[128];
  std::snprintf(stepText, sizeof(stepText), step, formID);
  char text[256];
  std::snprintf(text, sizeof(text), "Moving Cell (%i, %i)...%s", static_cast<int>(x), static_cast<int>(y), stepText);
  DataHandlerEditorHooks::SetStatusBarText(2, text);
}

}  // namespace

QRNObjectLAND* QRNObjectCELL::ClearLand() {
  QRNObjectLAND* land = m_land;
  m_land = nullptr;
  return land;
}

void QRNObjectCELL::SetLand(QRNObjectLAND* land) {
  if (land != m_land) delete m_land;
  m_land = land;
  if (land != nullptr) land->SetParentCell(this);
}

bool QRNObjectCELL::MoveCell(const CellMoveRequest* request, QRNVersionControl* view) {
  // 1. An exterior cell and a request; inside a master the cell's first
  // file must be that master, otherwise the active plugin takes the move.
  if (request == nullptr || IsInterior() || m_exterior == nullptr) return false;
  QRNVersionControlServices* services = QRNVersionControlServices::Get();
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  QRNFile* master = GetFile(0);
  const bool inMaster = view != nullptr;
  if (inMaster && (master == nullptr || !master->GetStateFlag0() || services == nullptr)) return false;
  if (!inMaster && handler == nullptr) return false;
  QRNWorldSpace* source = request->sourceWorldSpace != nullptr ? request->sourceWorldSpace : GetWorldSpace();
  QRNWorldSpace* target = request->targetWorldSpace != nullptr ? request->targetWorldSpace : source;
  if (source == nullptr || target == nullptr) return false;
  const int32_t oldX = GetGridX();
  const int32_t oldY = GetGridY();
  const bool shifts = request->offsetX != 0.0f || request->offsetY != 0.0f;
  // The shift arithmetic: (4096, -8192) is +1 and -2 cells.
  const int32_t newX = shifts ? oldX + (static_cast<int32_t>(request->offsetX) >> 12) : oldX;
  const int32_t newY = shifts ? oldY + (static_cast<int32_t>(request->offsetY) >> 12) : oldY;
  // A cell already at the target position would be lost from the map.
  QRNObjectCELL* occupant = target->GetCellAt(QRNWorldSpace::PackCoordinates(newX, newY));
  if (occupant != nullptr && occupant != this) {
    ReportWarning(WarningCategory::Cells, "Cell (%i, %i) was not moved: cell (%08X) is already at (%i, %i).",
                  static_cast<int>(oldX), static_cast<int>(oldY), occupant->GetFormID(), static_cast<int>(newX),
                  static_cast<int>(newY));
    return false;
  }

  // 2. Progress names the old coordinates throughout.
  ShowCellMoveStatus(oldX, oldY, "", 0);

  // 3. The master's side files.
  CellMoveSideFiles sideFiles(inMaster ? services : nullptr, master);
  if (inMaster && !sideFiles.IsOpen()) return false;
  // A changed form is altered; inside the master it is checked in at once.
  const auto checkIn = [&](QRNForm* form) {
    form->SetAltered(true);
    if (inMaster) form->CheckIn(view, sideFiles.CheckOut(), sideFiles.ID(), sideFiles.Version());
  };

  // 4. Every child must be ours to change.
  if (!CheckOutWithChildren(sideFiles.CheckOut(), sideFiles.Version())) {
    char text[512];
    std::snprintf(text, sizeof(text),
                  "Cell '%s' (%08X) (%i, %i) could not be moved because a child form could not be altered.",
                  GetFormEditorID(), GetFormID(), static_cast<int>(oldX), static_cast<int>(oldY));
    ShowMessageBox(text, "Operation Failure", MB_OK | MB_ICONWARNING);
    return false;
  }

  // 5. A hold cell keeps what stays at the old place. A cell that keeps its
  // place (a height-only move) keeps what does not move itself.
  const bool keepsPlace = !shifts && source == target;
  const bool movesAll = request->moveNavMeshes && request->moveLand && request->moveReferences;
  QRNObjectCELL* hold = nullptr;
  uint32_t holdID = 0;
  if (!movesAll && !keepsPlace) {
    // Its ID is the next free one of the file it belongs to; without one nothing moves.
    if (inMaster) {
      const std::function<bool(uint32_t)> used = [&](uint32_t id) {
        return services->GetIDEntry(sideFiles.ID(), id & 0xFFFFFF);
      };
      holdID = master->AllocateFormID(&used);
    } else {
      holdID = handler->GetNextID();
    }
    if (holdID == 0) {
      ReportWarning(WarningCategory::Cells, "Cell (%i, %i) was not moved: no form ID is free for its hold cell.",
                    static_cast<int>(oldX), static_cast<int>(oldY));
      return false;
    }
    hold = new QRNObjectCELL();
    hold->AllocateCellData();
  }

  // 6. Both are marked as moved.
  SetCellFlag(kCellFlagMoved, true);
  if (hold != nullptr) hold->SetCellFlag(kCellFlagMoved, true);

  // 7. and 8. The new place and worldspace.
  if (!keepsPlace) {
    source->RemoveCell(this);
    if (target != source) SetWorldSpace(target);
    SetGridCoordinates(newX, newY);
    target->AddCell(this);
  }
  checkIn(this);

  // 9. The hold cell at the old place.
  if (hold != nullptr) {
    hold->SetWorldSpace(source);
    hold->SetGridCoordinates(oldX, oldY);
    hold->SetFormID(holdID, false);
    if (inMaster) {
      // A new form of the master, held by the user who moves the cell until it is checked in.
      hold->AddFile(master);
      hold->SetStamp(QRNVersionControlServices::MakeFormStamp(0));
    }
    source->AddCell(hold);
    checkIn(hold);
  }

  // The navmeshes name the cell at its new place (those that stay are given the hold cell below).
  for (uint32_t i = 0; NavMesh* navMesh = GetNavMeshAt(i); ++i) navMesh->SetPathingCellFromCell(this);

  // 10. The landscape moves with its heights raised, or stays in the hold cell.
  if (m_land != nullptr) {
    if (request->moveLand) {
      ShowCellMoveStatus(oldX, oldY, "Land...", 0);
      if (inMaster) {
        m_land->SetAltered(true);
        m_land->OffsetHeightsAndCheckIn(*request, master, view, sideFiles.CheckOut(), sideFiles.ID(),
                                        sideFiles.Version());
      } else {
        m_land->OffsetHeights(request->offsetZ);
      }
    } else if (hold != nullptr) {
      ShowCellMoveStatus(oldX, oldY, "HOLDING Land...", 0);
      QRNObjectLAND* land = ClearLand();
      hold->SetLand(land);
      checkIn(land);
    }
  }

  // Navmeshes that stay go to the hold cell, in their order.
  if (!request->moveNavMeshes && hold != nullptr) {
    std::vector<QXTSmartPointer<NavMesh>> staying;
    while (QXTSmartPointer<NavMesh> navMesh = m_navMeshes.TakeLast()) staying.insert(staying.begin(), navMesh);
    for (const QXTSmartPointer<NavMesh>& navMesh : staying) {
      navMesh->SetPathingCellFromCell(hold);
      hold->AddNavMesh(navMesh);
      checkIn(navMesh.Get());
    }
  }

  // 11. The references move by the offsets, or stay in the hold cell.
  CellRefLockScope lock;
  if (request->moveReferences) {
    const QRNPoint3 offset{request->offsetX, request->offsetY, request->offsetZ};
    std::vector<QRNObjectREFR*> references;
    for (uint32_t i = 0; i < m_references.GetSize(); ++i) {
      if (m_references[i] != nullptr) references.push_back(m_references[i]);
    }
    for (QRNObjectREFR* reference : references) {
      ShowCellMoveStatus(oldX, oldY, "Reference (%08X)...", reference->GetFormID());
      reference->SetAltered(true);
      if (inMaster) {
        reference->MoveWithCell(source, target, offset, master, view, sideFiles.CheckOut(), sideFiles.ID(),
                                sideFiles.Version());
      } else {
        reference->ShiftWithCell(source, target, offset);
      }
    }
  } else if (hold != nullptr) {
    for (uint32_t i = 0; i < m_references.GetSize(); ++i) {
      QRNObjectREFR* reference = m_references[i];
      if (reference == nullptr) continue;
      ShowCellMoveStatus(oldX, oldY, "HOLDING Reference (%08X)...", reference->GetFormID());
      hold->AddReferenceToArray(reference);
      reference->SetParentCell(hold);
      checkIn(reference);
      CountReferenceEntry(reference, -1);
    }
    m_references.Clear(false);
  }
  // 12. The caller closes the view; the side files close here.
  return true;
}
