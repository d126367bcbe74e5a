// The texture layers of a land's quads: one base texture and up to six
// layers per quad, each layer with an opacity per vertex.

#include <algorithm>
#include <cstring>

#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

namespace {

// Serves two measures: CleanUpLayers compares it with a layer's mean opacity over the quad,
// PaintTexture with the opacity at a single vertex.
constexpr float kFaintOpacity = 0.001f;

// Every vertex's opacity of one layer slot set to 0.
void ZeroLandLayerOpacities(LandData& data, int quad, int layer) {
  for (int vertex = 0; vertex < LandData::kVertexCount; ++vertex) data.Opacity(quad, vertex, layer) = 0.0f;
}

}  // namespace

QRNLandTexture* QRNObjectLAND::GetBaseTexture(int quad) const {
  return m_data != nullptr && IsQuad(quad) ? m_data->baseTextures[quad] : nullptr;
}

// Loads the land's data if needed and raises the texture flag. SetLayerTexture does neither, so
// its callers must have the data loaded already.
void QRNObjectLAND::SetBaseTexture(int quad, QRNLandTexture* texture) {
  if (!IsQuad(quad)) return;
  if (!IsDataLoaded()) LoadData(false, false);
  if (m_data == nullptr) return;
  AssignTexture(m_data->baseTextures[quad], texture);
  m_landFlags |= kFlagTextures;
}

QRNLandTexture* QRNObjectLAND::GetLayerTexture(int quad, int layer) const {
  return m_data != nullptr && IsQuad(quad) && IsLayer(layer) ? m_data->layerTextures[quad][layer] : nullptr;
}

// Changes only the slot's texture. The slot's opacities stay as they are, so a caller that takes a
// free slot relies on them being zero already, and one that restores a slot writes them itself.
void QRNObjectLAND::SetLayerTexture(int quad, int layer, QRNLandTexture* texture) {
  if (m_data == nullptr || !IsQuad(quad) || !IsLayer(layer)) return;
  AssignTexture(m_data->layerTextures[quad][layer], texture);
}

int QRNObjectLAND::FindLayer(int quad, const QRNLandTexture* texture) const {
  // A null texture is refused because it would otherwise match the first empty slot.
  if (m_data == nullptr || !IsQuad(quad) || texture == nullptr) return -1;
  for (int layer = 0; layer < kLayerCount; ++layer) {
    if (m_data->layerTextures[quad][layer] == texture) return layer;
  }
  return -1;
}

int QRNObjectLAND::FindFreeLayer(int quad) const {
  if (m_data == nullptr || !IsQuad(quad)) return -1;
  for (int layer = 0; layer < kLayerCount; ++layer) {
    if (m_data->layerTextures[quad][layer] == nullptr) return layer;
  }
  return -1;
}

float QRNObjectLAND::GetLayerOpacity(int quad, int vertex, int layer) const {
  if (m_data == nullptr || !IsQuad(quad) || !IsVertex(vertex) || !IsLayer(layer)) return 0.0f;
  return m_data->Opacity(quad, vertex, layer);
}

void QRNObjectLAND::SetLayerOpacity(int quad, int vertex, int layer, float value) {
  if (m_data == nullptr || !IsQuad(quad) || !IsVertex(vertex) || !IsLayer(layer)) return;
  // Written so that a NaN fails the comparison and is stored as 0, just as a negative value is.
  // There is no upper limit here.
  m_data->Opacity(quad, vertex, layer) = value > 0.0f ? value : 0.0f;
}

float QRNObjectLAND::GetBaseOpacity(int quad, int vertex) const {
  if (m_data == nullptr || !IsQuad(quad) || !IsVertex(vertex)) return 0.0f;
  float sum = 0.0f;
  for (int layer = 0; layer < kLayerCount; ++layer) sum += m_data->Opacity(quad, vertex, layer);
  return 1.0f - sum;
}

float QRNObjectLAND::GetLayerTotal(int quad, int layer) const {
  // An empty slot totals 0 even if opacities are still stored in it.
  if (GetLayerTexture(quad, layer) == nullptr) return 0.0f;
  float total = 0.0f;
  for (int vertex = 0; vertex < kQuadrantPoints; ++vertex) total += m_data->Opacity(quad, vertex, layer);
  return total;
}

