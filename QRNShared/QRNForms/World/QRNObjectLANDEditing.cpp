// The calls the editor's landscape tools make on a land: vertex heights and
// colours at a world point, layers with their opacities, and the texture
// snapshots that undo keeps.

#include <algorithm>
#include <cmath>

#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"

// Edits and reads the land's vertex and texture data, finding vertices from world points through
// Locate. The height and colour setters change the nearest vertex, repeat the change on its copies
// through VisitVertexCopies and stop there: normals and meshes wait for a later UpdateArea or, for
// heights, FinishHeightEdit. Texture undo runs as a pair, with CopyQuadrants filling the entries
// that ApplyQuadrants later writes back. Calls that write usually load the land's data first if it
// isn't loaded.
uint32_t QRNObjectLAND::Setup3D(uint8_t displayFlag) {
  m_displayFlag = displayFlag;
  return 0;
}

// A texture already layered on this quadrant keeps its slot and has its opacities overwritten, so
// adding it twice doesn't use up a second one. Returns the slot, or -1 for a bad quadrant, a null
// texture or no free slot. When given, opacities must hold kQuadrantPoints values.
int QRNObjectLAND::AddLayer(int quad, QRNLandTexture* texture, const float* opacities) {
  if (!IsQuad(quad) || texture == nullptr) return -1;
  if (!IsDataLoaded()) LoadData(false, false);
  int slot = FindLayer(quad, texture);
  if (slot < 0) slot = FindFreeLayer(quad);
  if (slot < 0) return -1;
  SetLayerTexture(quad, slot, texture);
  for (int vertex = 0; vertex < kQuadrantPoints; ++vertex) {
    // Null opacities make the layer fully transparent; given values are clamped, so 1.3 is stored
    // as 1.0.
    const float value = opacities != nullptr ? opacities[vertex] : 0.0f;
    m_data->Opacity(quad, vertex, slot) = std::clamp(value, 0.0f, 1.0f);
  }
  m_landFlags |= kFlagTextures;
  return slot;
}

bool QRNObjectLAND::IsEditable() const { return IsNotCheckedOutByOther(); }

// The target must have room for kQuadrantCount elements. Each is reset first, so a land without
// data yields default quadrants rather than leftovers.
void QRNObjectLAND::CopyQuadrants(Quadrant* target) const {
  for (int quad = 0; quad < kQuadrantCount; ++quad) {
    Quadrant& to = target[quad];
    to = Quadrant{};
    if (m_data == nullptr) continue;
    to.base = m_data->baseTextures[quad];
    for (int layer = 0; layer < kLayerCount; ++layer) {
      to.layers[layer] = m_data->layerTextures[quad][layer];
      for (int vertex = 0; vertex < kQuadrantPoints; ++vertex) to.opacity[layer][vertex] = m_data->Opacity(quad, vertex, layer);
    }
  }
}

void QRNObjectLAND::ApplyQuadrants(const Quadrant* source) {
  if (!IsDataLoaded()) LoadData(false, false);
  if (m_data == nullptr) return;
  for (int quad = 0; quad < kQuadrantCount; ++quad) {
    const Quadrant& from = source[quad];
    AssignTexture(m_data->baseTextures[quad], from.base);
    for (int layer = 0; layer < kLayerCount; ++layer) {
      AssignTexture(m_data->layerTextures[quad][layer], from.layers[layer]);
      for (int vertex = 0; vertex < kQuadrantPoints; ++vertex) m_data->Opacity(quad, vertex, layer) = from.opacity[layer][vertex];
    }
  }
}

