// One heightmap tile, its raw file and its land records (see HeightField.h).

#include "Mondrel/HeightMapEditor/HeightField.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Mondrel/misc/Startup/EditorUtilities.h"
#include "Mondrel/misc/VersionControl/QRNVersionControl.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32File.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/QRNSideFileScope.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/SettingT.h"

namespace {

SettingT<INISettingCollection> iHeightMapEditorShift(int32_t(4096), "iHeightMapEditorShift:HeightMapEditor");

// The room the in-place edit of a master keeps for the land records that grow.
constexpr uint32_t kInPlaceSpareSize = 0xF00000;
constexpr int32_t kNoLandOffset = 1024;
constexpr uint32_t kRawBytes = HeightField::kSampleCount * 2;

// The tile's cells in the order of the target search and the check-out:
// rows ascending, columns descending.
template <class Visit>
void ForEachCellRowsUpColumnsDown(int32_t tileX, int32_t tileY, Visit&& visit) {
  for (int32_t cy = tileY * HeightField::kCellsPerSide; cy < (tileY + 1) * HeightField::kCellsPerSide; ++cy) {
    for (int32_t cx = (tileX + 1) * HeightField::kCellsPerSide - 1; cx >= tileX * HeightField::kCellsPerSide; --cx) {
      visit(cx, cy);
    }
  }
}

// A cell's index within its tile, 0..1023.
size_t CellIndex(int32_t cellX, int32_t cellY, int32_t tileX, int32_t tileY) {
  return size_t(cellY - tileY * HeightField::kCellsPerSide) * HeightField::kCellsPerSide +
         size_t(cellX - tileX * HeightField::kCellsPerSide);
}

QRNObjectCELL* FindCell(QRNDataHandler* handler, QRNWorldSpace* worldSpace, int32_t x, int32_t y, bool create) {
  return handler->GetCellFromCellCoord(x, y, worldSpace, create);
}

}  // namespace

HeightField::HeightField() : m_samples(std::make_unique<uint16_t[]>(kSampleCount)) {}

int32_t HeightField::GetShift() { return iHeightMapEditorShift.GetInt(); }

uint16_t HeightField::EncodeHeight(float height) {
  // Heights past the 16-bit range keep the nearest sample instead of wrapping.
  const double sample = std::trunc(double(height) / 2.0 + double(GetShift()));
  return uint16_t(std::clamp(sample, 0.0, 65535.0));
}

float HeightField::DecodeSample(uint16_t sample) { return float((int32_t(sample) - GetShift()) * 2); }

uint16_t HeightField::GetNoLandSample() {
  return uint16_t(std::clamp(GetShift() - kNoLandOffset, 0, 65535));
}

bool HeightField::ReadRaw(const char* path) {
  std::memset(m_samples.get(), 0, kSampleCount * sizeof(uint16_t));
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::vector<uint8_t> bytes(kRawBytes);
  DWORD total = 0;
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(file, bytes.data() + total, kRawBytes - total, &read, nullptr) || read == 0) break;
    total += read;
    if (total == kRawBytes) break;
  }
  CloseHandle(file);
  const uint32_t whole = total / 2;
  for (uint32_t i = 0; i < whole; ++i) m_samples[i] = uint16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
  if (whole < m_count) {
    m_count = 0;
    return false;
  }
  return true;
}

bool HeightField::WriteRaw(const char* path) const {
  if (m_count == 0) return false;
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::vector<uint8_t> bytes(size_t(m_count) * 2);
  for (uint32_t i = 0; i < m_count; ++i) {
    bytes[2 * i] = uint8_t(m_samples[i] & 0xFF);
    bytes[2 * i + 1] = uint8_t(m_samples[i] >> 8);
  }
  DWORD written = 0;
  const bool ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
  CloseHandle(file);
  return ok;
}