// Closes the gap by moving each later slot down by one, texture and opacities together, so layer
// indices above the removed one are stale afterwards. The removed share falls to the base, whose
// opacity is whatever remains. An empty slot can be removed too, which CleanUpLayers uses for
// packing; the result is then false.
bool QRNObjectLAND::RemoveLayer(int quad, int layer) {
  if (m_data == nullptr || !IsQuad(quad) || !IsLayer(layer)) return false;
  QRNLandTexture** textures = m_data->layerTextures[quad];
  const bool held = textures[layer] != nullptr;
  // Only the removed texture goes through AssignTexture. The shift below moves plain pointers,
  // since the land holds the same textures before and after it, just in other slots.
  AssignTexture(textures[layer], nullptr);
  for (int slot = layer; slot + 1 < kLayerCount; ++slot) {
    textures[slot] = textures[slot + 1];
    for (int vertex = 0; vertex < kQuadrantPoints; ++vertex) {
      m_data->Opacity(quad, vertex, slot) = m_data->Opacity(quad, vertex, slot + 1);
    }
  }
  // Cleared directly: the pointer that stood here now lives one slot lower.
  textures[kLayerCount - 1] = nullptr;
  for (int vertex = 0; vertex < kQuadrantPoints; ++vertex) m_data->Opacity(quad, vertex, kLayerCount - 1) = 0.0f;
  return held;
}

// Exchanges the two textures without changing how the quad looks. The layer takes over the base's
// old share, and the base's new share then works out to the layer's old one. With this layer at
// 0.7 and another at 0.2, the layer becomes 0.1 and the base 1 - (0.1 + 0.2) = 0.7.
void QRNObjectLAND::SwapBaseWithLayer(int quad, int layer) {
  if (GetLayerTexture(quad, layer) == nullptr) return;
  std::swap(m_data->baseTextures[quad], m_data->layerTextures[quad][layer]);
  for (int vertex = 0; vertex < kQuadrantPoints; ++vertex) {
    float sum = 0.0f;
    // The sum must include the swapped layer's old opacity, so it is finished before that opacity
    // is overwritten.
    for (int slot = 0; slot < kLayerCount; ++slot) sum += m_data->Opacity(quad, vertex, slot);
    // Where the layers add up to more than 1, the base had no share to hand over, so the layer
    // gets 0 instead of a negative opacity.
    m_data->Opacity(quad, vertex, layer) = std::max(0.0f, 1.0f - sum);
  }
}

bool QRNObjectLAND::RemoveFaintLayers(int quad, float threshold) {
  bool removed = false;
  for (int layer = 0; layer < kLayerCount; ++layer) {
    if (GetLayerTexture(quad, layer) != nullptr && GetLayerTotal(quad, layer) < threshold) {
      RemoveLayer(quad, layer);
      removed = true;
    }
  }
  return removed;
}

// Works on each quad in three steps whose order matters: faint slots are emptied, the remaining
// ones are packed to the front, and the widest texture is made the base. The last step looks only
// at the first slots, which is enough because of the packing.
void QRNObjectLAND::CleanUpLayers() {
  if (m_data == nullptr) return;
  for (int quad = 0; quad < kQuadrantCount; ++quad) {
    // Slots too faint to show are emptied. An empty slot keeps no opacities
    // (one whose texture did not resolve at load may hold some), so a later
    // paint that takes it starts from zero.
    for (int layer = 0; layer < kLayerCount; ++layer) {
      // The mean is tested, so over the 289 points of a quad a layer needs a total of about 0.289
      // to stay.
      if (GetLayerTexture(quad, layer) != nullptr && GetLayerTotal(quad, layer) / float(kQuadrantPoints) >= kFaintOpacity) {
        continue;
      }
      AssignTexture(m_data->layerTextures[quad][layer], nullptr);
      ZeroLandLayerOpacities(*m_data, quad, layer);
    }
    // The used slots are packed from slot 0.
    int used = 0;
    for (int layer = 0; layer < kLayerCount; ++layer) used += m_data->layerTextures[quad][layer] != nullptr ? 1 : 0;
    // The inner loop ends because used counts the textures still held: if a slot below used is
    // empty, a texture must stand in a later one, and each removal brings it a slot closer. With
    // A, empty, B, used is 2 and removing slot 1 pulls B into it.
    for (int layer = 0; layer < used; ++layer) {
      while (m_data->layerTextures[quad][layer] == nullptr) RemoveLayer(quad, layer);
    }
    // And 4. The widest texture becomes the base (the base wins ties, then the lower slot).
    float baseTotal = 0.0f;
    for (int vertex = 0; vertex < kQuadrantPoints; ++vertex) {
      const float share = GetBaseOpacity(quad, vertex);
      // Vertices whose layers exceed 1 give a negative share. They are left out so that they do
      // not eat into the area the base covers elsewhere.
      if (share > 0.0f) baseTotal += share;
    }
    int widest = -1;
    float widestTotal = 0.0f;
    for (int layer = 0; layer < used; ++layer) {
      const float total = GetLayerTotal(quad, layer);
      if (widest < 0 || total > widestTotal) {
        widest = layer;
        widestTotal = total;
      }
    }
    if (widest >= 0 && widestTotal > baseTotal) {
      SwapBaseWithLayer(quad, widest);
      // An unresolved base leaves its share in a slot without a texture.
      if (m_data->layerTextures[quad][widest] == nullptr) ZeroLandLayerOpacities(*m_data, quad, widest);
    }
  }
}

