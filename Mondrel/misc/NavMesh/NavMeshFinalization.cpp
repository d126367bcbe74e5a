#include "Mondrel/misc/NavMesh/NavMeshFinalization.h"

#include <cstdio>
#include <vector>

#include "Mondrel/Pathfinding/EditorNavMesh.h"
#include "Mondrel/Pathfinding/NavMeshGeneration_Util.h"
#include "Mondrel/misc/NavMesh/NavMeshModuleServices.h"
#include "Mondrel/misc/NavMesh/VLTRenderWindowNavMeshEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraNavMeshPortal.h"
#include "QRNShared/ExtraData/TeleportData.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/Pathfinding/NavGenStatus.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshValidation.h"
#include "QRNShared/Pathfinding/Pathing/PathingDoor.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNPoint3.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXCore/IAssertionHandler.h"
#include "QXMain/MessageHandler.h"
#include "QXPathfinding/QXNavmeshEdgeExtraInfo.h"
#include "QXPathfinding/QXNavmeshInfo.h"
#include "QXPathfinding/QXNavmeshTriangle.h"

namespace {

// Counts every entry of the array, deleted navmeshes included; LiveNavMeshes does the filtering. A
// cell can pass this test and still have nothing to work on.
bool HasNavMeshes(const QRNObjectCELL* cell) { return cell != nullptr && cell->GetNavMeshArray().GetCount() != 0; }

// The display stays on: the caller shows the finalized navmeshes again.
void DropEditObjects() { DropNavMeshEditObjects(); }

// Callers whose text has no placeholders leave a and b at 0; printf ignores arguments the format
// does not use. Text beyond kTextSize is cut.
void Progress(const char* format, int32_t a = 0, int32_t b = 0) {
  std::snprintf(NavGenStatus::GetTextBuffer(), NavGenStatus::kTextSize, format, a, b);
  NavGenStatus::Restart();
}

QRNObjectCELL* CurrentCell() {
  VLTRenderWindow* window = VLTRenderWindow::Get();
  return window != nullptr ? window->GetCurrentCell() : nullptr;
}

// A null world stands for the one of the render window's current cell, and the result is null when
// there is no such cell.
QRNWorldSpace* WorldOrCurrent(QRNWorldSpace* world) {
  if (world != nullptr) return world;
  QRNObjectCELL* cell = CurrentCell();
  return cell != nullptr ? cell->GetWorldSpace() : nullptr;
}

// The live navmeshes of a cell, held for the walk.
std::vector<QXTSmartPointer<NavMesh>> LiveNavMeshes(const QRNObjectCELL& cell) {
  // The smart pointers keep each navmesh alive and the list fixed, even if the cell's array
  // changes while a caller works through it.
  std::vector<QXTSmartPointer<NavMesh>> out;
  const NavMeshArray& array = cell.GetNavMeshArray();
  for (uint32_t i = 0; i < array.GetCount(); ++i) {
    QXTSmartPointer<NavMesh> navMesh = array.GetNavMesh(i);
    if (navMesh && !navMesh->IsDeleted()) out.push_back(navMesh);
  }
  return out;
}

bool ContainsCell(const QXTArray<QRNObjectCELL*>& cells, const QRNObjectCELL* cell) {
  for (const QRNObjectCELL* listed : cells) {
    if (listed == cell) return true;
  }
  return false;
}

// Anything but Yes counts as a refusal.
bool AskLargeRun(const char* text, const char* caption) {
  return MessageBoxA(EditorStartupState::GetMainWindow(), text, caption, MB_YESNO | MB_ICONWARNING) == IDYES;
}

// The worldspace's cells that hold navmeshes, in its cell map's order.
QXTArray<QRNObjectCELL*> CellsWithNavMeshes(QRNWorldSpace* world) {
  QXTArray<QRNObjectCELL*> cells;
  world->GetCellMap().ForEach([&cells](QRNObjectCELL* cell) {
    NavGenStatus::Tick();
    if (HasNavMeshes(cell)) cells.Add(cell);
  });
  return cells;
}

// Above the limit, whether the user goes on with finalizing count cells of
// the worldspace; kind names them ("with navmeshes", "with unfinalized navmeshes").
bool AskWorldSpaceRun(const QRNWorldSpace* world, uint32_t count, const char* kind) {
  // A count equal to the limit still runs without a question.
  if (count <= kFinalizeWorldSpaceAskAbove) return true;
  char question[512];
  std::snprintf(question, sizeof(question),
                "WorldSpace %08x (%s) has %d cells %s. Finalizing and saving the entire worldspace could take a "
                "larger amount of time. Continue?",
                world->GetFormID(), world->GetFormEditorID(), int(count), kind);
  return AskLargeRun(question, "Finalize WorldSpace");
}

// The check-out and version side files of each master a run meets, each
// opened once and closed when the run ends.
class RunSideFiles {
 public:
  RunSideFiles() = default;
  // The destructor closes the side files, so a copy would close them a second time.
  RunSideFiles(const RunSideFiles&) = delete;
  RunSideFiles& operator=(const RunSideFiles&) = delete;
  ~RunSideFiles() {
    QRNVersionControlServices* services = QRNVersionControlServices::Get();
    if (services == nullptr) return;
    for (const Entry& entry : m_entries) {
      // Files that OpenSideFile did not flag as opened by this run stay open.
      if (entry.openedCheckOut && entry.checkOut != nullptr) services->CloseSideFile(entry.checkOut);
      if (entry.openedVersion && entry.version != nullptr) services->CloseSideFile(entry.version);
    }
  }

