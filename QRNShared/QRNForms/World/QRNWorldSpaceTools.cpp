// The worldspace's dialog slots and the world tools the editor starts: the
// per-cell reference counts and the land normal recalculation of a whole world.

#include <algorithm>
#include <cstdio>
#include <memory>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/FileIO/DataHandlerEditorHooks.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNFileArray.h"
#include "QRNShared/QRNForms/QRNSideFileScope.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/misc/CheckInPassServices.h"
#include "QRNShared/misc/ExportTextFile.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/QXFile.h"

namespace {

// One set of functions shared by all worldspaces: the dialog methods forward to it with the world
// as first argument, so replacing it changes the dialogs of every world at once.
QRNWorldSpace::DialogFunctions g_dialogFunctions;

constexpr uint32_t kPathSize = 260;
constexpr int32_t kCountRadii = 3;

// A null file list counts the same as an empty one.
bool HasFile(const QRNForm* form) {
  const QRNFileArray* files = form->GetFileList();
  return files != nullptr && files->GetCount() > 0;
}

}  // namespace

void QRNWorldSpace::SetDialogFunctions(const DialogFunctions& functions) { g_dialogFunctions = functions; }

bool QRNWorldSpace::HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                        INT_PTR* result) {
  return g_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
}

void QRNWorldSpace::SetFormDialog(HWND window) { g_dialogFunctions.SetFormDialog(this, window); }

void QRNWorldSpace::GetFormDialog(HWND window) { g_dialogFunctions.GetFormDialog(this, window); }

void QRNWorldSpace::CloseFormDialog(HWND window) { g_dialogFunctions.CloseFormDialog(this, window); }

void QRNWorldSpace::ExportCellReferenceCounts() const {
  char path[kPathSize] = "";
  // The path starts empty, so a dialog that succeeds without filling it in is treated like a
  // cancelled one.
  if (!DataHandlerEditorHooks::ShowTextFileDialog("Select Export File", false, path, sizeof(path)) ||
      path[0] == '\0') {
    return;
  }
  const std::unique_ptr<QXFile> file = OpenExportTextFile(path);
  if (file == nullptr) return;
  m_cells.ForEach([&](QRNObjectCELL* cell) {
    if (cell == nullptr) return;
    const int32_t x = cell->GetGridX();
    const int32_t y = cell->GetGridY();
    // Index r sums the square of cells within r of this one: 1, 9 and 25 cells for r = 0, 1 and 2.
    // Each square is counted afresh and includes the smaller ones, so a cell with 4 references and
    // no neighbours gives 4, 4, 4.
    uint32_t totals[kCountRadii] = {};
    uint32_t trees[kCountRadii] = {};
    for (int32_t radius = 0; radius < kCountRadii; ++radius) {
      for (int32_t i = x - radius; i <= x + radius; ++i) {
        for (int32_t j = y - radius; j <= y + radius; ++j) {
          // Coordinates past the grid would wrap onto other cells' keys.
          if (i < kMinGrid || i > kMaxGrid || j < kMinGrid || j > kMaxGrid) continue;
          const QRNObjectCELL* around = GetCellAt(PackCoordinates(i, j));
          if (around == nullptr) continue;
          // Both counters restart at zero for each neighbour, so the sums hold whether the call
          // sets them or adds to them.
          uint32_t total = 0;
          uint32_t counts[kFormTypeCount] = {};
          around->CountReferencesByFormType(false, total, counts);
          totals[radius] += total;
          trees[radius] += counts[kFormTypeTREE];
        }
      }
    }
    const char* editorID = cell->GetFormEditorID();
    QXString line;
    // Columns are x, y, editor ID, then total and tree count for each radius. A missing editor ID
    // becomes an empty column, which keeps the later ones in place.
    line.Format("%i\t%i\t%s\t%i\t%i\t%i\t%i\t%i\t%i\r\n", x, y, editorID != nullptr ? editorID : "",
                int32_t(totals[0]), int32_t(trees[0]), int32_t(totals[1]), int32_t(trees[1]), int32_t(totals[2]),
                int32_t(trees[2]));
    file->WriteString(line, false);
  });
}