// Compares the strongest layer at the vertex with the share left to the base. Both comparisons are
// strict, so the base wins a tie with a layer and the lower slot wins a tie between layers. Layers
// of 0.4 and 0.1 leave the base 0.5, so the base is returned. The result can be null if the winner
// has no texture set.
QRNLandTexture* QRNObjectLAND::GetDominantTexture(int quad, int vertex) const {
  if (m_data == nullptr || !IsQuad(quad) || !IsVertex(vertex)) return nullptr;
  int strongest = -1;
  float sum = 0.0f;
  for (int layer = 0; layer < kLayerCount; ++layer) {
    const float value = m_data->Opacity(quad, vertex, layer);
    sum += value;
    if (strongest < 0 || value > m_data->Opacity(quad, vertex, strongest)) strongest = layer;
  }
  if (strongest >= 0 && m_data->Opacity(quad, vertex, strongest) > 1.0f - sum) {
    return m_data->layerTextures[quad][strongest];
  }
  return m_data->baseTextures[quad];
}

// Raises one texture at a vertex and shrinks the others in proportion. A base texture has no
// opacity to raise, so painted stays -1 and it gains by shrinking all the layers. A new texture
// takes a free slot.
void QRNObjectLAND::PaintTexture(int quad, int vertex, QRNLandTexture* texture, float strength) {
  // A paint that cannot change anything loads nothing.
  if (!(strength > 0.0f) || !IsQuad(quad) || !IsVertex(vertex) || texture == nullptr) return;
  if (!IsDataLoaded()) LoadData(false, false);
  if (m_data == nullptr) return;
  int painted = -1;
  float current = 0.0f;
  if (texture == m_data->baseTextures[quad]) {
    current = GetBaseOpacity(quad, vertex);
  } else {
    painted = FindLayer(quad, texture);
    if (painted < 0) {
      painted = FindFreeLayer(quad);
      // With no slot free, a layer whose opacities total less than 1.0 over the whole quad may
      // give up its place. If none does, the paint is dropped without touching the vertex.
      if (painted < 0 && RemoveFaintLayers(quad, 1.0f)) painted = FindFreeLayer(quad);
      if (painted < 0) return;
      SetLayerTexture(quad, painted, texture);
    }
    current = m_data->Opacity(quad, vertex, painted);
  }
  const float added = std::min(strength, 1.0f);
  // Shrinks the others to fit what is left. With current 0.2 and added 0.4, the others go from 0.8
  // to 0.4, a scale of 0.5. If current is 1, a negative number is divided by zero, and max turns
  // the resulting minus infinity into 0. It does the same when added is more than the room left.
  const float scale = std::max(0.0f, (1.0f - current - added) / (1.0f - current));
  for (int layer = 0; layer < kLayerCount; ++layer) {
    float& value = m_data->Opacity(quad, vertex, layer);
    float result = layer == painted ? value + added : value * scale;
    // The negated test also catches a NaN, which would pass a plain result > 1.0f.
    if (!(result <= 1.0f)) result = 1.0f;
    // Repeated scaling would otherwise leave ever smaller traces of a layer that can no longer be
    // seen.
    value = result < kFaintOpacity ? 0.0f : result;
  }
}

// Unlike PaintTexture, this raises one layer and leaves the other layers alone, so the gain comes
// out of the base's share. It neither loads data nor drops faint layers to find a slot: without
// loaded data or a free slot nothing happens.
void QRNObjectLAND::AddTextureOpacity(int quad, int vertex, QRNLandTexture* texture, float amount) {
  if (!(amount > 0.0f) || m_data == nullptr || !IsQuad(quad) || !IsVertex(vertex) || texture == nullptr) return;
  int layer = FindLayer(quad, texture);
  if (layer < 0) {
    layer = FindFreeLayer(quad);
    if (layer < 0) return;
    SetLayerTexture(quad, layer, texture);
  }
  float& value = m_data->Opacity(quad, vertex, layer);
  value = std::min(value + amount, 1.0f);
}

