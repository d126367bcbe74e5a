#include "QRNShared/QRNForms/World/QRNObjectLAND.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"

bool QRNObjectLAND::LoadData(bool, bool) {
  // The land's own sub-records are not read yet: there is nothing to load.
  return m_dataLoaded;
}

void QRNObjectLAND::UpdateGeometry(bool, bool) { ++m_geometryUpdates; }

uint32_t QRNObjectLAND::Setup3D(uint8_t displayFlag) {
  m_displayFlag = displayFlag;
  return 0;
}

bool QRNObjectLAND::GetHeightAt(float x, float y, float& height) const {
  height = kDefaultHeight;
  if (!m_heights) return false;
  const float* heights = m_heights.get();
  height = Interpolate(x, y, [heights](int vertex) { return heights[vertex]; });
  return true;
}

QRNLandTexture* QRNObjectLAND::GetTextureAt(float, float) const { return nullptr; }

// ---- Texture layers ----

namespace {
void AddUse(QRNLandTexture* texture) {
  if (texture != nullptr) texture->AddUse();
}
void RemoveUse(QRNLandTexture* texture) {
  if (texture != nullptr) texture->RemoveUse();
}
}  // namespace

QRNLandTexture* QRNObjectLAND::GetBaseTexture(int quadrant) const {
  return IsQuadrant(quadrant) && m_quadrants ? m_quadrants[quadrant].base : nullptr;
}

void QRNObjectLAND::SetBaseTexture(int quadrant, QRNLandTexture* texture) {
  if (!IsQuadrant(quadrant)) return;
  if (!m_quadrants) m_quadrants = std::make_unique<Quadrant[]>(kQuadrantCount);
  Quadrant& target = m_quadrants[quadrant];
  if (target.base == texture) return;
  RemoveUse(target.base);
  target.base = texture;
  AddUse(texture);
}

QRNLandTexture* QRNObjectLAND::GetLayerTexture(int quadrant, int layer) const {
  return IsQuadrant(quadrant) && IsLayer(layer) && m_quadrants ? m_quadrants[quadrant].layers[layer] : nullptr;
}

int QRNObjectLAND::AddLayer(int quadrant, QRNLandTexture* texture, const float* opacities) {
  if (!IsQuadrant(quadrant) || texture == nullptr) return -1;
  if (!m_quadrants) m_quadrants = std::make_unique<Quadrant[]>(kQuadrantCount);
  Quadrant& target = m_quadrants[quadrant];
  int slot = 0;
  while (slot < kLayerCount && target.layers[slot] != nullptr && target.layers[slot] != texture) ++slot;
  if (slot == kLayerCount) return -1;
  if (target.layers[slot] == nullptr) {
    target.layers[slot] = texture;
    AddUse(texture);
  }
  for (int point = 0; point < kQuadrantPoints; ++point) {
    const float value = opacities != nullptr ? opacities[point] : 0.0f;
    target.opacity[slot][point] = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
  }
  return slot;
}

float QRNObjectLAND::GetPointOpacity(int quadrant, int layer, int point) const {
  if (GetLayerTexture(quadrant, layer) == nullptr || point < 0 || point >= kQuadrantPoints) return 0.0f;
  return m_quadrants[quadrant].opacity[layer][point];
}

float QRNObjectLAND::GetLayerOpacity(int quadrant, int layer) const {
  if (GetLayerTexture(quadrant, layer) == nullptr) return 0.0f;
  float total = 0.0f;
  for (float value : m_quadrants[quadrant].opacity[layer]) total += value;
  return total;
}

bool QRNObjectLAND::RemoveAlphaLayer(int quadrant, int layer) {
  if (GetLayerTexture(quadrant, layer) == nullptr) return false;
  Quadrant& target = m_quadrants[quadrant];
  RemoveUse(target.layers[layer]);
  for (int slot = layer; slot + 1 < kLayerCount; ++slot) {
    target.layers[slot] = target.layers[slot + 1];
    std::memcpy(target.opacity[slot], target.opacity[slot + 1], sizeof(target.opacity[slot]));
  }
  target.layers[kLayerCount - 1] = nullptr;
  std::memset(target.opacity[kLayerCount - 1], 0, sizeof(target.opacity[kLayerCount - 1]));
  return true;
}

