#include "Mondrel/misc/CellView/CellMoveDialog.h"

#include <functional>
#include <cstdio>
#include <string>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/Startup/EditorSettingFiles.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/VersionControl/QRNVersionControl.h"
#include "Mondrel/misc/VersionControl/VersionControlCheckIn.h"
#include "Mondrel/misc/Startup/EditorUtilities.h"
#include "Platform/Win32/Win32Controls.h"
#include "Platform/Win32/Win32Dialog.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/FormThreadMarks.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QRNShared/QRNForms/World/CellMoveRequest.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr uint32_t kDefaultWorldSpaceID = 0x3C;
constexpr uint8_t kFormTypeWorldSpace = 71;
// A cell flag that marks a destination cell for clearing.
constexpr uint32_t kTargetCellFlag = 0x8;

HWND g_dialog = nullptr;
QRNWorldSpace* g_sourceWorld = nullptr;
bool g_canMerge = false;

QRNWorldSpace* WorldOf(HWND combo) {
  auto* form = static_cast<QRNForm*>(ComboBoxGetSelectedData(combo));
  return form != nullptr && form->GetFormType() == kFormTypeWorldSpace ? static_cast<QRNWorldSpace*>(form) : nullptr;
}

int32_t ReadNumber(HWND dialog, int id) { return static_cast<int32_t>(GetDlgItemFloat(dialog, id)); }

void SetNumber(HWND dialog, int id, int32_t value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%d", static_cast<int>(value));
  SetDlgItemTextA(dialog, id, text);
}

void ShowDestinationCorner(HWND dialog) {
  const CellMoveDescription move = ReadCellMoveDescription(dialog);
  if (move.GetWidth() < 1 || move.GetHeight() < 1) {
    SetDlgItemTextA(dialog, kCellMoveToSouthEastX, "ERR");
    SetDlgItemTextA(dialog, kCellMoveToSouthEastY, "ERR");
    return;
  }
  SetNumber(dialog, kCellMoveToSouthEastX, move.toNorthWestX + move.GetWidth() - 1);
  SetNumber(dialog, kCellMoveToSouthEastY, move.toNorthWestY - move.GetHeight() + 1);
}

// Leaving a source north-west edit: the destination follows unless a user
// with merge rights has set it.
void FollowSource(HWND dialog, int sourceID, int destinationID) {
  if (!g_canMerge || ReadNumber(dialog, destinationID) == 0) {
    SetNumber(dialog, destinationID, ReadNumber(dialog, sourceID));
  }
  ShowDestinationCorner(dialog);
}

void OnSourceWorldChanged(HWND dialog) {
  HWND to = GetDlgItem(dialog, kCellMoveToWorld);
  QRNWorldSpace* chosen = WorldOf(GetDlgItem(dialog, kCellMoveFromWorld));
  if (WorldOf(to) == g_sourceWorld) {
    const int index = ComboBoxFindData(to, static_cast<QRNForm*>(chosen));
    ComboBoxSetCurSel(to, index >= 0 ? index : 0);
  }
  g_sourceWorld = chosen;
}

std::string CellList(const std::vector<QRNObjectCELL*>& cells) {
  std::string text;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i == 20) {
      text += " ...";
      break;
    }
    char cell[32];
    std::snprintf(cell, sizeof(cell), "%s(%i, %i)", i == 0 ? "" : ", ", static_cast<int>(cells[i]->GetGridX()),
                  static_cast<int>(cells[i]->GetGridY()));
    text += cell;
  }
  return text.empty() ? "none" : text;
}

// A move or deletion that stopped: the cells done and not done, no "complete" box.
bool ReportStopped(HWND dialog, const char* operation, const char* why, const std::vector<QRNObjectCELL*>& notDone) {
  char head[512];
  std::snprintf(head, sizeof(head), "%s stopped: %s", operation, why);
  const std::string text = std::string(head) + "\n\nCells done: none.\nCells not done: " + CellList(notDone) + ".";
  ReportWarning(WarningCategory::MasterFile, "%s", text.c_str());
  SetStatusBarText(2, head);
  MessageBoxA(dialog, text.c_str(), "Operation Failure", MB_OK | MB_ICONWARNING);
  return false;
}