std::unique_ptr<QRNLandTextureSnapshot> QRNObjectLAND::TakeTextureSnapshot(float x, float y, float radius) {
  auto block = std::make_unique<QRNLandTextureSnapshot>();
  QRN* world = QRN::GetSingletonOrNull();
  // Written as a negated test so that a NaN radius is refused along with negative ones.
  if (world == nullptr || !(radius >= 0.0f)) return block;
  constexpr float kCellSize = 4096.0f;
  // Floor matters west and south of the origin: x = -100 with radius 50 gives -150 / 4096, which
  // floors to cell -1, where a plain cast would give 0.
  const int32_t west = static_cast<int32_t>(std::floor((x - radius) / kCellSize));
  const int32_t east = static_cast<int32_t>(std::floor((x + radius) / kCellSize));
  const int32_t south = static_cast<int32_t>(std::floor((y - radius) / kCellSize));
  const int32_t north = static_cast<int32_t>(std::floor((y + radius) / kCellSize));
  for (int32_t cellX = west; cellX <= east; ++cellX) {
    for (int32_t cellY = south; cellY <= north; ++cellY) {
      // Asks at the cell's centre, away from its borders: cell -1 is looked up at -2048.
      QRNObjectCELL* cell = world->GetLoadedCellAtPosition(cellX * kCellSize + kCellSize / 2, cellY * kCellSize + kCellSize / 2);
      if (cell == nullptr || cell->IsInterior() || cell->GetLand() == nullptr) continue;
      const QRNObjectLAND* land = cell->GetLand();
      auto entry = std::make_unique<QRNLandTextureSnapshot::Entry>();
      // Keeps the form ID, not a pointer, so that restoring looks the land up afresh and can skip
      // one that is gone.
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
    // The static_cast below is only valid once the form type has been checked.
    if (form == nullptr || form->GetFormType() != kFormTypeLAND) continue;
    auto* land = static_cast<QRNObjectLAND*>(form);
    land->ApplyQuadrants(entry->quadrants);
    land->RefreshTextures();
    land->UpdateGeometry(false, false);
  }
}

bool QRNObjectLAND::SetHeightAt(float height, float x, float y) {
  if (!IsDataLoaded()) LoadData(false, false);
  LandPosition position;
  if (!Locate(QRNPoint3{x, y, 0.0f}, position, kLocateNearest)) return false;
  SetVertexHeight(false, position.quad, position.vertex, height);
  // Vertices on a seam are stored more than once; copies left at the old height would open a
  // crack.
  VisitVertexCopies(position.quad, position.vertex, false,
                    [height](QRNObjectLAND* land, int quad, int vertex) { land->SetVertexHeight(false, quad, vertex, height); });
  m_landFlags |= kFlagVertexData;
  return true;
}

QRNObjectLAND::VertexValue QRNObjectLAND::GetVertexValueAt(float x, float y) const {
  LandColour colour;
  // Without the colour flag, or when the point can't be resolved, the caller gets a default
  // VertexValue.
  if ((m_landFlags & kFlagColours) == 0 || !GetColorAt(QRNPoint3{x, y, 0.0f}, colour)) return VertexValue{};
  return VertexValue{colour.r, colour.g, colour.b, colour.a};
}

bool QRNObjectLAND::SetVertexValueAt(float x, float y, const VertexValue& value) {
  if (!IsDataLoaded()) LoadData(false, false);
  LandPosition position;
  if (!Locate(QRNPoint3{x, y, 0.0f}, position, kLocateNearest)) return false;
  const LandColour colour{value.r, value.g, value.b, value.a};
  SetVertexColor(position.quad, position.vertex, colour);
  VisitVertexCopies(position.quad, position.vertex, false,
                    [&colour](QRNObjectLAND* land, int quad, int vertex) { land->SetVertexColor(quad, vertex, colour); });
  m_landFlags |= kFlagColours;
  return true;
}

void QRNObjectLAND::UpdateArea(const float* rectangle) {
  if (rectangle != nullptr) {
    // Rounds outwards so that partly covered units stay inside: {10.5, 20.2, 30.1, 5.9} becomes
    // {10, 21, 31, 5}.
    const int32_t rect[4] = {int32_t(std::floor(rectangle[0])), int32_t(std::ceil(rectangle[1])),
                             int32_t(std::ceil(rectangle[2])), int32_t(std::floor(rectangle[3]))};
    RecomputeNormals(rect);
  } else {
    RecomputeNormals(nullptr);
  }
  ++m_areaUpdates;
  // The drawn meshes take the new heights and colours too.
  UpdateGeometry(true, false);
  SetAltered(true);
}

// ---- The heightmap editor's calls ----------------------------------------------------------

bool QRNObjectLAND::PickPoint(LandPosition& pick, const QRNPoint3& point) const {
  return Locate(point, pick, kLocateNearest);
}

bool QRNObjectLAND::FinishHeightEdit() {
  if (m_data == nullptr) return false;
  // Normals come first, since the seam matching that follows works on this land's edges together
  // with its neighbours'.
  RecomputeNormals(nullptr);
  QRNObjectLAND* neighbours[8] = {};
  bool loadedHere[8] = {};
  GetNeighbourLands(neighbours, false, loadedHere);
  MatchSeams(neighbours, nullptr);
  // A land with no first quadrant node skips the geometry update, yet the edit still counts as
  // finished.
  if (m_data->quadNodes[0] != nullptr) UpdateGeometry(true, false);
  return true;
}