bool QRNObjectLAND::ReplaceTexture(int quadrant, QRNLandTexture* oldTexture, QRNLandTexture* newTexture) {
  if (!IsQuadrant(quadrant) || !m_quadrants || oldTexture == newTexture) return false;
  Quadrant& target = m_quadrants[quadrant];
  bool replaced = false;
  if (target.base == oldTexture && oldTexture != nullptr) {
    SetBaseTexture(quadrant, newTexture);
    replaced = true;
  }
  int oldLayer = -1;
  int newLayer = -1;
  for (int slot = 0; slot < kLayerCount; ++slot) {
    if (target.layers[slot] != nullptr && target.layers[slot] == oldTexture) oldLayer = slot;
    if (target.layers[slot] != nullptr && target.layers[slot] == newTexture) newLayer = slot;
  }
  if (oldLayer < 0) return replaced;
  if (newTexture == nullptr) {
    RemoveAlphaLayer(quadrant, oldLayer);
  } else if (newLayer >= 0) {
    // The new texture already is a layer: the old layer's cover joins it.
    for (int point = 0; point < kQuadrantPoints; ++point) {
      const float sum = target.opacity[newLayer][point] + target.opacity[oldLayer][point];
      target.opacity[newLayer][point] = sum > 1.0f ? 1.0f : sum;
    }
    RemoveAlphaLayer(quadrant, oldLayer);
  } else {
    RemoveUse(oldTexture);
    target.layers[oldLayer] = newTexture;
    AddUse(newTexture);
  }
  return true;
}

bool QRNObjectLAND::IsEditable() const { return IsNotCheckedOutByOther(); }

void QRNObjectLAND::CopyQuadrants(Quadrant* target) const {
  for (int quadrant = 0; quadrant < kQuadrantCount; ++quadrant) {
    target[quadrant] = m_quadrants ? m_quadrants[quadrant] : Quadrant{};
  }
}

void QRNObjectLAND::ApplyQuadrants(const Quadrant* source) {
  if (!m_quadrants) m_quadrants = std::make_unique<Quadrant[]>(kQuadrantCount);
  for (int quadrant = 0; quadrant < kQuadrantCount; ++quadrant) {
    Quadrant& target = m_quadrants[quadrant];
    RemoveUse(target.base);
    for (QRNLandTexture* layer : target.layers) RemoveUse(layer);
    target = source[quadrant];
    AddUse(target.base);
    for (QRNLandTexture* layer : target.layers) AddUse(layer);
  }
}

std::unique_ptr<QRNLandTextureSnapshot> QRNObjectLAND::TakeTextureSnapshot(float x, float y, float radius) {
  auto block = std::make_unique<QRNLandTextureSnapshot>();
  QRN* world = QRN::GetSingletonOrNull();
  if (world == nullptr || !(radius >= 0.0f)) return block;
  constexpr float kCellSize = 4096.0f;
  const int32_t west = static_cast<int32_t>(std::floor((x - radius) / kCellSize));
  const int32_t east = static_cast<int32_t>(std::floor((x + radius) / kCellSize));
  const int32_t south = static_cast<int32_t>(std::floor((y - radius) / kCellSize));
  const int32_t north = static_cast<int32_t>(std::floor((y + radius) / kCellSize));
  for (int32_t cellX = west; cellX <= east; ++cellX) {
    for (int32_t cellY = south; cellY <= north; ++cellY) {
      QRNObjectCELL* cell = world->GetLoadedCellAtPosition(cellX * kCellSize + kCellSize / 2, cellY * kCellSize + kCellSize / 2);
      if (cell == nullptr || cell->IsInterior() || cell->GetLand() == nullptr) continue;
      const QRNObjectLAND* land = cell->GetLand();
      auto entry = std::make_unique<QRNLandTextureSnapshot::Entry>();
      entry->landFormID = land->GetFormID();
      land->CopyQuadrants(entry->quadrants);
      block->entries.push_back(std::move(entry));
    }
  }
  return block;
}