// The end of a move or deletion: "complete" only when no cell was left;
// otherwise the cells not done are named. True when all were done.
bool ReportOutcome(HWND dialog, const char* operation, const char* done, const std::vector<QRNObjectCELL*>& notDone) {
  char text[256];
  if (notDone.empty()) {
    std::snprintf(text, sizeof(text), "%s complete.", operation);
    SetStatusBarText(2, text);
    MessageBoxA(dialog, text, "Done", MB_OK);
    return true;
  }
  std::snprintf(text, sizeof(text), "%s stopped: some cells could not be %s.", operation, done);
  const std::string message = std::string(text) + "\n\nCells not done: " + CellList(notDone) + ".";
  ReportWarning(WarningCategory::Cells, "%s", message.c_str());
  std::snprintf(text, sizeof(text), "%s stopped.", operation);
  SetStatusBarText(2, text);
  MessageBoxA(dialog, message.c_str(), "Operation Failure", MB_OK | MB_ICONWARNING);
  return false;
}

// Every cell passes its edit check (the first that fails has shown why).
bool PassEditChecks(const std::vector<QRNObjectCELL*>& cells) {
  for (QRNObjectCELL* cell : cells) {
    if (!cell->CanAlterWithChildForms()) return false;
  }
  return true;
}

void CloseAllDataFiles() {
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) handler->CloseAllFiles();
}

// Backs master up, then opens it in the editor for in-place changes (the
// open holds the file exclusively, so the copy is made first); false
// (reported) when either fails.
bool OpenMasterForEdit(HWND dialog, const char* operation, QRNFile* master, QRNVersionControl& editor,
                       const std::vector<QRNObjectCELL*>& cells) {
  char why[512];
  if (!master->MakeBackup()) {
    std::snprintf(why, sizeof(why), "'%s' could not be backed up.", master->GetFileName());
    return ReportStopped(dialog, operation, why, cells);
  }
  if (!editor.OpenFile(master)) {
    std::snprintf(why, sizeof(why), "'%s' could not be opened for editing.", master->GetFileName());
    return ReportStopped(dialog, operation, why, cells);
  }
  return true;
}

// Takes the cell's record, with its child groups, out of the open master;
// false when the master does not hold it.
bool RemoveCellRecord(QRNVersionControl& editor, QRNObjectCELL* cell) {
  uint8_t* found = editor.FindForm(cell);
  return found != nullptr && editor.RemoveRecord(found, true);
}

// The master's three side files, opened for a while when the services have them.
class MasterSideFiles {
 public:
  explicit MasterSideFiles(QRNFile* master) : m_services(QRNVersionControlServices::Get()) {
    if (m_services == nullptr) return;
    m_users = m_services->OpenSideFile(master, QRNSideFile::kCheckOut, &m_usersOpened);
    m_ids = m_services->OpenSideFile(master, QRNSideFile::kID, &m_idsOpened);
    m_versions = m_services->OpenSideFile(master, QRNSideFile::kVersion, &m_versionsOpened);
  }
  ~MasterSideFiles() {
    if (m_services == nullptr) return;
    if (m_usersOpened) m_services->CloseSideFile(m_users);
    if (m_idsOpened) m_services->CloseSideFile(m_ids);
    if (m_versionsOpened) m_services->CloseSideFile(m_versions);
  }
  MasterSideFiles(const MasterSideFiles&) = delete;
  QRNBitArrayFile* Users() const { return m_users; }
  QRNBitArrayFile* Versions() const { return m_versions; }
  QRNBitArrayFile* IDs() const { return m_ids; }
  // An ID of the master that its used-ID side file does not hold yet; 0 when none is free.
  uint32_t AllocateID(QRNFile* master) const {
    const std::function<bool(uint32_t)> used = [this](uint32_t id) {
      return m_services != nullptr && m_services->GetIDEntry(m_ids, id & 0xFFFFFF);
    };
    return master->AllocateFormID(&used);
  }
  MasterSideFiles& operator=(const MasterSideFiles&) = delete;
  // Writes form into the open master; false when the master did not take it.
  bool CheckIn(QRNForm* form, QRNVersionControl& editor) {
    form->SetAltered(true);
    return form->CheckIn(&editor, m_users, m_ids, m_versions);
  }