bool HeightField::ReadFromLand(QRNWorldSpace* worldSpace, int32_t tileX, int32_t tileY) {
  m_count = kSampleCount;
  std::memset(m_samples.get(), 0, kSampleCount * sizeof(uint16_t));
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  const uint16_t noLand = GetNoLandSample();
  for (int32_t cy = tileY * kCellsPerSide; cy < (tileY + 1) * kCellsPerSide; ++cy) {
    for (int32_t cx = tileX * kCellsPerSide; cx < (tileX + 1) * kCellsPerSide; ++cx) {
      QRNObjectCELL* cell =
          handler != nullptr && worldSpace != nullptr ? FindCell(handler, worldSpace, cx, cy, false) : nullptr;
      QRNObjectLAND* land = cell != nullptr ? cell->GetOrCreateLand() : nullptr;
      const bool loadedBefore = land != nullptr && land->IsDataLoaded();
      if (land != nullptr) land->LoadData(false, false);
      for (int32_t k = 0; k < kSamplesPerCell; ++k) {
        for (int32_t j = 0; j < kSamplesPerCell; ++j) {
          // Every sample keeps its own column; a point off the land reads as no land.
          uint16_t sample = noLand;
          LandPosition pick;
          const QRNPoint3 point{float(cx * kCellSize + kSampleSpacing * j), float(cy * kCellSize + kSampleSpacing * k),
                                0.0f};
          if (land != nullptr && land->PickPoint(pick, point)) sample = EncodeHeight(land->HeightAtPick(pick));
          m_samples[size_t(RowOf(cy, tileY, k)) * kSide + size_t(ColumnOf(cx, tileX, j))] = sample;
        }
      }
      if (cell != nullptr) handler->UnloadCell(cell);
      // The land read here goes again; one already loaded (shown, or edited) stays.
      if (land != nullptr && !loadedBefore && !land->IsAltered()) land->UnloadData();
    }
  }
  return true;
}

bool HeightField::IsCellChanged(int32_t cellX, int32_t cellY, int32_t tileX, int32_t tileY) const {
  const int32_t noLand = GetNoLandSample();
  for (int32_t k = 0; k < kSamplesPerCell; ++k) {
    const uint16_t* row = m_samples.get() + size_t(RowOf(cellY, tileY, k)) * kSide;
    for (int32_t j = 0; j < kSamplesPerCell; ++j) {
      if (std::abs(int32_t(row[ColumnOf(cellX, tileX, j)]) - noLand) > kUnchangedMargin) return true;
    }
  }
  return false;
}

bool HeightField::HasLandAt(QRNWorldSpace* worldSpace, int32_t cellX, int32_t cellY, int32_t tileX,
                            int32_t tileY) const {
  // Past the tile's own edges the tile's last row or column serves anyway.
  if (cellX >= (tileX + 1) * kCellsPerSide || cellY >= (tileY + 1) * kCellsPerSide) return true;
  if (IsCellChanged(cellX, cellY, tileX, tileY)) return true;
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  QRNObjectCELL* cell = handler != nullptr ? FindCell(handler, worldSpace, cellX, cellY, false) : nullptr;
  const QRNObjectLAND* land = cell != nullptr ? cell->GetLand() : nullptr;
  return land != nullptr && !land->IsDeleted();
}

void HeightField::WriteCellHeights(QRNObjectCELL* cell, int32_t cellX, int32_t cellY, int32_t tileX, int32_t tileY,
                                   bool northHasLand, bool eastHasLand) const {
  QRNObjectLAND* land = cell->GetOrCreateLand();
  if (land == nullptr) return;
  if (land->GetLandData() == nullptr) land->CreateDefaultData();
  land->LoadData(false, false);
  land->MarkAltered();
  cell->SetAltered(true);
  land->SetLandFlags(land->GetLandFlags() | QRNObjectLAND::kFlagVertexData);
  // 33 x 33 vertices: the north and east edges are the next cells' first
  // row and column; at the tile's own north and east edges the tile's last
  // row or column serves again, and so does the cell's own where the next
  // cell has no land (its samples only say so: taking them would pull the
  // edge down to the no-land height).
  for (int32_t k = 0; k <= kSamplesPerCell; ++k) {
    const int32_t edgeK = k == kSamplesPerCell && !northHasLand ? k - 1 : k;
    const int32_t row = std::max(RowOf(cellY, tileY, edgeK), 0);
    for (int32_t j = 0; j <= kSamplesPerCell; ++j) {
      const int32_t edgeJ = j == kSamplesPerCell && !eastHasLand ? j - 1 : j;
      const int32_t column = std::min(ColumnOf(cellX, tileX, edgeJ), kSide - 1);
      LandPosition pick;
      const QRNPoint3 point{float(cellX * kCellSize + kSampleSpacing * j),
                            float(cellY * kCellSize + kSampleSpacing * k), 0.0f};
      if (!land->PickPoint(pick, point)) continue;
      land->SetHeightAtPick(pick, DecodeSample(m_samples[size_t(row) * kSide + size_t(column)]));
    }
  }
}

namespace {

// What the write-back and the check-out of a tile share: the one target
// file, opened for writing with its check-out and version side files, and
// the check-out of every cell's land. Everything it opened closes with it.
class TileCheckOut {
 public:
  // What the check-out is for: writing heights needs each cell's land,
  // deleting the cells needs the cell itself as well.
  enum class Purpose { kWriteHeights, kDeleteCells };