  // Checks the navmesh out against its own master's side files.
  bool CheckOut(NavMesh& navMesh) {
    QRNFile* master = navMesh.GetOwningMasterFile();
    QRNVersionControlServices* services = QRNVersionControlServices::Get();
    // Without a master or the version control services there are no side files, and the navmesh
    // decides with two nulls.
    if (master == nullptr || services == nullptr) return navMesh.CheckOut(nullptr, nullptr);
    const Entry& entry = Find(*services, master);
    // A missing file is only reported; the check-out is still tried with the null.
    if (QRNVersionControlServices::IsVersionControlOn() && (entry.checkOut == nullptr || entry.version == nullptr)) {
      ReportAssertionFailure(__FILE__, __LINE__, "Finalizing Navmesh: Missing version control bit array.");
    }
    return navMesh.CheckOut(entry.checkOut, entry.version);
  }

 private:
  struct Entry {
    QRNFile* master = nullptr;
    QRNBitArrayFile* checkOut = nullptr;
    QRNBitArrayFile* version = nullptr;
    bool openedCheckOut = false;
    bool openedVersion = false;
  };

  // The entry is stored even if a file could not be opened, so a run tries each master once. The
  // returned reference points into the vector and holds only until the next call that adds an
  // entry.
  const Entry& Find(QRNVersionControlServices& services, QRNFile* master) {
    for (const Entry& entry : m_entries) {
      if (entry.master == master) return entry;
    }
    Entry entry;
    entry.master = master;
    entry.checkOut = services.OpenSideFile(master, QRNSideFile::kCheckOut, &entry.openedCheckOut);
    entry.version = services.OpenSideFile(master, QRNSideFile::kVersion, &entry.openedVersion);
    m_entries.push_back(entry);
    return m_entries.back();
  }