void QRNObjectLAND::RestoreTextureSnapshot(const QRNLandTextureSnapshot& block) {
  for (const auto& entry : block.entries) {
    QRNForm* form = QRNForm::LookupByID(entry->landFormID);
    if (form == nullptr || form->GetFormType() != kFormTypeLAND) continue;
    auto* land = static_cast<QRNObjectLAND*>(form);
    land->ApplyQuadrants(entry->quadrants);
    land->RefreshTextures();
    land->UpdateGeometry(false, false);
  }
}

// ---- Vertex heights and colours ----

float QRNObjectLAND::Interpolate(float x, float y, const std::function<float(int)>& valueAt) const {
  float column = 0.0f;
  float row = 0.0f;
  GetVertexCoordinates(x, y, column, row);
  const int i = std::min(int(column), kVerticesPerSide - 2);
  const int j = std::min(int(row), kVerticesPerSide - 2);
  const float u = column - float(i);
  const float v = row - float(j);
  const auto at = [&valueAt](int c, int r) { return valueAt(r * kVerticesPerSide + c); };
  return (at(i, j) * (1.0f - u) + at(i + 1, j) * u) * (1.0f - v) + (at(i, j + 1) * (1.0f - u) + at(i + 1, j + 1) * u) * v;
}

void QRNObjectLAND::GetVertexCoordinates(float x, float y, float& column, float& row) const {
  const float cornerX = m_cell != nullptr ? float(m_cell->GetGridX()) * 4096.0f : 0.0f;
  const float cornerY = m_cell != nullptr ? float(m_cell->GetGridY()) * 4096.0f : 0.0f;
  const float last = float(kVerticesPerSide - 1);
  column = std::clamp((x - cornerX) / kVertexSpacing, 0.0f, last);
  row = std::clamp((y - cornerY) / kVertexSpacing, 0.0f, last);
  if (std::isnan(column)) column = 0.0f;
  if (std::isnan(row)) row = 0.0f;
}

bool QRNObjectLAND::GetNearestVertex(float x, float y, int& column, int& row) const {
  const float cornerX = m_cell != nullptr ? float(m_cell->GetGridX()) * 4096.0f : 0.0f;
  const float cornerY = m_cell != nullptr ? float(m_cell->GetGridY()) * 4096.0f : 0.0f;
  const float c = std::round((x - cornerX) / kVertexSpacing);
  const float r = std::round((y - cornerY) / kVertexSpacing);
  // The comparisons also turn a NaN away.
  if (!(c >= 0.0f && c < float(kVerticesPerSide) && r >= 0.0f && r < float(kVerticesPerSide))) return false;
  column = int(c);
  row = int(r);
  return true;
}

bool QRNObjectLAND::SetHeightAt(float height, float x, float y) {
  int column = 0;
  int row = 0;
  if (!GetNearestVertex(x, y, column, row)) return false;
  if (!m_heights) {
    m_heights = std::make_unique<float[]>(kVerticesPerSide * kVerticesPerSide);
    std::fill_n(m_heights.get(), kVerticesPerSide * kVerticesPerSide, kDefaultHeight);
  }
  m_heights[row * kVerticesPerSide + column] = height;
  return true;
}

QRNObjectLAND::VertexValue QRNObjectLAND::GetVertexValueAt(float x, float y) const {
  if (!m_colours) return VertexValue{};
  const VertexValue* values = m_colours.get();
  const auto blend = [this, values, x, y](float VertexValue::*component) {
    return Interpolate(x, y, [values, component](int vertex) { return values[vertex].*component; });
  };
  return VertexValue{blend(&VertexValue::r), blend(&VertexValue::g), blend(&VertexValue::b), blend(&VertexValue::a)};
}

bool QRNObjectLAND::SetVertexValueAt(float x, float y, const VertexValue& value) {
  int column = 0;
  int row = 0;
  if (!GetNearestVertex(x, y, column, row)) return false;
  if (!m_colours) m_colours = std::make_unique<VertexValue[]>(kVerticesPerSide * kVerticesPerSide);
  m_colours[row * kVerticesPerSide + column] = value;
  return true;
}

void QRNObjectLAND::UpdateArea(const float*) {
  // Normals and the other derived data are not kept yet: the geometry is refreshed whole.
  ++m_areaUpdates;
  UpdateGeometry(false, false);
  SetAltered(true);
}