  TileCheckOut(QRNDataHandler* handler, QRNWorldSpace* worldSpace, int32_t tileX, int32_t tileY,
               Purpose purpose = Purpose::kWriteHeights)
      : m_handler(handler), m_worldSpace(worldSpace), m_tileX(tileX), m_tileY(tileY), m_purpose(purpose) {}
  TileCheckOut(const TileCheckOut&) = delete;
  TileCheckOut& operator=(const TileCheckOut&) = delete;

  // False, with nothing checked out, when the cells come from two masters
  // (warned), or the target or its side files cannot be had.
  bool Run();
  // Whether the cell's land could not be checked out.
  bool IsRefused(int32_t cellX, int32_t cellY) const {
    return m_refused[CellIndex(cellX, cellY, m_tileX, m_tileY)] != 0;
  }
  QRNBitArrayFile* CheckOutFile() const { return m_checkOutFile ? m_checkOutFile->Get() : nullptr; }
  QRNBitArrayFile* VersionFile() const { return m_versionFile ? m_versionFile->Get() : nullptr; }
  void Close() {
    if (m_editor.IsFileOpen()) m_editor.CloseFile();
    m_versionFile.reset();
    m_checkOutFile.reset();
    m_workingFile.reset();
  }

 private:
  QRNObjectCELL* Cell(int32_t x, int32_t y) const { return FindCell(m_handler, m_worldSpace, x, y, false); }

  QRNDataHandler* m_handler;
  QRNWorldSpace* m_worldSpace;
  int32_t m_tileX;
  int32_t m_tileY;
  Purpose m_purpose;
  QRNVersionControl m_editor{nullptr, kInPlaceSpareSize};
  std::unique_ptr<QRNFile> m_workingFile;
  std::optional<QRNSideFileScope> m_checkOutFile;
  std::optional<QRNSideFileScope> m_versionFile;
  std::vector<uint8_t> m_refused = std::vector<uint8_t>(size_t(HeightField::kCellsPerSide) * HeightField::kCellsPerSide, 0);
};

bool TileCheckOut::Run() {
  // 1. The target: the one master the tile's cells and lands come from, else
  // the worldspace's first file.
  QRNFile* master = nullptr;
  bool twoMasters = false;
  ForEachCellRowsUpColumnsDown(m_tileX, m_tileY, [&](int32_t cx, int32_t cy) {
    QRNObjectCELL* cell = twoMasters ? nullptr : Cell(cx, cy);
    if (cell == nullptr) return;
    QRNObjectLAND* land = cell->GetOrCreateLand();
    for (QRNFile* file : {cell->GetFile(0), land != nullptr ? land->GetFile(0) : nullptr}) {
      if (file == nullptr || !file->GetStateFlag0()) continue;
      if (master == nullptr) master = file;
      if (file != master) twoMasters = true;
    }
  });
  if (twoMasters) {
    ReportWarning(WarningCategory::Default, "Multiple target files found for VersionControl operation. Operation aborted.");
    return false;
  }
  QRNFile* target = master != nullptr ? master : m_worldSpace->GetFile(0);
  // 2. The target opened for writing, then its side files.
  const bool versionControl = QRNLoadSettings::bUseVersionControl.GetBool();
  if (!versionControl || (target != nullptr && target->GetStateFlag0())) {
    if (target != nullptr) {
      m_workingFile = target->OpenWorkingFile(true);
      if (m_workingFile == nullptr) return false;
    }
  } else {
    if (!m_editor.ChooseMasterFile(true) || !m_editor.OpenFile(m_editor.GetFile())) return false;
    target = m_editor.GetFile();
  }
  m_checkOutFile.emplace(target, QRNSideFile::kCheckOut);
  m_versionFile.emplace(target, QRNSideFile::kVersion);
  if (versionControl && (m_checkOutFile->Get() == nullptr || m_versionFile->Get() == nullptr)) {
    Close();
    return false;
  }
  // 3. The check-out of every land. One held by someone else is only noted:
  // its cell's heights are then left alone rather than overwrite their work.
  ForEachCellRowsUpColumnsDown(m_tileX, m_tileY, [&](int32_t cx, int32_t cy) {
    QRNObjectCELL* cell = Cell(cx, cy);
    if (cell == nullptr || (cell->GetCellFlags() & QRNObjectCELL::kCellFlagMoved) != 0) return;
    QRNObjectLAND* land = cell->GetOrCreateLand();
    const bool cellHeld = m_purpose == Purpose::kDeleteCells &&
                          !(cell->IsNotCheckedOutByOther() && cell->CheckOut(m_checkOutFile->Get(), m_versionFile->Get()));
    if (!cellHeld && land != nullptr && land->IsNotCheckedOutByOther() &&
        land->CheckOut(m_checkOutFile->Get(), m_versionFile->Get())) {
      PrintProgrammerOutput("Checking out (%i,%i)", cx, cy);
      land->MarkAltered();
      cell->SetAltered(true);
      return;
    }
    m_refused[CellIndex(cx, cy, m_tileX, m_tileY)] = 1;
    if (m_purpose == Purpose::kDeleteCells) {
      ReportWarning(WarningCategory::Default, "Cell (%i,%i) is checked out by another user; it was not deleted.", cx, cy);
    } else {
      ReportWarning(WarningCategory::Default,
                    "Cell (%i,%i) is checked out by another user; its heights were not written.", cx, cy);
    }
  });
  return true;
}

}  // namespace