  std::vector<Entry> m_entries;
};

// The cell's door markers (references of the built-in "DoorMarker") with
// the doors owning them.
struct MarkerOfDoor {
  QRNObjectREFR* owner;
  QRNObjectREFR* marker;
};

// Only collects. CreateDoorPortals changes doors after the walk over the cell's references has
// ended, not during it.
class DoorMarkerCollector : public QRNObjectCELL::IReferenceFunctor {
 public:
  uint32_t Visit(QRNObjectREFR* reference) override {
    const QRNForm* doorMarker = QRNBuiltInForms::Get(BuiltInForm::DoorMarker);
    if (doorMarker == nullptr || reference->GetBaseObject() != doorMarker) return 1;
    // The cast gives null for a marker with no owner or one owned by something other than a
    // reference; such markers are ignored.
    if (auto* owner = dynamic_cast<QRNObjectREFR*>(reference->GetOwner())) m_markers.push_back({owner, reference});
    return 1;
  }
  std::vector<MarkerOfDoor> m_markers;
};

// Both finalizers run this after linking borders and creating portals, so that the infos are
// brought up to date with the new connections.
void InitializeNavMeshData(const QRNObjectCELL& cell) {
  for (const QXTSmartPointer<NavMesh>& navMesh : LiveNavMeshes(cell)) {
    navMesh->BuildGrid();
    navMesh->EnsureNavMeshInfo();
  }
}

}  // namespace

// Cuts each edge link that leaves the navmesh's cell. Links within the navmesh itself and to other
// navmeshes of the same cell stay.
void ClearExternalEdgeLinks(NavMesh& navMesh) {
  const QRNObjectCELL* cell = navMesh.GetParentCell();
  for (uint32_t triangle = 0; triangle < navMesh.GetTriangleCount(); ++triangle) {
    for (uint32_t edge = 0; edge < 3; ++edge) {
      const QXNavmeshEdgeExtraInfo* info = navMesh.GetEdgeExtraInfo(triangle, edge);
      if (info == nullptr || info->navmeshID == 0 || info->navmeshID == navMesh.GetFormID()) continue;
      const NavMesh* other = dynamic_cast<const NavMesh*>(QRNForm::LookupByID(info->navmeshID));
      // An ID that no longer leads to a navmesh gives null here and is cut as well, like a link
      // into another cell.
      if (other != nullptr && other->GetParentCell() == cell) continue;
      navMesh.DisconnectEdge(uint16_t(triangle), edge);
      // Set only when a link was cut, so a navmesh without outside links is not marked by this.
      navMesh.SetAltered(true);
    }
  }
}

// Works on the given cell, or on the render window's current one for null. Unlike FinalizeCellList
// it does no check-out of the navmeshes itself.
void FinalizeCell(QRNObjectCELL* cell) {
  // 1-2.
  VLTRenderWindowNavMeshEditModule* module = VLTRenderWindowNavMeshEditModule::GetActive();
  if (module != nullptr) module->ClearSelection();
  if (cell == nullptr) cell = CurrentCell();
  if (cell == nullptr) return;
  DropEditObjects();
  // 3.
  std::snprintf(NavGenStatus::GetTextBuffer(), NavGenStatus::kTextSize, "Finalizing Cell %08x (%s)",
                cell->GetFormID(), cell->GetFormEditorID());
  NavGenStatus::Restart();
  // 4.
  for (const QXTSmartPointer<NavMesh>& navMesh : LiveNavMeshes(*cell)) {
    // Interiors have no cell borders, so only exterior navmeshes lose their outside links here.
    // LinkCellBorderEdges below makes them anew.
    if (!cell->IsInterior()) ClearExternalEdgeLinks(*navMesh);
    navMesh->RemoveAllDoorPortals(true);
  }
  // 5-6.
  QXTArray<QRNObjectCELL*> touched;
  // The cells whose infos are refreshed at the end: this one and the neighbours it shares a side
  // with, as their border edges are part of the linking.
  touched.Add(cell);
  if (!cell->IsInterior()) {
    if (QRNWorldSpace* world = cell->GetWorldSpace()) {
      const int32_t x = cell->GetGridX();
      const int32_t y = cell->GetGridY();
      // The four sides without the diagonals: for (3, -2) these are (2, -2), (4, -2), (3, -1) and
      // (3, -3).
      const int32_t around[4][2] = {{x - 1, y}, {x + 1, y}, {x, y + 1}, {x, y - 1}};
      for (const auto& at : around) {
        QRNObjectCELL* neighbour = world->GetCellAt(QRNWorldSpace::PackCoordinates(at[0], at[1]));
        if (HasNavMeshes(neighbour)) touched.Add(neighbour);
      }
    }
    LinkCellBorderEdges(cell);
  }
  // The edges have just changed, and CreateDoorPortals is about to look up triangles by position,
  // so the grids are rebuilt in between.
  for (const QXTSmartPointer<NavMesh>& navMesh : LiveNavMeshes(*cell)) navMesh->BuildGrid();
  // 7.
  CreateDoorPortals(cell, false);
  // 8.
  for (QRNObjectCELL* each : touched) InitializeNavMeshData(*each);
  // 9.
  if (module != nullptr) module->ClearSelection();
  DropEditObjects();
}