 private:
  QRNVersionControlServices* m_services;
  QRNBitArrayFile* m_users = nullptr;
  QRNBitArrayFile* m_ids = nullptr;
  QRNBitArrayFile* m_versions = nullptr;
  bool m_usersOpened = false, m_idsOpened = false, m_versionsOpened = false;
};

// A cell whose record left the master and that then did not move is written
// back where it stands, with its land, navmeshes and references.
void WriteCellBack(QRNObjectCELL* cell, QRNVersionControl& editor, QRNFile* master) {
  MasterSideFiles sides(master);
  sides.CheckIn(cell, editor);
  if (QRNObjectLAND* land = cell->GetLand()) sides.CheckIn(land, editor);
  for (uint32_t i = 0; NavMesh* navMesh = cell->GetNavMeshAt(i); ++i) sides.CheckIn(navMesh, editor);
  for (uint32_t i = 0; QRNObjectREFR* reference = cell->GetReferenceAt(i); ++i) {
    if (reference->GetParentCell() == cell) sides.CheckIn(reference, editor);
  }
}

// The destination worldspace's persistent cell takes the references that
// are persistent there; one that no master holds yet (made now when the
// worldspace has none) becomes a form of the master and is written into it.
void CheckInDestinationPersistentCell(QRNWorldSpace* world, QRNVersionControl& editor, QRNFile* master) {
  if (world == nullptr) return;
  QRNObjectCELL* persistent = world->GetOrCreatePersistentCell();
  const QRNFile* file = persistent->GetFile(0);
  if (file != nullptr && file->GetStateFlag0()) return;
  MasterSideFiles sides(master);
  const uint32_t previousNextID = master->PeekNextFormID();
  const uint32_t id = sides.AllocateID(master);
  if (id == 0) {
    ReportWarning(WarningCategory::Cells, "No form ID of '%s' is free for the persistent cell of worldspace '%s' (%08X).",
                  master->GetFileName(), world->GetFormEditorID(), world->GetFormID());
    return;
  }
  // A master that does not take it (its worldspace is not in the master)
  // keeps its next form ID, and the cell its identity.
  const uint32_t previousID = persistent->GetFormID();
  const QRNFileArray* previousFiles = persistent->GetFileList();
  persistent->SetFormID(id, false);
  persistent->AddFile(master);
  if (sides.CheckIn(persistent, editor)) return;
  persistent->SetFileList(previousFiles);
  persistent->SetFormID(previousID, false);
  master->SetNextFormID(previousNextID);
}

// The navmeshes that moved with a cell of the master are written under it
// again (its record left the master with its child groups).
void CheckInMovedNavMeshes(QRNObjectCELL* cell, const CellMoveRequest& request, QRNVersionControl& editor,
                           QRNFile* master) {
  if (!request.moveNavMeshes || cell->GetNavMeshAt(0) == nullptr) return;
  MasterSideFiles sides(master);
  for (uint32_t i = 0; NavMesh* navMesh = cell->GetNavMeshAt(i); ++i) sides.CheckIn(navMesh, editor);
}

// The cells at destination positions (outside the source rectangle of the
// same worldspace) that pass keep; none when the cells do not move.
template <typename Keep>
std::vector<QRNObjectCELL*> CollectCellsAtDestination(const CellMoveDescription& move, Keep keep) {
  std::vector<QRNObjectCELL*> cells;
  if (move.toWorld == nullptr || !move.MovesCells()) return cells;
  for (int32_t i = 0; i < move.GetWidth(); ++i) {
    for (int32_t j = 0; j < move.GetHeight(); ++j) {
      const int32_t x = move.toNorthWestX + i;
      const int32_t y = move.toNorthWestY - j;
      if (move.toWorld == move.fromWorld && move.IsInSource(x, y)) continue;
      QRNObjectCELL* cell = move.toWorld->GetCellAt(QRNWorldSpace::PackCoordinates(x, y));
      if (cell != nullptr && keep(cell)) cells.push_back(cell);
    }
  }
  return cells;
}