// Vertices on a quad or cell edge are stored once for each quad that touches them. Painting each
// copy with the same strength keeps a stroke from breaking off at the seam.
void QRNObjectLAND::PaintTextureShared(int quad, int vertex, QRNLandTexture* texture, float strength) {
  PaintTexture(quad, vertex, texture, strength);
  VisitVertexCopies(quad, vertex, true, [&](QRNObjectLAND* land, int copyQuad, int copyVertex) {
    // A neighbour whose data the paint loads is in no brush stroke's list of
    // lands, so it gets its texture flag and altered mark here, or a save would skip the paint.
    const bool loadedBefore = land->IsDataLoaded();
    land->PaintTexture(copyQuad, copyVertex, texture, strength);
    // A land that was loaded before is left to the caller's own bookkeeping; one still not loaded
    // took no paint, so there is nothing to mark.
    if (loadedBefore || !land->IsDataLoaded()) return;
    land->m_landFlags |= kFlagTextures;
    land->MarkAltered();
  });
}

// Calls visit for the other stored copies of a vertex, never for the given one. Vertex 288 of quad
// 0 is the centre of the land, so its copies are vertex 272 of quad 1, 16 of quad 2 and 0 of quad
// 3. Without neighbours, only copies in this land are visited.
void QRNObjectLAND::VisitVertexCopies(int quad, int vertex, bool neighbours,
                                      const std::function<void(QRNObjectLAND*, int, int)>& visit) {
  if (!IsQuad(quad) || !IsVertex(vertex)) return;
  // The vertex on the worldspace's grid of vertices, 32 to a cell.
  const int32_t gridX = GetCellX() * 32 + 16 * (quad & 1) + vertex % LandData::kSide;
  const int32_t gridY = GetCellY() * 32 + 16 * (quad >> 1) + vertex / LandData::kSide;
  QRNWorldSpace* world = GetWorldSpace();
  for (int32_t dy = -1; dy <= 1; ++dy) {
    for (int32_t dx = -1; dx <= 1; ++dx) {
      const int32_t localX = gridX - (GetCellX() + dx) * 32;
      const int32_t localY = gridY - (GetCellY() + dy) * 32;
      // Both 0 and 32 are allowed because an edge vertex belongs to two cells: 32 on this land's
      // east edge is 0 in the cell to the east.
      if (localX < 0 || localX > 32 || localY < 0 || localY > 32) continue;
      QRNObjectLAND* land = this;
      if (dx != 0 || dy != 0) {
        if (!neighbours || world == nullptr) continue;
        QRNObjectCELL* cell = world->GetCellAt(QRNWorldSpace::PackCoordinates(GetCellX() + dx, GetCellY() + dy));
        land = cell != nullptr ? cell->GetOrCreateLand() : nullptr;
        // A cell that hands back this same land is passed over, since its copies are already
        // visited at dx = dy = 0.
        if (land == nullptr || land == this) continue;
      }
      for (int copyQuad = 0; copyQuad < kQuadrantCount; ++copyQuad) {
        const int32_t column = localX - 16 * (copyQuad & 1);
        const int32_t row = localY - 16 * (copyQuad >> 1);
        if (column < 0 || column > 16 || row < 0 || row > 16) continue;
        const int copyVertex = row * LandData::kSide + column;
        if (land == this && copyQuad == quad && copyVertex == vertex) continue;
        visit(land, copyQuad, copyVertex);
      }
    }
  }
}

// Keeps a texture from standing both as base and as layer in one quad, which is why the cases
// where either texture is the base come first. Returns true only if the old texture was found and
// replaced.
bool QRNObjectLAND::ReplaceTexture(int quad, QRNLandTexture* oldTexture, QRNLandTexture* newTexture) {
  if (m_data == nullptr || !IsQuad(quad) || oldTexture == newTexture || oldTexture == nullptr || newTexture == nullptr) {
    return false;
  }
  QRNLandTexture*& base = m_data->baseTextures[quad];
  if (newTexture == base) {
    // Old's area falls back to the base.
    const int layer = FindLayer(quad, oldTexture);
    return layer >= 0 && RemoveLayer(quad, layer);
  }
  if (oldTexture == base) {
    const int layer = FindLayer(quad, newTexture);
    // The new texture's own layer goes, and its area falls to the base, which is about to become
    // that same texture.
    if (layer >= 0) RemoveLayer(quad, layer);
    AssignTexture(base, newTexture);
    return true;
  }
  const int oldLayer = FindLayer(quad, oldTexture);
  if (oldLayer < 0) return false;
  const int newLayer = FindLayer(quad, newTexture);
  if (newLayer >= 0) {
    for (int vertex = 0; vertex < kQuadrantPoints; ++vertex) {
      // Both layers now show the same texture, so their opacities are added, and the vertex's
      // total and the base's share stay as they were.
      m_data->Opacity(quad, vertex, newLayer) += m_data->Opacity(quad, vertex, oldLayer);
      m_data->Opacity(quad, vertex, oldLayer) = 0.0f;
    }
    // The emptied slot stays where it is, between used ones perhaps; FindFreeLayer can hand it out
    // again, with its opacities already zero.
    AssignTexture(m_data->layerTextures[quad][oldLayer], nullptr);
  } else {
    AssignTexture(m_data->layerTextures[quad][oldLayer], newTexture);
  }
  return true;
}