// Runs the steps over the whole list one after another, not cell by cell: every old link is gone
// before the first new one is made. Otherwise clearing a later cell would cut the links just made
// to it. An empty list returns before anything is touched.
void FinalizeCellList(const QXTArray<QRNObjectCELL*>& cells, bool addAdjacent) {
  // 1-2.
  if (cells.GetSize() == 0) return;
  Progress("Clearing Editor Navmeshes");
  DropEditObjects();
  // 3.
  Progress("Checking out Navmeshes and removing current portals");
  {
    // Lives until the closing brace after step 7, so the side files stay open through linking and
    // the info updates, and its destructor closes them on the way out.
    RunSideFiles sideFiles;
    for (uint32_t i = 0; i < cells.GetSize(); ++i) {
      for (const QXTSmartPointer<NavMesh>& navMesh : LiveNavMeshes(*cells[i])) {
        // A navmesh that cannot be checked out keeps its links and portals. CreateDoorPortal
        // allows for that and adds no second portal for the same door and triangle.
        if (!sideFiles.CheckOut(*navMesh)) continue;
        ClearExternalEdgeLinks(*navMesh);
        navMesh->RemoveAllDoorPortals(false);
        NavGenStatus::SetProgress(int32_t(i + 1), int32_t(cells.GetSize()));
      }
    }
    // 4.
    bool allInterior = true;
    for (const QRNObjectCELL* cell : cells) allInterior = allInterior && cell->IsInterior();
    // 5.
    Progress("Adding adjacent cells");
    // Starts as a copy of the given cells and may grow by neighbours. Only the given cells are
    // linked in step 6; the added ones just get their infos refreshed in step 7.
    QXTArray<QRNObjectCELL*> working;
    for (QRNObjectCELL* cell : cells) working.Add(cell);
    if (addAdjacent && !allInterior) {
      for (QRNObjectCELL* cell : cells) {
        QRNWorldSpace* world = cell->IsInterior() ? nullptr : cell->GetWorldSpace();
        if (world == nullptr) continue;
        NavGenStatus::Tick();
        const int32_t x = cell->GetGridX();
        const int32_t y = cell->GetGridY();
        // An x at either end of the signed 16-bit range has no neighbours added.
        if (x == 32767 || x == -32768) continue;
        // All eight neighbours, diagonals included, where FinalizeCell takes four.
        for (int32_t dx = -1; dx <= 1; ++dx) {
          for (int32_t dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0) continue;
            QRNObjectCELL* neighbour = world->GetCellAt(QRNWorldSpace::PackCoordinates(x + dx, y + dy));
            // Adjacent cells share neighbours, so each is added once. If every cell around has
            // navmeshes, (0, 0) and (1, 0) add 10 cells, which makes 12 in working.
            if (HasNavMeshes(neighbour) && !ContainsCell(working, neighbour)) working.Add(neighbour);
          }
        }
      }
    }
    // 6.
    for (uint32_t i = 0; i < cells.GetSize(); ++i) {
      // The number shown counts the cells already done, so a run over 5 cells goes from 0 to 4.
      Progress("Creating Cell Border and Door Portals %d out of %d", int32_t(i), int32_t(cells.GetSize()));
      if (!cells[i]->IsInterior()) LinkCellBorderEdges(cells[i]);
      CreateDoorPortals(cells[i], false);
    }
    // 7.
    for (uint32_t k = 0; k < working.GetSize(); ++k) {
      Progress("Updating Navmesh infos for cell %d out of %d", int32_t(k), int32_t(working.GetSize()));
      InitializeNavMeshData(*working[k]);
    }
  }
  // 8. The side files closed with the scope above.
  DropEditObjects();
}