// The move in memory for the active plugin, where the master cannot be
// edited in place: every moved form is marked altered and goes into the
// plugin on the next save. Cells already at the destination are kept: the
// move stops before it changes anything.
bool MoveCellsInActivePlugin(HWND dialog, const CellMoveDescription& move, const std::vector<QRNObjectCELL*>& cells) {
  const std::vector<QRNObjectCELL*> occupied =
      CollectCellsAtDestination(move, [](const QRNObjectCELL*) { return true; });
  if (!occupied.empty()) {
    const std::string why = "the destination already holds the cells " + CellList(occupied) + ".";
    return ReportStopped(dialog, "Cell movement", why.c_str(), cells);
  }
  const CellMoveRequest request = MakeCellMoveRequest(move);
  // The source cells leave their places first, so that in an overlapping
  // rectangle no cell finds a neighbour that has not moved yet at its new place.
  const bool changesPlace = request.offsetX != 0.0f || request.offsetY != 0.0f || move.fromWorld != move.toWorld;
  if (changesPlace) {
    for (QRNObjectCELL* cell : cells) move.fromWorld->RemoveCell(cell);
  }
  std::vector<QRNObjectCELL*> notMoved;
  for (QRNObjectCELL* cell : cells) {
    if (cell->MoveCell(&request, nullptr)) continue;
    notMoved.push_back(cell);
    if (changesPlace) move.fromWorld->AddCell(cell);
  }
  return ReportOutcome(dialog, "Cell movement", "moved", notMoved);
}

void OnMove(HWND dialog) {
  const CellMoveDescription move = ReadCellMoveDescription(dialog);
  if (const char* problem = ValidateCellMove(move)) {
    MessageBoxA(dialog, problem, "Invalid Move", MB_OK);
    return;
  }
  QRNVersionControl editor(nullptr);
  MoveExteriorCells(dialog, move, editor);
}

void OnDelete(HWND dialog) {
  if (MessageBoxA(dialog, "Delete all the cells in the described Move From region?", "Confirm", MB_YESNO) != IDYES) {
    return;
  }
  const CellMoveDescription move = ReadCellMoveDescription(dialog);
  if (const char* problem = ValidateCellMove(move)) {
    MessageBoxA(dialog, problem, "Invalid Move", MB_OK);
    return;
  }
  QRNVersionControl editor(nullptr);
  DeleteExteriorCells(dialog, move, editor);
}

}  // namespace

bool CellMoveDescription::MovesCells() const {
  return toNorthWestX != fromNorthWestX || toNorthWestY != fromNorthWestY || fromWorld != toWorld;
}

bool CellMoveDescription::IsInSource(int32_t x, int32_t y) const {
  return x >= fromNorthWestX && x <= fromSouthEastX && y <= fromNorthWestY && y >= fromSouthEastY;
}

bool CellMoveDescription::IsInDestination(int32_t x, int32_t y) const {
  return x >= toNorthWestX && x < toNorthWestX + GetWidth() && y <= toNorthWestY && y > toNorthWestY - GetHeight();
}

HWND GetCellMoveDialog() { return g_dialog; }

BOOL CellMoveDialogInit(HWND dialog) {
  // One window: the open one comes forward.
  if (g_dialog != nullptr && IsWindow(g_dialog) && g_dialog != dialog) {
    BringWindowForward(g_dialog);
    return TRUE;
  }
  g_dialog = dialog;
  // Both worldspace lists, the built-in worldspace selected.
  QRNForm* world = QRNForm::LookupByID(kDefaultWorldSpaceID);
  for (int id : {kCellMoveFromWorld, kCellMoveToWorld}) {
    HWND combo = GetDlgItem(dialog, id);
    QRNDialog::FillFormComboBox(combo, kFormTypeWorldSpace, true, true, nullptr, nullptr, "Interiors", nullptr);
    const int index = world != nullptr ? ComboBoxFindData(combo, world) : -1;
    ComboBoxSetCurSel(combo, index >= 0 ? index : 0);
  }
  g_sourceWorld = WorldOf(GetDlgItem(dialog, kCellMoveFromWorld));
  // The grid edits and the Z increment. The computed south-east corner
  // is only shown, and must be able to show "ERR", so it is not clamped.
  for (int id = kCellMoveFromNorthWestX; id <= kCellMoveToSouthEastY; ++id) {
    if (id < kCellMoveToSouthEastX) ClampEditControl(GetDlgItem(dialog, id), -32768.0f, 32767.0f, true, 0);
    SetDlgItemTextA(dialog, id, "0");
  }
  SetDlgItemFloat(dialog, kCellMoveZIncrement, 0.0f, 2);
  for (int id : {kCellMoveReferences, kCellMovePathGrids, kCellMoveLandscape}) CheckDlgButton(dialog, id, BST_CHECKED);
  // Without merge rights the destination follows the source.
  g_canMerge = CanUserMerge(EditorStartupState::GetUserName());
  if (!g_canMerge) {
    for (int id : {kCellMoveToNorthWestX, kCellMoveToNorthWestY, kCellMoveToWorld}) {
      EnableWindow(GetDlgItem(dialog, id), FALSE);
    }
  }
  return TRUE;
}