void QRNWorldSpace::RecalculateLandNormals() {
  // A world that takes its land from a parent is left alone, as is one that no file holds.
  if (GetParentForUseFlag(kUseLand) != nullptr || !HasFile(this)) return;
  int32_t minimumX = 0, minimumY = 0, maximumX = 0, maximumY = 0;
  // Empty bounds (no cells) have no grid rectangle.
  if (!WorldToGrid(GetMinimumX(), &minimumX) || !WorldToGrid(GetMinimumY(), &minimumY) ||
      !WorldToGrid(GetMaximumX(), &maximumX) || !WorldToGrid(GetMaximumY(), &maximumY)) {
    return;
  }
  // The bounds are clamped because the loops pack every coordinate pair into a cell key, and a
  // pair outside the grid would find the wrong cell.
  minimumX = std::max(minimumX, kMinGrid);
  minimumY = std::max(minimumY, kMinGrid);
  maximumX = std::min(maximumX, kMaxGrid);
  maximumY = std::min(maximumY, kMaxGrid);
  // Must be matched by the decrement after the last batch; a return added in between would leave
  // message boxes suppressed.
  IncrementMessageBoxSuppressCount();
  std::vector<QRNObjectLAND*> batch;
  batch.reserve(kNormalsBatchSize);
  for (int32_t x = minimumX; x <= maximumX; ++x) {
    for (int32_t y = minimumY; y <= maximumY; ++y) {
      QRNObjectCELL* cell = GetCellAt(PackCoordinates(x, y));
      // A cell may be given a new landscape here; the file test below then passes over land that
      // is not held by a file.
      QRNObjectLAND* land = cell != nullptr ? cell->GetOrCreateLand() : nullptr;
      if (land == nullptr || !HasFile(land)) continue;
      // A failed check-out costs only this one land: it is reported, left unchanged and kept out
      // of the batch.
      if (!land->TryCheckOut()) {
        ReportWarning(WarningCategory::Default, "Failed to check out land (%i, %i).", x, y);
        continue;
      }
      (void)land->FinalizeNormalsForSave();
      land->SetLandFlags(land->GetLandFlags() | QRNObjectLAND::kFlagSeamsSettled);
      batch.push_back(land);
      // CheckInLandBatch empties the vector, so it is refilled from zero. With 2 *
      // kNormalsBatchSize + 3 lands, two full batches go out here and the last 3 after the loops.
      if (batch.size() >= kNormalsBatchSize) CheckInLandBatch(batch);
    }
  }
  if (!batch.empty()) CheckInLandBatch(batch);
  DecrementMessageBoxSuppressCount();
}

void QRNWorldSpace::CheckInLandBatch(std::vector<QRNObjectLAND*>& batch) const {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler != nullptr) handler->CloseAllFiles();
  QRNFile* master = GetFileList() != nullptr ? GetFileList()->GetFile(0) : nullptr;
  QRNVersionControlServices* services = QRNVersionControlServices::Get();
  CheckInPassServices* passes = CheckInPassServices::Get();
  {
    // The three side files stay held until the closing brace, so they outlast EndPass.
    const QRNSideFileScope checkOutFile(services, master, QRNSideFile::kCheckOut);
    const QRNSideFileScope idFile(services, master, QRNSideFile::kID);
    const QRNSideFileScope versionFile(services, master, QRNSideFile::kVersion);
    // The conditions are tested before BeginPass, so a pass begins only with the master file and
    // all three side files at hand. A null view therefore means there is no pass to end.
    QRNVersionControl* view =
        passes != nullptr && master != nullptr && checkOutFile.Get() != nullptr && idFile.Get() != nullptr &&
                versionFile.Get() != nullptr
            ? passes->BeginPass(master)
            : nullptr;
    if (view != nullptr) {
      for (QRNObjectLAND* land : batch) {
        // Data is unloaded only after a successful check-in; a land that fails keeps its
        // recalculated normals in memory.
        if (land->CheckIn(view, checkOutFile.Get(), idFile.Get(), versionFile.Get())) (void)land->UnloadData();
      }
      passes->EndPass(view);
    }
  }
  // Emptied even when no pass could begin, since the caller goes on filling the same vector.
  batch.clear();
}