void QRNObjectLAND::ResetTextures() {
  if (m_data == nullptr) return;
  for (int quad = 0; quad < kQuadrantCount; ++quad) {
    AssignTexture(m_data->baseTextures[quad], QRNLandTexture::GetDefault());
    for (int layer = 0; layer < kLayerCount; ++layer) {
      AssignTexture(m_data->layerTextures[quad][layer], nullptr);
      // With the layers at zero, GetBaseOpacity yields 1 everywhere, so the default texture covers
      // the whole quad.
      for (int vertex = 0; vertex < kQuadrantPoints; ++vertex) m_data->Opacity(quad, vertex, layer) = 0.0f;
    }
  }
}

// Records the layers of the quad under the point and under eight points around it, for
// RestoreTextureState to put back. The points lie radius * 128 units apart on each axis, 384 for a
// radius of 3, and the centre is record 4. Nearby points can fall in one quad, which is then
// recorded more than once.
void QRNObjectLAND::CaptureTextureState(const QRNPoint3& point, int32_t radius, LandTextureCapture (&records)[9]) {
  static constexpr int kSteps[9][2] = {{-1, 1}, {0, 1}, {1, 1}, {-1, 0}, {0, 0}, {1, 0}, {-1, -1}, {0, -1}, {1, -1}};
  const float reach = float(radius) * 128.0f;
  QRN* world = QRN::GetSingletonOrNull();
  for (int i = 0; i < 9; ++i) {
    records[i] = LandTextureCapture{};
    const QRNPoint3 sample{point.x + reach * float(kSteps[i][0]), point.y + reach * float(kSteps[i][1]), point.z};
    QRNObjectCELL* cell = world != nullptr ? world->GetLoadedCellAtPosition(sample.x, sample.y) : nullptr;
    // Only lands of loaded exterior cells are recorded; nothing is loaded for a capture.
    const QRNObjectLAND* land = cell != nullptr && !cell->IsInterior() ? cell->GetLand() : nullptr;
    if (land == nullptr) continue;
    LandTextureCapture& record = records[i];
    record.landFormID = land->GetFormID();
    LandPosition position;
    if (!land->Locate(sample, position, kLocateQuadOnly)) continue;  // empty layers and zero opacities
    record.quad = position.quad;
    for (int layer = 0; layer < kLayerCount; ++layer) {
      record.layers[layer] = land->GetLayerTexture(position.quad, layer);
      for (int vertex = 0; vertex < kQuadrantPoints; ++vertex) {
        record.opacities[vertex][layer] = land->GetLayerOpacity(position.quad, vertex, layer);
      }
    }
  }
}

// Finds each land again by its form ID instead of a kept pointer, so a record whose form is gone
// is skipped. Data unloaded since the capture is loaded again first.
void QRNObjectLAND::RestoreTextureState(const LandTextureCapture (&records)[9]) {
  for (const LandTextureCapture& record : records) {
    if (record.landFormID == 0) continue;
    QRNForm* form = QRNForm::LookupByID(record.landFormID);
    // The static_cast below depends on this type check.
    if (form == nullptr || form->GetFormType() != kFormTypeLAND) continue;
    auto* land = static_cast<QRNObjectLAND*>(form);
    if (!land->IsDataLoaded()) land->LoadData(false, false);
    if (land->m_data == nullptr || !land->IsQuad(record.quad)) continue;
    for (int layer = 0; layer < kLayerCount; ++layer) {
      land->SetLayerTexture(record.quad, layer, record.layers[layer]);
      for (int vertex = 0; vertex < kQuadrantPoints; ++vertex) {
        land->m_data->Opacity(record.quad, vertex, layer) = record.opacities[vertex][layer];
      }
    }
    // Runs once per record, after its whole quad is written, so a land that appears in several
    // records is updated several times.
    land->UpdateGeometry(true, false);
  }
}
