/*
 * Holds the cells around the current centre and drives their detaching, updates and collision.
 * Recentring goes through the base class's shift, which calls back into the slot methods here;
 * only after a real move do the centre point and the physics world follow. The slot methods share
 * one flat array and one bounds test: direct writes report a bad position, while look-ups and
 * moves treat it as an empty result or skip it.
 */
#include "QRNShared/misc/GridCellArray.h"

#include <utility>

#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXAnimation/QXhkbGraphUpdateJobs.h"
#include "QXCore/IAssertionHandler.h"
#include "QXHavok/phxWorldM.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"

namespace {

constexpr float kCellSize = 4096.0f;

// ClearGrid's rule: the exterior physics world goes with the grid when no
// world manager keeps it, or when the world manager asks for it.
void ReleasePhysicsWorldWithGrid() {
  QRN* world = QRN::GetSingletonOrNull();
  if (world == nullptr || world->GetReleasePhysicsWorldOnClear()) {
    QRNObjectCELL::ReleaseExteriorPhysicsWorld();
  }
}

}  // namespace

// A setting of 1 or 2 becomes 3 and 4 becomes 5; an odd size gives the grid a middle cell. Without
// the setting, 5 is used and nothing is written back.
uint32_t GridCellArray::ReadDimensionSetting() {
  Setting* setting = INISettingCollection::GetSingleton()->Find("uGridsToLoad:General");
  uint32_t dimension = setting != nullptr ? setting->GetUnsigned() : 5;
  if (dimension < 3) {
    dimension = 3;
  }
  if ((dimension & 1) == 0) {
    ++dimension;
  }
  if (setting != nullptr) {
    setting->SetUnsigned(dimension);
  }
  return dimension;
}

// The base is built first, so m_dimension is ready to size the array; the trailing parentheses
// start the slots as null.
GridCellArray::GridCellArray()
    : GridArray(ReadDimensionSetting()), m_cells(new QRNObjectCELL*[size_t(m_dimension) * m_dimension]()) {}

// The detaching has to happen here: DetachAt is pure in the base, and the slot array is gone by
// the time the base destructor runs.
GridCellArray::~GridCellArray() {
  DetachAll();
  ReleasePhysicsWorldWithGrid();
}

void GridCellArray::ClearGrid() {
  DetachAll();
  ReleasePhysicsWorldWithGrid();
}

bool GridCellArray::SetCenter(int32_t x, int32_t y) {
  // The slots have already shifted when this returns. An unchanged centre ends here and leaves the
  // physics world's origin alone.
  if (!GridArray::SetCenter(x, y)) {
    return false;
  }
  // Cell (2, -1) gives the point (8192, -4096, 0).
  m_centrePosition = NiPoint3(float(x) * kCellSize, float(y) * kCellSize, 0.0f);
  QRNObjectCELL::ShiftPhysicsWorld(m_centrePosition);
  return true;
}

bool GridCellArray::CheckSlot(uint32_t x, uint32_t y, const char* what) const {
  if (IsInside(x, y)) {
    return true;
  }
  ReportAssertionFailure(__FILE__, __LINE__, what);
  return false;
}

QRNObjectCELL** GridCellArray::GetCellSlot(uint32_t x, uint32_t y) const {
  // With a dimension of 5, position (2, 3) is index 3 + 2 * 5 = 13.
  return IsInside(x, y) ? &m_cells[y + size_t(x) * m_dimension] : nullptr;
}

QRNObjectCELL* GridCellArray::GetCell(uint32_t x, uint32_t y) const {
  QRNObjectCELL** slot = GetCellSlot(x, y);
  return slot != nullptr ? *slot : nullptr;
}

void GridCellArray::SetCellAt(uint32_t x, uint32_t y, QRNObjectCELL* cell) {
  if (!CheckSlot(x, y, "Grid position outside the grid")) {
    return;
  }
  if (cell == nullptr) {
    ClearAt(x, y);
  } else {
    *GetCellSlot(x, y) = cell;
  }
}

void GridCellArray::DetachAt(uint32_t x, uint32_t y) {
  if (!CheckSlot(x, y, "Grid position outside the grid")) {
    return;
  }
  // An empty slot is skipped, so detaching the grid twice does not detach a cell twice.
  if (QRNObjectCELL* cell = *GetCellSlot(x, y)) {
    cell->DetachCell(true);
    ClearAt(x, y);
  }
}

void GridCellArray::ClearAt(uint32_t x, uint32_t y) {
  if (CheckSlot(x, y, "Grid position outside the grid")) {
    *GetCellSlot(x, y) = nullptr;
  }
}