HWND ShowCellMoveDialog(HWND owner) {
  if (g_dialog != nullptr && IsWindow(g_dialog)) {
    CellMoveDialogInit(nullptr);
    return g_dialog;
  }
  return CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kCellMoveDialog), owner, &CellMoveDialogProc, 0);
}

CellMoveDescription ReadCellMoveDescription(HWND dialog) {
  CellMoveDescription move;
  move.fromWorld = WorldOf(GetDlgItem(dialog, kCellMoveFromWorld));
  move.toWorld = WorldOf(GetDlgItem(dialog, kCellMoveToWorld));
  move.fromNorthWestX = ReadNumber(dialog, kCellMoveFromNorthWestX);
  move.fromNorthWestY = ReadNumber(dialog, kCellMoveFromNorthWestY);
  move.fromSouthEastX = ReadNumber(dialog, kCellMoveFromSouthEastX);
  move.fromSouthEastY = ReadNumber(dialog, kCellMoveFromSouthEastY);
  move.toNorthWestX = ReadNumber(dialog, kCellMoveToNorthWestX);
  move.toNorthWestY = ReadNumber(dialog, kCellMoveToNorthWestY);
  move.zOffset = GetDlgItemFloat(dialog, kCellMoveZIncrement);
  move.moveReferences = IsDlgButtonChecked(dialog, kCellMoveReferences) == BST_CHECKED;
  move.movePathGrids = IsDlgButtonChecked(dialog, kCellMovePathGrids) == BST_CHECKED;
  move.moveLandscape = IsDlgButtonChecked(dialog, kCellMoveLandscape) == BST_CHECKED;
  return move;
}

const char* ValidateCellMove(const CellMoveDescription& move) {
  if (move.fromWorld == nullptr) return "A worldspace must be selected to move the cells from.";
  if (move.toWorld == nullptr) return "A worldspace must be selected to move the cells to.";
  if (move.GetWidth() < 1 || move.GetHeight() < 1) {
    return "Movement From Cell Coordinates are not the correct rectangle corners.";
  }
  const bool zOnly = move.GetOffsetX() == 0.0f && move.GetOffsetY() == 0.0f;
  const bool allParts = move.moveReferences && move.movePathGrids && move.moveLandscape;
  if (zOnly || allParts || move.fromWorld != move.toWorld) return nullptr;
  // Two rectangles of one size overlap exactly when an edge of one crosses the other.
  const bool overlapX =
      move.toNorthWestX <= move.fromSouthEastX && move.fromNorthWestX <= move.toNorthWestX + move.GetWidth() - 1;
  const bool overlapY =
      move.toNorthWestY >= move.fromSouthEastY && move.fromNorthWestY >= move.toNorthWestY - move.GetHeight() + 1;
  if (overlapX && overlapY) {
    return "Overlapping To and From rects are only allowed for moves to different worldspaces, moves for all "
           "components, or Z only moves.";
  }
  return nullptr;
}

std::vector<QRNObjectCELL*> CollectSourceCells(const CellMoveDescription& move) {
  std::vector<QRNObjectCELL*> cells;
  if (move.fromWorld == nullptr) return cells;
  for (int32_t x = move.fromNorthWestX; x <= move.fromSouthEastX; ++x) {
    for (int32_t y = move.fromNorthWestY; y >= move.fromSouthEastY; --y) {
      if (QRNObjectCELL* cell = move.fromWorld->GetCellAt(QRNWorldSpace::PackCoordinates(x, y))) cells.push_back(cell);
    }
  }
  return cells;
}

