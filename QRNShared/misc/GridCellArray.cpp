#include "QRNShared/misc/GridCellArray.h"

#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"

namespace {

constexpr float kCellSize = 4096.0f;

}  // namespace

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

GridCellArray::GridCellArray() : m_dimension(ReadDimensionSetting()) {}

void GridCellArray::Initialise(bool) {
  m_slots.assign(size_t(m_dimension) * m_dimension, nullptr);
}

QRNObjectCELL** GridCellArray::GetCellSlot(uint32_t i, uint32_t j) {
  if (i >= m_dimension || j >= m_dimension || m_slots.empty()) {
    return nullptr;
  }
  return &m_slots[j + size_t(i) * m_dimension];
}

QRNObjectCELL* GridCellArray::GetCell(uint32_t i, uint32_t j) {
  QRNObjectCELL** slot = GetCellSlot(i, j);
  return slot != nullptr ? *slot : nullptr;
}

void GridCellArray::SetCell(uint32_t i, uint32_t j, QRNObjectCELL* cell) {
  if (QRNObjectCELL** slot = GetCellSlot(i, j)) {
    *slot = cell;
  }
}

void GridCellArray::DetachSlot(uint32_t i, uint32_t j) {
  QRNObjectCELL** slot = GetCellSlot(i, j);
  if (slot == nullptr || *slot == nullptr) {
    return;
  }
  QRNObjectCELL* cell = *slot;
  *slot = nullptr;
  cell->DetachCell(false);
}

void GridCellArray::ClearAll() {
  for (uint32_t i = 0; i < m_dimension; ++i) {
    for (uint32_t j = 0; j < m_dimension; ++j) {
      DetachSlot(i, j);
    }
  }
}

// One column: step +1 drops column 0, the others move one slot toward 0 and
// column D - 1 comes in empty; step -1 the mirror.
void GridCellArray::ShiftX(int32_t step) {
  const uint32_t last = m_dimension - 1;
  const uint32_t leaving = step > 0 ? 0 : last;
  for (uint32_t j = 0; j < m_dimension; ++j) {
    DetachSlot(leaving, j);
  }
  for (uint32_t n = 0; n < last; ++n) {
    const uint32_t to = step > 0 ? n : last - n;
    const uint32_t from = step > 0 ? n + 1 : last - n - 1;
    for (uint32_t j = 0; j < m_dimension; ++j) {
      *GetCellSlot(to, j) = *GetCellSlot(from, j);
    }
  }
  const uint32_t entering = step > 0 ? last : 0;
  for (uint32_t j = 0; j < m_dimension; ++j) {
    *GetCellSlot(entering, j) = nullptr;
  }
}

void GridCellArray::ShiftY(int32_t step) {
  const uint32_t last = m_dimension - 1;
  const uint32_t leaving = step > 0 ? 0 : last;
  for (uint32_t i = 0; i < m_dimension; ++i) {
    DetachSlot(i, leaving);
  }
  for (uint32_t i = 0; i < m_dimension; ++i) {
    for (uint32_t n = 0; n < last; ++n) {
      const uint32_t to = step > 0 ? n : last - n;
      const uint32_t from = step > 0 ? n + 1 : last - n - 1;
      *GetCellSlot(i, to) = *GetCellSlot(i, from);
    }
    *GetCellSlot(i, step > 0 ? last : 0) = nullptr;
  }
}

void GridCellArray::SetCentre(int32_t x, int32_t y) {
  if (m_slots.empty() || (x == m_centreX && y == m_centreY)) {
    return;
  }
  const int64_t dx = int64_t(x) - m_centreX;
  const int64_t dy = int64_t(y) - m_centreY;
  const int64_t dimension = m_dimension;
  const bool unset = m_centreX == kUnsetCentre && m_centreY == kUnsetCentre;
  if (unset || dx >= dimension || -dx >= dimension || dy >= dimension || -dy >= dimension) {
    ClearAll();
  } else {
    for (int64_t n = 0; n < (dx < 0 ? -dx : dx); ++n) {
      ShiftX(dx > 0 ? 1 : -1);
    }
    for (int64_t n = 0; n < (dy < 0 ? -dy : dy); ++n) {
      ShiftY(dy > 0 ? 1 : -1);
    }
  }
  m_centreX = x;
  m_centreY = y;
  m_centrePointX = float(x) * kCellSize;
  m_centrePointY = float(y) * kCellSize;
  // The exterior physics world follows the grid.
  QRNObjectCELL::ShiftPhysicsWorld(NiPoint3(m_centrePointX, m_centrePointY, 0.0f));
}

void GridCellArray::UpdateFrame(float seconds) {
  for (QRNObjectCELL* cell : m_slots) {
    if (cell != nullptr) {
      cell->UpdateLoadedCell(seconds);
    }
  }
}

void GridCellArray::SetLandDisplayFlag(uint8_t flag) {
  for (QRNObjectCELL* cell : m_slots) {
    if (cell != nullptr && cell->GetLoadState() == QRNObjectCELL::kLoadStateActive) {
      if (QRNObjectLAND* land = cell->GetLand()) {
        land->Setup3D(flag);
      }
    }
  }
}