// Takes only cells with a live navmesh that fails the neighbour edge check. The result is 0 when
// there is no worldspace, nothing to do, or the user declines.
uint32_t FinalizeWorldSpace(QRNWorldSpace* world) {
  world = WorldOrCurrent(world);
  if (world == nullptr) return 0;
  Progress("Finalizing WorldSpace Building List of Cells");
  QXTArray<QRNObjectCELL*> cells;
  world->GetCellMap().ForEach([&cells](QRNObjectCELL* cell) {
    NavGenStatus::Tick();
    for (const QXTSmartPointer<NavMesh>& navMesh : LiveNavMeshes(*cell)) {
      if (!CheckNavMeshNeighbourEdges(*navMesh)) {
        cells.Add(cell);
        // One failing navmesh is enough; stopping here also keeps the cell from being listed
        // twice.
        break;
      }
    }
  });
  if (!AskWorldSpaceRun(world, cells.GetSize(), "with unfinalized navmeshes")) return 0;
  // The list is only part of the worldspace, so neighbours that passed the check are added to have
  // their infos refreshed after the linking.
  FinalizeCellList(cells, true);
  return cells.GetSize();
}

// Skips the neighbour edge check and takes every cell of the cell map that has navmeshes.
uint32_t ForceFinalizeWorldSpace(QRNWorldSpace* world) {
  world = WorldOrCurrent(world);
  if (world == nullptr) return 0;
  Progress("Finalizing WorldSpace Building List of Cells");
  const QXTArray<QRNObjectCELL*> cells = CellsWithNavMeshes(world);
  if (!AskWorldSpaceRun(world, cells.GetSize(), "with navmeshes")) return 0;
  // No neighbours need adding: every cell of the map with navmeshes is in the list already.
  FinalizeCellList(cells, false);
  return cells.GetSize();
}

// Starts without asking, however many cells there are.
uint32_t FinalizeAllInteriors() {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return 0;
  QXTArray<QRNObjectCELL*> cells;
  for (uint32_t i = 0; i < handler->GetInteriorCellCount(); ++i) {
    QRNObjectCELL* cell = handler->GetInteriorCellAt(i);
    if (HasNavMeshes(cell)) cells.Add(cell);
  }
  FinalizeCellList(cells, true);
  return cells.GetSize();
}