// The source keeps its pointer, so for a moment two slots hold the same cell; Shift overwrites or
// clears the leftover.
void GridCellArray::MoveCell(uint32_t fromX, uint32_t fromY, uint32_t toX, uint32_t toY) {
  QRNObjectCELL** target = GetCellSlot(toX, toY);
  if (target == nullptr) {
    return;
  }
  QRNObjectCELL** source = GetCellSlot(fromX, fromY);
  *target = source != nullptr ? *source : nullptr;
}

void GridCellArray::SwapCells(uint32_t x1, uint32_t y1, uint32_t x2, uint32_t y2) {
  QRNObjectCELL** first = GetCellSlot(x1, y1);
  if (first == nullptr) {
    return;
  }
  if (QRNObjectCELL** second = GetCellSlot(x2, y2)) {
    std::swap(*first, *second);
  } else {
    *first = nullptr;
  }
}

void GridCellArray::ResetGrid(bool createPhysicsWorld) {
  ResetOrigin();
  if (createPhysicsWorld) {
    QRNObjectCELL::CreateExteriorPhysicsWorld();
  }
}

bool GridCellArray::IsCellAttachedAt(uint32_t x, uint32_t y) const {
  const QRNObjectCELL* cell = GetCell(x, y);
  return cell != nullptr && cell->GetLoadState() == QRNObjectCELL::kLoadStateActive;
}

bool GridCellArray::AreAllCellsLoaded() const {
  for (size_t index = 0; index < size_t(m_dimension) * m_dimension; ++index) {
    // One empty slot, or one cell in another state, is enough for false; an active cell counts as
    // another state.
    const QRNObjectCELL* cell = m_cells[index];
    if (cell == nullptr || cell->GetLoadState() != QRNObjectCELL::kLoadStateDetached) {
      return false;
    }
  }
  return true;
}

bool GridCellArray::PassObjectToCellAt(NiAVObject* object, uint32_t x, uint32_t y) {
  QRNObjectCELL* cell = GetCell(x, y);
  return cell != nullptr && cell->TakeSceneObject(object);
}

template <class Visit>
void GridCellArray::ForEachAttachedCell(Visit&& visit) const {
  for (uint32_t x = 0; x < m_dimension; ++x) {
    for (uint32_t y = 0; y < m_dimension; ++y) {
      if (IsCellAttachedAt(x, y)) {
        visit(GetCell(x, y));
      }
    }
  }
}

// Takes the cells held in any load state, unlike the walks over attached cells below. The physics
// world is prepared once, before the first cell.
void GridCellArray::UpdateAllCells(float seconds) {
  QRNObjectCELL::PrepareExteriorPhysicsWorld();
  for (uint32_t x = 0; x < m_dimension; ++x) {
    for (uint32_t y = 0; y < m_dimension; ++y) {
      if (QRNObjectCELL* cell = GetCell(x, y)) {
        cell->UpdateLoadedCell(seconds);
      }
    }
  }
}

void GridCellArray::UpdateAttachedLand(uint8_t flag) {
  ForEachAttachedCell([flag](QRNObjectCELL* cell) {
    if (QRNObjectLAND* land = cell->GetLand()) {
      land->Setup3D(flag);
    }
  });
}

void GridCellArray::UpdateAttachedReferences(float seconds) {
  ForEachAttachedCell([seconds](QRNObjectCELL* cell) {
    // A fresh job list for each cell, run after that cell's references and before the next cell
    // starts.
    QXhkbGraphUpdateJobs jobs;
    // Using index - 1 lets the unsigned counter stop at zero without wrapping; an empty cell skips
    // the loop.
    for (uint32_t index = cell->GetReferenceCount(); index > 0; --index) {
      if (QRNObjectREFR* reference = cell->GetReferenceAt(index - 1)) {
        // Lives to the end of the loop body and so spans the update; a reference without a handle
        // leaves it null.
        const QXHandleRefPointer<QRNObjectREFR> held(reference->HasHandle() ? reference : nullptr);
        cell->UpdateReference(reference, seconds, &jobs);
      }
    }
    jobs.Run();
  });
}

void GridCellArray::SetAttachedCollision() {
  phxWorld* world = QRNObjectCELL::GetExteriorPhysicsWorld();
  if (world == nullptr) {
    return;
  }
  // Read once before the walk, so the attached cells are all told the same.
  const bool add = world->IsEnabled();
  ForEachAttachedCell([add](QRNObjectCELL* cell) { cell->SetGridCollision(add); });
}