std::vector<QRNObjectCELL*> CollectTargetAreaCells(const CellMoveDescription& move) {
  const bool busy = FormThreadMarks::Get().m_busy;
  return CollectCellsAtDestination(move, [busy](const QRNObjectCELL* cell) {
    return (cell->GetFlags() & kTargetCellFlag) != 0 || busy;
  });
}

CellMoveRequest MakeCellMoveRequest(const CellMoveDescription& move) {
  CellMoveRequest request;
  request.sourceWorldSpace = move.fromWorld;
  request.targetWorldSpace = move.toWorld;
  request.sourceNorthWestX = move.fromNorthWestX;
  request.sourceNorthWestY = move.fromNorthWestY;
  request.sourceSouthEastX = move.fromSouthEastX;
  request.sourceSouthEastY = move.fromSouthEastY;
  request.width = move.GetWidth();
  request.height = move.GetHeight();
  request.targetNorthWestX = move.toNorthWestX;
  request.targetNorthWestY = move.toNorthWestY;
  request.offsetX = move.GetOffsetX();
  request.offsetY = move.GetOffsetY();
  request.offsetZ = move.zOffset;
  request.moveNavMeshes = move.movePathGrids;
  request.moveLand = move.moveLandscape;
  request.moveReferences = move.moveReferences;
  return request;
}

bool MoveExteriorCells(HWND dialog, const CellMoveDescription& move, QRNVersionControl& editor) {
  // Collect the cells; one that fails its edit check stops everything.
  SetStatusBarText(2, "读取数据...");
  const std::vector<QRNObjectCELL*> cells = CollectSourceCells(move);
  if (!PassEditChecks(cells)) return false;
  for (QRNObjectCELL* cell : cells) {
    QRNObjectLAND* land = cell->GetLand();
    if (land != nullptr && !land->IsDataLoaded()) land->LoadData(true, true);
  }
  CloseAllDataFiles();
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler != nullptr && handler->GetActiveFile() != nullptr) return MoveCellsInActivePlugin(dialog, move, cells);
  // The master the cells live in is edited in place, after a backup.
  QRNFile* master = move.fromWorld != nullptr ? move.fromWorld->GetFile(0) : nullptr;
  if (master == nullptr) return ReportStopped(dialog, "Cell movement", "the worldspace has no file.", cells);
  if (!OpenMasterForEdit(dialog, "Cell movement", master, editor, cells)) return false;
  const CellMoveRequest request = MakeCellMoveRequest(move);
  if (move.MovesCells()) {
    // a. The cells at the destination leave the master and the editor.
    SetStatusBarText(2, "Clearing target area...");
    std::vector<QRNForm*> cleared;
    for (QRNObjectCELL* cell : CollectTargetAreaCells(move)) {
      if (RemoveCellRecord(editor, cell)) cleared.push_back(cell);
    }
    VersionControlCheckIn::RemoveFormsFromEditor(cleared);
  }
  // b. Each moving cell leaves its place in the master and is written again
  // at its new place with what it takes along (and a hold cell with what
  // stays behind) by its own move. The source cells leave their places in
  // the worldspace first, so that in an overlapping rectangle no cell finds
  // a neighbour that has not moved yet at its new place.
  SetStatusBarText(2, "Clearing moving area...");
  const bool changesPlace = request.offsetX != 0.0f || request.offsetY != 0.0f || move.fromWorld != move.toWorld;
  if (changesPlace) {
    for (QRNObjectCELL* cell : cells) move.fromWorld->RemoveCell(cell);
  }
  std::vector<QRNObjectCELL*> notMoved;
  std::vector<bool> removed;
  for (QRNObjectCELL* cell : cells) removed.push_back(move.MovesCells() && RemoveCellRecord(editor, cell));
  // c. The destination worldspace's persistent cell is in the master.
  if (move.MovesCells()) CheckInDestinationPersistentCell(move.toWorld, editor, master);
  for (size_t i = 0; i < cells.size(); ++i) {
    QRNObjectCELL* cell = cells[i];
    if (cell->MoveCell(&request, &editor)) {
      CheckInMovedNavMeshes(cell, request, editor, master);
      continue;
    }
    notMoved.push_back(cell);
    if (changesPlace) move.fromWorld->AddCell(cell);
    if (removed[i]) WriteCellBack(cell, editor, master);
  }
  editor.CloseFile();
  if (!editor.WasLastCloseWritten()) {
    return ReportStopped(dialog, "Cell movement", "the master file could not be written; it is as it was.", cells);
  }
  return ReportOutcome(dialog, "Cell movement", "moved", notMoved);
}