namespace {

// The interior cells with navmeshes, then each worldspace's persistent cell
// and the cells of its cell map that have them, in the data handler's order.
QXTArray<QRNObjectCELL*> AllCellsWithNavMeshes(QRNDataHandler& handler) {
  QXTArray<QRNObjectCELL*> cells;
  for (uint32_t i = 0; i < handler.GetInteriorCellCount(); ++i) {
    QRNObjectCELL* cell = handler.GetInteriorCellAt(i);
    if (HasNavMeshes(cell)) cells.Add(cell);
  }
  handler.ForEachFormOfType(kFormTypeWRLD, [&cells](QRNForm* form) -> uint32_t {
    auto* world = static_cast<QRNWorldSpace*>(form);
    // The persistent cell is asked for separately, and the ContainsCell test below keeps it from
    // being listed twice if the cell map holds it too.
    if (HasNavMeshes(world->GetPersistentCell())) cells.Add(world->GetPersistentCell());
    world->GetCellMap().ForEach([&cells](QRNObjectCELL* cell) {
      if (HasNavMeshes(cell) && !ContainsCell(cells, cell)) cells.Add(cell);
    });
    return 1;
  });
  return cells;
}

// An auto-generated navmesh whose info links it to no other navmesh and no door.
bool IsAutoGenIsland(const NavMesh& navMesh) {
  const QXNavmeshInfo* info = navMesh.GetNavmeshInfo();
  return !navMesh.IsDeleted() && navMesh.IsFinalized() && info != nullptr && info->m_adjacencyCount == 0 &&
         info->m_doorCount == 0;
}

// Deletes the auto-generated islands of the cells; with an undo step of the
// active module's when withUndo. The number deleted.
uint32_t DeleteAutoGenIslands(const QXTArray<QRNObjectCELL*>& cells, bool withUndo) {
  // Islands are collected first and deleted afterwards, so no cell is being walked while its
  // navmeshes go. The smart pointers keep them alive until the end.
  QXTArray<QXTSmartPointer<NavMesh>> islands;
  for (const QRNObjectCELL* cell : cells) {
    if (cell == nullptr) continue;
    for (const QXTSmartPointer<NavMesh>& navMesh : LiveNavMeshes(*cell)) {
      if (IsAutoGenIsland(*navMesh)) islands.Add(navMesh);
    }
  }
  // With nothing to delete, the selection and the edit objects stay as they are.
  if (islands.IsEmpty()) return 0;
  VLTRenderWindowNavMeshEditModule* module = VLTRenderWindowNavMeshEditModule::GetActive();
  if (module != nullptr) module->ClearSelection(false);
  // The edit objects name the navmeshes about to go.
  DropEditObjects();
  // The undo step has to be pushed while the navmeshes still have their content. Without an active
  // module there is no undo stack, and the islands are deleted without a step.
  if (withUndo && module != nullptr) module->GetUndoStack().PushNavMeshes(islands);
  for (const QXTSmartPointer<NavMesh>& island : islands) island->ClearNavMesh(true, true);
  return islands.GetSize();
}

}  // namespace

// Covers interiors and all worldspaces, and asks above the same limit as a worldspace run. The
// result is the number of cells handed over, including any whose navmeshes could not be checked
// out.
uint32_t FinalizeAll() {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return 0;
  Progress("Finalizing All NavMeshes, Building List of Cells");
  const QXTArray<QRNObjectCELL*> cells = AllCellsWithNavMeshes(*handler);
  if (cells.GetSize() > kFinalizeWorldSpaceAskAbove) {
    char question[512];
    std::snprintf(question, sizeof(question),
                  "About to finalize %d cells with navmeshes. Finalizing and saving the entire worldspace could take a "
                  "larger amount of time. Continue?",
                  int(cells.GetSize()));
    if (!AskLargeRun(question, "Finalize All NavMeshes")) return 0;
  }
  FinalizeCellList(cells, false);
  return cells.GetSize();
}