bool HeightField::CheckOutCells(QRNWorldSpace* worldSpace, int32_t tileX, int32_t tileY) {
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  if (worldSpace == nullptr || handler == nullptr) return false;
  TileCheckOut checkOut(handler, worldSpace, tileX, tileY);
  const bool done = checkOut.Run();
  checkOut.Close();
  return done;
}

bool HeightField::WriteToLand(QRNWorldSpace* worldSpace, int32_t tileX, int32_t tileY) {
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  if (m_count == 0 || worldSpace == nullptr || handler == nullptr) return false;
  TileCheckOut checkOut(handler, worldSpace, tileX, tileY);
  if (!checkOut.Run()) return false;
  PrepareWindowsForLoad();
  // 4. Write pass, rows and columns ascending.
  for (int32_t cy = tileY * kCellsPerSide; cy < (tileY + 1) * kCellsPerSide; ++cy) {
    for (int32_t cx = tileX * kCellsPerSide; cx < (tileX + 1) * kCellsPerSide; ++cx) {
      if (checkOut.IsRefused(cx, cy)) continue;
      const bool changed = IsCellChanged(cx, cy, tileX, tileY);
      QRNObjectCELL* cell = FindCell(handler, worldSpace, cx, cy, changed);
      if (cell == nullptr || !changed || (cell->GetCellFlags() & QRNObjectCELL::kCellFlagMoved) != 0) continue;
      WriteCellHeights(cell, cx, cy, tileX, tileY, HasLandAt(worldSpace, cx, cy + 1, tileX, tileY),
                       HasLandAt(worldSpace, cx + 1, cy, tileX, tileY));
    }
  }
  // 5. Every land of the tile with its normals and seams brought up to date.
  for (int32_t cy = tileY * kCellsPerSide; cy < (tileY + 1) * kCellsPerSide; ++cy) {
    for (int32_t cx = tileX * kCellsPerSide; cx < (tileX + 1) * kCellsPerSide; ++cx) {
      QRNObjectCELL* cell = FindCell(handler, worldSpace, cx, cy, false);
      if (QRNObjectLAND* land = cell != nullptr ? cell->GetLand() : nullptr) land->FinishHeightEdit();
    }
  }
  checkOut.Close();
  RefreshWindowsAfterLoad();
  return true;
}

bool HeightField::DeleteCells(QRNWorldSpace* worldSpace, int32_t tileX, int32_t tileY) {
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  if (worldSpace == nullptr || handler == nullptr) return false;
  TileCheckOut checkOut(handler, worldSpace, tileX, tileY, TileCheckOut::Purpose::kDeleteCells);
  if (!checkOut.Run()) return false;
  PrepareWindowsForLoad();
  // Each cell goes with its land, navmeshes and references; a cell another
  // user holds, or one that was moved, stays as it is.
  for (int32_t cy = tileY * kCellsPerSide; cy < (tileY + 1) * kCellsPerSide; ++cy) {
    for (int32_t cx = tileX * kCellsPerSide; cx < (tileX + 1) * kCellsPerSide; ++cx) {
      if (checkOut.IsRefused(cx, cy)) continue;
      QRNObjectCELL* cell = FindCell(handler, worldSpace, cx, cy, false);
      if (cell == nullptr || cell->IsDeleted() || (cell->GetCellFlags() & QRNObjectCELL::kCellFlagMoved) != 0) continue;
      cell->SetAltered(true);
      cell->SetChildFormsDeleted(true, checkOut.CheckOutFile(), checkOut.VersionFile());
      cell->SetFlags(cell->GetFlags() | QRNForm::kFlagDeleted);
    }
  }
  checkOut.Close();
  RefreshWindowsAfterLoad();
  return true;
}