bool DeleteExteriorCells(HWND dialog, const CellMoveDescription& move, QRNVersionControl& editor) {
  // Close the files, collect the cells and check them.
  CloseAllDataFiles();
  const std::vector<QRNObjectCELL*> cells = CollectSourceCells(move);
  if (!PassEditChecks(cells)) return false;
  // The worldspace's first file must be a master.
  CloseAllDataFiles();
  QRNFile* master = move.fromWorld != nullptr ? move.fromWorld->GetFile(0) : nullptr;
  if (master == nullptr || !master->GetStateFlag0()) return false;
  // The master's side files and the master itself.
  MasterSideFiles sides(master);
  const bool opened = OpenMasterForEdit(dialog, "Cell deletion", master, editor, cells);
  std::vector<QRNForm*> deleted;
  std::vector<QRNObjectCELL*> notDeleted;
  if (opened) {
    // 4. Each cell with its contents leaves the master.
    for (QRNObjectCELL* cell : cells) {
      char text[512];
      std::snprintf(text, sizeof(text), "Deleting Cell (%i, %i)...", static_cast<int>(cell->GetGridX()),
                    static_cast<int>(cell->GetGridY()));
      SetStatusBarText(2, text);
      const char* why = nullptr;
      if (!cell->CheckOutWithChildren(sides.Users(), sides.Versions()) ||
          !cell->SetChildFormsDeleted(true, sides.Users(), sides.Versions())) {
        why = "a child form could not be altered";
      } else if (!RemoveCellRecord(editor, cell)) {
        why = "it could not be located in the file";
      }
      if (why != nullptr) {
        std::snprintf(text, sizeof(text), "Cell '%s' (%08X) (%i, %i) could not be deleted because %s.",
                      cell->GetFormEditorID(), cell->GetFormID(), static_cast<int>(cell->GetGridX()),
                      static_cast<int>(cell->GetGridY()), why);
        MessageBoxA(dialog, text, "Operation Failure", MB_OK | MB_ICONWARNING);
        notDeleted.push_back(cell);
        continue;
      }
      deleted.push_back(cell);
    }
    editor.CloseFile();
  }
  if (!opened) return false;
  // 5. Only a master written leaves the editor without the cells.
  if (!editor.WasLastCloseWritten()) {
    return ReportStopped(dialog, "Cell deletion", "the master file could not be written; it is as it was.", cells);
  }
  VersionControlCheckIn::RemoveFormsFromEditor(deleted);
  return ReportOutcome(dialog, "Cell deletion", "deleted", notDeleted);
}

INT_PTR CALLBACK CellMoveDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return CellMoveDialogInit(dialog);
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      if (code == EN_KILLFOCUS) {
        if (id == kCellMoveFromNorthWestX) FollowSource(dialog, id, kCellMoveToNorthWestX);
        if (id == kCellMoveFromNorthWestY) FollowSource(dialog, id, kCellMoveToNorthWestY);
        if (id >= kCellMoveFromSouthEastX && id <= kCellMoveToNorthWestY) ShowDestinationCorner(dialog);
      } else if (id == kCellMoveFromWorld && code == CBN_SELCHANGE) {
        OnSourceWorldChanged(dialog);
      } else if (id == kCellMoveButton && code == BN_CLICKED) {
        OnMove(dialog);
      } else if (id == kCellDeleteButton && code == BN_CLICKED) {
        OnDelete(dialog);
      } else if (id == IDCANCEL) {
        DestroyWindow(dialog);
      }
      return FALSE;
    }
    case WM_CLOSE:
      DestroyWindow(dialog);
      return TRUE;
    case WM_DESTROY:
      if (g_dialog == dialog) {
        g_dialog = nullptr;
        g_sourceWorld = nullptr;
      }
      return FALSE;
    default:
      return FALSE;
  }
}