// Works from the markers lying in this cell. If a marker belongs to door A and A leads to door B,
// then B gets the portal, on the triangle under A's marker. With removeOld the existing portals go
// first; both finalizers pass false because they have removed them already.
void CreateDoorPortals(QRNObjectCELL* cell, bool removeOld) {
  if (!HasNavMeshes(cell)) return;
  DoorMarkerCollector collector;
  cell->ForEachReference(collector);
  if (removeOld) {
    for (const QXTSmartPointer<NavMesh>& navMesh : LiveNavMeshes(*cell)) navMesh->RemoveAllDoorPortals(true);
  }
  for (const MarkerOfDoor& found : collector.m_markers) {
    // 1.
    const TeleportData* teleport = found.owner->GetTeleportData();
    QRNObjectREFR* linked = teleport != nullptr ? teleport->GetLinkedDoor() : nullptr;
    if (linked == nullptr) continue;
    // 2.
    ExtraDataList& extra = linked->GetExtraDataList();
    // The link has to go both ways: a linked door without teleport data of its own gets no portal.
    if (linked->GetTeleportData() == nullptr) continue;
    const QRNObjectCELL* linkedCell = linked->GetParentCell();
    // A different worldspace is reported, but the portal is still attempted.
    if (linkedCell == nullptr || linkedCell->GetWorldSpace() != cell->GetWorldSpace()) {
      ReportAssertionFailure(__FILE__, __LINE__, "Attempting to link door marker with door in another worldspace");
    }
    // The door's record of its previous portal goes first; CreateDoorPortal adds the new one if it
    // succeeds.
    if (extra.GetNavMeshPortal() != nullptr) extra.RemoveNavMeshPortal();
    CreateDoorPortal(linked, found.marker->GetPosition(), cell->GetNavMeshArray(), cell);
  }
}

// Records the portal on both sides: the navmesh gets a door entry and a flag on the triangle, the
// door gets extra data naming navmesh and triangle. The navmesh is looked up before the door is
// checked out, so a marker off the navmesh causes no check-out.
bool CreateDoorPortal(QRNObjectREFR* door, const QRNPoint3& position, const NavMeshArray& navMeshes,
                      QRNObjectCELL* cell) {
  if (door == nullptr) return false;
  // 1.
  QXTSmartPointer<NavMesh> navMesh;
  uint16_t triangle = 0xFFFF;
  const QRNObjectCELL* doorCell = door->GetParentCell();
  if (!navMeshes.FindNavMeshTriangle(NiPoint3(position.x, position.y, position.z), navMesh, triangle) || !navMesh) {
    ReportWarning(WarningCategory::Pathfinding,
                  "Finalize NavMesh: Teleport marker for door %s (%08x) in cell %s (%08x) is not sitting on a navmesh",
                  door->GetFormEditorID(), door->GetFormID(), doorCell != nullptr ? doorCell->GetFormEditorID() : "",
                  doorCell != nullptr ? doorCell->GetFormID() : 0u);
    return false;
  }
  // 2.
  if (!door->TryCheckOut()) {
    char user[260] = "";
    door->GetCheckOutUserName(user, sizeof(user));
    char text[1024];
    std::snprintf(text, sizeof(text), "Door portal could not be created because door (%08X) in cell %s checked out by %s.",
                  door->GetFormID(), cell != nullptr ? cell->GetFormEditorID() : "", user);
    MessageBoxA(EditorStartupState::GetMainWindow(), text, "Operation failure", MB_OK);
    return false;
  }
  // 3. A navmesh that kept its portals (it could not be checked out) gets no second one for the door.
  bool held = false;
  for (uint32_t i = 0; i < navMesh->GetDoorCount() && !held; ++i) {
    const QXNavmeshDoorPortal* existing = navMesh->GetDoor(i);
    // Both triangle and door must match. A portal of the same door on another triangle does not
    // count as held, and neither does another door's portal on this triangle.
    held = existing != nullptr && existing->triangle == triangle && NavMesh::GetPortalDoorID(*existing) == door->GetFormID();
  }
  if (!held) {
    QXNavmeshDoorPortal portal;
    portal.door = PathingDoor::CreateForReference(*door);
    portal.triangle = triangle;
    // Without an entry in the navmesh the door must not point to it, so this returns before the
    // door's side is written.
    if (navMesh->AddDoor(portal) == QXNavmesh::kNone) return false;
  }
  // Done for a held portal as well, because CreateDoorPortals has just removed the door's old
  // record.
  const ExtraNavMeshPortal extra(navMesh->GetFormID(), triangle);
  door->GetExtraDataList().AddNavMeshPortal(&extra);
  door->AddFormUser(navMesh.Get());
  if (QXNavmeshTriangle* record = navMesh->GetTriangle(triangle)) record->flags |= NavMesh::kTriangleFlagDoor;
  navMesh->SetAltered(true);
  return true;
}

// Counts failing navmeshes, not cells, and changes none of them. A cell with two failing navmeshes
// adds 2 here but appears once in the list of FinalizeWorldSpace.
uint32_t CheckWorldSpaceFinalization(QRNWorldSpace* world) {
  world = WorldOrCurrent(world);
  if (world == nullptr) return 0;
  Progress("Checking all navmeshes in WorldSpace: Building List of Cells");
  const QXTArray<QRNObjectCELL*> cells = CellsWithNavMeshes(world);
  Progress("Checking all navmeshes in WorldSpace: Building List of Cells");
  uint32_t failed = 0;
  for (const QRNObjectCELL* cell : cells) {
    if (cell->IsInterior()) continue;
    for (const QXTSmartPointer<NavMesh>& navMesh : LiveNavMeshes(*cell)) {
      NavGenStatus::Tick();
      if (!CheckNavMeshNeighbourEdges(*navMesh)) ++failed;
    }
  }
  return failed;
}

// The order matters: the selection and edit objects refer to the navmeshes and must go first, and
// the undo step must be pushed before the array is cleared. The display is refreshed even if there
// was nothing to remove.
void RemoveCellNavMeshes() {
  VLTRenderWindowNavMeshEditModule* module = VLTRenderWindowNavMeshEditModule::GetActive();
  if (module != nullptr) module->ClearSelection(false);
  QRNObjectCELL* cell = CurrentCell();
  if (cell != nullptr && HasNavMeshes(cell)) {
    QXTArray<QXTSmartPointer<NavMesh>> navMeshes;
    // Only live navmeshes enter the undo step, so undoing does not involve ones that were deleted
    // earlier.
    for (const QXTSmartPointer<NavMesh>& navMesh : LiveNavMeshes(*cell)) navMeshes.Add(navMesh);
    // The edit objects name the navmeshes about to go; Ctrl+Z brings them back.
    DropEditObjects();
    if (module != nullptr && !navMeshes.IsEmpty()) module->GetUndoStack().PushNavMeshes(navMeshes);
    cell->GetNavMeshArray().ClearAllNavMeshes();
  }
  if (module != nullptr) module->RefreshEditorNavMeshes(false);
}

uint32_t SetCellAutoGenerated(bool flag) {
  QRNObjectCELL* cell = CurrentCell();
  if (cell == nullptr) return 0;
  uint32_t changed = 0;
  for (const QXTSmartPointer<NavMesh>& navMesh : LiveNavMeshes(*cell)) {
    // Navmeshes that already have the wanted mark are neither altered nor counted: with three
    // navmeshes of which one is marked, setting the mark returns 2.
    if (navMesh->IsFinalized() == flag) continue;
    navMesh->SetFinalized(flag);
    // The mark is saved with the navmesh.
    navMesh->SetAltered(true);
    ++changed;
  }
  return changed;
}

// Goes through every interior and worldspace cell with navmeshes, not just the current one, and
// pushes one undo step for all islands together.
uint32_t RemoveAllAutoGenIslands() {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return 0;
  const uint32_t removed = DeleteAutoGenIslands(AllCellsWithNavMeshes(*handler), true);
  if (VLTRenderWindowNavMeshEditModule* module = VLTRenderWindowNavMeshEditModule::GetActive()) {
    module->RefreshEditorNavMeshes(false);
  }
  return removed;
}

// Leaves no undo step and does not refresh the module's navmeshes, unlike RemoveAllAutoGenIslands.
// Null entries in the list are skipped.
uint32_t RemoveAutoGenIslandsOfCells(const QXTArray<QRNObjectCELL*>& cells) {
  return DeleteAutoGenIslands(cells, false);
}
